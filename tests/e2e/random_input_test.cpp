// Random clicks, keys, wheel turns and resizes from a fixed seed on every open
// window of the host, while the server answers late, out of order, with refusals
// or never. Every page of the microblog tab gets its share of the inputs, each
// opened first the way a person opens it (a banner button, a count of the own
// page, a link's or an entry's opener). After each input the host's loop answers
// a round trip; nothing crashes, hangs or leaks, the host stops cleanly and the
// plug-in may then be unloaded. SKRIB_RANDOM_INPUTS sets how many inputs in all at
// least (./dev stress: 20,000; each page's equal share is rounded up),
// SKRIB_RANDOM_SEED another seed to try, SKRIB_RANDOM_PAGE keeps only the pages
// whose names hold it (to chase what a run found).

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "discover/api/search_request.h"
#include "platform/com/live_objects.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/window_node.h"
#include "platform/services/host_panel.h"
#include "platform/services/host_value_service.h"
#include "platform/services/plugin_exports.h"
#include "platform/taskline/async_loops.h"
#include "platform/taskline/manual_clock.h"
#include "server/demo/demo_lists.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kDefaultSeed = 20261229;
// The short form that every test run has; ./dev stress gives the full length.
constexpr int kDefaultInputs = 5200;
// Inputs that run inside windows opened by inputs (menus, message boxes) stop at this depth.
constexpr int kMaxDepth = 3;
// No input for this long is a hang.
using Clock = std::chrono::steady_clock;
constexpr auto kHang = std::chrono::seconds(90);
// Rounds at the end that find an input still inside a window nobody can answer.
constexpr int kMaxUnanswered = 200;
// The host's option that shows the microblog's tab in the main panel (its tab's menu hides it).
constexpr DWORD kMicroblogPageOption = 66;

uint32_t Seed() {
  const char* text = std::getenv("SKRIB_RANDOM_SEED");
  return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : kDefaultSeed;
}

int InputCount() {
  const char* text = std::getenv("SKRIB_RANDOM_INPUTS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : kDefaultInputs;
}

// The keys a person presses in a microblog client, text and editing alike.
struct KeyPress {
  int key;
  Qt::KeyboardModifiers mods;
  const char* text;
};
constexpr KeyPress kKeys[] = {
    {Qt::Key_A, Qt::NoModifier, "a"},        {Qt::Key_Z, Qt::NoModifier, "z"},
    {Qt::Key_1, Qt::NoModifier, "1"},        {Qt::Key_Space, Qt::NoModifier, " "},
    {Qt::Key_At, Qt::NoModifier, "@"},       {Qt::Key_NumberSign, Qt::NoModifier, "#"},
    {Qt::Key_Slash, Qt::NoModifier, "/"},    {Qt::Key_Return, Qt::NoModifier, "\r"},
    {Qt::Key_Escape, Qt::NoModifier, ""},    {Qt::Key_Tab, Qt::NoModifier, "\t"},
    {Qt::Key_Backspace, Qt::NoModifier, ""}, {Qt::Key_Delete, Qt::NoModifier, ""},
    {Qt::Key_Left, Qt::NoModifier, ""},      {Qt::Key_Right, Qt::NoModifier, ""},
    {Qt::Key_Up, Qt::NoModifier, ""},        {Qt::Key_Down, Qt::NoModifier, ""},
    {Qt::Key_PageUp, Qt::NoModifier, ""},    {Qt::Key_PageDown, Qt::NoModifier, ""},
    {Qt::Key_Home, Qt::NoModifier, ""},      {Qt::Key_End, Qt::NoModifier, ""},
    {Qt::Key_A, Qt::ControlModifier, ""},    {Qt::Key_C, Qt::ControlModifier, ""},
    {Qt::Key_V, Qt::ControlModifier, ""},    {Qt::Key_X, Qt::ControlModifier, ""},
    {Qt::Key_Z, Qt::ControlModifier, ""},    {Qt::Key_Return, Qt::ControlModifier, ""},
};

// The framework's shown windows, in the order they were made.
std::vector<ComPtr<ILWWindow>> ShownWindows() {
  std::vector<ComPtr<ILWWindow>> out;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* host = dynamic_cast<lw::HostWidget*>(w);
    if (!host || !host->node() || !host->isVisible()) continue;
    if (auto window = QueryAs<ILWWindow>(host->node()->Outer())) out.push_back(window);
  }
  return out;
}

// A Qt dialog (the file dialog) waits in a loop of its own.
bool DialogShown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) return true;
  }
  return false;
}

