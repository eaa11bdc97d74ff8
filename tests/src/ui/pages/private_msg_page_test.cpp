// The private-message page opened from the yellow bar's new-message link: it opens
// on the received box, an empty sent box says so, and a message that Ben sends
// shows after the next new-message link; a box that could not be had offers a retry.

#include <gtest/gtest.h>

#include "core/api/settings.h"
#include "data/api/account_query.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/user_record_service.h"
#include "server/transport/controls.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using namespace pages_test;

class PrivateBoxesPageTest : public PagesTest {
 protected:
  // Ben's message comes; the host counts it unread and the yellow bar tells of it.
  void BenSends(uint32_t time, const QString& text, DWORD unread) {
    Add(kBen, time, text, server::kMessagePrivate, 0, kAlice);
    PushCount(kCountPrivateUnread, unread);
  }
  // The yellow bar's link to the new private messages.
  bool ClickNewMessagesLink() {
    auto bar = [&] { return ui::FindByText(panel->window(), u"You have new private messages. Read them"); };
    if (!Until([&] { return ui::IsShown(bar().get()); })) return false;
    world.Advance(std::chrono::milliseconds(2100));  // the bar has slid into place
    Settle();
    const bool clicked = ui::ClickNode(bar().get(), u"PrivateMsgCome");
    Settle();
    return clicked;
  }
  DWORD Rows() {
    ComPtr<IUnknown> page = Page(ESKPAGE_PRIVATEMSG);
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD n = 0;
    if (page && SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(page.get())->GetMsgItemCtrlMgr(rows.Put())) && rows)
      rows->GetItemCount(&n);
    return n;
  }
  bool Loading() {
    ComPtr<ILoadingItemCtrlMgr> loading;
    ComPtr<IUnknown> page = Page(ESKPAGE_PRIVATEMSG);
    return page && SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(page.get())->GetLoadingItemCtrlMgr(loading.Put())) && loading &&
           !loading->IsEmpty();
  }
  // Ben's message waits in the received box, which the yellow bar's link opens.
  void OpenOnBensMessage() {
    Add(kBen, 1700000000, "Are you coming to the reading on Friday?", server::kMessagePrivate, 0, kAlice);
    OpenTab();
    PushCount(kCountPrivateUnread, 0);
    PushCount(kCountPrivateUnread, 1);
    ASSERT_TRUE(ClickNewMessagesLink());
    ASSERT_TRUE(Until([&] { return Rows() == 1; }));
  }
  bool Shown(std::u16string_view name) { return ui::IsShown(ui::Find(Page(ESKPAGE_PRIVATEMSG).get(), name).get()); }
};

TEST_F(PrivateBoxesPageTest, ItOpensOnTheReceivedBoxTheEmptySentBoxSaysSoAndBensNewMessageComes) {
  Add(kBen, 1700000000, "Are you coming to the reading on Friday?", server::kMessagePrivate, 0, kAlice);
  OpenTab();
  PushCount(kCountPrivateUnread, 0);  // the host's first count after sign-in
  PushCount(kCountPrivateUnread, 1);
  ASSERT_TRUE(ClickNewMessagesLink());
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_PRIVATEMSG, 0}));
  ASSERT_TRUE(Until([&] { return Rows() == 1; })) << Rows();
  EXPECT_EQ(SKCommon::API::GetSettingBool(u"bSendMsgBox", TRUE), FALSE) << "the received box";
  EXPECT_TRUE(ui::FindByText(panel->window(), u"Are you coming to the reading on Friday?"));
  EXPECT_FALSE(Shown(u"Container")) << "no tip over a list with messages";
  EXPECT_FALSE(Loading());
  Shot("private_received");

  // Alice has sent nothing: the sent box says so and offers to write one.
  ASSERT_TRUE(ui::Click(ui::Find(Page(ESKPAGE_PRIVATEMSG).get(), u"SendPageBtn").get()));
  ASSERT_TRUE(Until([&] { return Shown(u"SendPrivateMsgTips"); }));
  EXPECT_EQ(Rows(), 0u);
  EXPECT_FALSE(Shown(u"NotRecvPrivateMsg"));
  EXPECT_FALSE(Loading()) << "a box answered at once leaves no loading row";
  EXPECT_EQ(SKCommon::API::GetSettingBool(u"bSendMsgBox", FALSE), TRUE);
  Shot("private_sent_empty");

  // Ben writes again; the yellow bar's link brings the received box back with it.
  world.Advance(std::chrono::milliseconds(1000));  // the first bar has slid out
  BenSends(1700000100, "Bring the old maps!", 2);
  ASSERT_TRUE(ClickNewMessagesLink());
  ASSERT_TRUE(Until([&] { return Rows() == 2; })) << Rows();
  EXPECT_EQ(SKCommon::API::GetSettingBool(u"bSendMsgBox", TRUE), FALSE);
  EXPECT_TRUE(ui::FindByText(panel->window(), u"Bring the old maps!"));
}

