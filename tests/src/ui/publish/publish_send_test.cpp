// Sending from the broadcast window to the real server: the message goes out once,
// the success tip shows and the window closes half a second later; a refusal keeps
// the text for another try; a text over the limit is cut only when the user agrees.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/report_evt.h"
#include "media/api/image_mgr.h"
#include "net/api/report_events.h"
#include "platform/com/bstr.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/text.h"
#include "platform/services/host_fonts.h"
#include "platform/services/host_value_service.h"
#include "platform/services/user_action_notice.h"
#include "server/store/database.h"
#include "server/store/message_tables.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "timeline/api/msg_mgr.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/publish/api/msg_edit.h"
#include "zimo/core/host_core.h"
#include "zimo/services/shell_services.h"

namespace {

using namespace std::chrono_literals;
// The pair at the head of each control rule below: kMicroblog with kPublishSub names an ordinary
// publish, and kMicroblog with a test's own kShareSub names a share of the tips. The server then
// treats a matching request as the rule says, for instance refuses it or leaves it without an
// answer.
constexpr uint16_t kMicroblog = 0x165;
constexpr uint16_t kPublishSub = 0xf7a0;
constexpr char16_t kSent[] = u"Sent";
constexpr COLORREF kSuccessColor = 0xFF2DA866;  // the skin's colour of a success
constexpr char16_t kTooFast[] = u"You are sending too fast. Please wait a moment.";

// What the window tells the usage counters and the event listeners, in order.
class CHeard final : public com::Object<ILWReportEvt, ISkribReportDataEvt, ISkribGuidEvt> {
 public:
  // The id is copied into a string of its own, so the list stays valid after the caller's pointer
  // is gone.
  HRESULT OnReport(LPCWSTR id) override {
    reports.emplace_back(id);
    return S_OK;
  }
  // A null record is skipped but still answered with S_OK, so this listener never reports a
  // failure to the sender. Just the dwAttrId of the record is kept.
  HRESULT ReportData(IMVData* record) override {
    if (record) usage.push_back(record->Value(Key<DWORD>{u"dwAttrId"}));
    return S_OK;
  }
  // Events are kept as GUID text, so a test can compare the whole list with literals and a
  // mismatch prints readably. The two numbers that come with an event are ignored.
  HRESULT FireEvent(REFGUID event, DWORD, DWORD) override {
    events.push_back(com::GuidToString(event));
    return S_OK;
  }
  size_t Count(std::u16string_view report) const { return std::count(reports.begin(), reports.end(), report); }

  std::vector<std::u16string> reports, events;
  std::vector<DWORD> usage;
  // These must stay below the vectors. Members are built in the order of declaration and destroyed
  // in reverse, so the lists exist before the first subscription can deliver anything and outlive
  // the last one.
  Subscription a = Listen<ILWReportEvt>(this), b = Listen<ISkribReportDataEvt>(this), c = Listen<ISkribGuidEvt>(this);
};

// Each test starts with one empty broadcast window already open. A test that needs other creation
// values or another host setting closes it, opens its own and fetches window, edit and send again,
// because the old pointers still belong to the closed window.
class PublishSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    inputs = world.Service<ISkribInputMgr>();
    ASSERT_TRUE(inputs);
    ASSERT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
    // Broadcast hands back no window, so the new one is found as the topmost window that has this
    // interface. The ASSERTs here also keep the test body from running with null elements.
    window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    edit = ui::Find(window.get(), u"InputMsgEdit");
    send = ui::Find(window.get(), u"SendMsg");
    ASSERT_TRUE(edit && send);
  }
  // Runs before the members are destroyed, so windows that a test left open, such as a pinned or a
  // refused one, are closed while the world still exists.
  void TearDown() override { inputs->ClearAllInputWin(); }

  // Messages of the own user that the server keeps, with their types.
  std::vector<std::pair<int, std::u16string>> Published() {
    std::vector<std::pair<int, std::u16string>> found;
    // Reads the whole table without a filter on the sender, so tests take the count first and
    // compare with before + 1 or before + 2. The order by id puts the latest row at back().
    server::Statement rows = world.server().db().Prepare("SELECT type, text FROM messages ORDER BY id");
    while (rows.Step()) found.push_back({static_cast<int>(rows.ColumnInt(0)), rows.ColumnText(1).toStdU16String()});
    return found;
  }
  // The window can still be asked after it has closed because the fixture holds a reference to it.
  bool Closed() {
    BOOL closed = FALSE;
    window->IsClosed(&closed);
    return closed;
  }
  // Looks just at the topmost popup tip and gives false when there is none, so it can be polled in
  // RunUntil before a tip exists.
  bool TipShows(std::u16string_view text) {
    auto tip = ui::TopWindow(ILWPopupTip::kIid);
    return tip && ui::FindByText(tip.get(), text);
  }

  // The box comes with the server's answer, later than the click: keep looking until it shows. `answered`, when
  // given, is set once the button was clicked.
  static void AnswerWhenAsked(std::u16string button, std::shared_ptr<bool> answered = nullptr) {
    // Each failed try queues the next one, so the search goes on for as long as the test pumps
    // events. The lambda holds copies of the text and of the shared flag, since it runs after this
    // function, and possibly the caller's scope, has ended.
    ui::Later([button, answered] {
      if (!ui::AnswerDialog(button)) {
        AnswerWhenAsked(button, answered);
      } else if (answered) {
        *answered = true;
      }
    });
  }

  // Declared first and therefore destroyed last: the pointers below are released while the world
  // they came from is still alive.
  support::TestWorld world;
  ComPtr<ISkribInputMgr> inputs;
  ComPtr<ISkribInputWnd> window;
  ComPtr<ILWElement> edit, send;
};

