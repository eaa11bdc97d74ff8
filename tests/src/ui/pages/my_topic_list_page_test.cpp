// The page of the topics Alice follows: each row shows "#name#" with its
// followers and messages; unfollowing a topic keeps its row, now with a follow button.

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/relays.h"
#include "server/transport/controls.h"
#include "src/ui/pages/pages_fixture.h"
#include "support/test_world.h"
#include "ui/pages/lists/topic_texts.h"

namespace {

using namespace pages_test;

class MyTopicsPageTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    Sql("INSERT INTO topics (id, text, followers) VALUES (11, 'night trains', 40), (12, 'old maps', 7)");
    Sql("INSERT INTO topic_collections (uin, topic_id, action_time) VALUES (10001, 11, 1700000000), "
        "(10001, 12, 1700000100)");
    Add(kBen, 1700000000, "Sleeper to the north #night trains#");
  }
  // What the my-topics entries of the menus and banners do.
  void OpenMyTopics() {
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_MYTOPIC, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
    Settle();
  }
  ComPtr<ILWElement> RowOf(std::u16string_view shown) {
    auto name = ui::FindByText(Page(ESKPAGE_MYTOPIC).get(), shown);
    if (!name) return {};
    ComPtr<ILWFrame> parent, row;
    // The name's row: its Container's parent.
    QueryAs<ILWFrame>(name.get())->GetParent(parent.Put());
    if (parent) parent->GetParent(row.Put());
    return QueryAs<ILWElement>(row.get());
  }
  std::u16string Shown(IUnknown* row, std::u16string_view name) { return ui::ShownText(ui::Find(row, name).get()); }
  RECT Rect(IUnknown* row, std::u16string_view name) {
    RECT r{};
    if (auto frame = ui::Find(row, name).As<ILWFrame>()) frame->GetRect(&r);
    return r;
  }
};

TEST_F(MyTopicsPageTest, TheFollowedTopicsShowBetweenHashMarksAndAnUnfollowedRowStaysWithAFollowButton) {
  OpenTab();
  OpenMyTopics();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_MYTOPIC, 0}));
  ASSERT_TRUE(Until([&] { return RowOf(u"#night trains#") && RowOf(u"#old maps#"); }));
  auto row = RowOf(u"#night trains#");
  EXPECT_EQ(ui::ShownText(ui::Find(row.get(), u"TopicInfo").get()), u"40 followers, 1 message");
  EXPECT_EQ(ui::ShownText(ui::Find(row.get(), u"FollowBtn").get()), u"Unfollow");
  Shot("my_topics");

  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"FollowBtn").get()));
  ASSERT_TRUE(Until([&] { return ui::ShownText(ui::Find(row.get(), u"FollowBtn").get()) == u"+ Follow"; }));
  EXPECT_TRUE(RowOf(u"#night trains#")) << "the row stays";
  EXPECT_EQ(ui::ShownText(ui::Find(row.get(), u"TopicInfo").get()), u"39 followers, 1 message");

  // Clicking its name opens the topic's page.
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"TopicName").get()));
  Settle();
  EXPECT_EQ(Current().type, ESKPAGE_TOPICMSG);
}

