// Opening each page that a user opens, from the event that opens it to its first
// content laid out and painted (the page is made, asks the server, and the rows of
// its first answer are shown and the window has painted them), against opening the
// home page: a click on the microblog tab of a freshly opened main panel, to the
// server's newest message shown and painted on it. Each page is made anew for each
// opening and closed after it, as the return to the home page leaves it.
//
// The host and the server run in this process on a clock that moves by hand. A page
// that waits for the clock before it shows its content is given the time in steps;
// the counter `waited_ms` tells how much of the clock an opening needed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ratios.h"
#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/window_node.h"
#include "platform/lw/skin/skin_files.h"
#include "platform/lw/skin/theme.h"
#include "platform/taskline/manual_clock.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/page_openings.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kAlice = 10001;
constexpr auto kClockStep = 10ms;   // what a page that waits for the clock is given at a time
constexpr auto kLongestWait = 5s;   // of the clock: a page that shows nothing by then has failed
constexpr int kRoundsPerStep = 20;  // of the event loop: loopback hand-overs take a few
constexpr int kOpenings = 5;        // a repetition's openings of one page

// ---- what a page shows

DWORD MessageRows(IUnknown* page) {
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  DWORD n = 0;
  if (auto messages = QueryAs<ISkribMsgPageCtrl>(page);
      messages && SUCCEEDED(messages->GetMsgItemCtrlMgr(rows.Put())) && rows)
    rows->GetItemCount(&n);
  return n;
}

// True when a shown element under `root` shows text.
bool ShowsSomeText(ILWElement* root) {
  std::vector<ComPtr<ILWElement>> todo{ComPtr<ILWElement>(root)};
  while (!todo.empty()) {
    ComPtr<ILWElement> e = todo.back();
    todo.pop_back();
    if (!ui::IsShown(e.get())) continue;
    if (!ui::ShownText(e.get()).empty()) return true;
    auto frame = QueryAs<ILWFrame>(e.get());
    DWORD n = 0;
    if (frame) frame->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      if (SUCCEEDED(frame->GetChildAt(i, child.Put())) && child) todo.push_back(child);
    }
  }
  return false;
}

// The first content of a page: rows of messages, or, on the pages of people, topics and
// lists, a shown row with text in one of the containers their rows go into.
bool ShowsContent(IUnknown* page) {
  ComPtr<IUnknown> shown(page);
  if (auto hall = QueryAs<ISkribBroadcastHallPage>(page)) {
    ComPtr<ISkribPageCtrl> tab;
    if (FAILED(hall->GetCurrentTabPage(tab.Put())) || !tab) return false;
    shown = QueryAs<IUnknown>(tab.get());
  }
  if (QueryAs<ISkribMsgPageCtrl>(shown.get())) return MessageRows(shown.get()) > 0;
  for (const char16_t* name : {u"ItemContainer", u"ItemContainerFirst", u"ItemContainerSecond", u"TabContainer"}) {
    ComPtr<ILWElement> rows = ui::Find(shown.get(), name);
    if (rows && ShowsSomeText(rows.get())) return true;
  }
  return false;
}

// Counts the paints of the widgets of one window.
class PaintCounter final : public QObject {
 public:
  QPointer<QWidget> window;
  int paints = 0;

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() == QEvent::Paint && window && target->isWidgetType() &&
        static_cast<QWidget*>(target)->window() == window->window())
      ++paints;
    return false;
  }
};

QWidget* WidgetOf(IUnknown* element) {
  lw::Node* n = lw::Node::From(element);
  return n && n->Window() ? n->Window()->widget() : nullptr;
}

// ---- the world: the demo people and what they wrote, Alice signed in with the microblog tab open

