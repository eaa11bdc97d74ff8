// The private-message window that names its receiver, driven with real keys and
// clicks against the real server: the receiver edit checks the receiver whenever it
// loses the focus, the result area says why one cannot be written to, and only a
// receiver the server allows gets the message.

#include <gtest/gtest.h>

#include "platform/lw/api/button.h"
#include "platform/services/contact.h"
#include "platform/services/host_fonts.h"
#include "platform/services/host_value_service.h"
#include "server/store/database.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/publish/api/msg_edit.h"
#include "ui/publish/api/recver_edit.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kBob = 20002, kCarl = 20003;
constexpr char16_t kNotFans[] = u"Only followers of yours can receive your private messages.";
constexpr char16_t kNoAccount[] = u"This account does not exist.";
constexpr char16_t kInvalid[] = u"The receiver is not a valid account.";
constexpr char16_t kTooFast[] = u"You are sending too fast. Please wait a moment.";
constexpr char16_t kOffline[] = u"You are offline.";

class PrivateReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
    Exec("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20002, 'bob', 'Bob')");
    Exec("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20003, 'carl', 'Carl')");
    Exec("INSERT INTO private_limits (sender_uin, receiver_uin, flag) VALUES (10001, 20003, 3)");
  }
  void TearDown() override { inputs->ClearAllInputWin(); }

  void Exec(const char* sql) { ASSERT_TRUE(world.server().db().Exec(sql)); }
  void Opened() {
    window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    edit = QueryAs<ISkribMsgEdit>(ui::Find(window.get(), u"InputMsgEdit").get());
    recver = QueryAs<ISkribRecverEdit>(ui::Find(window.get(), u"InputUsername").get());
    clear = ui::Find(window.get(), u"InputMsgClose");
    send = ui::Find(window.get(), u"SendMsg");
    result = ui::Find(window.get(), u"ResultInfo");
    ASSERT_TRUE(edit && recver && clear && send && result);
  }
  static bool Enabled(IUnknown* element) {
    BOOL enabled = FALSE;
    if (auto frame = QueryAs<ILWFrame>(element)) frame->IsEnabled(&enabled);
    return enabled != FALSE;
  }
  DWORD Verified() {
    DWORD uin = 0;
    recver->GetVerifiedUin(&uin);
    return uin;
  }
  std::u16string Result() { return ui::ShownText(result.get()); }
  // The focus goes to the message edit; the check starts a moment later.
  void LeaveRecver() {
    ASSERT_TRUE(ui::Click(edit.get()));
    world.Advance(100ms);
  }
  void TypeRecver(const QString& text) {
    if (ui::IsShown(clear.get())) {
      ASSERT_TRUE(ui::Click(clear.get()));
    }
    ASSERT_TRUE(ui::Type(recver.get(), text));
    LeaveRecver();
  }
  struct Sent {
    int type;
    std::u16string text;
    int64_t receiver;
  };
  std::vector<Sent> Published() {
    std::vector<Sent> found;
    server::Statement rows = world.server().db().Prepare("SELECT type, text, receiver_uin FROM messages ORDER BY id");
    while (rows.Step()) {
      found.push_back({static_cast<int>(rows.ColumnInt(0)), rows.ColumnText(1).toStdU16String(), rows.ColumnInt(2)});
    }
    return found;
  }

  support::TestWorld world;
  ComPtr<ISkribInputMgr> inputs;
  ComPtr<ISkribInputWnd> window;
  ComPtr<ISkribMsgEdit> edit;
  ComPtr<ISkribRecverEdit> recver;
  ComPtr<ILWElement> clear, send, result;
};

