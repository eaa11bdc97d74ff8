// Memory over a long run: the home timeline refreshed from its title again and again,
// each time with new messages on the server, so that its rows soon stand at their cap;
// the resident memory after 1,000 refreshes against that after 100, and the heap in use
// after 10,000 against that after 1,000 (resident pages hide a slow growth of the heap); and
// the processor time of a refresh at the end of the run against one early in it, each the
// median of a run of refreshes with the rows at their cap.
// The host runs in this process on a clock that moves by hand; the server runs in a process
// of its own, as it does for a user, so that its store and its page cache are not counted.
// The bench adds each refresh's messages to the server's store through a connection that
// it closes again. The heap is printed with the part of it that SQLite holds (the host's
// profile, whose page caches fill as the store grows).

#include <malloc.h>
#include <sqlite3.h>
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/home_seed.h"
#include "bench/support/process_probe.h"
#include "bench/support/ratios.h"
#include "core/api/main_panel_page.h"
#include "core/users/api/user_api.h"
#include "platform/lw/skin/skin_files.h"
#include "platform/lw/skin/theme.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host.h"
#include "zimo/core/server_process.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFirstMessages = 100;
constexpr int kNewEachRefresh = 3;
constexpr int kEarly = 100, kLate = 1000, kLast = 10000;
constexpr int kQuickEarly = 5, kQuickLate = 15, kQuickLast = 30;
// The refreshes timed after the early mark and up to the last one.
constexpr int kTimed = 50, kQuickTimed = 5;
constexpr DWORD kServicePass = 20261230;

// Adds a refresh's messages to the store of the running server; the time of the newest
// message there, 0 when that fails.
DWORD AddToStore(const QString& path, int count) {
  server::Database db;
  if (!db.Open(path) || !bench::AddHomeMessages(db, count)) return 0;
  server::Statement newest = db.Prepare("SELECT MAX(time) FROM messages");
  return newest.Step() ? static_cast<DWORD>(newest.ColumnInt(0)) : 0;
}

// The time of the home timeline's top row; 0 without rows.
DWORD TopRowTime(ISkribMsgItemCtrlMgr* rows) {
  std::vector<ComPtr<ISkribMsgItemCtrl>> items;
  ComPtr<ISkribMsgItemData> data;
  DWORD time = 0;
  if (FAILED(rows->GetSortedItems(&items)) || items.empty() || FAILED(items.front()->GetMsgItemData(data.Put())) ||
      !data || FAILED(data->GetTime(&time)))
    return 0;
  return time;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// The processor time of this process (the host's, not the server's), in seconds.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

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
  const int timed = bench::Quick() ? kQuickTimed : kTimed;

  QTemporaryDir folder;
  if (!folder.isValid()) return Fail("no temporary folder");
  const QString db_path = QDir(folder.path()).filePath("skrib.db");
  {
    server::ServerOptions options;
    options.db_path = db_path;
    server::SkribServer seeding(options);
    QString error;
    if (!seeding.Start(error) || bench::SeedHomeTimeline(seeding.db(), kFirstMessages).empty())
      return Fail("cannot seed the store");
  }
  setenv(zimo::kServicePassVariable, std::to_string(kServicePass).c_str(), 1);
  zimo::ServerProcess server;
  std::string error;
  if (!server.Start(QCoreApplication::applicationDirPath().toStdString() + "/skrib-server", db_path.toStdString(),
                    &error))
    return Fail(error.c_str());

  int code = 0;
  {
    support::TestWorld::Options options;
    options.external_server = support::TestWorld::Options::ExternalServer{
        server.address(), "http://127.0.0.1:" + std::to_string(server.http_port()), server.secret_file(), kServicePass};
    support::TestWorld world(options);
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
    std::vector<double> early_times, last_times;
    for (int i = 1; i <= last && code == 0; ++i) {
      const DWORD newest = AddToStore(db_path, kNewEachRefresh);
      // A refresh is timed from the click to the rows shown and the replies that follow it (counts, heads) handled.
      const double start = ProcessSeconds();
      if (newest == 0 || !ui::Click(title.get()) || !world.RunUntil([&] { return TopRowTime(rows.get()) >= newest; })) {
        code = Fail("a refresh failed");
        break;
      }
      world.Advance(6000ms);
      ui::Idle();
      const double took = ProcessSeconds() - start;
      if (i > early && i <= early + timed) early_times.push_back(took);
      if (i > last - timed) last_times.push_back(took);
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
    const double early_refresh = Median(early_times), last_refresh = Median(last_times);
    std::printf(
        "resident memory: %ld kB after %d refreshes, %ld kB after %d; heap in use: %zu kB after %d, %zu kB "
        "after %d (SQLite's %lld kB and %lld kB of them); %lu rows; a refresh takes %.2f ms of processor time "
        "after %d, %.2f ms before %d\n",
        early_kb, early, late_kb, late, late_heap / 1024, late, last_heap / 1024, last, late_sqlite / 1024,
        last_sqlite / 1024, static_cast<unsigned long>(count()), early_refresh * 1e3, early, last_refresh * 1e3, last);
    if (code == 0) {
      bench::PrintRatio("memory_after_1000_refreshes", static_cast<double>(late_kb) / early_kb);
      bench::PrintRatio("heap_after_10000_refreshes", static_cast<double>(last_heap) / static_cast<double>(late_heap));
      bench::PrintRatio("refresh_10000_vs_100", last_refresh / early_refresh);
    }
    panel->Close();
    ui::Idle();
  }
  server.Stop();
  return code;
}
