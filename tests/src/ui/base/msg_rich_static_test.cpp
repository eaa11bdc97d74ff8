// Message text in a real window: runs, links and faces, clicks that open pages and
// addresses, and the tip that tells where a link leads, asked of the server.

#include "ui/base/api/msg_rich_static.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/api/strings.h"
#include "core/users/api/user_api.h"
#include "data/api/data_center.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/services/contact.h"
#include "platform/services/host_value_service.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/short_url_tip.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "zimo/windows/main_window.h"

namespace {

// Hand-built message records go into one rich text control in a TestWorld window, and the tests
// then act as a user would, reading the text and clicking or hovering nodes found by their label.
// Page openings come back through an event listener, opened addresses through the world's list,
// and tips through the CShortUrlTipMgr singleton. That manager is shared by the tests, so the
// fixture hides its tip in TearDown. The address below ends in AbC1, which is also the suffix of
// the row the tip test adds to the server's database.
constexpr char16_t kShortLink[] = u"http://t.example/AbC1";

class PageEars final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL, IMVData*) override {
    seen.emplace_back(page, key);
    return S_OK;
  }
  std::vector<std::pair<DWORD, UINT64>> seen;

 private:
  // Declared after seen, so it is set up once the vector exists and is destroyed before it; no
  // event can be written to a dead vector.
  Subscription sub_ = Listen<ISkribPageEvt>(this);
};

// The type decides how the control treats the text. As the tests use it, 0 is plain text, 1 an
// address, 2 a mention, 3 a topic, 4 a face, and 9 is a type that gets skipped.
ComPtr<IMVData> Piece(BYTE type, std::u16string_view text) {
  auto item = Util::Data::CreateMVData();
  item->SetAs(u"cTextType", type);
  item->SetAs(u"strText", std::u16string(text));
  return item;
}

// The control shows the nick, not the account held in strText, and dwUin becomes the key of the
// page that a click opens.
ComPtr<IMVData> Mention(std::u16string_view account, std::u16string_view nick, DWORD uin) {
  auto item = Piece(2, account);
  item->SetAs(u"strNick", std::u16string(nick));
  item->SetAs(u"dwUin", uin);
  return item;
}

// The pieces are shown in the order given here. An id of 0 stands for a message without an id, and
// the default status 0 lets the text show.
ComPtr<IMVData> Message(UINT64 id, std::vector<ComPtr<IMVData>> pieces, BYTE status = 0) {
  auto msg = Util::Data::CreateMVData();
  msg->Set(MsgInfoKey::kTweetId, id);
  msg->Set(MsgInfoKey::kSenderUin, DWORD{10002});
  msg->Set(MsgInfoKey::kStatus, status);
  auto items = Util::Data::CreateMVArray();
  for (auto& p : pieces) items->Append(p);
  msg->SetAs(u"arrTextInfo", items);
  return msg;
}

class MsgRichStaticTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host learns the own account at sign-in.
    ASSERT_TRUE(world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 400, 200}, kWindowNormal), S_OK);
    ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribMsgRichStatic, ISkribMsgRichStatic::kIid, text_.PutVoid()), S_OK);
    ASSERT_EQ(text_->OnCreate(window_.get(), nullptr), S_OK);
    ComPtr<ILWFrame> parent;
    text_->GetParent(parent.Put());
    // The control is added by hand just when OnCreate has not already given it a parent, so it is
    // not added twice.
    if (!parent) window_->AddChild(text_.get());
    text_->SetWindowPos(12, 12, 348, 140);
    window_->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    CShortUrlTipMgr::GetInstance()->HideTip();
    // TearDown also runs after a failed assertion in SetUp, when there may be no window yet.
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }

  std::u16string Shown() {
    std::u16string s;
    text_->GetText(&s);
    return s;
  }
  // A point of the node with `label`.
  bool NodeAt(std::u16string_view label, QPoint* at) {
    *at = ui::NodePoint(text_.get(), label);
    // A negative x means that no node has the label; the point is overwritten in either case.
    return at->x() >= 0;
  }
  bool ClickNode(std::u16string_view label) { return ui::ClickNode(text_.get(), label); }

  // Members are destroyed in reverse order, so the world, declared first, outlives the window and
  // the control.
  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<ISkribMsgRichStatic> text_;
};