TEST_F(PrivateReplyTest, AReceiverByUinIsFetchedCheckedAndGetsTheMessage) {
  ASSERT_EQ(inputs->PrivateReply(kBob), S_OK);
  Opened();
  EXPECT_TRUE(ui::FindByText(window.get(), u"Private message"));
  EXPECT_FALSE(Enabled(recver.get())) << "the account is still being fetched";
  ASSERT_TRUE(world.RunUntil([&] { return Verified() == kBob; }));
  EXPECT_EQ(ui::ShownText(recver.get()), u"Bob(@bob)");
  EXPECT_TRUE(Enabled(recver.get()));
  EXPECT_TRUE(ui::IsShown(clear.get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(window.get(), u"InputTopic").get()));
  EXPECT_FALSE(Enabled(send.get())) << "nothing written yet";
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hello")));
  EXPECT_EQ(Result(), u"137");
  EXPECT_TRUE(Enabled(send.get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_private_reply").isEmpty());
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return Published().size() == 1; }));
  const Sent sent = Published().back();
  EXPECT_EQ(sent.type, 3);
  EXPECT_EQ(sent.text, u"hello");
  EXPECT_EQ(sent.receiver, static_cast<int64_t>(kBob));
}

TEST_F(PrivateReplyTest, AGivenTextStandsInTheMessageEditAndGoesOutWithWhatIsTyped) {
  ASSERT_EQ(inputs->PrivateReplyWithText(kBob, u"Let's chat"), S_OK);
  Opened();
  EXPECT_EQ(ui::ShownText(edit.get()), u"Let's chat");
  ASSERT_TRUE(world.RunUntil([&] { return Verified() == kBob; }));
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_End));
  ASSERT_TRUE(ui::Key(edit.get(), '!', {}, QStringLiteral("!")));
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return Published().size() == 1; }));
  EXPECT_EQ(Published().back().text, u"Let's chat!");
}

TEST_F(PrivateReplyTest, TheReceiverTextIsCheckedWhenTheEditLosesTheFocus) {
  ASSERT_EQ(inputs->PrivateReply(0), S_OK);
  Opened();
  EXPECT_FALSE(ui::IsShown(clear.get())) << "no receiver yet";
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi")));
  struct Case {
    QString typed;
    DWORD verified;
    std::u16string result;
  };
  const Case cases[] = {
      {QStringLiteral("  Bob(@bob)  "), kBob, u"139"},
      {QStringLiteral("@@bob"), kBob, u"139"},
      {QStringLiteral("bob"), kBob, u"139"},
      {QStringLiteral("Carl(@carl)"), 0, kNotFans},
      {QStringLiteral("(@)"), 0, kInvalid},
      {QStringLiteral("@@@"), 0, kInvalid},
      {QStringLiteral("nobody"), 0, kNoAccount},
  };
  for (const Case& c : cases) {
    TypeRecver(c.typed);
    ASSERT_TRUE(world.RunUntil([&] { return Result() == c.result && Enabled(recver.get()); })) << c.typed.toStdString();
    EXPECT_EQ(Verified(), c.verified) << c.typed.toStdString();
    EXPECT_EQ(Enabled(send.get()), c.verified != 0) << c.typed.toStdString();
    if (c.result == kNotFans) {
      EXPECT_FALSE(ui::Screenshot(window.get(), "publish_private_reply_refused").isEmpty());
    }
  }

  // Back in the edit and out again without a change: the last result stands and nothing is
  // asked again (a second question would be refused and show another text).
  TypeRecver(QStringLiteral("Carl(@carl)"));
  ASSERT_TRUE(world.RunUntil([&] { return Result() == kNotFans; }));
  world.server().controls().Add({0x165, 0x1070, server::ControlAction::kRefuse, 1});
  ASSERT_TRUE(ui::Click(recver.get()));
  EXPECT_EQ(Result(), u"139") << "while the receiver is edited the counter shows";
  LeaveRecver();
  world.Settle();
  EXPECT_EQ(Result(), kNotFans);
  world.server().controls().Clear();

  // An edit of a verified receiver makes sending impossible at once.
  TypeRecver(QStringLiteral("bob"));
  ASSERT_TRUE(world.RunUntil([&] { return Verified() == kBob; }));
  ASSERT_TRUE(ui::Type(recver.get(), QStringLiteral("x")));
  EXPECT_EQ(Verified(), 0u);
  EXPECT_FALSE(Enabled(send.get()));
  // The clear button empties the receiver and hides itself; an empty receiver is not checked.
  ASSERT_TRUE(ui::Click(clear.get()));
  EXPECT_EQ(ui::ShownText(recver.get()), u"");
  EXPECT_FALSE(ui::IsShown(clear.get()));
  LeaveRecver();
  world.Settle();
  EXPECT_EQ(Result(), u"139");
  EXPECT_FALSE(Enabled(send.get()));
}

