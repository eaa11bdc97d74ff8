// The home timeline scrolled to its end: while its older rows are on their way a
// loading row stands at the foot of the list, and when they come the row goes and
// the wait is counted.

#include <gtest/gtest.h>

#include "core/api/scene_data.h"
#include "net/api/report_events.h"
#include "server/transport/controls.h"
#include "src/ui/pages/pages_fixture.h"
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

}  // namespace
