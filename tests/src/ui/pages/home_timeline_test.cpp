// The home timeline scrolled to its end: while its older rows are on their way a
// loading row stands at the foot of the list, and when they come the row goes and
// the wait is counted. A refresh that answers while the user is busy in the
// publishing box ends its loading at once and leaves its rows waiting for the box to
// close. The minute's refresh of the relative times comes from the home page alone.
// Scrolled far down and back by the wheel, with the pointer resting on a row, every
// row shows again what it showed, at its height.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/api/guid_evt.h"
#include "core/api/scene_data.h"
#include "net/api/report_events.h"
#include "platform/lw/api/scroll.h"
#include "server/demo/demo_pictures.h"
#include "server/transport/controls.h"
#include "src/ui/pages/pages_fixture.h"
#include "support/microblog_panel.h"
#include "timeline/api/msg_page_evt.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_ctrl.h"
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
  std::vector<ComPtr<ISkribMsgItemCtrl>> SortedRows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    std::vector<ComPtr<ISkribMsgItemCtrl>> out;
    if (auto home = Home(); home && SUCCEEDED(home->GetMsgItemCtrlMgr(rows.Put())) && rows) rows->GetSortedItems(&out);
    return out;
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

// A long timeline read down and back with the wheel while the pointer rests where the second row stood: each row
// that stands in the view shows its name, text, topic, link, picture and buttons, where and as large as the first
// time it was seen there, hovered or not.
TEST_F(HomeTimelineTest, RowsScrolledFarAwayAndBackByTheWheelShowWhatTheyShowedAtTheirHeights) {
  for (int i = 0; i < 40; ++i) {
    QString text = QStringLiteral("Ben's walk number %1 #trains# http://127.0.0.1/walks/%1").arg(i);
    for (int words = 0; words < i % 3; ++words) text += QStringLiteral(" and a few more words that wrap the line on");
    const uint64_t id = Add(kBen, 1600000000 + i, text);
    if (i % 4 == 1) {
      ASSERT_TRUE(server::AttachDemoLandscape(db(), *world.server().pictures(), id, kBen, server::DemoScene::kRiver,
                                              static_cast<uint32_t>(i)));
    }
  }
  OpenTab();
  ASSERT_TRUE(Until([&] { return Rows() >= 15 && !Loading(); })) << Rows();
  Settle();
  ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(Home()->GetScrollView(view.Put()), S_OK);
  RECT page{}, second{};
  QueryAs<ILWFrame>(home.get())->GetRect(&page);
  auto rows = SortedRows();
  ASSERT_GE(rows.size(), 15u);
  QueryAs<ILWFrame>(rows[1].get())->GetRect(&second);
  const QPoint resting((second.left + second.right) / 2 - page.left, (second.top + second.bottom) / 2 - page.top);
  ASSERT_TRUE(ui::Hover(home.get(), resting));

  std::map<std::pair<ISkribMsgItemCtrl*, bool>, std::vector<std::string>> first;
  int compared = 0;
  auto look_at_rows = [&] {
    RECT shown{};
    SIZE size{};
    QueryAs<ILWFrame>(view.get())->GetRect(&shown);
    view->GetViewSize(&size);
    for (auto& row : SortedRows()) {
      RECT r{};
      QueryAs<ILWFrame>(row.get())->GetRect(&r);
      if (r.bottom <= shown.top || r.top >= shown.top + size.cy) continue;
      auto text = ui::Find(row.get(), u"MsgText");
      ASSERT_TRUE(ui::IsShown(text.get())) << "a row in the view shows its text";
      EXPECT_NE(ui::ShownText(text.get()).find(u"Ben's walk number"), std::u16string::npos);
      BOOL hot = FALSE;
      row->IsHot(&hot);
      auto looks = ui::ShownParts(row.get());
      auto [it, is_first] = first.emplace(std::make_pair(row.get(), hot != FALSE), looks);
      if (!is_first) {
        EXPECT_EQ(looks, it->second) << QString::fromStdU16String(ui::ShownText(text.get())).toStdString();
        ++compared;
      }
    }
  };
  auto wheel = [&](int steps, int delta) {
    for (int step = 0; step < steps && !HasFatalFailure(); ++step) {
      ASSERT_TRUE(ui::Scroll(home.get(), delta, resting));
      Settle();
      look_at_rows();
    }
  };
  look_at_rows();
  wheel(80, -120);
  POINT far{};
  view->GetScrollPos(&far);
  EXPECT_GT(far.y, 2000) << "the list went many views down";
  auto rows_now = SortedRows();
  EXPECT_TRUE(std::any_of(rows_now.begin(), rows_now.end(), [](const ComPtr<ISkribMsgItemCtrl>& row) {
    return QueryAs<ISkribReleasableRow>(row.get())->Released() != FALSE;
  })) << "the rows far above let go of their elements";
  wheel(100, 120);
  POINT top{};
  view->GetScrollPos(&top);
  EXPECT_EQ(top.y, 0);
  EXPECT_GT(compared, 100) << "rows were seen again after the list had left them";
  Shot("home_rows_back_at_top");
}

// Following nobody, with nothing to read, the home page says so and offers to find people to follow.
// The keys go where the user last clicked: after a click on a row's text, away from the publishing box, Down
// and Up scroll the page.
TEST_F(HomeTimelineTest, AfterAClickOnARowUpAndDownScrollThePage) {
  for (int i = 0; i < 30; ++i) Add(kBen, 1600000000 + i, QStringLiteral("Ben's step number %1").arg(i));
  OpenTab();
  ASSERT_TRUE(Until([&] { return Rows() >= 15 && !Loading(); })) << Rows();
  Settle();
  ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(Home()->GetScrollView(view.Put()), S_OK);
  auto pos = [&] {
    POINT p{};
    view->GetScrollPos(&p);
    return p.y;
  };
  auto box = ui::Find(home.get(), u"InputMsgEdit");
  ASSERT_TRUE(ui::Click(box.get()));
  view->ScrollBy(0, -200);
  const LONG start = pos();
  ASSERT_GT(start, 0);
  ASSERT_TRUE(ui::Click(ui::FindByText(home.get(), u"Ben's step number 27").get()));
  ASSERT_TRUE(ui::Key(home.get(), Qt::Key_Down));
  EXPECT_EQ(pos(), start + 30) << "Down scrolls the page";
  ASSERT_TRUE(ui::Key(home.get(), Qt::Key_Up));
  ASSERT_TRUE(ui::Key(home.get(), Qt::Key_Up));
  EXPECT_EQ(pos(), start - 30) << "and Up back";
}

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
