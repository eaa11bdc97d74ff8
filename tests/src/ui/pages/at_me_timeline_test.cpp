// The @me page's rows: a mention may come from anybody, so each row offers to follow
// its sender under the head, where the home timeline, all of followed users, offers
// nothing.

#include <gtest/gtest.h>

#include <vector>

#include "core/users/api/user_api.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using namespace pages_test;

class AtMeTimelineTest : public PagesTest {
 protected:
  // A message of `sender` that mentions Alice.
  void Mention(DWORD sender, uint32_t time, const QString& text) {
    const uint64_t id = Add(sender, time, text);
    ASSERT_NE(id, 0u);
    server::Statement mention = db().Prepare("INSERT INTO mentions (message_id, uin) VALUES (?1, ?2)");
    mention.Bind(1, static_cast<int64_t>(id)).Bind(2, static_cast<int64_t>(kAlice));
    ASSERT_TRUE(mention.Run());
  }
  std::vector<ComPtr<ISkribMsgItemCtrl>> Sorted(ESKPAGE_TYPE type) {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    std::vector<ComPtr<ISkribMsgItemCtrl>> items;
    if (SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(Page(type).get())->GetMsgItemCtrlMgr(rows.Put())) && rows)
      rows->GetSortedItems(&items);
    return items;
  }
};

TEST_F(AtMeTimelineTest, EachMentionOffersToFollowItsSenderAndTheHomeTimelineDoesNot) {
  ASSERT_FALSE(SKUser::API::IsMyIdol(kWang));
  Mention(kWang, 1600000200, QStringLiteral("@alice see you at the pier"));
  Mention(kBen, 1600000100, QStringLiteral("@alice lunch on friday?"));
  OpenTab();
  ASSERT_TRUE(ui::Click(Find(u"SKAtMeBtn").get()));
  ASSERT_TRUE(Until([&] { return Sorted(ESKPAGE_ATME).size() == 2; }));
  Settle();
  const auto rows = Sorted(ESKPAGE_ATME);
  auto stranger = ui::Find(rows[0].get(), u"AddIdol");
  ASSERT_TRUE(ui::IsShown(stranger.get())) << "Wang's mention offers a follow";
  EXPECT_EQ(ui::ShownText(stranger.get()), u"Follow");
  EXPECT_EQ(ui::ShownText(ui::Find(rows[1].get(), u"AddIdol").get()), u"Added") << "Ben is followed already";
  Shot("atme_follow_offered");

  ASSERT_TRUE(ui::Click(stranger.get()));
  ASSERT_TRUE(world.RunUntil([&] { return SKUser::API::IsMyIdol(kWang) != 0; }));
  ui::Idle();
  EXPECT_EQ(ui::ShownText(ui::Find(rows[0].get(), u"AddIdol").get()), u"Added");

  // Ben's mention is on the home timeline too, without the offer.
  ASSERT_TRUE(ui::Click(Find(u"SKHomeBtn").get()));
  ASSERT_TRUE(Until([&] { return !Sorted(ESKPAGE_HOME).empty(); }));
  for (const auto& row : Sorted(ESKPAGE_HOME)) EXPECT_FALSE(ui::IsShown(ui::Find(row.get(), u"AddIdol").get()));
}

}  // namespace
