// The tip that teaches the banner title's refresh: it grows out of the title a
// few seconds after the tab shows, at most three times in all, and shrinks away
// when the title is clicked or after a few seconds; it goes for good when the main
// window hides at its edge.

#include <gtest/gtest.h>

#include "core/api/events.h"
#include "core/api/settings.h"
#include "platform/lw/api/animation.h"
#include "platform/lw/api/popup.h"
#include "platform/services/app_bar.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/shell/api/manual_update_tips.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// The world is declared before the panel, so it is destroyed after it. TearDown still closes the
// panel first, while the world is whole.
class ManualUpdateTipTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  void TearDown() override { ClosePanel(); }

  void OpenTab() {
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
  }
  // Does nothing to a missing panel, so TearDown may run after a test that never opened the tab,
  // and a test may call it halfway before it restarts the world.
  void ClosePanel() {
    if (panel) panel->Close();
    panel.reset();
    ui::Idle();
  }
  // A tip window that exists but is hidden counts as no tip, so the tests can tell the end of the
  // shrinking by a null result.
  ComPtr<ILWWindow> Tip() {
    ComPtr<ILWWindow> tip = ui::TopWindow(ILWPopupTip::kIid);
    BOOL visible = FALSE;
    if (tip) tip->IsWindowVisible(&visible);
    return visible ? tip : nullptr;
  }
  RECT TitleRect() {
    RECT r{};
    QueryAs<ILWFrame>(ui::Find(panel->window(), u"SKTitleSta").get())->GetRect(&r);
    return r;
  }
  DWORD Seen() { return SKCommon::API::GetSettingDWord(u"dwManualUpdateExperience", 0); }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
};

TEST_F(ManualUpdateTipTest, TheTipGrowsOutOfTheTitleAndShrinksAwayWhenTheTitleIsClicked) {
  OpenTab();
  EXPECT_FALSE(Tip());
  world.Advance(5000ms);
  ui::Idle();
  ComPtr<ILWWindow> tip = Tip();
  ASSERT_TRUE(tip) << "shown five seconds after the tab";
  // The stored count of showings went from its default of 0 to 1.
  EXPECT_EQ(Seen(), 1u);
  EXPECT_TRUE(SKCommon::API::GetTempBool(u"bManualUpdateTipsVisible", FALSE));
  world.Advance(1000ms);  // the growing is over
  ui::Idle();
  const RECT title = TitleRect();
  // The tip is 88 wide and 36 high, placed from the title's centre. A title from 100 to 200 has
  // its centre at 150, so the tip spans 106 to 194.
  const LONG x = (title.left + title.right) / 2, y = (title.top + title.bottom) / 2;
  RECT shown{};
  tip->GetWindowRect(&shown);
  EXPECT_EQ(shown.left, x - 44);
  EXPECT_EQ(shown.right, x + 44);
  EXPECT_EQ(shown.top, y - 36);
  EXPECT_EQ(shown.bottom, y) << "its bottom edge on the title's centre, clear of the page under the banner";
  ui::Screenshot(panel->window(), "manual_update_tip_panel");
  ui::Screenshot(tip.get(), "manual_update_tip");

  // Once a run: the banner's next round does not show it again.
  world.Advance(5500ms);
  ui::Idle();
  // The tip has been up for 6.5 seconds here, short of the eight after which it goes by itself, so
  // the click below still has a tip to take away.
  EXPECT_EQ(Seen(), 1u);

  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKTitleSta").get()));
  // The default handed in is the opposite of the expected value, so a flag that was never written
  // fails the check. The flag drops with the click, before the shrinking has had time to run.
  EXPECT_FALSE(SKCommon::API::GetTempBool(u"bManualUpdateTipsVisible", TRUE));
  world.Advance(1000ms);
  ui::Idle();
  EXPECT_FALSE(Tip()) << "hidden when the shrinking ends";

  // The tab counts as unseen while the main window hides at its edge.
  EXPECT_TRUE(SKCommon::API::GetTempBool(u"bZimoMainFrameVisible", FALSE));
  Fire(&IAppBarStateEvt::OnAppBarStateChange, kAppBarHidden);
  EXPECT_FALSE(SKCommon::API::GetTempBool(u"bZimoMainFrameVisible", TRUE));
  // A state other than hidden brings the flag back.
  Fire(&IAppBarStateEvt::OnAppBarStateChange, 0);
  EXPECT_TRUE(SKCommon::API::GetTempBool(u"bZimoMainFrameVisible", FALSE));
}

