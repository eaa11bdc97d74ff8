// The menus of message rows, opened with real right clicks and the more button.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/api/guid_evt.h"
#include "core/api/singleton.h"
#include "core/msg/api/msg_api.h"
#include "core/users/api/user_api.h"
#include "data/api/data_center.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "server/store/message_tables.h"
#include "server/store/microblog_tables.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/list_site.h"
#include "src/ui/items/msg_records.h"
#include "support/ui/test_hall_page.h"
#include "timeline/api/msg_mgr_evt.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/publish/api/input_mgr.h"
#include "ui/publish/api/input_wnd.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"

namespace {

using items_test::AnswerWhenShown;
using items_test::DeleteEar;
using items_test::List;
using items_test::ListSite;
using items_test::Msg;
using items_test::ReadMenuThenChoose;
using items_test::ReportEar;
using items_test::RowAt;

// A sender that is not the signed-in user. The menus differ by whether the sender equals
// GetSelfUin(), so rows from this uin stand for somebody else's messages.
constexpr DWORD kOther = 20001;

// Holds one live list with a real item manager behind it, so that clicks pass through the same row
// code as in a page. A test calls Show to put in one message and get its row, arms the menu or box
// answers, and then clicks. Armed answers must come before the click, because the tests read the
// menu's items straight after the click returns.
class MsgMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The site is opened before it is handed to the manager as host, so the manager has an open
    // window to put rows in from the start.
    site_->Open(world_, 360);
    mgr_ = world_.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    ASSERT_TRUE(mgr_);
    mgr_->SetItemHost(site_.get());
  }
  void TearDown() override {
    // The rows go while their host is still set. Then the host is cleared, the manager dropped and
    // the window closed last, the reverse of SetUp.
    mgr_->ReleaseAllItems();
    mgr_->SetItemHost(nullptr);
    mgr_.Reset();
    site_->Close();
  }
  // Puts one message into both the store and the list and gives back its row. The row is looked up
  // by time and not by id, so messages of one test need different times, and `time` must equal the
  // time in the record.
  ComPtr<ISkribMsgItemCtrl> Show(ComPtr<IMVData> record, DWORD time) {
    // The menus read the message from the store, as the pages put it there.
    int above = 0;
    // The height and ids of newer rows are out parameters that UpdateItems fills; the menu tests
    // have no use for them.
    std::set<UINT64> newer;
    ComPtr<IMVDataCenterMgr> center;
    // The key is taken from the record itself, so the stored message and the row agree on the id.
    // When the data centre cannot be had, the list is still filled and just the stored copy is
    // left out.
    if (QueryDataCenterMgr(center.Put())) center->SetData(kStoreMsg, record->Value(MsgInfoKey::kTweetId), record.get());
    mgr_->UpdateItems(kUpdatingTop, List({record}).get(), 0, 99, &above, &newer);
    // The rows are sorted and the pending work of the window is run before the lookup, so a test
    // clicks on a row that already has its place.
    site_->Sort();
    ui::Idle();
    return RowAt<ISkribMsgItemCtrl>(*site_, time);
  }

  // Declared first and so destroyed last: the site and the manager are released while the world
  // they were opened in still exists.
  support::TestWorld world_;
  ComPtr<ListSite> site_ = com::Make<ListSite>();
  ComPtr<ISkribMsgItemCtrlMgr> mgr_;
};