// A name longer than its room shows its first characters and "..." before the button; a double click on a row
// stays with the row, and a click on the name is reported.
TEST_F(MyTopicsPageTest, ALongNameEndsInAnEllipsisBeforeTheButtonAndTheRowKeepsItsDoubleClicks) {
  const std::u16string long_name =
      u"#the slow trains that cross the mountains at night and the stations where they stop#";
  Sql("INSERT INTO topics (id, text, followers) VALUES (13, 'the slow trains that cross the mountains at night "
      "and the stations where they stop', 3)");
  Sql("INSERT INTO topic_collections (uin, topic_id, action_time) VALUES (10001, 13, 1700000200)");
  OpenTab();
  OpenMyTopics();
  // The long name's row: the one whose name is neither of the short ones.
  ComPtr<ILWElement> row;
  ASSERT_TRUE(Until([&] {
    auto container = ui::Find(Page(ESKPAGE_MYTOPIC).get(), u"ItemContainer").As<ILWFrame>();
    DWORD count = 0;
    if (container) container->GetChildCount(&count);
    for (DWORD i = 0; i < count && !row; ++i) {
      ComPtr<ILWElement> child;
      container->GetChildAt(i, child.Put());
      const std::u16string name = child ? Shown(child.get(), u"TopicName") : std::u16string();
      if (!name.empty() && name != u"#night trains#" && name != u"#old maps#") row = child;
    }
    return row != nullptr;
  }));
  const std::u16string shown = Shown(row.get(), u"TopicName");
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
  EXPECT_EQ(long_name.substr(0, shown.size() - 3), shown.substr(0, shown.size() - 3)) << "the name's first characters";
  EXPECT_LE(Rect(row.get(), u"TopicName").right + 12, Rect(row.get(), u"FollowBtn").left)
      << "room kept before the button";
  Shot("my_topics_long_name");
  // A wider panel gives the name the room to show whole.
  SIZE window{};
  panel->window()->GetSize(&window);
  panel->window()->SetSize(window.cx + 400, window.cy);
  Settle();
  EXPECT_EQ(Shown(row.get(), u"TopicName"), long_name);
  panel->window()->SetSize(window.cx, window.cy);
  Settle();
  EXPECT_EQ(Shown(row.get(), u"TopicName"), shown);

  int heard = 0;
  auto ear = lw::MakeFrameRelay([&](ILWElement*, LWEvent* event, BOOL*, LRESULT*) {
    if (event && event->id == FrameEvent::kDoubleClick) ++heard;
    return S_OK;
  });
  auto page = QueryAs<ILWListenerHost>(Page(ESKPAGE_MYTOPIC).get());
  ASSERT_TRUE(page);
  page->AddListener(ear.get());
  ASSERT_TRUE(ui::DoubleClick(ui::Find(row.get(), u"TopicInfo").get()));
  Settle();
  page->RemoveListener(ear.get());
  EXPECT_EQ(heard, 0) << "the page hears no double click of a row";

  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"TopicName").get()));
  Settle();
  EXPECT_EQ(Current().type, ESKPAGE_TOPICMSG);
  EXPECT_EQ(reports->Count(u"5F381433-0A58-4052-AB0F-46A800E3BF14"), 1);
}

// A topic of ten million followers and more shows no number, and unfollowing it leaves its count; refused
// requests keep the row as it was and say why in a tip.
TEST_F(MyTopicsPageTest, RefusedChangesKeepTheRowAndTellWhyAndTenMillionFollowersStayUncounted) {
  Sql("UPDATE topics SET followers = 12000000 WHERE id = 11");
  OpenTab();
  OpenMyTopics();
  ASSERT_TRUE(Until([&] { return RowOf(u"#night trains#") != nullptr; }));
  auto row = RowOf(u"#night trains#");
  const std::u16string many = u"Over ten million followers, 1 message";
  EXPECT_EQ(Shown(row.get(), u"TopicInfo"), many);

  world.server().controls().Add({0x165, 0xf721, server::ControlAction::kRefuse, 1});
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"FollowBtn").get()));
  EXPECT_EQ(reports->Count(u"31F66825-2EB3-4cda-8EDC-60D2E21E78FC"), 1);
  const std::u16string failed = u"That did not work. Please try again later.";
  ASSERT_TRUE(Until([&] { return ui::WindowShowing(failed) != nullptr; }));
  EXPECT_EQ(Shown(row.get(), u"FollowBtn"), u"Unfollow");
  Shot("my_topics_refused");
  BubbleTipMgr2::HideBubbleTip();

  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"FollowBtn").get()));
  ASSERT_TRUE(Until([&] { return Shown(row.get(), u"FollowBtn") == u"+ Follow"; }));
  EXPECT_EQ(Shown(row.get(), u"TopicInfo"), many) << "an uncounted number loses none";

  // With a hundred topics kept, following one more is refused as a full collection.
  Sql("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1099) "
      "INSERT INTO topic_collections (uin, topic_id, action_time) SELECT 10001, i, 1700000000 FROM n");
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"FollowBtn").get()));
  EXPECT_EQ(reports->Count(u"0FF6CEDA-9CDE-4787-A46B-A3153D0BFF1D"), 1);
  const std::u16string full = u"You follow as many topics as you may. Unfollow one before you follow another.";
  ASSERT_TRUE(Until([&] { return ui::WindowShowing(full) != nullptr; }));
  EXPECT_EQ(Shown(row.get(), u"FollowBtn"), u"+ Follow");
  EXPECT_EQ(Shown(row.get(), u"TopicInfo"), many);
  BubbleTipMgr2::HideBubbleTip();
}

// The counts of a topic read as words do: one follower, one message, and more of each.
TEST(FormatTopicInfo, SayOneAndMoreAsWordsDo) {
  support::TestWorld world;
  const struct {
    DWORD followers, messages;
    const char16_t* shown;
  } counts[] = {{1, 1, u"1 follower, 1 message"},
                {0, 0, u"0 followers, 0 messages"},
                {2, 1, u"2 followers, 1 message"},
                {1, 12, u"1 follower, 12 messages"},
                {10000000, 1, u"Over ten million followers, 1 message"}};
  for (const auto& c : counts) EXPECT_EQ(pages::FormatTopicInfo(c.followers, c.messages), c.shown);
}

}  // namespace