TEST_F(MsgRichStaticTest, RunsLinksAndFacesShowInOrderAndDeletedMessagesShowOnlyTheNote) {
  // The two plain pieces join to "ab ", the mention shows as Lena, the topic keeps its # signs,
  // the unknown face falls back to its written text, and the type 9 piece leaves no trace.
  auto msg = Message(
      0, {Piece(0, u"a"), Piece(0, u"b "), Piece(1, kShortLink), Piece(0, u" c "), Mention(u"lena", u"Lena", 10003),
          Piece(3, u"#Spring#"), Piece(4, u"/no-such-face"), Piece(9, u"skipped")});
  ASSERT_EQ(text_->SetMsgData(msg.get(), 0), S_OK);
  EXPECT_EQ(Shown(), std::u16string(u"ab ") + kShortLink + u" c Lena#Spring#/no-such-face");
  QPoint at;
  EXPECT_TRUE(NodeAt(u"URL", &at));
  EXPECT_TRUE(NodeAt(u"Talk", &at));
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_msg_rich_text").isEmpty());

  struct Case {
    BYTE status;
    const char16_t* note;  // null: the text shows
  };
  // A deleted status replaces the whole text with a note: 1 and 4 give the system's note, 3 the
  // user's. Status 2 lies between them yet still shows "hello".
  const Case cases[] = {{0, nullptr},
                        {1, u"Skrib_RelativeContent_SystemDeleteStyle"},
                        {2, nullptr},
                        {3, u"Skrib_RelativeContent_UserDeleteStyle"},
                        {4, u"Skrib_RelativeContent_SystemDeleteStyle"}};
  for (const auto& c : cases) {
    text_->SetMsgData(Message(0, {Piece(0, u"hello")}, c.status).get(), 0);
    // The cast makes a failure print the status as a number; a BYTE would be streamed as a
    // character.
    EXPECT_EQ(Shown(), c.note ? std::u16string(LoadPluginString(c.note)) : u"hello") << int{c.status};
  }
  EXPECT_EQ(text_->SetMsgData(nullptr, 0), E_FAIL);
  CMVBSTR plain;
  EXPECT_EQ(text_->GetPlainText(0, 0, nullptr), E_INVALIDARG);
}

TEST_F(MsgRichStaticTest, ClicksOpenTheGuestPageTheTopicAndTheAddressWithItsReport) {
  auto heard = com::Make<PageEars>();
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  auto msg = Message(777, {Mention(u"lena", u"Lena", 10003), Piece(0, u" and "), Piece(3, u"Spring"),
                           Piece(0, u" see "), Piece(1, kShortLink)});
  // This 5 must come back as msgfrom=5 in the opened address, just as the id 777 comes back as
  // t=777.
  msg->Set(MsgInfoKey::kPubFrom, DWORD{5});
  center->SetData(kStoreMsg, 777, msg.get());
  text_->SetMsgData(msg.get(), 0);

  // A mention's node label is the nick followed by the account in brackets, unlike its shown text,
  // which is the nick alone.
  ASSERT_TRUE(ClickNode(u"Lena(@lena)"));
  ASSERT_EQ(heard->seen.size(), 1u);
  EXPECT_EQ(heard->seen[0], (std::pair<DWORD, UINT64>{4, 10003}));
  ASSERT_TRUE(ClickNode(u"Talk"));
  // The list is not cleared between clicks, so the topic's page is the second entry.
  ASSERT_EQ(heard->seen.size(), 2u);
  EXPECT_EQ(heard->seen[1].first, 7u);

  world_.ClearOpenedUrls();
  ASSERT_TRUE(ClickNode(u"URL"));
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  const std::u16string& url = world_.opened_urls()[0].url;
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
  // What follows u= is left unchecked, and a failure prints the full address.
  EXPECT_EQ(url.rfind(std::u16string(kShortLink) + u"?type=1&from=19&u=", 0), 0u)
      << QString::fromStdU16String(url).toStdString();
  EXPECT_NE(url.find(u"&s=5&f=3&t=777&area=msgtext&clickfrom=1&msgfrom=5&clickscene=other"), std::u16string::npos);
  EXPECT_EQ(world_.opened_urls()[0].modify_level, 15u);

  // A message without an id opens the address as written; without an account every link registers.
  text_->SetMsgData(Message(0, {Piece(1, kShortLink)}).get(), 0);
  world_.ClearOpenedUrls();
  ASSERT_TRUE(ClickNode(u"URL"));
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  EXPECT_EQ(world_.opened_urls()[0].url, kShortLink);
  // The value is 0xFFFBFFFF, every bit but bit 18. With it set for the own contact, the same click
  // on the same message no longer opens the bare address.
  Util::Contact::SetMaskWord(Util::Contact::GetSelfUin(), 2, ~(1u << 18));
  world_.ClearOpenedUrls();
  ASSERT_TRUE(ClickNode(u"URL"));
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  EXPECT_NE(world_.opened_urls()[0].url.find(u"im.Skrib.MiniCardMsg"), std::u16string::npos);
}