// The vectors are compared whole, so the order of the entries counts as well as their presence.
// Somebody else's message has ReplyMsg where mine has DeleteMsg, and ImpeachMsg besides.
TEST_F(MsgMenusTest, TheOptionMenuOffersDeleteOnMyMessageReplyAndReportOnAnothers) {
  const DWORD self = Util::Contact::GetSelfUin();
  auto mine = Show(Msg(1, 100, self, u"Me", {{kRunPlain, u"mine"}}), 100);
  auto other = Show(Msg(2, 200, kOther, u"Oz", {{kRunPlain, u"theirs"}}), 200);
  ASSERT_TRUE(mine && other);
  // One vector serves all three menus, so it is cleared before each further reading; otherwise
  // entries of the menu before could stand in front of the new ones.
  std::vector<std::u16string> items;
  // An empty choice picks no command: the menu is read and nothing is started that could disturb
  // the next one.
  ReadMenuThenChoose(&items, {});
  ASSERT_TRUE(ui::Click(ui::Find(mine.get(), u"OptionBtn").get()));
  EXPECT_EQ(items,
            (std::vector<std::u16string>{u"Detail", u"DeleteMsg", u"AddFavorMsg", u"Copy", u"SingleMsgAddress"}));
  items.clear();
  ReadMenuThenChoose(&items, {});
  ASSERT_TRUE(ui::Click(ui::Find(other.get(), u"OptionBtn").get()));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Detail", u"ReplyMsg", u"AddFavorMsg", u"Copy", u"ImpeachMsg",
                                                u"SingleMsgAddress"}));
  // A right click gives the more menu.
  items.clear();
  ReadMenuThenChoose(&items, {});
  ASSERT_TRUE(ui::RightClick(ui::Find(mine.get(), u"MsgText").get()));
  // The same message gives a longer list here than from its button: RebroadMsg and CommentMsg come
  // first, and Detail moves from the front to the place before SingleMsgAddress.
  EXPECT_EQ(items, (std::vector<std::u16string>{u"RebroadMsg", u"CommentMsg", u"DeleteMsg", u"AddFavorMsg", u"Copy",
                                                u"Detail", u"SingleMsgAddress"}));
}

// The plain message is copied first, so the missing rich format is checked before the second copy
// puts that format on the clipboard.
TEST_F(MsgMenusTest, CopyPutsTheCopyTextAndTheRichTextOnlyWithAFace) {
  auto plain = Show(Msg(3, 300, kOther, u"Oz", {{kRunPlain, u"just words"}}), 300);
  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, u"Copy");
  ASSERT_TRUE(ui::RightClick(ui::Find(plain.get(), u"MsgText").get()));
  std::u16string text;
  ASSERT_TRUE(Util::Clipboard::GetText(&text));
  // The words are searched for and not compared whole, since the copied text may hold more than
  // the message's own words.
  EXPECT_NE(text.find(u"just words"), std::u16string::npos);
  EXPECT_FALSE(Util::Clipboard::HasFormat("Zimo_Unicode_RichEdit_Format"));

  // The one difference that matters from the first message is the kRunFace run, and it is what
  // makes the copy add the rich format next to the plain text.
  auto face = Show(Msg(4, 400, kOther, u"Oz", {{kRunPlain, u"smiling "}, {kRunFace, u"/smile"}}), 400);
  items.clear();
  ReadMenuThenChoose(&items, u"Copy");
  ASSERT_TRUE(ui::RightClick(ui::Find(face.get(), u"MsgText").get()));
  ASSERT_TRUE(Util::Clipboard::GetText(&text));
  EXPECT_NE(text.find(u"smiling"), std::u16string::npos);
  std::vector<BYTE> rich;
  ASSERT_TRUE(Util::Clipboard::GetData("Zimo_Unicode_RichEdit_Format", &rich));
  // Stops the test on an empty block, because back() and end() - 1 below need at least one byte.
  ASSERT_FALSE(rich.empty());
  EXPECT_EQ(rich.back(), 0);  // the host reads a zero-terminated block
  // The last byte is the terminator and is left out of the string, so the search runs over the
  // content alone.
  EXPECT_NE(std::string(rich.begin(), rich.end() - 1).find("smiling"), std::string::npos);
}

// Covers the whole way of a delete: the menu entry, the question, the request to the server and
// the event that names the deleted id.
TEST_F(MsgMenusTest, AConfirmedDeleteSendsTheRequestAndTheMessageGoes) {
  const DWORD self = Util::Contact::GetSelfUin();
  // The message is added to the server's database and the row is built with the id that comes
  // back, so the delete request names a message the server really has.
  UINT64 id = server::AddMessage(world_.server().db(), {.sender_uin = self, .time = 500, .text = "to go"});
  auto row = Show(Msg(id, 500, self, u"Me", {{kRunPlain, u"to go"}}), 500);
  ASSERT_TRUE(row);
  // Made before the click, because an ear hears just what is fired after it exists.
  auto ear = com::Make<DeleteEar>();
  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, u"DeleteMsg");
  // Both answers are armed before the right click: the first picks the entry in the menu, the
  // second waits for the question that the entry brings up.
  AnswerWhenShown(u"Yes");
  ASSERT_TRUE(ui::RightClick(ui::Find(row.get(), u"MsgText").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return !ear->deleted.empty(); }));
  // Comparing the whole vector also shows that the deletion was announced once and for no other
  // id.
  EXPECT_EQ(ear->deleted, (std::vector<UINT64>{id}));
}

