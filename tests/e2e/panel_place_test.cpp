// Where the main panel opens: a host started again on its profile puts the panel back where the user last moved it,
// and a place that no screen shows any more gives way to the first one.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/child_program.h"
#include "support/shown_windows.h"
#include "support/test_world.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The host's first start fills its own server's store with the demo world; under the sanitizers that is slow.
constexpr auto kStartBound = 120s;
constexpr auto kStopBound = 30s;
constexpr auto kAskBound = 5s;
constexpr QPoint kFirstPlace{80, 60};
constexpr QPoint kMovedTo{612, 148};
constexpr QSize kSmallerScreen{480, 360};

class PanelPlaceTest : public ::testing::Test {
 protected:
  // Starts the host on the profile, waits for its panel and gives the panel's place on the screen.
  QPoint Start(support::XDisplay& x, support::ChildProgram& host, QString* panel) const {
    const bool started = host.Start(support::BuildBin() / "zimo",
                                    {QStringLiteral("--profile"), QString::fromStdString(profile_.string())},
                                    x.Environment(), folder_.path() / "host.out");
    EXPECT_TRUE(started);
    *panel = started ? x.WaitForWindow(host.pid(), QStringLiteral("Zimo"), kStartBound) : QString();
    EXPECT_FALSE(panel->isEmpty()) << "the host shows its panel\n" << host.Tail();
    return panel->isEmpty() ? QPoint(-1, -1) : x.Geometry(*panel).topLeft();
  }

  // Whether the host itself has the panel at `at`: the X server moves it at once, the host hears of it later.
  bool HostHasPanelAt(const support::ChildProgram& host, const QString& panel, QPoint at) const {
    return support::WaitUntil(
        [&] {
          const support::ShownWindows shown = support::ShownWindows::Ask(host.pid(), profile_, kAskBound);
          for (const support::ShownWindow& w : shown.windows()) {
            if (w.id == panel) return w.rect.topLeft() == at;
          }
          return false;
        },
        kStartBound);
  }

  support::TempFolder folder_;
  fs::path profile_ = folder_.path() / "profile";
};

TEST_F(PanelPlaceTest, AHostStartedAgainPutsThePanelWhereItWasMoved) {
  support::XDisplay x;
  ASSERT_TRUE(x.Start()) << x.error().toStdString();
  QString panel;
  {
    support::ChildProgram host;
    ASSERT_EQ(Start(x, host, &panel), kFirstPlace) << "a new profile's panel opens at the first place";
    ASSERT_TRUE(x.Move(panel, kMovedTo));
    ASSERT_EQ(x.Geometry(panel).topLeft(), kMovedTo);
    // A stop asked before the host heard of the move would keep the place the host still knew; a slow build hears
    // late.
    ASSERT_TRUE(HostHasPanelAt(host, panel, kMovedTo));
    EXPECT_TRUE(host.Stop(kStopBound)) << host.Tail();
  }
  {
    support::ChildProgram host;
    EXPECT_EQ(Start(x, host, &panel), kMovedTo) << "the panel comes back where it was";
    EXPECT_TRUE(host.Stop(kStopBound)) << host.Tail();
  }
  // On a screen too small to show that place, the panel opens at the first place again.
  support::XDisplay small;
  ASSERT_TRUE(small.Start(kSmallerScreen)) << small.error().toStdString();
  support::ChildProgram host;
  EXPECT_EQ(Start(small, host, &panel), kFirstPlace);
  EXPECT_TRUE(host.Stop(kStopBound)) << host.Tail();
}

}  // namespace
