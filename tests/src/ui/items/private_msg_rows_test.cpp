// The private message page's rows: the box tabs, the tips, and the message rows in a
// real list, driven with real mouse events.

#include <gtest/gtest.h>

#include <set>

#include "core/api/environment.h"
#include "core/api/settings.h"
#include "core/api/singleton.h"
#include "data/api/data_center.h"
#include "platform/corekit/mv_printf.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/os/mv_time.h"
#include "platform/services/account_store.h"
#include "platform/services/chat_session.h"
#include "platform/services/contact.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/list_site.h"
#include "src/ui/items/msg_records.h"
#include "timeline/api/msg_mgr_evt.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/private_msg_items.h"
#include "ui/items/private/private_msg_text.h"

namespace {

using items_test::AnswerWhenShown;
using items_test::DeleteEar;
using items_test::List;
using items_test::ListSite;
using items_test::Msg;
using items_test::ReadMenuThenChoose;
using items_test::ReportEar;
using items_test::RowAt;

// The tests write this number into message texts, where it becomes a link, so the texts have to
// change with it.
constexpr DWORD kSender = 12345;
// The receiver of a private message is kept under this field, whatever the field's name says.
constexpr Key<DWORD> kReceiver{u"dwParentSenderUin"};
constexpr Key<BOOL> kUnread{u"bNew"};

/// The events a row raises on itself.
class RowEar {
 public:
  void Listen(IUnknown* row, std::initializer_list<DWORD> ids) {
    for (DWORD id : ids) events_.ConnectEx(row, id, &RowEar::OnEvent);
  }
  std::vector<DWORD> heard;

 private:
  void OnEvent(DWORD id, ILWElement*, IMVData*) { heard.push_back(id); }
  // Declared after heard, so the connections are dropped before the list they write to.
  CControlEventSink<RowEar> events_{this};
};

bool Shown(IUnknown* row, std::u16string_view child) { return ui::IsShown(ui::Find(row, child).get()); }

// Makes a row that the item manager has no part in. It therefore calls OnCreate itself and enters
// the row in site.attached; the result is null when either creation or OnCreate fails.
template <class I>
ComPtr<I> MakeRow(support::TestWorld& world, ListSite& site, REFCLSID clsid) {
  auto row = world.Create<I>(clsid);
  if (!row || FAILED(row->OnCreate(site.container.get(), nullptr))) return {};
  site.attached.emplace_back(row.get());
  return row;
}

class PrivateMsgRowsTest : public ::testing::Test {
 protected:
  // Separate from SetUp so that a test can close the list and open it again at another width. The
  // factory is set before any record arrives, because the manager gets its private message rows
  // from it.
  void Open(LONG width) {
    site_->Open(world_, width);
    mgr_ = world_.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    factory_ = world_.Create<ISkribMsgItemFactory>(kPrivateMsgItemFactoryClsid);
    ASSERT_TRUE(mgr_ && factory_);
    mgr_->SetItemHost(site_.get());
    mgr_->SetItemFactory(factory_.get());
  }
  void SetUp() override { Open(360); }
  void TearDown() override { Close(); }
  void Close() {
    // Reset below leaves mgr_ null, so a second Close in a row returns here, and so does TearDown
    // when Open never got a manager.
    if (!mgr_) return;
    mgr_->ReleaseAllItems();
    mgr_->SetItemHost(nullptr);
    mgr_.Reset();
    site_->Close();
  }