// Keeps the ids of the events it hears in the order they are fired and drops both numbers that
// come with them. The order lets a test tell a delete that has started from one that has also
// ended.
class GuidEar final : public com::Object<ISkribGuidEvt> {
 public:
  HRESULT FireEvent(REFGUID event, DWORD, DWORD) override {
    heard.push_back(event);
    return S_OK;
  }
  std::vector<GUID> heard;

 private:
  // Listening starts with construction. The member stands after `heard`, so the vector exists
  // before the first event can arrive and is destroyed after the subscription.
  Subscription listening_ = Listen<ISkribGuidEvt>(this);
};

// Answers the message box that shows `text`, once it is the top window.
void AnswerBoxSaying(std::u16string text, std::u16string button) {
  // The text and the button are copied into the task, since it runs after this call has returned.
  ui::Later([text, button] {
    auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
    // While another window or another question is on top, the task posts itself again, with no
    // limit of its own. That lets two waits be armed together: the one for the second question
    // keeps passing while the first question is still up.
    if (!box || ui::ShownText(ui::Find(box.get(), u"Text").get()) != text) return AnswerBoxSaying(text, button);
    ui::AnswerDialog(button);
  });
}

// The server refuses the first add and accepts the second, so one row shows both outcomes. The
// warning must come from the refusal, and the refused message must not count as a favourite.
TEST_F(MsgMenusTest, AFullCollectionWarnsInABoxAndTheNextAddKeepsTheMessage) {
  const UINT64 id = server::AddMessage(world_.server().db(), {.sender_uin = kOther, .time = 700, .text = "keep"});
  auto row = Show(Msg(id, 700, kOther, u"Fay", {{kRunPlain, u"keep"}}), 700);
  ASSERT_TRUE(row);
  std::vector<std::u16string> boxes;
  // Gives false until a message box is on top. Then it notes the text before pressing OK, because
  // the text can no longer be read once the box is gone, and gives true to end the polling.
  const auto answer = [&] {
    auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
    if (!box) return false;
    boxes.push_back(ui::ShownText(ui::Find(box.get(), u"Text").get()));
    ui::AnswerDialog(u"OK");
    return true;
  };
  // Goes through the option menu anew for each add. The vector is local to the lambda, which works
  // because the menu is read and answered within the click.
  auto add = [&] {
    std::vector<std::u16string> items;
    ReadMenuThenChoose(&items, u"AddFavorMsg");
    ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"OptionBtn").get()));
  };

  // The refusal is in place before the first add is sent. It is added once, and the second add
  // below is expected to go through without it being taken away.
  world_.server().controls().Add({0x165, 0xf7b9, server::ControlAction::kRefuse, 2});
  ui::LaterUntil(answer);
  add();
  ASSERT_TRUE(world_.RunUntil([&] { return !boxes.empty(); }));
  EXPECT_EQ(boxes[0], u"Your favourites are full. Remove some before you keep more.");
  EXPECT_FALSE(SKMsg::API::IsFavorMsg(id));

  add();
  // The favourite counts once the server has answered, so the test waits for the state and does
  // not read it straight after the click.
  EXPECT_TRUE(world_.RunUntil([&] { return SKMsg::API::IsFavorMsg(id) != 0; }));
  ui::Idle();
  EXPECT_EQ(boxes.size(), 1u) << "a kept message shows no box";
}