class OpeningWorld {
 public:
  OpeningWorld() {
    qApp->installEventFilter(&paints_);
    ok_ =
        support::SeedEveryPage(world_.server().db()) && world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; });
    if (ok_) ok_ = OpenPanel() && ClickTab() && Until([this] { return MessageRows(Page(ESKPAGE_HOME).get()) > 0; });
  }
  ~OpeningWorld() {
    qApp->removeEventFilter(&paints_);
    if (panel_) panel_->Close();
    ui::Idle();
  }
  bool ok() const { return ok_; }
  support::TestWorld& world() { return world_; }

  // The main panel of a host started anew, the account signed in again, before the microblog tab is clicked.
  bool RestartHost() {
    if (panel_) panel_->Close();
    panel_.reset();
    ui::Idle();
    world_.Restart();
    return world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }) && OpenPanel();
  }
  bool OpenPanel() {
    if (panel_) panel_->Close();
    ui::Idle();
    panel_ = zimo::OpenMainPanel(world_.host());
    if (!panel_) return false;
    ui::Idle();
    paints_.window = WidgetOf(panel_->window());
    return paints_.window != nullptr;
  }
  bool ClickTab() { return panel_ && support::ClickMicroblogTab(*panel_); }
  void Picture(const QString& name) {
    if (panel_) ui::Screenshot(panel_->window(), name);
  }

  ComPtr<IUnknown> Page(ESKPAGE_TYPE type, UINT64 key = 0) {
    ComPtr<IUnknown> page;
    if (auto mgr = world_.Service<ISkribPageMgr>()) mgr->GetPage(type, key, page.Put());
    return page;
  }
  SkribPageKey Current() {
    SkribPageKey key;
    if (auto mgr = world_.Service<ISkribPageMgr>()) mgr->GetCurPageKey(&key);
    return key;
  }

  // Runs what is due and the socket hand-overs, a round of the event loop at a time, until
  // `shown` holds (looked at with the timing paused), moving the clock a step whenever a
  // few rounds are not enough; then until the window has painted what came. False when
  // nothing shows.
  bool UntilShownAndPainted(benchmark::State& state, const std::function<bool()>& shown,
                            std::chrono::milliseconds* waited) {
    int painted_before = 0;
    for (auto clock = 0ms;; clock += kClockStep) {
      bool done = false;
      for (int round = 0; round < kRoundsPerStep && !done; ++round) {
        painted_before = paints_.paints;
        world_.clock().RunPending();
        QCoreApplication::processEvents();
        state.PauseTiming();
        done = shown();
        state.ResumeTiming();
      }
      if (done) break;
      if (clock >= kLongestWait) return false;
      world_.clock().Advance(static_cast<UINT64>(kClockStep.count()));
      *waited += kClockStep;
    }
    for (int round = 0; round < kRoundsPerStep && paints_.paints == painted_before; ++round)
      QCoreApplication::processEvents();
    return paints_.paints > painted_before;
  }

  // Back to the home page; the page left is closed.
  void CloseCurrent() {
    const SkribPageKey left = Current();
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_HOME, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
    world_.Settle();
    if (left.type != ESKPAGE_HOME)
      if (auto mgr = world_.Service<ISkribPageMgr>()) mgr->DestroyPage(left.type, left.key);
    world_.Settle();
    ui::Idle();
  }

  // A new message on Alice's home timeline, newest of all; its text.
  std::u16string AddNewest() {
    static int count = 0;
    static uint32_t time = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
    server::Statement idol =
        world_.server().db().Prepare("SELECT idol_uin FROM follows WHERE uin = ?1 ORDER BY idol_uin LIMIT 1");
    idol.Bind(1, static_cast<int64_t>(kAlice));
    if (!idol.Step()) return {};
    server::NewMessage m;
    m.sender_uin = static_cast<uint32_t>(idol.ColumnInt(0));
    m.time = ++time;
    m.text = QStringLiteral("The newest news number %1").arg(++count);
    return server::AddMessage(world_.server().db(), m) ? m.text.toStdU16String() : std::u16string();
  }

 private:
  bool Until(const std::function<bool()>& done) {
    for (auto clock = 0ms; clock < kLongestWait; clock += kClockStep) {
      world_.Settle();
      ui::Idle();
      if (done()) return true;
      world_.Advance(kClockStep);
    }
    return false;
  }

  support::TestWorld world_;
  std::unique_ptr<zimo::MainWindow> panel_;
  PaintCounter paints_;
  bool ok_ = false;
};

std::unique_ptr<OpeningWorld> g_world;