TEST_F(PrivateReplyTest, AnAnswerForAReceiverThatWasClearedMeanwhileDecidesNothing) {
  ASSERT_EQ(inputs->PrivateReply(0), S_OK);
  Opened();
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi")));
  // Bob's check gets no answer; while it is out the user clears him and names Carl.
  TypeRecver(QStringLiteral("bob"));
  ASSERT_TRUE(world.RunUntil([&] { return Verified() == kBob; }));
  world.server().controls().Add({0x165, 0x1070, server::ControlAction::kSilent});
  TypeRecver(QStringLiteral("@bob"));
  EXPECT_FALSE(Enabled(recver.get())) << "the server is asked";
  ASSERT_TRUE(ui::Click(clear.get()));
  EXPECT_TRUE(Enabled(recver.get()));
  ASSERT_TRUE(ui::Type(recver.get(), QStringLiteral("carl")));
  LeaveRecver();
  ASSERT_TRUE(world.RunUntil([&] { return Result() == kNotFans; }));
  // The end of Bob's question reaches nobody: Carl stays refused.
  world.Advance(60s);
  world.Settle();
  EXPECT_EQ(Verified(), 0u);
  EXPECT_EQ(Result(), kNotFans);
  EXPECT_FALSE(Enabled(send.get()));
}

TEST_F(PrivateReplyTest, AReceiverByAccountIdIsShownOrLeftToTheUser) {
  ASSERT_EQ(inputs->PrivateReplyAccount(u"bob"), S_OK);
  Opened();
  ASSERT_TRUE(world.RunUntil([&] { return Verified() == kBob; }));
  EXPECT_EQ(ui::ShownText(recver.get()), u"Bob(@bob)");
  std::u16string given;
  recver->GetAccountID(&given);
  EXPECT_EQ(given, u"bob");
  inputs->ClearAllInputWin();

  // An account the server does not know leaves an empty receiver that the user can fill.
  ASSERT_EQ(inputs->PrivateReplyAccount(u"ghost"), S_OK);
  Opened();
  EXPECT_FALSE(Enabled(recver.get()));
  ASSERT_TRUE(world.RunUntil([&] { return Enabled(recver.get()); }));
  EXPECT_EQ(ui::ShownText(recver.get()), u"");
  TypeRecver(QStringLiteral("@bob"));
  ASSERT_TRUE(world.RunUntil([&] { return Verified() == kBob; }));
}

TEST_F(PrivateReplyTest, AFanChosenFromTheCandidatesBecomesTheReceiver) {
  Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (20002, 10001, 1)");
  ASSERT_EQ(inputs->PrivateReply(0), S_OK);
  Opened();
  ComPtr<ILWWindow> list;
  // The fans load while the window opens; typing offers those that match.
  ASSERT_TRUE(world.RunUntil([&] {
    if (ui::IsShown(clear.get())) ui::Click(clear.get());
    ui::Type(recver.get(), QStringLiteral("b"));
    list = ui::WindowShowing(u"Bob(@bob)");
    return static_cast<bool>(list);
  }));
  EXPECT_FALSE(ui::Screenshot(list.get(), "publish_private_candidates").isEmpty());
  ASSERT_TRUE(ui::Key(recver.get(), Qt::Key_Return));  // the list takes Enter
  EXPECT_EQ(ui::ShownText(recver.get()), u"Bob(@bob) ");
  world.Advance(100ms);  // the message edit has the focus now: the receiver is checked
  ASSERT_TRUE(world.RunUntil([&] { return Verified() == kBob; }));
}