// Runs the same delete twice on one row, first declining the verification and then confirming it.
// The two event ids tell the cases apart: a declined delete leaves the start alone, a confirmed
// one gives start and end.
TEST_F(MsgMenusTest, ADeleteTheServerWantsVerifiedGoesOutAgainOnlyWithTheUsersAnswer) {
  const DWORD self = Util::Contact::GetSelfUin();
  auto& db = world_.server().db();
  // The exact texts tell the two boxes apart, so that each prepared answer goes to its own
  // question.
  const std::u16string confirm = u"Delete this message? It cannot be brought back.";
  const std::u16string verify = u"Please confirm that it is you who sends this.";
  auto guids = com::Make<GuidEar>();
  auto ear = com::Make<DeleteEar>();
  const GUID start = "DA132340-74BC-4BFA-8347-0C62ED6D07A7"_guid;
  const GUID end = "51FCBC17-FFEB-44E6-AEC4-52708726C79F"_guid;

  // Declined: the delete started and never ended, and the message stays.
  UINT64 kept = server::AddMessage(db, {.sender_uin = self, .time = 600, .text = "stays"});
  // Set before any delete is sent, so that the first request already meets the demand for
  // verification.
  ASSERT_TRUE(server::RequireVerification(db, self, QByteArray("yes")));
  auto first = Show(Msg(kept, 600, self, u"Me", {{kRunPlain, u"stays"}}), 600);
  ASSERT_TRUE(first);
  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, u"DeleteMsg");
  AnswerBoxSaying(confirm, u"Yes");
  // Waits beside the answer to the first question and acts when this second text shows.
  AnswerBoxSaying(verify, u"No");
  ASSERT_TRUE(ui::RightClick(ui::Find(first.get(), u"MsgText").get()));
  // The start event alone is not enough: the wait also asks that no message box is on top, so both
  // questions have been answered.
  ASSERT_TRUE(world_.RunUntil([&] { return !guids->heard.empty() && !ui::TopWindow(ISkribMessageBoxEx::kIid); }));
  // This wait is meant to run out. It gives a wrongly repeated request the full time to finish and
  // show up as a deleted id.
  EXPECT_FALSE(world_.RunUntil([&] { return !ear->deleted.empty(); }));
  EXPECT_EQ(guids->heard, (std::vector<GUID>{start}));

  // Confirmed: the second request carries the answer and the message goes.
  guids->heard.clear();
  items.clear();
  ReadMenuThenChoose(&items, u"DeleteMsg");
  AnswerBoxSaying(confirm, u"Yes");
  AnswerBoxSaying(verify, u"Yes");
  ASSERT_TRUE(ui::RightClick(ui::Find(first.get(), u"MsgText").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return !ear->deleted.empty(); }));
  EXPECT_EQ(ear->deleted, (std::vector<UINT64>{kept}));
  // The end event is waited for separately, so the test does not depend on its coming before the
  // deletion is announced.
  ASSERT_TRUE(world_.RunUntil([&] { return guids->heard.size() == 2; }));
  EXPECT_EQ(guids->heard, (std::vector<GUID>{start, end}));
}

// The host knows `uin` as an account that is neither followed nor a follower.
void KnowStranger(DWORD uin, std::u16string account_id, std::u16string nick) {
  // The flags are written as typed zeros, so the record says that there is no relation and does
  // not merely lack the fields. It is saved under the uin, where the menu's code can find the
  // account without asking the server.
  ComPtr<IMVData> account = Util::Data::CreateMVData();
  account->Set(AccountKey::kAccountId, std::move(account_id));
  account->Set(AccountKey::kNick, std::move(nick));
  account->Set(AccountKey::kFlag1, DWORD{0});
  account->Set(AccountKey::kFlag2, DWORD{0});
  Util::Core::GetSingleton<IHostAccountStore>()->SaveRecord(uin, kAccountRecord, account.get());
}

TEST_F(MsgMenusTest, TheHeadsUserMenuOfAStrangerFollowsThroughTheHost) {
  const DWORD stranger = 10002;
  // A precondition: were the sender followed already, the wait at the end would pass without the
  // menu having done anything.
  ASSERT_FALSE(SKUser::API::IsMyIdol(stranger));
  KnowStranger(stranger, u"stranger", u"Stranger");
  auto row = Show(Msg(9, 900, stranger, u"Stranger", {{kRunPlain, u"hello"}}), 900);
  ASSERT_TRUE(row);
  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, u"AddIdol", QStringLiteral("items_nick_menu"));
  ASSERT_TRUE(ui::RightClick(ui::Find(row.get(), u"Head").get()));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"AddIdol", u"EmptyReply", u"PrivateMsg", u"BlockUser", u"ImpeachImage",
                                                u"GuestPage", u"ViewSrcHead", u"ViewUserInfo"}));
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyIdol(stranger) != 0; }));
}

