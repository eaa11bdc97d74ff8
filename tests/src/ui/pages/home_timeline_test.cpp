// The home timeline scrolled to its end: while its older rows are on their way a
// loading row stands at the foot of the list, and when they come the row goes and
// the wait is counted. A refresh that answers while the user is busy in the
// publishing box ends its loading at once and leaves its rows waiting for the box to
// close. The minute's refresh of the relative times comes from the home page alone.

#include <gtest/gtest.h>

#include "core/api/guid_evt.h"
#include "core/api/scene_data.h"
#include "net/api/report_events.h"
#include "server/transport/controls.h"
#include "src/ui/pages/pages_fixture.h"
#include "support/microblog_panel.h"
#include "timeline/api/msg_page_evt.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using namespace pages_test;

// The load-time records of the home timeline.
class CLoadTimes final : public com::Object<ISkribReportDataEvt> {
 public:
  HRESULT ReportData(IMVData* record) override {
    if (record && record->Value(ReportKey::kAttrId) == 1001 && record->Value(ReportKey::kPageUrl) == u"1") {
      ++count;
    }
    return S_OK;
  }
  int count = 0;

 private:
  Subscription sub_ = Listen<ISkribReportDataEvt>(this);
};

// What the pages hear of the clock: the minute's redraw, the idle event, the jumps to the top.
class CPageClock final : public com::Object<ISkribMsgPageEvt, ISkribGuidEvt> {
 public:
  HRESULT OnNewRecvMsgNotify(ESKPAGE_TYPE, DWORD, const std::set<UINT64>*) override { return S_OK; }
  HRESULT OnUpdateMsgItem() override {
    ++redraws;
    return S_OK;
  }
  HRESULT OnQuickScrollToTop(ESKPAGE_TYPE page) override {
    if (page == ESKPAGE_HOME) ++home_tops;
    return S_OK;
  }
  HRESULT FireEvent(REFGUID event, DWORD, DWORD) override {
    if (event == "3086DB4E-89C2-4E5D-9B4E-9E17D4FA4AA9"_guid) ++idle;
    return S_OK;
  }
  int redraws = 0, idle = 0, home_tops = 0;

 private:
  Subscription pages_ = Listen<ISkribMsgPageEvt>(this);
  Subscription guids_ = Listen<ISkribGuidEvt>(this);
};

class HomeTimelineTest : public PagesTest {
 protected:
  ComPtr<ISkribMsgPageCtrl> Home() { return QueryAs<ISkribMsgPageCtrl>(Page(ESKPAGE_HOME).get()); }
  DWORD Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD n = 0;
    if (auto home = Home(); home && SUCCEEDED(home->GetMsgItemCtrlMgr(rows.Put())) && rows) rows->GetItemCount(&n);
    return n;
  }
  bool Loading() {
    ComPtr<ILoadingItemCtrlMgr> loading;
    auto home = Home();
    return home && SUCCEEDED(home->GetLoadingItemCtrlMgr(loading.Put())) && loading && !loading->IsEmpty();
  }
};

TEST_F(HomeTimelineTest, ScrolledToItsEndTheTimelineShowsALoadingRowAtItsFootUntilTheOlderRowsCome) {
  for (int i = 0; i < 120; ++i) Add(kBen, 1600000000 + i, QStringLiteral("Ben's note number %1").arg(i));
  OpenTab();
  ASSERT_TRUE(Until([&] { return Rows() > 0 && !Loading(); })) << Rows();
  const DWORD first = Rows();
  auto times = com::Make<CLoadTimes>();

  // The server takes its time with what comes next.
  world.server().controls().Add(server::ControlRule{0x165, std::nullopt, server::ControlAction::kDelay, 1500, 0});
  ui::Scroll(Page(ESKPAGE_HOME).get(), -24000);
  ui::Idle();
  EXPECT_TRUE(Loading()) << "the foot of the list says more is coming";
  ui::Scroll(Page(ESKPAGE_HOME).get(), -600);
  ui::Idle();
  EXPECT_TRUE(ui::IsShown(ui::Find(Page(ESKPAGE_HOME).get(), u"LoadingCtrl").get()));
  Shot("home_loading_older");
  EXPECT_EQ(times->count, 0);

  ASSERT_TRUE(Until([&] { return Rows() > first; })) << Rows();
  world.server().controls().Clear();
  Settle();
  EXPECT_FALSE(Loading());
  EXPECT_EQ(times->count, 1) << "the wait for the older rows is counted once";
}

