#pragma once
// What the benchmarks of the client's own windows share: a program that draws the skin
// offscreen, and the typing loop of a search box that waits for its timer.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <chrono>
#include <functional>
#include <span>

#include "bench/support/ratios.h"
#include "platform/lw/skin/skin_files.h"
#include "platform/lw/skin/theme.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace bench {

/// Two keystrokes an iteration: `key` types `text` into `edit` and Backspace takes it
/// away again, each followed by `wait` on the world's clock.
inline void TypeAndErase(benchmark::State& state, support::TestWorld& world, ILWElement* edit, int key,
                         const QString& text, std::chrono::milliseconds wait) {
  for (auto _ : state) {
    ui::Key(edit, key, Qt::NoModifier, text);
    world.Advance(wait);
    ui::Key(edit, Qt::Key_Backspace);
    world.Advance(wait);
  }
  state.counters["keystrokes"] = benchmark::Counter(2.0 * state.iterations(), benchmark::Counter::kIsRate);
}

/// The whole of main(): the application over the skin, the pairs, then `done` while the
/// application still stands (what the benchmarks kept between runs goes there). The window
/// is made once and kept, so the repetitions of both sides are mixed: a keystroke and the
/// plain scan it is held against meet the same load on the machine.
inline int RunSkinPairs(int argc, char** argv, std::span<const Pair> pairs, const std::function<void()>& done) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  lw::skin::SetRoot(QString::fromUtf8(ui::SkinRoot()));
  lw::skin::Theme::Reload();
  const int code = RunPairs(argc, argv, pairs, Order::kInterleaved);
  done();
  return code;
}

}  // namespace bench