TEST_F(MsgRichStaticTest, RestingOnALinkAsksTheServerAndAnAlertShowsAfterThreeHundredMs) {
  // The row must be there before the pointer rests on the link, because the hover starts the
  // request. Flag 2 is what leads to the high danger text and the alert icon below.
  server::Statement add = world_.server().db().Prepare(
      "INSERT INTO short_links (suffix, long_url, secure_flag) VALUES ('AbC1', 'https://bad.example/get-prize', 2)");
  ASSERT_TRUE(add.Run());
  text_->SetMsgData(Message(4242, {Piece(0, u"look "), Piece(1, kShortLink), Piece(0, u" now")}).get(), 0);
  auto* tips = CShortUrlTipMgr::GetInstance();
  QPoint at;
  ASSERT_TRUE(NodeAt(u"URL", &at));
  ASSERT_TRUE(ui::Hover(text_.get(), at));
  EXPECT_EQ(tips->hovered_msg(), 4242u);
  // The tip object exists as soon as the answer is in, but it stays hidden until its delay has
  // passed.
  ASSERT_TRUE(world_.RunUntil([&] { return tips->tip() != nullptr; }));
  EXPECT_EQ(world_.server().commands().RequestCount(0x167, 1), 1);
  BOOL visible = TRUE;
  tips->tip()->IsTipVisible(&visible);
  EXPECT_FALSE(visible);
  // 299 ms and then 1 ms more pin the delay to exactly 300 ms from both sides.
  world_.Advance(std::chrono::milliseconds(299));
  tips->tip()->IsTipVisible(&visible);
  EXPECT_FALSE(visible);
  world_.Advance(std::chrono::milliseconds(1));
  tips->tip()->IsTipVisible(&visible);
  EXPECT_TRUE(visible);
  auto popup = ui::TopWindow(ILWPopupWindow::kIid);
  ASSERT_TRUE(popup);
  auto info = ui::Find(popup.get(), u"stURLInfo");
  std::u16string shown = ui::ShownText(info.get());
  std::u16string expected =
      std::u16string(LoadPluginString(u"SkribShortURL_HighDangerURL")) + u"https://bad.example/get-prize";
  // Line breaks in the tip are removed, so the comparison covers the wording and not the layout.
  shown.erase(std::remove(shown.begin(), shown.end(), u'\n'), shown.end());
  EXPECT_EQ(shown, expected);
  std::u16string icon;
  QueryAs<ILWImageStatic>(ui::Find(popup.get(), u"imgSafe").get())->GetImage(&icon);
  EXPECT_NE(icon.find(u"urltip_alert.png"), std::u16string::npos);
  EXPECT_FALSE(ui::Screenshot(popup.get(), "skrib_short_url_tip").isEmpty());

  // Leaving the link takes the tip away.
  ASSERT_TRUE(ui::Hover(text_.get(), QPoint(2, 6)));
  // Both parts of the state must go: the tip itself and the id of the hovered message, which
  // returns to 0.
  EXPECT_EQ(tips->tip(), nullptr);
  EXPECT_EQ(tips->hovered_msg(), 0u);

  // So does the pointer leaving the host's panel, which the host tells its hook.
  zimo::MainWindow panel(world_.core());
  ASSERT_TRUE(panel.Create());
  panel.Show();
  ASSERT_TRUE(ui::Hover(ui::Find(panel.window(), u"SelfName").get()));
  ASSERT_TRUE(ui::Hover(text_.get(), at));
  // The text has not changed, so the earlier point still lies on the link, and a second hover must
  // bring up a tip again.
  ASSERT_TRUE(world_.RunUntil([&] { return tips->tip() != nullptr; }));
  ASSERT_TRUE(ui::Leave(panel.window()));
  EXPECT_EQ(tips->tip(), nullptr);
  panel.Close();
}

}  // namespace
