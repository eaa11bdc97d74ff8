// Memory over a long run: the home timeline refreshed from its title again and again,
// each time with new messages on the server, so that its rows soon stand at their cap;
// the resident memory after 1,000 refreshes against that after 100, and the heap in use
// after 10,000 against that after 1,000 (resident pages hide a slow growth of the heap).
// The host and the server run in this process on a clock that moves by hand; the heap
// is printed with the part of it that SQLite holds (the server's store and the host's
// profile, whose page caches fill as the store grows).

#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/support/home_seed.h"
#include "bench/support/process_probe.h"
#include "bench/support/ratios.h"
#include "core/api/main_panel_page.h"
#include "core/users/api/user_api.h"
#include "platform/lw/skin/skin_files.h"
#include "platform/lw/skin/theme.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFirstMessages = 100;
constexpr int kNewEachRefresh = 3;
constexpr int kEarly = 100, kLate = 1000, kLast = 10000;
constexpr int kQuickEarly = 5, kQuickLate = 15, kQuickLast = 30;

std::size_t HeapInUse() { return mallinfo2().uordblks; }

int Fail(const char* message) {
  std::fprintf(stderr, "bench_refreshes: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  bench::TakeQuick(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  lw::skin::SetRoot(QString::fromUtf8(ui::SkinRoot()));
  lw::skin::Theme::Reload();
  const int early = bench::Quick() ? kQuickEarly : kEarly;
  const int late = bench::Quick() ? kQuickLate : kLate;
  const int last = bench::Quick() ? kQuickLast : kLast;

  int code = 0;
  {
    support::TestWorld world;
    if (bench::SeedHomeTimeline(world.server().db(), kFirstMessages).empty()) return Fail("cannot seed the store");
    if (!world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; })) return Fail("the host did not sign in");
    auto panel = zimo::OpenMainPanel(world.host());
    if (!panel || !ui::Click(ui::Find(panel->window(), u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib)).get()))
      return Fail("no microblog tab");
    ComPtr<IUnknown> home;
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    if (FAILED(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put())) ||
        FAILED(QueryAs<ISkribMsgPageCtrl>(home.get())->GetMsgItemCtrlMgr(rows.Put())))
      return Fail("no home page");
    auto count = [&] {
      DWORD n = 0;
      rows->GetItemCount(&n);
      return n;
    };
    world.RunUntil([&] {
      ui::Idle();
      return count() > 0;
    });
    ComPtr<ILWElement> title = ui::Find(panel->window(), u"SKTitleSta");
    long early_kb = 0, late_kb = 0;
    std::size_t late_heap = 0, last_heap = 0;
    sqlite3_int64 late_sqlite = 0, last_sqlite = 0;
    for (int i = 1; i <= last && code == 0; ++i) {
      if (!bench::AddHomeMessages(world.server().db(), kNewEachRefresh) || !ui::Click(title.get())) {
        code = Fail("a refresh failed");
        break;
      }
      world.Advance(6000ms);
      ui::Idle();
      if (i == early) early_kb = bench::ResidentKb();
      if (i == late) {
        late_kb = bench::ResidentKb();
        late_heap = HeapInUse();
        late_sqlite = sqlite3_memory_used();
      }
      if (i == last) {
        last_heap = HeapInUse();
        last_sqlite = sqlite3_memory_used();
      }
    }
    std::printf(
        "resident memory: %ld kB after %d refreshes, %ld kB after %d; heap in use: %zu kB after %d, %zu kB "
        "after %d (SQLite's %lld kB and %lld kB of them); %lu rows\n",
        early_kb, early, late_kb, late, late_heap / 1024, late, last_heap / 1024, last, late_sqlite / 1024,
        last_sqlite / 1024, static_cast<unsigned long>(count()));
    if (code == 0) {
      bench::PrintRatio("memory_after_1000_refreshes", static_cast<double>(late_kb) / early_kb);
      bench::PrintRatio("heap_after_10000_refreshes", static_cast<double>(last_heap) / static_cast<double>(late_heap));
    }
    panel->Close();
    ui::Idle();
  }
  return code;
}