TEST_F(PublishSendTest, ABroadcastGoesOutOnceAndTheWindowClosesHalfASecondAfterTheTip) {
  const size_t before = Published().size();
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi")));
  ASSERT_TRUE(ui::Click(send.get()));
  // A second press while the first is on its way sends nothing more.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kSent); }));
  auto rows = Published();
  ASSERT_EQ(rows.size(), before + 1);
  EXPECT_EQ(rows.back(), std::make_pair(1, std::u16string(u"hi")));
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_broadcast_sent").isEmpty());
  // Nor in the half second before the window goes.
  ASSERT_TRUE(ui::Click(send.get()));
  // Taken after the tip but before the wait, so the later told + 1 shows that the host is told
  // during the half second and not at the moment of sending.
  const DWORD told = zimo::UserActionCount(*world.host().core(), kUserActionPublished);
  // 499 ms and then 1 ms make the 500 ms wait exact: one step earlier nothing may have happened,
  // and at 500 ms the fade has merely begun. The 150 ms further down let the fade end, 650 ms
  // after the tip in all.
  world.Advance(499ms);
  EXPECT_FALSE(Closed());
  world.Advance(1ms);
  EXPECT_FALSE(Closed()) << "it fades first";
  EXPECT_EQ(zimo::UserActionCount(*world.host().core(), kUserActionPublished), told + 1) << "the host hears of it";
  world.Advance(150ms);
  world.Settle();
  EXPECT_TRUE(Closed());
  // Counted again at the very end, so that a message from the extra key press or the extra click
  // would show up here even if it reached the server late.
  EXPECT_EQ(Published().size(), before + 1);
}