  // Stores the nick that a row shows in place of the name in the message: records say Sender,
  // while the linked row shows Pen pal. The account id is made from the first three characters,
  // here acctPen.
  static void Account(DWORD uin, std::u16string nick) {
    ComPtr<IMVData> account = Util::Data::CreateMVData();
    account->Set(AccountKey::kAccountId, u"acct" + nick.substr(0, 3));
    account->Set(AccountKey::kNick, nick);
    account->Set(AccountKey::kFlag1, DWORD{0});
    account->Set(AccountKey::kFlag2, DWORD{0});
    Util::Core::GetSingleton<IHostAccountStore>()->SaveRecord(uin, kAccountRecord, account.get());
  }
  /// A private message in the box that the page shows now.
  ComPtr<IMVData> Private(UINT64 id, DWORD time, DWORD sender, std::initializer_list<items_test::Run> runs) {
    // The last argument, 3, is the record type of a private message; a record of type 1 gets no
    // row from this factory. With the user as receiver the record is a received message.
    ComPtr<IMVData> record = Msg(id, time, sender, u"Sender", runs, 3);
    record->Set(kReceiver, Util::Contact::GetSelfUin());
    return record;
  }
  ComPtr<ISkribMsgItemCtrl> Show(ComPtr<IMVData> record, bool send_box) {
    // For a sent message the roles are swapped in the caller's own record: with sender 12345, the
    // receiver becomes 12345 and the sender becomes the user. The receiver has to be copied first,
    // since the next line overwrites the sender.
    if (send_box) {
      // The other party of a sent message is its receiver.
      record->Set(kReceiver, record->Value(MsgInfoKey::kSenderUin));
      record->Set(MsgInfoKey::kSenderUin, Util::Contact::GetSelfUin());
    }
    // Switched before the update, since the row takes its box from this setting when it is built.
    // A later Show for the other box leaves existing rows as they were.
    SKCommon::API::SetSettingBool(kSendBoxSetting, send_box ? TRUE : FALSE);
    ComPtr<IMVDataCenterMgr> center;
    if (QueryDataCenterMgr(center.Put())) center->SetData(kStoreMsg, record->Value(MsgInfoKey::kTweetId), record.get());
    int above = 0;
    std::set<UINT64> newer;
    mgr_->UpdateItems(kUpdatingTop, List({record}).get(), 0, 99, &above, &newer);
    site_->Sort();
    ui::Idle();
    // Looks the row up by its time, so records shown together need different times; the result is
    // null when the factory made no row.
    return RowAt<ISkribMsgItemCtrl>(*site_, record->Value(MsgInfoKey::kTime));
  }