// A row takes one follow request at a time. The first call gives 0 for started, a second before
// the answer gives 1, and once the follow is through the row gives 0 again.
TEST_F(MsgMenusTest, ARowFollowsItsSenderOnceAtATime) {
  const DWORD stranger = 10003;
  ASSERT_FALSE(SKUser::API::IsMyIdol(stranger));
  auto row = Show(Msg(11, 1100, stranger, u"Other", {{kRunPlain, u"follow me"}}), 1100);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->AddSenderAsIdol(), 0u);
  EXPECT_EQ(row->AddSenderAsIdol(), 1u);  // the first is still under way
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyIdol(stranger) != 0; }));
  // Lets the row handle the end of the first request, which clears the way for the next call.
  ui::Idle();
  EXPECT_EQ(row->AddSenderAsIdol(), 0u);
}

// The picture of the head control that shows the block mark, while one shows.
ComPtr<ILWFrame> ShownBlockMark(IUnknown* head) {
  auto frame = QueryAs<ILWFrame>(head);
  // Stays 0 when the head is not a frame, so the loop is skipped and the empty result at the end
  // is given.
  DWORD count = 0;
  if (frame) frame->GetChildCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<ILWElement> child;
    std::u16string image;
    // A child that cannot be fetched or is not shown is passed over, so a mark that exists but is
    // hidden does not count.
    if (FAILED(frame->GetChildAt(i, child.Put())) || !ui::IsShown(child.get())) continue;
    auto picture = child.As<ILWImageStatic>();
    // Part of the image name is enough, so the match does not depend on a folder before it or an
    // ending after it.
    if (picture && SUCCEEDED(picture->GetImage(&image)) && image.find(u"Block_faceshield") != std::u16string::npos) {
      return child.As<ILWFrame>();
    }
  }
  return {};
}

// Follows one head through no block, block and block lifted. The mark drawn in the head and the
// row's element named BlockIcon are two things, and both are checked at every stage.
TEST_F(MsgMenusTest, ABlockedSendersHeadIsMarkedAndTheMarkGoesWithTheBlock) {
  const DWORD stranger = 10004;
  KnowStranger(stranger, u"blocky", u"Blocky");
  auto row = Show(Msg(13, 1300, stranger, u"Blocky", {{kRunPlain, u"soon blocked"}}), 1300);
  ASSERT_TRUE(row);
  auto head = ui::Find(row.get(), u"Head");
  ASSERT_TRUE(head);
  // Before the block the element does not exist at all, which is stricter than being hidden.
  EXPECT_FALSE(ui::Find(row.get(), u"BlockIcon"));
  EXPECT_FALSE(ShownBlockMark(head.get()));

  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, u"BlockUser", QStringLiteral("items_nick_menu_to_block"));
  ASSERT_TRUE(ui::RightClick(head.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyBlock(stranger) != 0; }));
  // The block is known by now, but the mark comes with painting; moving the pointer over the row
  // brings that about.
  ASSERT_TRUE(ui::Hover(ui::Find(row.get(), u"MsgText").get()));
  // The mark fills the head's bottom-left corner; the row holds a hidden "BlockIcon" of its own.
  auto mark = ShownBlockMark(head.get());
  ASSERT_TRUE(mark);
  RECT r{}, box{};
  mark->GetRect(&r);
  QueryAs<ILWFrame>(head.get())->GetRect(&box);
  EXPECT_EQ(r.right - r.left, 9);
  EXPECT_EQ(r.bottom - r.top, 9);
  // One pixel of slack is allowed at the left and at the bottom. With the head's left edge at 20,
  // a mark at 20 or 21 passes and one at 22 fails.
  EXPECT_TRUE(r.left - box.left >= 0 && r.left - box.left <= 1) << r.left - box.left;
  EXPECT_TRUE(box.bottom - r.bottom >= 0 && box.bottom - r.bottom <= 1) << box.bottom - r.bottom;
  auto icon = ui::Find(row.get(), u"BlockIcon");
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon.As<ILWButton>());
  EXPECT_FALSE(ui::IsShown(icon.get()));
  ComPtr<ILWFrame> parent;
  ASSERT_TRUE(SUCCEEDED(QueryAs<ILWFrame>(icon.get())->GetParent(parent.Put())) && parent);
  // Both sides are asked for IUnknown first, because under COM's rules that pointer alone
  // identifies an object; pointers to other interfaces of one object may differ.
  EXPECT_EQ(QueryAs<IUnknown>(parent.get()), QueryAs<IUnknown>(row.get()));
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_blocked_sender").isEmpty());

  // Lifted through the same entry: the next paint takes mark and element away.
  items.clear();
  ReadMenuThenChoose(&items, u"BlockUser", QStringLiteral("items_nick_menu_to_unblock"));
  ASSERT_TRUE(ui::RightClick(head.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyBlock(stranger) == 0; }));
  ASSERT_TRUE(ui::Hover(head.get()));
  EXPECT_FALSE(ui::Find(row.get(), u"BlockIcon"));
  EXPECT_FALSE(ShownBlockMark(head.get()));
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_unblocked_sender").isEmpty());
}