// In the host's Hei face the edit writes in that face too, and a send covers it instead of greying it.
TEST_F(PublishSendTest, InTheHostsHeiFaceTheEditWritesInItAndASendCoversItInsteadOfDisablingIt) {
  for (const DWORD hei : {DWORD{0}, DWORD{1}}) {
    SCOPED_TRACE(hei);
    // The window from SetUp, or from the round before, was made under another setting. It is
    // closed first so that the new value is in place when the next window is created.
    inputs->ClearAllInputWin();
    ASSERT_EQ(world.Service<IHostValueService>()->SetValue(Util::Misc::kHostValueHeiFont, 0, &hei), S_OK);
    ASSERT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
    window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    edit = ui::Find(window.get(), u"InputMsgEdit");
    send = ui::Find(window.get(), u"SendMsg");
    ComPtr<IUnknown> cover = ui::Find(window.get(), u"EditDisableCtrl");
    ASSERT_TRUE(edit && send && cover);
    ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("in the face")));
    LWCharFormat format;
    ASSERT_EQ(QueryAs<ILWRichEdit>(edit.get())->GetCharFormat(0, &format), S_OK);
    EXPECT_EQ(format.face, hei ? u"Microsoft Yahei" : u"Verdana");
    // Starts as the opposite of what is expected, so a call that leaves the value untouched fails
    // the check.
    BOOL yahei = !hei;
    QueryAs<ISkribMsgEdit>(edit.get())->IsYaHeiFont(&yahei);
    EXPECT_EQ(yahei, hei ? TRUE : FALSE);

    // The refusal keeps the window open after the send, so the same edit can be looked at both
    // during the send and after it.
    world.server().controls().Add({kMicroblog, kPublishSub, server::ControlAction::kRefuse, 10, 1});
    ASSERT_TRUE(ui::Click(send.get()));
    BOOL enabled = FALSE;
    QueryAs<ILWFrame>(edit.get())->IsEnabled(&enabled);
    // The two looks exclude each other: with hei 0 the edit is disabled and the cover stays
    // hidden, with hei 1 the edit stays enabled and the cover lies over it.
    EXPECT_EQ(enabled, hei ? TRUE : FALSE) << "while the send runs";
    EXPECT_EQ(ui::IsShown(cover.get()), hei != 0) << "while the send runs";
    // A key the window gets while the edit has the focus, greyed or under its cover, writes nothing during the send.
    ASSERT_TRUE(ui::Key(send.get(), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q")));
    std::u16string text;
    QueryAs<ISkribMsgEdit>(edit.get())->GetMsgText(&text, FALSE);
    EXPECT_EQ(text, u"in the face") << "while the send runs";
    if (hei) {
      EXPECT_FALSE(ui::Screenshot(window.get(), "publish_hei_sending").isEmpty());
    }
    ASSERT_TRUE(world.RunUntil([&] { return TipShows(kTooFast); }));
    QueryAs<ILWFrame>(edit.get())->IsEnabled(&enabled);
    EXPECT_TRUE(enabled) << "after the send";
    EXPECT_FALSE(ui::IsShown(cover.get())) << "after the send";
    // The same key as during the send, now accepted. The single q at the end of "in the faceq"
    // also shows that the earlier key was dropped and not held back until the send was over.
    ASSERT_TRUE(ui::Key(send.get(), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q")));
    QueryAs<ISkribMsgEdit>(edit.get())->GetMsgText(&text, FALSE);
    EXPECT_EQ(text, u"in the faceq") << "after the send";
  }
}

TEST_F(PublishSendTest, ARefusalKeepsTheTextAndASecondSendWorks) {
  const size_t before = Published().size();
  // This rule is used up by the first send, which is why the second send below succeeds without
  // the rule being cleared.
  world.server().controls().Add({kMicroblog, kPublishSub, server::ControlAction::kRefuse, 10, 1});
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("again")));
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kTooFast); }));
  EXPECT_EQ(ui::ShownText(edit.get()), u"again");
  EXPECT_EQ(Published().size(), before);
  // Longer than the 650 ms a successful send needs to close the window, so a close wrongly started
  // by the refusal would be seen.
  world.Advance(1s);
  EXPECT_FALSE(Closed());

  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kSent); }));
  EXPECT_EQ(Published().size(), before + 1);
  world.Advance(650ms);  // the wait, then the fade
  world.Settle();
  EXPECT_TRUE(Closed());
}

TEST_F(PublishSendTest, AVerificationAskedByTheServerIsConfirmedAndTheMessageSentAgain) {
  const size_t before = Published().size();
  ASSERT_TRUE(server::RequireVerification(world.server().db(), 10001, QByteArray("yes")));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("checked")));
  // Declined first: nothing is sent and the window can send again.
  auto declined = std::make_shared<bool>(false);
  // Queued before the click and polled through the flag: a declined question leaves no tip to wait
  // for, so the flag is the sign that the box was there and was answered.
  AnswerWhenAsked(u"No", declined);
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return *declined; })) << "the server asked for the verification";
  world.Settle();
  EXPECT_EQ(Published().size(), before);
  EXPECT_EQ(ui::ShownText(edit.get()), u"checked");
  // No flag is needed this time, since the success tip can appear only after the question was
  // answered.
  AnswerWhenAsked(u"Yes");
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kSent); }));
  ASSERT_EQ(Published().size(), before + 1);
  EXPECT_EQ(Published().back().second, u"checked");
}

TEST_F(PublishSendTest, ATextOverTheLimitIsCutOnlyWhenTheUserAgrees) {
  const size_t before = Published().size();
  // One character over the limit of 140. A wide character counts as one, whereas Latin letters
  // count as half, rounded up: "hi" leaves 139 and "hello" leaves 137. 141 Latin letters would
  // therefore not bring up the question.
  const QString long_text(141, QChar(0x4E2D));
  ASSERT_TRUE(ui::Type(edit.get(), long_text));
  // This box comes up during the click itself, not with an answer of the server, so the reply has
  // to be queued beforehand and a single try is enough.
  ui::Later([] { ui::AnswerDialog(u"Cancel"); });
  ASSERT_TRUE(ui::Click(send.get()));
  // Lets a message that was sent in spite of the Cancel reach the server before the count is
  // compared.
  world.Settle();
  EXPECT_EQ(Published().size(), before);
  EXPECT_EQ(ui::ShownText(edit.get()).size(), 141u);

  ui::Later([] { ui::AnswerDialog(u"OK"); });
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return Published().size() == before + 1; }));
  // Exactly the last character is gone: 141 typed, 140 stored.
  EXPECT_EQ(Published().back().second, std::u16string(140, u'\u4E2D'));
}