  support::TestWorld world_;
  ComPtr<ListSite> site_ = com::Make<ListSite>();
  ComPtr<ISkribMsgItemCtrlMgr> mgr_;
  ComPtr<ISkribMsgItemFactory> factory_;
};

TEST_F(PrivateMsgRowsTest, TheHeadRowRaisesATabEventOnlyForTheOtherBox) {
  auto head = MakeRow<IPrivateMsgHeadItemCtrl>(world_, *site_, kPrivateMsgHeadItemCtrlClsid);
  ASSERT_TRUE(head);
  EXPECT_EQ(ItemSortKey(head.get()), kPrivateHeadSortValue);
  RowEar ear;
  ear.Listen(head.get(), {kShowSendBoxEvent, kShowReceiveBoxEvent, kWritePrivateMsgEvent});
  ui::Idle();
  // The receive box is current: its tab is drawn selected, only the send-box tab is clickable.
  EXPECT_TRUE(Shown(head.get(), u"RecvPageBK") && Shown(head.get(), u"SendPageBtn"));
  EXPECT_FALSE(Shown(head.get(), u"RecvPageBtn") || Shown(head.get(), u"SendPageBK"));
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_private_head").isEmpty());
  ASSERT_TRUE(ui::Click(ui::Find(head.get(), u"SendPageBtn").get()));
  EXPECT_EQ(ear.heard, (std::vector<DWORD>{kShowSendBoxEvent}));

  head->SetCurrentBox(kSendBox);
  ui::Idle();
  EXPECT_FALSE(Shown(head.get(), u"SendPageBtn"));
  ASSERT_TRUE(ui::Click(ui::Find(head.get(), u"RecvPageBtn").get()));
  ASSERT_TRUE(ui::Click(ui::Find(head.get(), u"SendBtn").get()));
  // The list has kept the first click, so this compares the order over both halves of the test.
  EXPECT_EQ(ear.heard, (std::vector<DWORD>{kShowSendBoxEvent, kShowReceiveBoxEvent, kWritePrivateMsgEvent}));

  // Another value changes no child and lets neither tab raise anything.
  head->SetCurrentBox(2);
  ear.heard.clear();
  ASSERT_TRUE(ui::Click(ui::Find(head.get(), u"RecvPageBtn").get()));
  // The write button still reports, which shows that the silence of the tab isn't a lost
  // connection.
  ASSERT_TRUE(ui::Click(ui::Find(head.get(), u"SendBtn").get()));
  EXPECT_TRUE(Shown(head.get(), u"SendPageBK"));
  EXPECT_EQ(ear.heard, (std::vector<DWORD>{kWritePrivateMsgEvent}));
}

TEST_F(PrivateMsgRowsTest, TheTipsRowShowsOneTipAndAsksForARetryOrANewMessage) {
  auto tips = MakeRow<IPrivateMsgTipsItemCtrl>(world_, *site_, kPrivateMsgTipsItemCtrlClsid);
  ASSERT_TRUE(tips);
  EXPECT_EQ(ItemSortKey(tips.get()), kPrivateTipsSortValue);
  RowEar ear;
  ear.Listen(tips.get(), {kPrivateRetryEvent, kPrivateWriteEvent});
  ui::Idle();
  const std::u16string_view names[] = {u"Retry", u"NotRecvPrivateMsg", u"SendPrivateMsgTips"};
  auto shown = [&] {
    std::vector<bool> out;
    for (auto name : names) out.push_back(Shown(tips.get(), name));
    return out;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  // The same row goes through the tips in turn, so a tip left visible from the step before would
  // show up as a second true.
  for (auto [tip, expected] : {std::pair<BYTE, std::vector<bool>>{kTipRetry, {true, false, false}},
                               {kTipNoneSent, {false, false, true}},
                               {kTipNoneReceived, {false, true, false}},
                               {kTipNone, {false, false, false}}}) {
    tips->ShowTip(tip);
    ui::Idle();
    EXPECT_EQ(shown(), expected) << int(tip);
  }
  // The loop ended with no tip, so the retry text must be shown again before its child can be
  // clicked.
  tips->ShowTip(kTipRetry);
  ui::Idle();
  ASSERT_TRUE(ui::Click(ui::Find(tips.get(), u"RetryCtrl").get()));
  tips->ShowTip(kTipNoneSent);
  ui::Idle();
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_private_tips").isEmpty());
  ASSERT_TRUE(ui::Click(ui::Find(tips.get(), u"SendCtrl").get()));
  EXPECT_EQ(ear.heard, (std::vector<DWORD>{kPrivateRetryEvent, kPrivateWriteEvent}));
}

TEST(PrivateMsgTextTest, OnlyAFirstOccurrenceWithoutDigitsAroundIsTheNumber) {
  // Only the first place where 12345 occurs is judged. In "0012345 then 12345" it is preceded by a
  // 0, which gives false although a free-standing 12345 follows; in "ab12345cd" the neighbours are
  // letters, which gives true.
  const struct {
    std::u16string_view text;
    bool whole;
  } cases[] = {
      {u"add 12345 please", true},    {u"add 123456", false}, {u"ab12345cd", true}, {u"12345", true},
      {u"0012345 then 12345", false}, {u"no number", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ContainsWholeNumber(c.text, u"12345"), c.whole) << std::string(c.text.begin(), c.text.end());
}

TEST_F(PrivateMsgRowsTest, ASendersOwnNumberBecomesALinkAndTheAddBuddyButtonOnlyInTheReceiveBox) {
  Account(kSender, u"Pen pal");
  auto linked = Show(Private(1, 100, kSender, {{kRunPlain, u"add 12345 to talk"}}), false);
  // In 123456 the sender's number is followed by another digit, so it isn't taken as the number
  // and no button appears.
  auto longer = Show(Private(2, 200, kSender, {{kRunPlain, u"call 123456"}}), false);
  // The same text as in the first row, so the missing button comes from the send box and not from
  // the words.
  auto sent = Show(Private(3, 300, kSender, {{kRunPlain, u"add 12345 to talk"}}), true);
  ASSERT_TRUE(linked && longer && sent);
  EXPECT_TRUE(Shown(linked.get(), u"MsgAddZimoBuddy"));
  EXPECT_FALSE(Shown(longer.get(), u"MsgAddZimoBuddy"));
  EXPECT_FALSE(Shown(sent.get(), u"MsgAddZimoBuddy"));
  EXPECT_TRUE(Shown(sent.get(), u"Sendto"));
  EXPECT_FALSE(Shown(sent.get(), u"ImagePanel"));
  EXPECT_FALSE(Shown(linked.get(), u"Sendto"));
  EXPECT_EQ(ui::ShownText(ui::Find(linked.get(), u"Nick").get()), u"Pen pal");
  // A record of another type gets no row.
  EXPECT_FALSE(Show(Msg(4, 400, kSender, u"Sender", {{kRunPlain, u"public"}}, 1), false));

  auto ear = com::Make<ReportEar>();
  ASSERT_TRUE(ui::Click(ui::Find(linked.get(), u"MsgAddZimoBuddy").get()));
  EXPECT_TRUE(Util::Contact::IsBuddy(kSender));
  auto text = ui::Find(linked.get(), u"MsgTextCtrl");
  ASSERT_TRUE(ui::Click(text.get(), QPoint(40, 8)));  // "add " is plain text, then the number
  EXPECT_TRUE(Util::ChatSession::IsContactChatSessionOpen(kSender));
  EXPECT_EQ(ear->heard, (std::vector<std::u16string>{u"0x8001c3e", u"0x8001c3d"}));
}

TEST_F(PrivateMsgRowsTest, HoverShowsTheBoxsButtonsAndAPressReadsTheRow) {
  Account(kSender, u"Pen pal");
  ComPtr<IMVData> unread = Private(5, 500, kSender, {{kRunPlain, u"new one"}});
  // Has to be set before Show, which builds the row from the record.
  unread->Set(kUnread, TRUE);
  auto received = Show(unread, false);
  auto sent = Show(Private(6, 600, kSender, {{kRunPlain, u"mine"}}), true);
  ASSERT_TRUE(received && sent);
  EXPECT_TRUE(Shown(received.get(), u"NewFlag"));
  EXPECT_FALSE(Shown(received.get(), u"ReplyBtn"));

  ASSERT_TRUE(ui::Hover(ui::Find(received.get(), u"MsgTextCtrl").get()));
  EXPECT_TRUE(Shown(received.get(), u"ReplyBtn") && Shown(received.get(), u"MoreBtn"));
  EXPECT_FALSE(Shown(received.get(), u"DeleteBtn"));
  EXPECT_TRUE(Shown(received.get(), u"GapImage"));
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_private_hover").isEmpty());
  ASSERT_TRUE(ui::Click(ui::Find(received.get(), u"MsgTextCtrl").get()));
  EXPECT_FALSE(Shown(received.get(), u"NewFlag"));
  ComPtr<ISkribMsgItemData> data;
  received->GetMsgItemData(data.Put());
  DWORD flags = 0;
  data->GetFlags(&flags);
  EXPECT_EQ(flags & 0x10000, 0u);

  ASSERT_TRUE(ui::Hover(ui::Find(sent.get(), u"MsgTextCtrl").get()));
  EXPECT_TRUE(Shown(sent.get(), u"DeleteBtn"));
  EXPECT_FALSE(Shown(sent.get(), u"ReplyBtn") || Shown(sent.get(), u"MoreBtn"));
  EXPECT_FALSE(Shown(received.get(), u"ReplyBtn"));  // the pointer left the received row
}

TEST_F(PrivateMsgRowsTest, TheRightClickMenuOfASentRowHoldsOnlyCopy) {
  Account(kSender, u"Pen pal");
  auto received = Show(Private(7, 700, kSender, {{kRunPlain, u"hello there"}}), false);
  auto sent = Show(Private(8, 800, kSender, {{kRunPlain, u"hello back"}}), true);
  ASSERT_TRUE(received && sent);
  auto ear = com::Make<ReportEar>();
  std::vector<std::u16string> items;
  // The reader is queued first, because the menu is open while the click is still being handled
  // and items must be filled by the time it returns.
  ReadMenuThenChoose(&items, u"Copy", QStringLiteral("items_private_menu"));
  ASSERT_TRUE(ui::RightClick(ui::Find(sent.get(), u"MsgTextCtrl").get()));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Copy"}));
  items.clear();
  ReadMenuThenChoose(&items, u"Copy");
  ASSERT_TRUE(ui::RightClick(ui::Find(received.get(), u"MsgTextCtrl").get()));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Delete", u"Copy", u"Report"}));
  // The more button gives the same entries, and its copy counts apart.
  ASSERT_TRUE(ui::Hover(ui::Find(received.get(), u"MsgTextCtrl").get()));
  items.clear();
  ReadMenuThenChoose(&items, u"Copy");
  ASSERT_TRUE(ui::Click(ui::Find(received.get(), u"MoreBtn").get()));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Delete", u"Copy", u"Report"}));
  // Three copies give three different ids: the sent row's menu, the received row's menu and the
  // more button, in that order.
  EXPECT_EQ(ear->heard, (std::vector<std::u16string>{u"7A4BD035-72B2-43d2-8159-A0CD57D07091",
                                                     u"7FE6FC7F-3A5D-451f-BC39-000A555923EB",
                                                     u"03FFB066-2C4F-40de-BA2E-AEEC18E5FD3B"}));
  // A right click on the nick opens no row menu.
  items.clear();
  ASSERT_TRUE(ui::RightClick(ui::Find(received.get(), u"Nick").get()));
  ui::Idle();
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(ui::TopWindow(ILWMenu::kIid));
}

TEST_F(PrivateMsgRowsTest, AConfirmedDeleteSendsOneRequestAndTheMessageGoesAlsoFromTheReceiver) {
  const DWORD self = Util::Contact::GetSelfUin();
  Account(kSender, u"Pen pal");
  auto& db = world_.server().db();
  const UINT64 mine = server::AddMessage(
      db, {.sender_uin = self, .time = 900, .type = server::kMessagePrivate, .text = "bye", .receiver_uin = kSender});
  const UINT64 theirs = server::AddMessage(
      db, {.sender_uin = kSender, .time = 950, .type = server::kMessagePrivate, .text = "hi", .receiver_uin = self});
  // Private is called with kSender here too; Show swaps the roles for the send box, which matches
  // the server's record of a message from the user.
  auto sent = Show(Private(mine, 900, kSender, {{kRunPlain, u"bye"}}), true);
  auto received = Show(Private(theirs, 950, kSender, {{kRunPlain, u"hi"}}), false);
  ASSERT_TRUE(sent && received);
  auto ear = com::Make<DeleteEar>();
  auto reports = com::Make<ReportEar>();
  ASSERT_TRUE(ui::Hover(ui::Find(sent.get(), u"MsgTextCtrl").get()));
  AnswerWhenShown(u"No");
  ASSERT_TRUE(ui::Click(ui::Find(sent.get(), u"DeleteBtn").get()));
  // The wait is expected to run out: after No, no delete event may come. The report below counts
  // the press on the button, so it is heard despite the No.
  EXPECT_FALSE(world_.RunUntil([&] { return !ear->deleted.empty(); }));
  EXPECT_EQ(reports->heard, (std::vector<std::u16string>{u"982CD236-4C73-40d1-8770-643E53E19A42"}));

  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, u"Delete");
  // Two answers are queued: one picks Delete in the menu, the other waits for the question that
  // follows.
  AnswerWhenShown(u"Yes");
  ASSERT_TRUE(ui::RightClick(ui::Find(received.get(), u"MsgTextCtrl").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return !ear->deleted.empty(); }));
  EXPECT_EQ(ear->deleted, (std::vector<UINT64>{theirs}));
  EXPECT_TRUE(ui::IsShown(received.get()));  // the page, not the row, takes it away
  // Waits once more for a second delete event; the false result shows that the declined message
  // was not deleted later.
  EXPECT_FALSE(world_.RunUntil([&] { return ear->deleted.size() > 1; }));
}

TEST_F(PrivateMsgRowsTest, TheTimeShowsTheYearOnlyForAnotherYear) {
  Account(kSender, u"Pen pal");
  const INT64 now = GetRegulatedTime();
  const CMVTime today(now);
  // 400 days is longer than a leap year's 366, so this time always falls in an earlier year. Early
  // in a year it can even be two years back, which is why the expected year is computed from the
  // value itself.
  const DWORD last_year = static_cast<DWORD>(now - 400 * 24 * 3600);
  auto old = Show(Private(10, last_year, kSender, {{kRunPlain, u"long ago"}}), false);
  auto fresh = Show(Private(11, static_cast<DWORD>(now), kSender, {{kRunPlain, u"just now"}}), false);
  ASSERT_TRUE(old && fresh);
  const std::u16string old_text = ui::ShownText(ui::Find(old.get(), u"MsgTime").get());
  const std::u16string fresh_text = ui::ShownText(ui::Find(fresh.get(), u"MsgTime").get());
  const std::u16string year = MVFormat(u"%d/", CMVTime(last_year).GetYear());
  EXPECT_TRUE(old_text.starts_with(year)) << std::string(old_text.begin(), old_text.end());
  // No year, and two spaces between date and clock; only hour and minute are padded, so 9:05 on 3
  // July gives 7/3  09:05.
  EXPECT_EQ(fresh_text,
            MVFormat(u"%d/%d  %02d:%02d", today.GetMonth(), today.GetDay(), today.GetHour(), today.GetMinute()));
}

TEST_F(PrivateMsgRowsTest, LongWordsMarkupAndChineseStayInsideTheRowAtBothWidths) {
  // The nick holds markup, wide characters and a right-to-left override, U+202E, to show that
  // these can't push it out of the row.
  Account(kSender, u"<b>很长很长的昵称</b>\u202Eevil");
  for (LONG width : {280, 600}) {
    Close();
    Open(width);
    const DWORD now = static_cast<DWORD>(GetRegulatedTime());
    // Adding the width keeps ids apart between the two passes: 300 and 301 at 280, 620 and 621 at
    // 600.
    auto received = Show(Private(20 + width, now, kSender,
                                 {{kRunPlain, u"这是一条很长的私信，里面有链接和表情 "},
                                  {kRunUrl, u"http://url.example/abc"},
                                  {kRunPlain, u" <i>not markup</i> "},
                                  {kRunFace, u"/smile"},
                                  {kRunPlain, u" Supercalifragilisticexpialidociousandevenlongerwordwithoutanybreak"}}),
                         false);
    // One minute earlier than the received row, since rows are found by their time.
    auto sent = Show(Private(21 + width, now - 60, kSender, {{kRunPlain, u"short reply"}}), true);
    ASSERT_TRUE(received && sent);
    // Hovered before measuring, so the edges are checked with the row's buttons showing.
    ASSERT_TRUE(ui::Hover(ui::Find(received.get(), u"MsgTextCtrl").get()));
    std::u16string shown;
    QueryAs<ILWRichStatic>(ui::Find(received.get(), u"MsgTextCtrl").get())->GetText(&shown);
    // The markup must come back as literal text and not be interpreted.
    EXPECT_NE(shown.find(u"<i>not markup</i>"), std::u16string::npos);
    RECT row{}, nick{}, time{};
    QueryAs<ILWFrame>(received.get())->GetRect(&row);
    QueryAs<ILWFrame>(ui::Find(received.get(), u"Nick").get())->GetRect(&nick);
    QueryAs<ILWFrame>(ui::Find(received.get(), u"MsgTime").get())->GetRect(&time);
    EXPECT_LE(nick.right, row.right);
    EXPECT_LE(time.right, row.right);
    EXPECT_FALSE(ui::Screenshot(site_->window.get(), QStringLiteral("items_private_rows_%1").arg(width)).isEmpty());
  }
}

}  // namespace
