// A message's conversation opened from a row's count line on the home timeline:
// a rebroadcast opens its root's list, the comments tab asks again for comments
// only, the head's counter ends at what the list received, and deleting the
// clicked message closes the page.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/openers/api/page_openers.h"
#include "data/api/msg_query.h"
#include "platform/lw/api/button.h"
#include "src/ui/pages/pages_fixture.h"
#include "timeline/api/msg_mgr.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/pages/api/total_aggregate.h"

namespace {

using namespace pages_test;

constexpr WORD kMicroblog = 0x165, kConversation = 0xf705;
// Lower than any row that shows a nick line, a text line and a source line.
constexpr LONG kShownRowHeight = 40;

class ConversationPageTest : public PagesTest {
 protected:
  // A message of `author` with 15 comments and 3 rebroadcasts, the newest of them Alice's.
  void SeedConversation(DWORD author = kLi) {
    root_ = Add(author, 1700000000, "Where do the night trains go?");
    for (int i = 0; i < 15; ++i)
      Add(i % 2 ? kWang : kZhang, 1700000100 + i, QString("comment %1").arg(i), server::kMessageComment, root_);
    Add(kWang, 1700000200, "", server::kMessageRebroadcast, root_);
    Add(kZhang, 1700000201, "", server::kMessageRebroadcast, root_);
    relay_ = Add(kAlice, 1700000300, "Worth reading", server::kMessageRebroadcast, root_);
  }
  ComPtr<ISkribMsgItemCtrlMgr> Rows(IUnknown* page) {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    QueryAs<ISkribMsgPageCtrl>(page)->GetMsgItemCtrlMgr(rows.Put());
    return rows;
  }
  DWORD RowCount(IUnknown* page) {
    DWORD n = 0;
    if (auto rows = Rows(page)) rows->GetItemCount(&n);
    return n;
  }
  ComPtr<ISkribMsgItemCtrl> RowOf(IUnknown* page, UINT64 id) {
    std::vector<ComPtr<ISkribMsgItemCtrl>> rows;
    if (auto mgr = Rows(page)) mgr->GetSortedItems(&rows);
    for (auto& row : rows) {
      ComPtr<ISkribMsgItemData> data;
      UINT64 shown = 0;
      if (SUCCEEDED(row->GetMsgItemData(data.Put())) && data && SUCCEEDED(data->GetMsgId(&shown)) && shown == id)
        return row;
    }
    return {};
  }
  // What the page base does each time the list reaches its end, until `n` rows are there.
  // The first answer, as the page opens, already holds a whole reply.
  void LoadAll(IUnknown* page, DWORD n) {
    ASSERT_TRUE(Until([&] { return RowCount(page) > 0; }));
    EXPECT_EQ(RowCount(page), std::min<DWORD>(n, 15)) << "the first answer as the page opens";
    for (int round = 0; round < 10 && RowCount(page) < n; ++round) {
      const DWORD before = RowCount(page);
      QueryAs<ISkribMsgPageCallback>(page)->LoadMoreMsg();
      Until([&] { return RowCount(page) > before; });
    }
    ASSERT_EQ(RowCount(page), n);
  }
  int Asked() { return world.server().commands().RequestCount(kMicroblog, kConversation); }

