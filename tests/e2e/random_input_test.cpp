// Random clicks, keys, wheel turns and resizes from a fixed seed on every open
// window of the host, while the server answers late, out of order, with refusals
// or never: nothing crashes, hangs or leaks, the host stops cleanly and the
// plug-in may then be unloaded. SKRIB_RANDOM_INPUTS sets how many inputs
// (./dev fuzz: 10,000), SKRIB_RANDOM_SEED another seed to try.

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
#include <thread>
#include <vector>

#include "core/users/api/user_api.h"
#include "platform/com/live_objects.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/core/node.h"
#include "platform/lw/core/window_node.h"
#include "platform/services/plugin_exports.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kDefaultSeed = 20261229;
constexpr int kDefaultInputs = 5000;
// Inputs that run inside windows opened by inputs (menus, message boxes) stop at this depth.
constexpr int kMaxDepth = 3;
// No input for this long is a hang.
using Clock = std::chrono::steady_clock;
constexpr auto kHang = std::chrono::seconds(90);
// Rounds at the end that find an input still inside a window nobody can answer.
constexpr int kMaxUnanswered = 200;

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

// A Qt dialog (the file dialog) waits in a loop of its own; a person cancels it here.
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

class RandomInput {
 public:
  /// `reopen` opens the main window again after an input closed it.
  RandomInput(support::TestWorld& world, int inputs, std::function<void()> reopen)
      : world_(world), reopen_(std::move(reopen)), left_(inputs) {}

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
    while (!finished_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    done = true;
    watchdog.join();
  }

  int given() const { return given_; }

 private:
  // The next step is queued before this one acts, so that inputs go on inside the
  // loop of a menu or a message box that this one opens.
  void Step() {
    last_step_ = Clock::now();
    if (left_ == 0) {
      // No more inputs: answer what waits, from the innermost loop outwards.
      const bool answered = RejectDialogs() || Dismiss();
      if (!answered && depth_ == 0) {
        finished_ = true;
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
    ++depth_;
    if (depth_ > kMaxDepth) {
      Dismiss();
    } else {
      Act();
    }
    --depth_;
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
  std::mt19937 random_{Seed()};
  std::atomic<Clock::time_point> last_step_{Clock::now()};
  std::atomic<int> left_;
  int given_ = 0;
  int depth_ = 0;
  int unanswered_ = 0;
  bool finished_ = false;
};

TEST(RandomInputTest, TheHostSurvivesRandomInputOverAFaultyServer) {
  ui::EnsureApp();
  {
    com::ScopedObjectTracking tracking;
    support::TestWorld world;
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    std::unique_ptr<zimo::MainWindow> panel;
    auto open = [&] {
      if (panel) panel->Close();
      panel = zimo::OpenMainPanel(world.host());
      ASSERT_TRUE(panel);
      support::ClickMicroblogTab(*panel);
      world.Advance(1000ms);
    };
    open();

    world.server().commands().SetFaults(Seed());
    RandomInput input(world, InputCount(), open);
    input.Run();
    EXPECT_EQ(input.given(), InputCount());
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
