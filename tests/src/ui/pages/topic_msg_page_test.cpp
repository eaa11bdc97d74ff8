// A topic's page opened from a #topic# in a message on the home timeline: its
// messages, each with a button to follow its sender, the head with the followers and
// the message total, following that adds one, and a full collection that says so.

#include <gtest/gtest.h>

#include "core/openers/api/page_openers.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/rich_static.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/pages/api/topic_page.h"

namespace {

using namespace pages_test;

// The fixture seeds one topic and two messages that name it before any page opens. A test then
// reaches the topic's page through a click in the home timeline or through the page opener, and
// reads rows from the page's item manager and texts from its named elements.
class TopicPageTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    // The insert gives a follower count but no message total: the "2 messages" the head shows
    // later stand for the two messages added below.
    Sql("INSERT INTO topics (id, text, followers) VALUES (77, 'abc', 5)");
    Add(kBen, 1700000000, "Old maps #abc# are the best");
    Add(kLi, 1700000100, "More #abc# please");
  }
  // A null page, a failed lookup and an empty list all give 0, so the method can be polled while a
  // page is still loading.
  DWORD Rows(IUnknown* page) {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD n = 0;
    if (page && SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(page)->GetMsgItemCtrlMgr(rows.Put())) && rows)
      rows->GetItemCount(&n);
    return n;
  }
  // Clicks the topic in the first message row of the home timeline that shows one.
  bool ClickTopicOnHome() {
    ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
    // Both seeded messages must have their rows before the text search below, which looks once and
    // does not wait.
    if (!Until([&] { return Rows(home.get()) >= 2; })) return false;
    auto text = ui::FindByText(home.get(), u"More #abc# please");
    if (!text || !ui::ClickNode(text.get(), u"Talk")) return false;
    Settle();
    return true;
  }
  std::u16string Shown(IUnknown* page, std::u16string_view name) { return ui::ShownText(ui::Find(page, name).get()); }
};

TEST_F(TopicPageTest, AHashTopicOpensItsMessagesUnderAHeadWithFollowersAndMessagesAndFollowingAddsOne) {
  OpenTab();
  ASSERT_TRUE(ClickTopicOnHome());
  ASSERT_EQ(Current().type, ESKPAGE_TOPICMSG);
  // The key comes from the page that is current after the click, so the test need not know how a
  // topic is turned into a page key.
  ComPtr<IUnknown> page = Page(ESKPAGE_TOPICMSG, Current().key);
  CMVBSTR name;
  QueryAs<ISkribTopicMsgPageCtrl>(page.get())->GetTopicName(&name);
  EXPECT_EQ(name.View(), u"abc");
  ASSERT_TRUE(Until([&] { return Rows(page.get()) == 2; })) << Rows(page.get());
  EXPECT_TRUE(Until([&] { return ui::IsShown(ui::Find(page.get(), u"AddIdol").get()); }))
      << "a sender's row offers to follow the sender";
  EXPECT_EQ(Shown(page.get(), u"TalkContent"), u"#abc#");
  ASSERT_TRUE(Until([&] { return Shown(page.get(), u"FollowNum") == u"5 followers, 2 messages"; }))
      << std::string(QString::fromStdU16String(Shown(page.get(), u"FollowNum")).toUtf8());
  ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(page.get(), u"FollowBtn").get()); }));
  Shot("topic_page");

  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"FollowBtn").get()));
  ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(page.get(), u"CancelFollowBtn").get()); }));
  // The count is read once, without a wait: it has to be 5 + 1 = 6 by the time the unfollow button
  // shows, not some time after it.
  EXPECT_EQ(Shown(page.get(), u"FollowNum"), u"6 followers, 2 messages");
  EXPECT_FALSE(ui::IsShown(ui::Find(page.get(), u"FollowBtn").get()));

  // Unfollowed again, with a hundred other topics kept the collection is full.
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"CancelFollowBtn").get()));
  ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(page.get(), u"FollowBtn").get()); }));
  EXPECT_EQ(Shown(page.get(), u"FollowNum"), u"5 followers, 2 messages");
  // The recursion yields ids 1000 to 1099, a hundred rows, and topic 77 is not among them. They go
  // straight into the database behind the open page, so the page still offers its follow button
  // and the refusal has to come from the attempt itself.
  Sql("WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 1099) "
      "INSERT INTO topic_collections (uin, topic_id, action_time) SELECT 10001, i, 1700000000 FROM n");
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"FollowBtn").get()));
  const std::u16string full = u"You follow as many topics as you may. Unfollow one before you follow another.";
  // Waiting for the tip first makes the two checks below look at the page after the refusal; made
  // right after the click they could pass before any answer had come.
  ASSERT_TRUE(Until([&] { return ui::WindowShowing(full) != nullptr; })) << "the tip of a full collection";
  EXPECT_EQ(Shown(page.get(), u"FollowNum"), u"5 followers, 2 messages") << "a refusal counts nothing";
  EXPECT_TRUE(ui::IsShown(ui::Find(page.get(), u"FollowBtn").get()));
  Shot("topic_page_full");
  // The tip was found among the windows, not inside the page, so it is put away here and does not
  // stay up after this test.
  BubbleTipMgr2::HideBubbleTip();
}

TEST_F(TopicPageTest, ALongTopicNameWithMarkupShowsAsPlainTextInTheHead) {
  OpenTab();
  // The name is filled up to 2000 characters, 2002 with its two # marks. It is opened by a direct
  // call, without a message in the timeline that contains it.
  std::u16string name = u"<i>maps</i> & \x01";
  while (name.size() < 2000) name += u"x";
  std::u16string text = u"#" + name + u"#";
  SKPage::API::OpenTopicMsgPage(text.data(), nullptr);
  Settle();
  ASSERT_EQ(Current().type, ESKPAGE_TOPICMSG);
  ComPtr<IUnknown> page = Page(ESKPAGE_TOPICMSG, Current().key);
  ASSERT_TRUE(page);
  ASSERT_TRUE(Until([&] { return !Shown(page.get(), u"TalkContent").empty(); }));
  const std::u16string head = Shown(page.get(), u"TalkContent");
  // The text searched for ends before the control character, so the check holds however that
  // character is shown and however much of the long tail the head keeps.
  EXPECT_NE(head.find(u"<i>maps</i> &"), std::u16string::npos) << "markup stays text";
  Shot("topic_long_markup");
}

}  // namespace