TEST_F(ManualUpdateTipTest, TheTipShrinksAwayByItselfWhenNothingElseTakesItAway) {
  OpenTab();
  world.Advance(5000ms);
  ui::Idle();
  ASSERT_TRUE(Tip());
  // Seven seconds fall just inside the tip's eight; the two that follow go past them and leave a
  // second for the shrinking.
  world.Advance(7000ms);
  ui::Idle();
  EXPECT_TRUE(Tip()) << "there long enough to be read";
  world.Advance(2000ms);
  ui::Idle();
  EXPECT_FALSE(Tip()) << "gone eight seconds after it grew, without a click on the title";
  EXPECT_FALSE(SKCommon::API::GetTempBool(u"bManualUpdateTipsVisible", TRUE)) << "the flag follows what shows";
  // A further minute would bring a second showing if the run allowed one; the count staying at 1
  // rules out a brief one as well.
  world.Advance(60000ms);
  ui::Idle();
  EXPECT_FALSE(Tip());
  EXPECT_EQ(Seen(), 1u);
}

TEST_F(ManualUpdateTipTest, ThreeShowingsInAllAndNoneOverAPageWithoutTitleRefresh) {
  // Starting from 2 makes the next showing the third and last, so the count ends at 3.
  SKCommon::API::SetSettingDWord(u"dwManualUpdateExperience", 2);
  OpenTab();
  world.Advance(5000ms);
  ui::Idle();
  ASSERT_TRUE(Tip());
  EXPECT_EQ(Seen(), 3u);
  ClosePanel();

  // One run shows the tip once at most, so only a new run can prove that the limit of three holds
  // it back. The count has to outlive the restart for that.
  world.Restart();
  OpenTab();
  world.Advance(10000ms);
  ui::Idle();
  EXPECT_FALSE(Tip()) << "seen three times";
  EXPECT_EQ(Seen(), 3u);
}

TEST_F(ManualUpdateTipTest, AnAnimatedTipGoesWhenTheMainWindowHidesAtItsEdge) {
  auto tip = world.Create<ISkribManualUpdateTips>(CLSID_ManualUpdateTips);
  ASSERT_TRUE(tip);
  ASSERT_EQ(tip->OnCreate(nullptr, nullptr), S_OK);
  // The sliver reaches 44 to the left of the point but 4 to the right, and 1 above and below. The
  // left edge stays at 256 while the right one grows from 304 to 344 and the top rises from 199 to
  // 164.
  ASSERT_EQ(tip->ShowAt(300, 200), S_OK);
  RECT r{};
  tip->GetWindowRect(&r);
  EXPECT_EQ(r.left, 256);
  EXPECT_EQ(r.top, 199);
  EXPECT_EQ(r.right, 304);
  EXPECT_EQ(r.bottom, 201) << "starts as a sliver at the point";
  world.Advance(1000ms);
  tip->GetWindowRect(&r);
  EXPECT_EQ(r.left, 256);
  EXPECT_EQ(r.top, 164);
  EXPECT_EQ(r.right, 344);
  EXPECT_EQ(r.bottom, 200);
  BOOL visible = FALSE;
  tip->IsWindowVisible(&visible);
  EXPECT_TRUE(visible) << "the end of a showing hides nothing";

  Fire(&IAppBarStateEvt::OnAppBarStateChange, 2);
  tip->IsWindowVisible(&visible);
  EXPECT_TRUE(visible) << "other states change nothing";
  // Set by hand so that the check below proves that hiding clears it.
  SKCommon::API::SetTempBool(u"bManualUpdateTipsVisible", TRUE);
  Fire(&IAppBarStateEvt::OnAppBarStateChange, kAppBarHidden);
  tip->IsWindowVisible(&visible);
  // No time passes between the event and this check: the tip goes at once here, without the
  // shrinking that a click starts.
  EXPECT_FALSE(visible);
  EXPECT_FALSE(SKCommon::API::GetTempBool(u"bManualUpdateTipsVisible", TRUE));
  // No panel owns this tip, so the test closes it itself.
  tip->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