  uint64_t root_ = 0, relay_ = 0;
};

TEST_F(ConversationPageTest, ARebroadcastOpensItsRootsWholeConversationAndTheCounterEndsAtWhatCame) {
  SeedConversation();
  OpenTab();
  ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
  ASSERT_TRUE(Until([&] { return RowOf(home.get(), relay_) != nullptr; })) << "Alice's rebroadcast is on her timeline";
  // The rebroadcast row's count line counts what was written about the root.
  ComPtr<ISkribMsgItemCtrl> row = RowOf(home.get(), relay_);
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"CountLine").get()));
  Settle();
  ASSERT_EQ(Current().type, ESKPAGE_TOTALAGGREGATE);
  ComPtr<IUnknown> page = Page(ESKPAGE_TOTALAGGREGATE, Current().key);
  UINT64 listed = 0;
  QueryAs<ISkribTotalAggregateCtrl>(page.get())->GetMsgId(&listed);
  EXPECT_EQ(listed, root_) << "a rebroadcast lists its root's conversation";

  // The list grows as it reaches its end, until the whole conversation is there.
  LoadAll(page.get(), 18);
  Settle();
  EXPECT_EQ(ui::ShownText(ui::Find(page.get(), u"AllMsgCount").get()), u"All (18)")
      << "the counter counts the whole list, not the last reply";
  EXPECT_TRUE(RowOf(page.get(), root_) == nullptr) << "the root is the subject, not a row";
  Shot("conversation_page");

  // A wider window gives the head's row the stack panel's new width.
  auto width = [&](const char16_t* name) {
    SIZE size{};
    if (auto frame = QueryAs<ILWFrame>(ui::Find(page.get(), name).get())) frame->GetSize(&size);
    return size.cx;
  };
  auto row_size = [&] {
    SIZE size{};
    auto area = QueryAs<ILWFrame>(ui::Find(page.get(), u"SkribItemArea").get());
    ComPtr<ILWElement> row;
    if (area && SUCCEEDED(area->GetChildAt(0, row.Put())) && row) QueryAs<ILWFrame>(row.get())->GetSize(&size);
    return size;
  };
  auto row_width = [&] { return row_size().cx; };
  const LONG before = width(u"TotalAggregateHeadInfoStackPanel");
  ASSERT_GT(before, 0);
  EXPECT_EQ(row_width(), before);
  // The clicked message shows whole above the buttons: its row is as high as a nick, a text and a source line.
  EXPECT_GT(row_size().cy, kShownRowHeight) << "the head shows the clicked message";
  SIZE window{};
  panel->window()->GetSize(&window);
  panel->window()->SetSize(window.cx + 160, window.cy);
  Settle();
  const LONG after = width(u"TotalAggregateHeadInfoStackPanel");
  ASSERT_GT(after, before);
  EXPECT_EQ(row_width(), after) << "the head's row follows its panel's width";

  // Opened for the rebroadcast itself, the page lists the same root's conversation.
  ComPtr<IMVData> relay;
  ASSERT_TRUE(UtilSkrib::Msg::QueryMsgUnAddRef(relay_, 0, relay.Put()) && relay);
  SKPage::API::OpenTotalAggregatePage(relay.get());
  Settle();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_TOTALAGGREGATE, relay_}));
  QueryAs<ISkribTotalAggregateCtrl>(Page(ESKPAGE_TOTALAGGREGATE, relay_).get())->GetMsgId(&listed);
  EXPECT_EQ(listed, root_);
}

TEST_F(ConversationPageTest, TheCommentsTabAsksForCommentsOnlyAndDeletingTheClickedMessageClosesThePage) {
  SeedConversation(kAlice);
  OpenTab();
  ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
  ASSERT_TRUE(Until([&] { return RowOf(home.get(), root_) != nullptr; }));
  ASSERT_TRUE(ui::Click(ui::Find(RowOf(home.get(), root_).get(), u"CountLine").get()));
  Settle();
  ComPtr<IUnknown> page = Page(ESKPAGE_TOTALAGGREGATE, root_);
  ASSERT_TRUE(page);
  LoadAll(page.get(), 18);

  const int before = Asked();
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"CommentCount").get()));
  ASSERT_TRUE(Until([&] { return Asked() > before && RowCount(page.get()) == 15; })) << RowCount(page.get());
  Settle();
  EXPECT_EQ(RowCount(page.get()), 15u) << "comments only: the three rebroadcasts are gone";
  EXPECT_EQ(ui::ShownText(ui::Find(page.get(), u"CommentCount").get()), u"Comments (15)");
  Shot("conversation_comments");

  // The user deletes the message whose conversation is shown: the page goes.
  ComPtr<ISkribMsgMgr> msgs;
  ASSERT_TRUE(QuerySkribMsgMgr(msgs.Put()) && msgs);
  ComPtr<IMVData> verify = Util::Data::CreateMVData();
  ASSERT_TRUE(SUCCEEDED(msgs->DeleteMsg(verify.get(), root_, nullptr)));
  ASSERT_TRUE(Until([&] { return Page(ESKPAGE_TOTALAGGREGATE, root_) == nullptr; })) << "the page closed";
  EXPECT_NE(Current().type, ESKPAGE_TOTALAGGREGATE);
}