// The own page's private-message link opens the page again: while it shows the sent box, a new message brings the
// received box back with it.
TEST_F(PrivateBoxesPageTest, TheOwnPagesLinkBringsTheReceivedBoxBackWhenMessagesAreUnread) {
  ASSERT_NO_FATAL_FAILURE(OpenOnBensMessage());
  ASSERT_TRUE(ui::Click(ui::Find(Page(ESKPAGE_PRIVATEMSG).get(), u"SendPageBtn").get()));
  ASSERT_TRUE(Until([&] { return Shown(u"SendPrivateMsgTips"); }));

  BenSends(1700000100, "Bring the old maps!", 2);
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAllMenuBtn").get()));
  ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(panel->window(), u"MyPrivateMsg").get()); }));
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"MyPrivateMsg").get()));
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_PRIVATEMSG, 0}));
  EXPECT_TRUE(Until([&] { return Rows() == 2; })) << Rows();
  EXPECT_FALSE(Shown(u"SendPrivateMsgTips"));
  EXPECT_EQ(SKCommon::API::GetSettingBool(u"bSendMsgBox", TRUE), FALSE) << "the received box";
}

TEST_F(PrivateBoxesPageTest, ASentRowNamesItsReceiver) {
  Add(kBen, 1700000000, "Are you coming to the reading on Friday?", server::kMessagePrivate, 0, kAlice);
  Add(kAlice, 1700000050, "Yes, with the old maps.", server::kMessagePrivate, 0, kBen);
  OpenTab();
  PushCount(kCountPrivateUnread, 0);
  PushCount(kCountPrivateUnread, 1);
  ASSERT_TRUE(ClickNewMessagesLink());
  ASSERT_TRUE(ui::Click(ui::Find(Page(ESKPAGE_PRIVATEMSG).get(), u"SendPageBtn").get()));
  ASSERT_TRUE(Until([&] { return Rows() == 1 && Shown(u"Sendto"); })) << Rows();
  EXPECT_TRUE(Until([&] {
    return ui::ShownText(ui::Find(Page(ESKPAGE_PRIVATEMSG).get(), u"Nick").get()) == u"Ben Cole";
  })) << "the row names Ben after its \"To\"";
  Shot("private_sent");
}