TEST_F(HomeTimelineTest, TheMinutesTimeRefreshAndTheIdleEventComeFromTheHomePageAlone) {
  for (int i = 0; i < 5; ++i) Add(kBen, 1600000000 + i, QStringLiteral("Ben's note number %1").arg(i));
  OpenTab();
  ASSERT_TRUE(Until([&] { return Rows() > 0; }));
  // The @me page shows too, and reads its saved rows.
  ASSERT_TRUE(ui::Click(Find(u"SKAtMeBtn").get()));
  Settle();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_ATME, 0}));
  auto clock = com::Make<CPageClock>();

  world.Advance(std::chrono::seconds(61));
  EXPECT_EQ(clock->redraws, 1) << "one redraw a minute for all the pages";
  world.Advance(std::chrono::seconds(240));
  EXPECT_EQ(clock->redraws, 5);
  EXPECT_EQ(clock->idle, 1);
}

TEST_F(HomeTimelineTest, ARefreshThatAnswersWhileTheBoxIsBusyEndsItsLoadingAndItsRowsWaitForTheBoxToClose) {
  for (int i = 0; i < 5; ++i) Add(kBen, 1600000000 + i, QStringLiteral("Ben's note number %1").arg(i));
  ComPtr<IUnknown> home;
  panel = support::OpenHomeWithBox(world, &home);
  ASSERT_TRUE(panel);
  world.Advance(std::chrono::seconds(3));
  ui::Idle();
  ASSERT_FALSE(Loading());
  // The user picks a name for the message: the box is in use.
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"InputMsgEdit").get()));
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"AtUser").get()));
  ui::Idle();
  auto times = com::Make<CLoadTimes>();
  auto clock = com::Make<CPageClock>();

  Add(kBen, 1600000100, QStringLiteral("fresh news"));
  ASSERT_TRUE(ui::Click(Find(u"SKTitleSta").get()));
  EXPECT_TRUE(Loading());
  // The reply ends the loading and the wait is counted, while the list holds still under the box.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return times->count == 1;
  })) << "the reply was done with at once";
  EXPECT_FALSE(Loading());
  EXPECT_FALSE(ui::FindByText(home.get(), u"fresh news"));
  world.Advance(std::chrono::milliseconds(600));
  ui::Idle();
  EXPECT_FALSE(ui::FindByText(home.get(), u"fresh news")) << "the box is still in use";

  // The list closes and the user leaves the box for the title: the rows come at the next look, and the list
  // goes to its top.
  ASSERT_TRUE(ui::KeyToFocus(Qt::Key_Escape));
  ASSERT_TRUE(ui::Click(Find(u"SKTitleSta").get()));
  ui::Idle();
  EXPECT_EQ(clock->home_tops, 0);
  world.Advance(std::chrono::milliseconds(250));
  ui::Idle();
  EXPECT_TRUE(ui::FindByText(home.get(), u"fresh news"));
  EXPECT_EQ(clock->home_tops, 1);
}

// Following nobody, with nothing to read, the home page says so and offers to find people to follow.
TEST_F(HomeTimelineTest, FollowingNobodyTheEmptyTimelineOffersToFindInterestingPeople) {
  Sql("DELETE FROM follows WHERE uin = 10001");
  OpenTab();
  ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
  ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(home.get(), u"NoResultItem").get()); }));
  auto text = ui::Find(home.get(), u"NoResultStatic");
  EXPECT_EQ(ui::ShownText(text.get()), u"Nobody here yet. Find interesting people");
  Shot("home_following_nobody");
  ASSERT_TRUE(ui::ClickNode(text.get()));
  Settle();
  EXPECT_EQ(Current().type, ESKPAGE_TYPE{28}) << "the page of people worth following";
}

}  // namespace