// Alice's two messages are on her timeline when Ben praises the first and comments on the second from the comment
// window (a comment of type 7 with it as root and parent). Her own page, whose messages are held already, shows the
// praise; a refresh brings the comment count to the second's row, whose conversation counts and lists the comment.
TEST_F(ConversationPageTest, BensPraiseAndCommentReachAlicesShownRowsAndTheConversation) {
  const uint64_t praised = Add(kAlice, 1700000000, "Where do the night trains go?");
  root_ = Add(kAlice, 1700000010, "And where do they sleep?");
  OpenTab();
  ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
  ASSERT_TRUE(Until([&] { return RowOf(home.get(), praised) && RowOf(home.get(), root_); }));
  Settle();
  auto praise_tip = [&](IUnknown* page) {
    ComPtr<ISkribMsgItemCtrl> row = RowOf(page, praised);
    std::u16string tip;
    if (row && ui::Hover(ui::Find(row.get(), u"PraiseBtn").get())) row->GetToolTip(&tip);
    return tip;
  };
  auto count_line = [&] { return ui::ShownText(ui::Find(RowOf(home.get(), root_).get(), u"CountLine").get()); };
  auto printed = [](const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); };
  ASSERT_EQ(praise_tip(home.get()), u"Praise");

  const uint64_t praise = Add(kBen, 1700000100, "", server::kMessagePraise, praised);
  server::Statement mark =
      db().Prepare("INSERT INTO praises (uin, message_id, praise_id, time) VALUES (?1, ?2, ?3, 1700000100)");
  mark.Bind(1, static_cast<int64_t>(kBen)).Bind(2, static_cast<int64_t>(praised)).Bind(3, static_cast<int64_t>(praise));
  ASSERT_TRUE(mark.Run());
  const uint64_t comment = Add(kBen, 1700000101, "North, to the sea.", server::kMessageRootComment, root_);

  const std::u16string one_praise = u"Praise\n1 praised this";
  ASSERT_TRUE(ui::Click(Find(u"SKAllMenuBtn").get()));
  ComPtr<IUnknown> own;
  EXPECT_TRUE(Until([&] {
    own = Page(ESKPAGE_GUEST, kAlice);
    return own && praise_tip(own.get()) == one_praise;
  })) << (own ? printed(praise_tip(own.get())) : "no own page");
  Shot("own_page_praise_followed");

  ASSERT_TRUE(ui::Click(Find(u"SKHomeBtn").get()));
  Settle();
  world.Advance(std::chrono::seconds(6));  // past the refresh's own gate
  ASSERT_TRUE(ui::Click(Find(u"SKTitleSta").get()));
  EXPECT_TRUE(Until([&] { return count_line() == u"Rebroadcasts and comments: 1"; })) << printed(count_line());
  EXPECT_EQ(praise_tip(home.get()), one_praise);
  ui::Leave(ui::Find(RowOf(home.get(), praised).get(), u"PraiseBtn").get());
  Shot("home_row_counts_followed");

  ASSERT_TRUE(ui::Click(ui::Find(RowOf(home.get(), root_).get(), u"CountLine").get()));
  Settle();
  ComPtr<IUnknown> page = Page(ESKPAGE_TOTALAGGREGATE, root_);
  ASSERT_TRUE(page);
  ASSERT_TRUE(Until([&] { return RowOf(page.get(), comment) != nullptr; })) << "the conversation lists the comment";
  const int before = Asked();
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"CommentCount").get()));
  ASSERT_TRUE(Until([&] { return Asked() > before && RowOf(page.get(), comment) != nullptr; }));
  Settle();
  EXPECT_EQ(RowCount(page.get()), 1u);
  EXPECT_EQ(ui::ShownText(ui::Find(page.get(), u"CommentCount").get()), u"Comments (1)");
  EXPECT_FALSE(ui::IsShown(ui::FindByText(page.get(), u"Nothing here yet. Be the first to comment.").get()));
  Shot("conversation_comment_of_the_comment_window");
}

}  // namespace