TEST_F(PublishSendTest, AWindowClosedWhileTheUserIsAskedAboutTheLimitSendsNothing) {
  const size_t before = Published().size();
  ASSERT_TRUE(ui::Type(edit.get(), QString(141, QChar(0x4E2D))));
  // The host closes every window while the question stands (its switch, its stop); the user then agrees.
  for (const bool by_key : {true, false}) {
    auto answered = std::make_shared<bool>(false);
    // The order matters: the windows are closed while the question is still open, and the answer
    // comes afterwards. The code that asked thus continues for a window that is already closed.
    ui::Later([this, answered] {
      inputs->ClearAllInputWin();
      *answered = ui::AnswerDialog(u"OK");
    });
    // Ctrl+Enter and the send button are both tried, as each way of sending has to cope with the
    // window closing under the question.
    if (by_key) {
      ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));
    } else {
      ASSERT_TRUE(ui::Click(send.get()));
    }
    world.Settle();
    world.Advance(1s);
    EXPECT_TRUE(Closed());
    // Whether the box could still be answered is just printed and not required, because it may
    // have gone together with its window. Either way nothing may be sent.
    EXPECT_EQ(Published().size(), before) << (by_key ? "key" : "click") << (*answered ? ", answered" : "");
    // The next window of the same kind.
    ASSERT_EQ(inputs->Broadcast(QString(141, QChar(0x4E2D)).toStdU16String().c_str(), nullptr, nullptr), S_OK);
    // The next round has to work on this new window and its elements. Its text is over the limit
    // from the start, so the question comes up again without typing.
    window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
    ASSERT_TRUE(window);
    edit = ui::Find(window.get(), u"InputMsgEdit");
    send = ui::Find(window.get(), u"SendMsg");
  }
}

TEST_F(PublishSendTest, APinnedWindowStaysOpenEmptiedForTheNextBroadcast) {
  const size_t before = Published().size();
  // The first window tells once what the pin does; later windows do not.
  auto tip = ui::Find(window.get(), u"UserTip");
  EXPECT_TRUE(ui::IsShown(tip.get()));
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_broadcast_tip").isEmpty());
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"NotCloseButton").get()));
  EXPECT_FALSE(ui::IsShown(tip.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("first")));
  ASSERT_TRUE(ui::Click(send.get()));
  auto result = ui::Find(window.get(), u"ResultInfo");
  // A pinned window reports success in its own result line instead of the popup tip, which is why
  // this test waits for the text there.
  ASSERT_TRUE(world.RunUntil([&] { return ui::ShownText(result.get()) == u"Published"; }));
  EXPECT_EQ(Published().size(), before + 1);
  EXPECT_EQ(ui::ShownText(edit.get()), u"");
  EXPECT_FALSE(TipShows(kSent));
  // In the skin's look of a success; the counter's own look comes back with it.
  auto line = QueryAs<ILWStatic>(result.get());
  ASSERT_TRUE(line);
  COLORREF color = 0;
  line->GetTextColor(&color);
  EXPECT_EQ(color, kSuccessColor);
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_broadcast_pinned").isEmpty());
  // 2999 ms and then 1 ms pin down the 3 seconds for which the result stands. After them the line
  // shows 140 again, the full count of an emptied edit.
  world.Advance(2999ms);
  EXPECT_FALSE(Closed());
  EXPECT_EQ(ui::ShownText(result.get()), u"Published");
  world.Advance(1ms);
  EXPECT_EQ(ui::ShownText(result.get()), u"140");
  std::u16string look;
  // The class is checked as well as the colour: the line has to get its normal look back, not
  // merely lose the success colour.
  line->GetClass(&look);
  EXPECT_EQ(look, u"com.mirevo.skrib:Skrib_LeftCharNumSta");
  line->GetTextColor(&color);
  EXPECT_NE(color, kSuccessColor);
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("second")));
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return Published().size() == before + 2; }));
  EXPECT_EQ(Published().back().second, u"second");

  ASSERT_EQ(inputs->Broadcast(nullptr, nullptr, nullptr), S_OK);
  auto next = ui::TopWindow(ISkribInputWnd::kIid);
  ASSERT_TRUE(next);
  EXPECT_FALSE(ui::IsShown(ui::Find(next.get(), u"UserTip").get()));
}