using support::TestHallPage;

// The report depends on the tab the hall page stands on, while the input window opens either way.
// One page is kept and its tab is switched between the cases.
TEST_F(MsgMenusTest, RebroadcastsAndCommentsStartedInTheHallsMicroChannelAreReported) {
  // The hall page made below reads its tab through a pointer to this variable, so assigning to it
  // moves the page to another tab without making it anew.
  BYTE tab = SkribBroadCastHall::kTabMicroChannel;
  world_.host().core()->AddHostClass(ISkribBroadcastHallPage::kIid, [&tab](REFIID iid, void** out) {
    // The caller's reference comes from QueryInterface; the temporary one ends with the statement
    // and the page lives on.
    return com::Make<TestHallPage>(&tab)->QueryInterface(iid, out);
  });
  auto row = Show(Msg(12, 1200, kOther, u"Hal", {{kRunPlain, u"in the hall"}}), 1200);
  ASSERT_TRUE(row);
  auto pages = world_.Service<ISkribPageMgr>();
  auto inputs = world_.Service<ISkribInputMgr>();
  ASSERT_TRUE(pages && inputs);
  auto reports = com::Make<ReportEar>();
  // Runs one command from the right-click menu with an empty report list, so that the count
  // afterwards belongs to this command alone.
  auto choose = [&](const std::u16string& command) {
    reports->heard.clear();
    std::vector<std::u16string> items;
    ReadMenuThenChoose(&items, command);
    ASSERT_TRUE(ui::RightClick(ui::Find(row.get(), u"MsgText").get()));
    EXPECT_TRUE(world_.RunUntil([] { return static_cast<bool>(ui::TopWindow(ISkribInputWnd::kIid)); }))
        << "the window opens in every case";
    // A window left open would satisfy the wait of the next command before that command had opened
    // its own.
    inputs->ClearAllInputWin();
    ui::Idle();
  };
  auto heard = [&](const char16_t* id) { return std::count(reports->heard.begin(), reports->heard.end(), id); };

  // Without a hall page nothing is reported.
  choose(u"RebroadMsg");
  EXPECT_EQ(heard(u"0x8002415"), 0);

  ASSERT_EQ(pages->AddPage(ESKPAGE_MSGHALL_FRAME, 0, nullptr, nullptr), S_OK);
  ASSERT_EQ(pages->ShowPage(ESKPAGE_MSGHALL_FRAME, 0), S_OK);
  // Both commands are tried on the micro channel, each with its own report id and one report
  // expected. One command on each of two other tabs expects none.
  const struct {
    BYTE tab;
    const char16_t* command;
    const char16_t* report;
    int times;
  } cases[] = {{SkribBroadCastHall::kTabMicroChannel, u"RebroadMsg", u"0x8002415", 1},
               {SkribBroadCastHall::kTabMicroChannel, u"CommentMsg", u"0x8002414", 1},
               {SkribBroadCastHall::kTabFriendsNewest, u"RebroadMsg", u"0x8002415", 0},
               {SkribBroadCastHall::kTabSameCity, u"CommentMsg", u"0x8002414", 0}};
  for (const auto& c : cases) {
    // Set before the command runs, since the tab that counts is the one the page shows while the
    // command is handled.
    tab = c.tab;
    choose(c.command);
    EXPECT_EQ(heard(c.report), c.times) << int{c.tab} << " " << QString::fromStdU16String(c.command).toStdString();
  }
  // The page goes while `tab`, which it points at, is still in scope.
  pages->DestroyPage(ESKPAGE_MSGHALL_FRAME, 0);
}

}  // namespace
