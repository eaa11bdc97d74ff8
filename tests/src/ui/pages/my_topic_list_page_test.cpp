// The page of the topics Alice follows: each row shows "#name#" with its
// followers and messages; unfollowing a topic keeps its row, now with a follow button.

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "src/ui/pages/pages_fixture.h"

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
};

TEST_F(MyTopicsPageTest, TheFollowedTopicsShowBetweenHashMarksAndAnUnfollowedRowStaysWithAFollowButton) {
  OpenTab();
  OpenMyTopics();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_MYTOPIC, 0}));
  ASSERT_TRUE(Until([&] { return RowOf(u"#night trains#") && RowOf(u"#old maps#"); }));
  auto row = RowOf(u"#night trains#");
  EXPECT_EQ(ui::ShownText(ui::Find(row.get(), u"TopicInfo").get()), u"40 followers, 1 messages");
  EXPECT_EQ(ui::ShownText(ui::Find(row.get(), u"FollowBtn").get()), u"Unfollow");
  Shot("my_topics");

  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"FollowBtn").get()));
  ASSERT_TRUE(Until([&] { return ui::ShownText(ui::Find(row.get(), u"FollowBtn").get()) == u"+ Follow"; }));
  EXPECT_TRUE(RowOf(u"#night trains#")) << "the row stays";
  EXPECT_EQ(ui::ShownText(ui::Find(row.get(), u"TopicInfo").get()), u"39 followers, 1 messages");

  // Clicking its name opens the topic's page.
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"TopicName").get()));
  Settle();
  EXPECT_EQ(Current().type, ESKPAGE_TOPICMSG);
}

}  // namespace