TEST_F(PublishSendTest, TooManyTopicsAreRefusedBeforeAnythingGoesOut) {
  const size_t before = Published().size();
  // Four topics, one more than the three allowed.
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("#a# #b# #c# #d# x")));
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(u"A message may hold at most 3 topics."); }));
  // Gives a request that went out by mistake the time to reach the server, so the unchanged count
  // means something.
  world.Settle();
  EXPECT_EQ(Published().size(), before);
  EXPECT_EQ(ui::ShownText(edit.get()), u"#a# #b# #c# #d# x");
  BOOL enabled = FALSE;
  QueryAs<ILWFrame>(send.get())->IsEnabled(&enabled);
  EXPECT_TRUE(enabled);
}

TEST_F(PublishSendTest, WithoutTheMessageManagerTheSendEndsWithTheFailureTipAndTheTextStays) {
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("nowhere")));
  // From now on the look-up of the message manager finds nothing.
  world.host().core()->AddHostService(ISkribMsgMgr::kIid, [] { return ComPtr<IUnknown>(); });
  ASSERT_TRUE(ui::Click(send.get()));
  // Checked straight after the click without running the world: with no manager to hand the
  // message to, the send fails within the click itself.
  EXPECT_TRUE(TipShows(u"The network is busy. Please try again later."));
  EXPECT_EQ(ui::ShownText(edit.get()), u"nowhere");
  BOOL enabled = FALSE;
  QueryAs<ILWFrame>(send.get())->IsEnabled(&enabled);
  EXPECT_TRUE(enabled) << "the sending state has ended";
  QueryAs<ILWFrame>(edit.get())->IsEnabled(&enabled);
  EXPECT_TRUE(enabled);
  world.Advance(1s);
  EXPECT_FALSE(Closed());
}

// With the server gone the host knows its connection is lost: a publish fails at once, its tip stays to be read and
// the text is kept.
TEST_F(PublishSendTest, WithTheServerGoneThePublishFailsWithinTwoSecondsAndItsTipStays) {
  constexpr char16_t kBusy[] = u"The network is busy. Please try again later.";
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("while away")));
  world.StopServer();
  ASSERT_TRUE(ui::Click(send.get()));
  // At most 20 steps of 100 ms, which is the 2 seconds of the test's name. The loop ends early
  // once the tip shows.
  for (int i = 0; i < 20 && !TipShows(kBusy); ++i) world.Advance(100ms);
  ASSERT_TRUE(TipShows(kBusy)) << "no tip within 2 s";
  EXPECT_FALSE(ui::Screenshot(window.get(), "publish_server_gone").isEmpty());
  EXPECT_FALSE(ui::Screenshot(ui::TopWindow(ILWPopupTip::kIid).get(), "publish_server_gone_tip").isEmpty());
  world.Advance(4s);
  ui::Idle();
  EXPECT_TRUE(TipShows(kBusy)) << "the tip is gone before it could be read";
  EXPECT_EQ(ui::ShownText(edit.get()), u"while away");
  world.StartServer();
}