TEST_F(PrivateReplyTest, TheWheelOverTheReceiverMovesTheChoiceOfItsCandidates) {
  Exec("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (20004, 'bea', 'Bea')");
  Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (20002, 10001, 1)");
  Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (20004, 10001, 2)");
  ASSERT_EQ(inputs->PrivateReply(0), S_OK);
  Opened();
  ComPtr<ILWWindow> list;
  ASSERT_TRUE(world.RunUntil([&] {
    if (ui::IsShown(clear.get())) ui::Click(clear.get());
    ui::Type(recver.get(), QStringLiteral("b"));
    list = ui::WindowShowing(u"Bea(@bea)");
    return list && ui::FindByText(list.get(), u"Bob(@bob)");
  }));
  RECT bob{}, bea{};
  QueryAs<ILWFrame>(ui::FindByText(list.get(), u"Bob(@bob)").get())->GetRect(&bob);
  QueryAs<ILWFrame>(ui::FindByText(list.get(), u"Bea(@bea)").get())->GetRect(&bea);
  const std::u16string second = bob.top > bea.top ? u"Bob(@bob) " : u"Bea(@bea) ";
  ASSERT_TRUE(ui::Scroll(recver.get(), -120));
  ASSERT_TRUE(ui::Key(recver.get(), Qt::Key_Return));
  EXPECT_EQ(ui::ShownText(recver.get()), second);
}

TEST_F(PrivateReplyTest, OpenedWithBothAUinAndAnAccountIdTheAccountIdWins) {
  // A caller that makes the window itself may give both; Carl, by uin, may not be written to.
  window = world.Create<ISkribInputWnd>(CLSID_PrivateReplyWnd);
  ASSERT_TRUE(window);
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(InputWndKey::kIndex, DWORD{77});
  record->Set(InputWndKey::kLeft, -1);
  record->Set(InputWndKey::kTop, -1);
  record->Set(InputWndKey::kUin, kCarl);
  record->Set(InputWndKey::kAccountId, std::u16string(u"bob"));
  ASSERT_EQ(window->OnCreate(nullptr, record.get()), S_OK);
  Opened();
  ASSERT_TRUE(world.RunUntil([&] { return Verified() != 0; }));
  EXPECT_EQ(Verified(), kBob);
  EXPECT_EQ(ui::ShownText(recver.get()), u"Bob(@bob)");
  EXPECT_NE(world.LogText().find("CPrivateReplyWnd::Create account = bob"), std::string::npos);

  // A refusal of the private form comes with its own result, and the text stays for another try.
  world.server().controls().Add({0x165, 0x229, server::ControlAction::kRefuse, 10, 1});
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi")));
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] {
    auto tip = ui::WindowShowing(kTooFast);
    return tip != nullptr;
  }));
  EXPECT_TRUE(Published().empty());
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return Published().size() == 1; }));
  EXPECT_EQ(Published().back().receiver, static_cast<int64_t>(kBob));
  window->CloseWindow(FALSE);
}

// Offline no receiver can be written to: the result area says so before any check has
// answered, and typing does not bring the counter back.
TEST_F(PrivateReplyTest, OfflineTheResultAreaSaysSoBeforeAnyCheck) {
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  ASSERT_EQ(inputs->PrivateReply(0), S_OK);
  Opened();
  EXPECT_EQ(Result(), kOffline);
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi")));
  EXPECT_EQ(Result(), kOffline);
  EXPECT_FALSE(Enabled(send.get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_private_reply_offline").isEmpty());
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOnline);
}

// The receiver is written in the host's Hei face while the host's texts use it.
TEST_F(PrivateReplyTest, TheReceiverFollowsTheHostsHeiFace) {
  for (const DWORD hei : {DWORD{0}, DWORD{1}}) {
    SCOPED_TRACE(hei);
    ASSERT_EQ(world.Service<IHostValueService>()->SetValue(Util::Misc::kHostValueHeiFont, 0, &hei), S_OK);
    ASSERT_EQ(inputs->PrivateReply(kBob), S_OK);
    Opened();
    ASSERT_TRUE(world.RunUntil([&] { return Verified() == kBob; }));
    LWCharFormat format;
    ASSERT_EQ(recver->GetCharFormat(0, &format), S_OK);
    EXPECT_EQ(format.face, hei ? u"Microsoft Yahei" : u"Verdana");
    if (hei) {
      EXPECT_FALSE(ui::Screenshot(window.get(), "publish_private_reply_hei").isEmpty());
    }
    inputs->ClearAllInputWin();
    ui::Idle();
  }
}

}  // namespace