OpeningWorld& World() {
  if (!g_world) g_world = std::make_unique<OpeningWorld>();
  return *g_world;
}

void Report(benchmark::State& state, std::chrono::milliseconds waited) {
  state.counters["waited_ms"] = state.iterations() ? static_cast<double>(waited.count()) / state.iterations() : 0;
}

// ---- the home page

void BM_OpenHome(benchmark::State& state) {
  OpeningWorld& world = World();
  if (!world.ok()) return state.SkipWithError("the world did not start");
  auto waited = 0ms;
  for (auto _ : state) {
    state.PauseTiming();
    const std::u16string newest = world.AddNewest();
    const bool panel = world.RestartHost();
    state.ResumeTiming();
    if (newest.empty() || !panel || !world.ClickTab()) return state.SkipWithError("no main panel");
    const bool shown = world.UntilShownAndPainted(
        state,
        [&] {
          ComPtr<IUnknown> home = world.Page(ESKPAGE_HOME);
          return home && ui::IsShown(ui::FindByText(home.get(), newest).get());
        },
        &waited);
    if (!shown) return state.SkipWithError("the newest message did not show");
    if (bench::Quick() && state.iterations() == 0) {
      state.PauseTiming();
      world.Picture("page_opening_home");
      state.ResumeTiming();
    }
  }
  Report(state, waited);
}

// ---- the other pages

using support::PageOpening;

std::vector<PageOpening> Openings() {
  return support::EveryPageOpening([]() -> server::Database& { return World().world().server().db(); });
}

void OpenOnePage(benchmark::State& state, const PageOpening& opening) {
  OpeningWorld& world = World();
  if (!world.ok()) return state.SkipWithError("the world did not start");
  auto waited = 0ms;
  bool pictured = false;
  for (auto _ : state) {
    opening.open();
    const bool shown = world.UntilShownAndPainted(
        state,
        [&] {
          const SkribPageKey at = world.Current();
          ComPtr<IUnknown> page = world.Page(at.type, at.key);
          if (at.type == ESKPAGE_HOME || !page) return false;
          return opening.text ? ui::IsShown(ui::FindByText(page.get(), opening.text).get()) : ShowsContent(page.get());
        },
        &waited);
    state.PauseTiming();
    if (!shown) {
      world.Picture(QString("page_opening_%1_failed").arg(opening.name));
      state.ResumeTiming();
      return state.SkipWithError("the page showed no content");
    }
    if (!pictured && bench::Quick()) {
      pictured = true;
      world.Picture(QString("page_opening_%1").arg(opening.name));
    }
    world.CloseCurrent();
    state.ResumeTiming();
  }
  Report(state, waited);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  lw::skin::SetRoot(QString::fromUtf8(ui::SkinRoot()));
  lw::skin::Theme::Reload();
  bench::TakeQuick(&argc, argv);
  const int openings = bench::Quick() ? 1 : kOpenings;

  // A run with a set number of iterations is reported under its name with that number.
  const std::string runs = "/iterations:" + std::to_string(openings);
  const std::string home = "BM_OpenHome" + runs;
  benchmark::RegisterBenchmark("BM_OpenHome", BM_OpenHome)->Iterations(openings)->Unit(benchmark::kMillisecond);
  const std::vector<PageOpening> pages = Openings();
  std::vector<std::string> names;  // the pairs point into these
  names.reserve(pages.size() * 2);
  for (const PageOpening& page : pages) {
    const std::string name = std::string("BM_Open_") + page.name;
    benchmark::RegisterBenchmark(name.c_str(), [&page](benchmark::State& state) { OpenOnePage(state, page); })
        ->Iterations(openings)
        ->Unit(benchmark::kMillisecond);
    names.push_back(name + runs);
    names.push_back(std::string("open_") + page.name + "_vs_home");
  }
  std::vector<bench::Pair> pairs;
  for (std::size_t i = 0; i < pages.size(); ++i)
    pairs.push_back({names[2 * i + 1].c_str(), names[2 * i].c_str(), home.c_str()});

  const int code = bench::RunPairs(argc, argv, pairs);
  g_world.reset();
  return code;
}