TEST_F(PublishSendTest, TheCreationRecordPlacesTheCaretNamesAnUploadedPictureAndMarksATipsShare) {
  inputs->ClearAllInputWin();
  constexpr char16_t kUrl[] = u"http://mblogpic.example/shared.jpg";
  const std::u16string local = world.profile().u16string() + u"/shared.jpg";
  // The record carries optional wishes for the new window: the caret at the head, the address and
  // local path of a picture that is already uploaded, and the mark of a tips share.
  ComPtr<IMVData> extra = Util::Data::CreateMVData();
  extra->SetAs(u"bMoveInputToHead", BOOL{TRUE});
  extra->SetAs(u"strImgUrl", std::u16string(kUrl));
  extra->SetAs(u"strLocalpath", local);
  extra->SetAs(u"bOlympicTips", BOOL{TRUE});
  // The text starts with a space, so the place of the caret can be told from the result: a typed
  // "a" gives "a shared" at the head and would give " shareda" at the end.
  ASSERT_EQ(inputs->Broadcast(u" shared", nullptr, extra.get()), S_OK);
  window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
  ASSERT_TRUE(window);
  edit = ui::Find(window.get(), u"InputMsgEdit");
  send = ui::Find(window.get(), u"SendMsg");
  // The caret stands at the start of the given text.
  ASSERT_TRUE(ui::Key(edit.get(), 'A', {}, QStringLiteral("a")));
  EXPECT_EQ(ui::ShownText(edit.get()), u"a shared");
  // The window passes the pair of path and address on to the image manager, which can then name
  // the address for the local file although nothing was uploaded here.
  CMVBSTR known;
  ASSERT_EQ(GetImageMgr()->GetUploadedImageUrl(CMVBSTR(local), &known), S_OK);
  EXPECT_EQ(known.Str(), kUrl);

  // Pinned, the first publish goes as a share of the tips and the next as an ordinary broadcast.
  constexpr uint16_t kShareSub = 0x10c4;
  world.server().controls().Add({kMicroblog, kShareSub, server::ControlAction::kSilent, 0, 0});
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"NotCloseButton").get()));
  const size_t before = Published().size();
  ASSERT_TRUE(ui::Click(send.get()));
  // Up to 120 steps of 500 ms, 60 seconds in all: a share without an answer fails only when its
  // request runs out of time.
  for (int i = 0; i < 120 && !TipShows(u"The network is busy. Please try again later."); ++i) world.Advance(500ms);
  ASSERT_TRUE(TipShows(u"The network is busy. Please try again later.")) << "the share got no answer";
  // The failed share left the window open with its text, and it also used up the mark of the
  // share. The same text now goes out as an ordinary publish, which the rule for shares does not
  // match.
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return Published().size() == before + 1; }));
  EXPECT_EQ(Published().back().second, u"a shared");
}

TEST_F(PublishSendTest, ARefusedShareOfTheTipsShowsTheRefusalsOwnTextAndKeepsTheText) {
  inputs->ClearAllInputWin();
  ComPtr<IMVData> extra = Util::Data::CreateMVData();
  extra->SetAs(u"bOlympicTips", BOOL{TRUE});
  ASSERT_EQ(inputs->Broadcast(u"the tips", nullptr, extra.get()), S_OK);
  window = QueryAs<ISkribInputWnd>(ui::TopWindow(ISkribInputWnd::kIid).get());
  ASSERT_TRUE(window);
  edit = ui::Find(window.get(), u"InputMsgEdit");
  send = ui::Find(window.get(), u"SendMsg");
  constexpr uint16_t kShareSub = 0x10c4;
  world.server().controls().Add({kMicroblog, kShareSub, server::ControlAction::kRefuse, 10, 1});
  const size_t before = Published().size();
  ASSERT_TRUE(ui::Click(send.get()));
  // A refusal by the server brings its own text, unlike the missing answer in the test before,
  // which ends in the general network text.
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kTooFast); })) << "not the network-busy text";
  EXPECT_EQ(ui::ShownText(edit.get()), u"the tips");
  EXPECT_EQ(Published().size(), before);
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kSent); }));
  EXPECT_EQ(Published().size(), before + 1);
}

TEST_F(PublishSendTest, TheSendAndTheCloseAreCountedAndToldToTheEventListeners) {
  // Made after the window has opened, so whatever was reported during the opening is not in the
  // lists and the counts start at zero.
  auto heard = com::Make<CHeard>();
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("hi")));
  // Two letters were typed but one report came: the second letter found the button already
  // enabled.
  EXPECT_EQ(heard->Count(u"0x8002501"), 1u) << "only when the send button turns enabled";
  ASSERT_TRUE(ui::Click(send.get()));
  ASSERT_TRUE(world.RunUntil([&] { return TipShows(kSent); }));
  EXPECT_EQ(heard->Count(u"0x8002500"), 1u);
  // The whole list is compared, so an additional, missing or reordered event fails the test.
  EXPECT_EQ(heard->events, (std::vector<std::u16string>{u"{05FC377B-89C2-4E5D-9B4E-9E17D4FA4AA9}",
                                                        u"{79AE1303-89C2-4E5D-9B4E-9E17D4FA4AA9}",
                                                        u"{157A6A11-DF45-4C8B-BEC2-AA4E2CD02C21}"}));
  world.Advance(650ms);  // the wait, then the fade
  world.Settle();
  ASSERT_TRUE(Closed());
  // Compared after the window has closed, so that the list covers the close as well as the send.
  EXPECT_EQ(heard->usage, (std::vector<DWORD>{2013, 2014}));
}

}  // namespace