// A person cancels the dialogs here.
bool RejectDialogs() {
  bool any = false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
      dialog->reject();
      any = true;
    }
  }
  return any;
}

// A window that waits in a loop of its own: a menu or a message box.
ComPtr<ILWWindow> WaitingWindow() {
  if (auto menu = ui::TopWindow(ILWMenu::kIid)) return menu;
  return ui::TopWindow(ISkribMessageBoxEx::kIid);
}

// Whether the inputs of a page are under way, and when the last of them was given: between pages, and when the
// inputs have stood still a while inside a loop they did not open, nobody else answers what waits.
bool g_inputs_running = false;
std::chrono::steady_clock::time_point g_last_input;

// A person answers what waits between the pages too: a failure's box may come from a time-out that falls due
// while the next page is opened, inside a loop of its own that nothing else would leave.
class BetweenPagesAnswerer {
 public:
  BetweenPagesAnswerer() {
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      if (g_inputs_running && std::chrono::steady_clock::now() - g_last_input < std::chrono::seconds(5)) return;
      if (!RejectDialogs())
        if (ComPtr<ILWWindow> waiting = WaitingWindow()) ui::Key(waiting.get(), Qt::Key_Escape);
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

class RandomInput {
 public:
  /// `reopen` opens the main window again after an input closed it; `page` is the page under fire.
  RandomInput(support::TestWorld& world, uint32_t seed, int inputs, ESKPAGE_TYPE page, std::function<void()> reopen)
      : world_(world), reopen_(std::move(reopen)), page_(page), random_(seed), left_(inputs) {}

  // Runs until every input was given and every window that waits was answered.
  // A watchdog stops the program when no input comes for a while: the UI hangs.
  void Run() {
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      while (!done) {
        std::this_thread::sleep_for(100ms);
        if (Clock::now() - last_step_.load() > kHang) {
          std::fprintf(stderr, "no input for %lld s, %d inputs left: the host hangs\n",
                       static_cast<long long>(kHang.count()), left_.load());
          std::abort();
        }
      }
    });
    QTimer::singleShot(0, qApp, [this] { Step(); });
    g_inputs_running = true;
    while (!finished_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    g_inputs_running = false;
    done = true;
    watchdog.join();
  }

  int given() const { return given_; }
  /// The inputs given while the page under fire was the tab's current page.
  int on_page() const { return on_page_; }
  /// True when the host's loop stopped answering: the run ends at once.
  bool unanswered() const { return lost_host_; }

 private:
  // The next step is queued before this one acts, so that inputs go on inside the
  // loop of a menu or a message box that this one opens.
  void Step() {
    // A step that runs inside the events that an input's own handling lets through (a click's, a tick of the
    // clock's) is no input of a person, who waits for the window to settle; it goes again after them. Only a
    // window that waits in a loop of its own takes inputs inside the step that opened it.
    if (depth_ > 0 && !WaitingWindow() && !DialogShown()) {
      QTimer::singleShot(0, qApp, [this] { Step(); });
      return;
    }
    last_step_ = Clock::now();
    g_last_input = Clock::now();
    if (left_ == 0) {
      // No more inputs: answer what waits, from the innermost loop outwards.
      const bool answered = RejectDialogs() || Dismiss();
      if (!answered && depth_ == 0) {
        finished_ = true;
        g_inputs_running = false;
        return;
      }
      if (!answered && ++unanswered_ == kMaxUnanswered) {
        ADD_FAILURE() << "an input opened a window that waits and cannot be answered";
        for (const ComPtr<ILWWindow>& window : ShownWindows()) window->CloseWindow(FALSE);
      }
      QTimer::singleShot(0, qApp, [this] { Step(); });
      return;
    }
    QTimer::singleShot(0, qApp, [this] { Step(); });
    if (RejectDialogs()) return;
    --left_;
    ++given_;
    if (OnPage()) ++on_page_;
    ++depth_;
    if (depth_ > kMaxDepth) {
      Dismiss();
    } else {
      Act();
    }
    --depth_;
    if (!HostAnswers()) {
      ADD_FAILURE() << "the host's loop did not answer after input " << given_;
      lost_host_ = true;
      left_ = 0;
    }
  }

  // A task posted to the host's main loop runs, and a host service answers a call.
  bool HostAnswers() {
    Taskline::MessageLoop* loop = Util::Misc::GetMainThreadLoop();
    if (!loop || !world_.core()) return false;
    auto answered = std::make_shared<bool>(false);
    if (!loop->PostTask([answered] { *answered = true; })) return false;
    world_.clock().RunPending();
    if (!*answered) return false;
    ComPtr<IHostPanelService> panel = world_.Service<IHostPanelService>();
    BOOL shown = FALSE;
    return panel && SUCCEEDED(panel->IsPanelShown(&shown));
  }

  bool OnPage() {
    SkribPageKey current{};
    ComPtr<ISkribPageMgr> pages = world_.Service<ISkribPageMgr>();
    return pages && SUCCEEDED(pages->GetCurPageKey(&current)) && current.type == page_;
  }

  bool Dismiss() {
    ComPtr<ILWWindow> waiting = WaitingWindow();
    return waiting && ui::Key(waiting.get(), Qt::Key_Escape);
  }

  int Roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  void Act() {
    std::vector<ComPtr<ILWWindow>> windows = ShownWindows();
    if (windows.empty()) {
      reopen_();
      return;
    }
    const int kind = Roll(100);
    if (kind < 12) {
      // Time passes: timers, time-outs and delayed answers fall due.
      world_.Advance(std::chrono::milliseconds(Roll(kind < 1 ? 40000 : 2000)));
      return;
    }
    // Inputs go mostly to the window that waits, else to any shown one.
    ComPtr<ILWWindow> waiting = WaitingWindow();
    ComPtr<ILWWindow> target = waiting && Roll(4) != 0 ? waiting : windows[Roll(static_cast<int>(windows.size()))];
    RECT r{};
    target->GetWindowRect(&r);
    const int width = std::max<int>(1, r.right - r.left), height = std::max<int>(1, r.bottom - r.top);
    const QPoint at(Roll(width), Roll(height));
    if (kind < 45) {
      ui::Click(target.get(), at);
    } else if (kind < 50) {
      ui::Click(target.get(), at, Qt::RightButton);
    } else if (kind < 54) {
      ui::DoubleClick(target.get(), at);
    } else if (kind < 62) {
      ui::Hover(target.get(), at);
    } else if (kind < 80) {
      const KeyPress& k = kKeys[Roll(static_cast<int>(std::size(kKeys)))];
      ui::Key(target.get(), k.key, k.mods, QString::fromUtf8(k.text));
    } else if (kind < 95) {
      ui::Scroll(target.get(), (Roll(2) ? 1 : -1) * 120 * (1 + Roll(5)), at);
    } else if (!waiting) {
      // A resize as from the window's edge, never below what a person could grab.
      constexpr int kMinSide = 120;
      const LONG w = kMinSide + Roll(1200), h = kMinSide + Roll(900);
      target->MoveWindow(RECT{r.left, r.top, r.left + w, r.top + h});
    }
    ui::Idle();
  }

  support::TestWorld& world_;
  std::function<void()> reopen_;
  ESKPAGE_TYPE page_;
  std::mt19937 random_;
  std::atomic<Clock::time_point> last_step_{Clock::now()};
  std::atomic<int> left_;
  int given_ = 0;
  int on_page_ = 0;
  int depth_ = 0;
  int unanswered_ = 0;
  bool finished_ = false;
  bool lost_host_ = false;
};

// The own status under the panel's name: Online or Offline.
std::u16string OwnStatus(zimo::MainWindow& panel) {
  return ui::ShownText(ui::Find(panel.window(), u"SelfStatus").get());
}

// Clicks the shown element of the panel named `name`; false when none shows.
bool ClickNamed(zimo::MainWindow& panel, std::u16string_view name) {
  ComPtr<ILWElement> element = ui::Find(panel.window(), name);
  return element && ui::IsShown(element.get()) && ui::Click(element.get());
}

// A page of the tab and the way a person opens it. `open` runs on the home page.
struct PageWay {
  const char* name;
  // Its inputs and the server's faults come from the run's seed and this.
  uint32_t seed = 0;
  ESKPAGE_TYPE type;
  std::function<bool(zimo::MainWindow&, support::TestWorld&)> open;
};

// Through a banner button.
PageWay Banner(const char* name, ESKPAGE_TYPE type, const char16_t* button) {
  return {name, 0, type, [button](zimo::MainWindow& panel, support::TestWorld&) { return ClickNamed(panel, button); }};
}

// Through one of the own page's counts or buttons, after the banner's button for the own page.
PageWay OwnPage(const char* name, ESKPAGE_TYPE type, const char16_t* control) {
  return {name, 0, type, [control](zimo::MainWindow& panel, support::TestWorld& world) {
            if (!ClickNamed(panel, u"SKAllMenuBtn")) return false;
            world.Advance(1000ms);
            ui::Idle();
            return ClickNamed(panel, control);
          }};
}

// Through the opener that a link, an entry or another program calls.
PageWay Opener(const char* name, ESKPAGE_TYPE type, std::function<void()> open) {
  return {name, 0, type, [open = std::move(open)](zimo::MainWindow&, support::TestWorld&) {
            open();
            return true;
          }};
}

void FirePage(ESKPAGE_TYPE type, UINT64 key, IMVData* init) {
  Fire(&ISkribPageEvt::UpdateSkribPage, type, key, BOOL{TRUE}, init);
}

std::vector<PageWay> EveryPage() {
  const DWORD self = zimo::kDefaultUin;
  return {
      Banner("home", ESKPAGE_HOME, u"SKHomeBtn"),
      Banner("@me", ESKPAGE_ATME, u"SKAtMeBtn"),
      Banner("own page", ESKPAGE_GUEST, u"SKAllMenuBtn"),
      Banner("square", ESKPAGE_SQUARE, u"SKSquareBtn"),
      Banner("hot events", ESKPAGE_HOTEVENT, u"SKHotEventsBtn"),
      OwnPage("favourite messages", ESKPAGE_FAVORMSG, u"FavorMsgCount"),
      OwnPage("favourite topics", ESKPAGE_MYTOPIC, u"FavorTopicCount"),
      OwnPage("own lists", ESKPAGE_LISTARRAY, u"MyListCount"),
      OwnPage("blocked people", ESKPAGE_MYBLOCK, u"BlockCount"),
      OwnPage("private messages", ESKPAGE_PRIVATEMSG, u"MyPrivateMsg"),
      Opener("a user's page", ESKPAGE_GUEST, [] { SKPage::API::OpenGuestPage(server::kDemoFirstUin + 1); }),
      Opener("idols", ESKPAGE_IDOL, [self] { Util::Skrib::OpenRelationListPage(self, 0, 0); }),
      Opener("fans", ESKPAGE_FANS, [self] { Util::Skrib::OpenRelationListPage(self, 1, 0); }),
      Opener("a list", ESKPAGE_LISTINFO, [] { OpenListInfoPage(server::kDemoPrivateListId + 2, 0); }),
      Opener("a topic", ESKPAGE_TOPICMSG,
             [] {
               std::u16string topic = u"#bread#";
               SKPage::API::OpenTopicMsgPage(topic.data(), nullptr);
             }),
      Opener("a message's comments", ESKPAGE_TOTALAGGREGATE,
             [] {
               ComPtr<IMVData> init = Util::Data::CreateMVData();
               init->Set(Key<UINT64>(u"ddwTweetID"), UINT64{server::kDemoFirstMessageId});
               SKPage::API::OpenTotalAggregatePage(init.get());
             }),
      Opener("search results", ESKPAGE_RESULT_SEARCH,
             [] {
               ComPtr<IMVData> init = Util::Data::CreateMVData();
               init->Set(SearchRequestKey::kText, std::u16string(u"bread"));
               SKPage::API::OpenSearchResultPage(init.get());
             }),
      Opener("finding people", ESKPAGE_SEARCH, [] { FirePage(ESKPAGE_SEARCH, 0, nullptr); }),
      Opener("friends' newest", ESKPAGE_MSGHALL_FRAME,
             [] { SKPage::API::OpenBroadcastHallPage(SkribBroadCastHall::kTabFriendsNewest, 0); }),
      Opener("hot broadcasts", ESKPAGE_MSGHALL_FRAME,
             [] { SKPage::API::OpenBroadcastHallPage(SkribBroadCastHall::kTabHotBroadcast, 0); }),
      Opener("micro channels", ESKPAGE_MSGHALL_FRAME,
             [] { SKPage::API::OpenBroadcastHallPage(SkribBroadCastHall::kTabMicroChannel, 0); }),
      Opener("nearby", ESKPAGE_MSGHALL_FRAME,
             [] { SKPage::API::OpenBroadcastHallPage(SkribBroadCastHall::kTabSameCity, 0); }),
      Opener("an area", ESKPAGE_MSGHALL_SAMECITY,
             [] { SKPage::API::OpenGeographyPage(0x434E, 0xFFFFFFFF, 0xFFFFFFFF); }),
      Opener("interesting people", ESKPAGE_INTEREST_PERSON,
             [] { FirePage(ESKPAGE_INTEREST_PERSON, 0, Util::Data::CreateMVData().get()); }),
      Opener("hot topics", ESKPAGE_HOTTOPIC, [] { FirePage(ESKPAGE_HOTTOPIC, 0, nullptr); }),
      Opener("hot messages", ESKPAGE_MSGHALL_HOTMSG, [] { FirePage(ESKPAGE_MSGHALL_HOTMSG, 0, nullptr); }),
  };
}

TEST(RandomInputTest, EveryPageSurvivesRandomInputOverAFaultyServer) {
  ui::EnsureApp();
  {
    com::ScopedObjectTracking tracking;
    support::TestWorld world;
    for (auto seed : {&server::SeedDemoUsers, &server::SeedDemoWorld, &server::SeedDemoPeople, &server::SeedDemoLists})
      ASSERT_TRUE(seed(world.server().db()));
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    BetweenPagesAnswerer answerer;
    std::unique_ptr<zimo::MainWindow> panel;
    auto open = [&] {
      if (panel) panel->Close();
      panel = zimo::OpenMainPanel(world.host());
      ASSERT_TRUE(panel);
      support::ClickMicroblogTab(*panel);
      world.Advance(1000ms);
    };
    open();

    std::vector<PageWay> pages = EveryPage();
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i].seed = Seed() + static_cast<uint32_t>(i);
    if (const char* only = std::getenv("SKRIB_RANDOM_PAGE"); only && *only) {
      std::erase_if(pages,
                    [only](const PageWay& page) { return std::string(page.name).find(only) == std::string::npos; });
      ASSERT_FALSE(pages.empty()) << "no page is named like " << only;
    }
    // Every page gets the same share, rounded up so that the run gives at least the inputs asked for.
    const int page_count = static_cast<int>(pages.size());
    const int share = std::max(1, (InputCount() + page_count - 1) / page_count);
    int given = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const PageWay& page = pages[i];
      SCOPED_TRACE(page.name);
      // Each page starts from the home page of a shown panel, signed in: the inputs before may have closed the
      // panel, hidden the tab (its context menu), left it or gone offline. Going online again is not under fire.
      world.server().commands().SetFaults(std::nullopt);
      if (!panel->IsOpen()) open();
      if (!support::ClickMicroblogTab(*panel)) {
        const DWORD shown = 1;
        world.Service<IHostValueService>()->SetValue(kMicroblogPageOption, 0, &shown);
        open();
        ASSERT_TRUE(support::ClickMicroblogTab(*panel)) << "the tab is back";
      }
      if (OwnStatus(*panel) != u"Online") {
        ui::Later([] { ui::ChooseMenuItem(u"Online"); });
        ClickNamed(*panel, u"SelfStatus");
        ASSERT_TRUE(world.RunUntil([&] {
          world.Advance(100ms);
          return OwnStatus(*panel) == u"Online" && SKUser::API::IsRegSkrib(0) != 0;
        })) << "online again before the next page";
      }
      ClickNamed(*panel, u"SKHomeBtn");
      world.Advance(500ms);
      ui::Idle();
      EXPECT_TRUE(page.open(*panel, world)) << "the way in is not shown";
      // The faults start with the page's own first requests: the way in (the own page's counts, for one) is not
      // under fire, a refused count would leave nothing to click.
      world.server().commands().SetFaults(page.seed);
      world.Advance(1000ms);
      ui::Idle();
      SkribPageKey current;
      world.Service<ISkribPageMgr>()->GetCurPageKey(&current);
      EXPECT_EQ(current.type, page.type) << "the page did not open";

      RandomInput input(world, page.seed, share, page.type, open);
      input.Run();
      std::printf("%s: %d inputs, %d of them on the page\n", page.name, input.given(), input.on_page());
      given += input.given();
      if (input.unanswered()) break;
    }
    EXPECT_EQ(given, share * page_count);
    EXPECT_GE(given, InputCount());
    std::printf("%d random inputs over %d pages, %d a page (%d asked for)\n", given, page_count, share, InputCount());
    world.server().commands().SetFaults(std::nullopt);

    // Whatever the inputs left open closes with the host.
    panel->Close();
    panel.reset();
    ui::Idle();
    world.StopHost();
    ui::Idle();
    EXPECT_EQ(DllCanUnloadNow(), S_OK) << "outlived the host: " << com::LiveObjectSummary();
  }
  ui::Idle();
}

}  // namespace