TEST_F(PrivateBoxesPageTest, ANewNickOfTheSenderShowsOnHisRowsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(OpenOnBensMessage());
  ASSERT_FALSE(ui::FindByText(Page(ESKPAGE_PRIVATEMSG).get(), u"Benjamin the Reader"));

  // Ben renames himself; the host learns the account again and then his profile.
  server::Statement rename = db().Prepare("UPDATE accounts SET nick = 'Benjamin the Reader' WHERE uin = ?1");
  rename.Bind(1, static_cast<int>(kBen));
  ASSERT_TRUE(rename.Run());
  auto records = world.Service<IUserRecordService>();
  ASSERT_TRUE(records);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(kBen);
  DWORD cookie = 0;
  ASSERT_TRUE(SUCCEEDED(records->UpdateAccountInfo(uins.get(), nullptr, &cookie, 0)));
  ASSERT_TRUE(Until([&] {
    CMVStringW nick;
    return UtilSkrib::Account::QueryAccountNick(kBen, nick) && nick == u"Benjamin the Reader";
  }));
  ASSERT_TRUE(SUCCEEDED(records->FetchUserProfile(0, kBen, 0x1, nullptr, &cookie, 0)));
  EXPECT_TRUE(Until([&] {
    return ui::IsShown(ui::FindByText(Page(ESKPAGE_PRIVATEMSG).get(), u"Benjamin the Reader").get());
  })) << "the row shows the new nick without a reload";
}

TEST_F(PrivateBoxesPageTest, ALongMessageWithMarkupAndControlCharactersShowsAsPlainText) {
  QString text = QStringLiteral("<b>bold</b> <a href=\"x\">link</a> &amp; \x01\x07 tail ");
  while (text.size() < 2000) text += QStringLiteral("word ");
  text.truncate(2000);
  Add(kBen, 1700000000, text, server::kMessagePrivate, 0, kAlice);
  OpenTab();
  PushCount(kCountPrivateUnread, 0);
  PushCount(kCountPrivateUnread, 1);
  ASSERT_TRUE(ClickNewMessagesLink());
  ASSERT_TRUE(Until([&] { return Rows() == 1; }));
  const std::u16string shown = ui::ShownText(ui::Find(Page(ESKPAGE_PRIVATEMSG).get(), u"MsgTextCtrl").get());
  EXPECT_NE(shown.find(u"<b>bold</b> <a href=\"x\">link</a> &amp;"), std::u16string::npos) << "markup stays text";
  EXPECT_GT(shown.size(), 1900u) << "the whole text is there";
  Shot("private_long_markup");
}

TEST_F(PrivateBoxesPageTest, ARefusedOrUnansweredBoxOffersItsRetryAndTheRetryBringsTheMessages) {
  constexpr uint16_t kMicroblog = 0x165, kReceivedBox = 0x22b, kSentBox = 0x22c;
  Add(kBen, 1700000000, "Are you coming to the reading on Friday?", server::kMessagePrivate, 0, kAlice);
  OpenTab();
  world.server().controls().Add({kMicroblog, kReceivedBox, server::ControlAction::kRefuse, 1});
  PushCount(kCountPrivateUnread, 0);  // the host's first count after sign-in
  PushCount(kCountPrivateUnread, 1);
  ASSERT_TRUE(ClickNewMessagesLink());
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_PRIVATEMSG, 0}));
  ASSERT_TRUE(Until([&] { return Shown(u"Retry"); })) << "the refused box is no empty box";
  EXPECT_FALSE(Shown(u"NotRecvPrivateMsg"));
  EXPECT_FALSE(Loading());
  EXPECT_EQ(Rows(), 0u);
  Shot("private_received_refused");
  ASSERT_TRUE(ui::Click(ui::Find(Page(ESKPAGE_PRIVATEMSG).get(), u"RetryCtrl").get()));
  ASSERT_TRUE(Until([&] { return Rows() == 1; })) << Rows();
  EXPECT_FALSE(Shown(u"Retry"));
  EXPECT_TRUE(ui::FindByText(panel->window(), u"Are you coming to the reading on Friday?"));

  // The sent box's request goes unanswered: at its time-out the same retry shows.
  world.server().controls().Add({kMicroblog, kSentBox, server::ControlAction::kSilent});
  ASSERT_TRUE(ui::Click(ui::Find(Page(ESKPAGE_PRIVATEMSG).get(), u"SendPageBtn").get()));
  Settle();
  EXPECT_TRUE(Loading());
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Until([&] { return Shown(u"Retry"); }));
  EXPECT_FALSE(Shown(u"SendPrivateMsgTips"));
  EXPECT_FALSE(Loading());
}

}  // namespace
