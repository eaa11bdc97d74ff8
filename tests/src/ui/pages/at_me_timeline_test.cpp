// The @me page's rows: a mention may come from anybody, so each row offers to follow
// its sender under the head, where the home timeline, all of followed users, offers
// nothing. The page's own first update keeps the saved mentions where they stand.

#include <gtest/gtest.h>

#include <vector>

#include "core/api/page_evt.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/scroll.h"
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

// With the filter off, the page updates by itself when it first shows: the mentions that came since the last
// run go in above the saved ones, which stay where the user finds them.
TEST_F(AtMeTimelineTest, ItsFirstUpdatePutsTheNewMentionsAboveTheSavedOnesWithoutMovingThem) {
  Sql("INSERT INTO user_flags (uin, flag_id, value) VALUES (10001, 1026, 1)");
  for (int i = 0; i < 8; ++i) Mention(kBen, 1600000000 + i, QStringLiteral("@alice saved mention %1").arg(i));
  auto show = [&] {
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_ATME, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
  };
  OpenTab();
  show();
  ASSERT_TRUE(Until([&] { return Sorted(ESKPAGE_ATME).size() == 8; }));
  Settle();
  panel->Close();
  panel.reset();
  ui::Idle();
  world.Restart();

  Mention(kLi, 1600000100, QStringLiteral("@alice a new mention"));
  Mention(kLi, 1600000101, QStringLiteral("@alice another new mention"));
  OpenTab();
  ASSERT_EQ(Sorted(ESKPAGE_ATME).size(), 8u) << "the saved mentions are in before the page shows";
  show();
  ASSERT_TRUE(Until([&] { return Sorted(ESKPAGE_ATME).size() == 10; }));
  Settle();
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(Page(ESKPAGE_ATME).get())->GetScrollView(view.Put()), S_OK);
  RECT shown{}, newest{}, saved{};
  QueryAs<ILWFrame>(view.get())->GetRect(&shown);
  const auto rows = Sorted(ESKPAGE_ATME);
  QueryAs<ILWFrame>(rows[0].get())->GetRect(&newest);
  QueryAs<ILWFrame>(rows[2].get())->GetRect(&saved);
  EXPECT_LE(newest.bottom, shown.top) << "the new mentions wait above the view";
  EXPECT_GE(saved.top, shown.top);
  EXPECT_LT(saved.top, shown.top + 60) << "the newest saved mention heads the view";
  Shot("atme_first_update_kept");
}

}  // namespace
