// The host's tip beside the microblog tab while that tab is not first: its link
// puts the tab first, its close button closes it.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>

#include "core/api/main_panel_page.h"
#include "core/users/api/user_api.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/shell/api/drag_tab_edu_tips.h"
#include "zimo/windows/main_window.h"

namespace {

TEST(DragTabTipTest, TheLinkPutsTheTabFirstAndTheCloseButtonClosesTheTip) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  const std::u16string tab_name = u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib);
  auto strip = QueryAs<ILWFrame>(ui::Find(panel->window(), u"TabStrip").get());
  auto first_tab = [&] {
    ComPtr<ILWElement> first;
    strip->GetChildAt(0, first.Put());
    std::u16string name;
    if (first) first->GetName(&name);
    return name;
  };
  ASSERT_NE(first_tab(), tab_name) << "the buddies come first in a new panel";

  ComPtr<ILWWindow> tip = ui::TopWindow(ISkribDragTabEduTips::kIid);
  ASSERT_TRUE(tip) << "the host shows the tip while the tab is not first";
  ASSERT_TRUE(ui::IsShown(ui::Find(tip.get(), u"DragSta").get()));
  ui::Idle();
  // Beside the tab inside the strip of tabs: over neither the page (its title and tool bar) nor the header.
  RECT place{}, tab{}, strip_rect{};
  tip->GetWindowRect(&place);
  QueryAs<ILWFrame>(ui::Find(panel->window(), tab_name).get())->GetRect(&tab);
  strip->GetRect(&strip_rect);
  EXPECT_GE(place.left, tab.right);
  EXPECT_GE(place.top, strip_rect.top);
  EXPECT_LE(place.bottom, strip_rect.bottom);
  EXPECT_LE(place.right, strip_rect.right);
  // It goes along when the window moves, keeping its place beside the tab.
  RECT frame{};
  panel->window()->GetWindowRect(&frame);
  panel->window()->MoveWindow(RECT{frame.left + 120, frame.top + 80, frame.right + 120, frame.bottom + 80});
  ui::Idle();
  RECT moved{};
  tip->GetWindowRect(&moved);
  EXPECT_EQ(moved.left, place.left + 120);
  EXPECT_EQ(moved.top, place.top + 80);
  EXPECT_EQ(moved.Width(), place.Width());
  // It lies over the tab strip, of the same colour as its inside: its edge sets it apart on every side.
  const QImage shot(ui::Screenshot(tip.get(), "drag_tab_tip"));
  ASSERT_FALSE(shot.isNull());
  const QColor inside = shot.pixelColor(shot.width() / 2, shot.height() - 3);
  for (const QPoint edge : {QPoint(0, shot.height() / 2), QPoint(shot.width() - 1, shot.height() / 2),
                            QPoint(shot.width() / 2, 0), QPoint(shot.width() / 2, shot.height() - 1)}) {
    EXPECT_NE(shot.pixelColor(edge), inside) << "the edge at " << edge.x() << "," << edge.y();
  }

  ASSERT_TRUE(ui::Click(ui::Find(tip.get(), u"DragSta").get()));
  EXPECT_EQ(first_tab(), tab_name);
  BOOL closed = TRUE;
  tip->IsClosed(&closed);
  EXPECT_FALSE(closed) << "the tip stays after the link";
  // ... and goes with the tab to its new place: under it now, as beside it the tip would hide the buddies' tab.
  RECT first{}, buddies{}, followed{};
  QueryAs<ILWFrame>(ui::Find(panel->window(), tab_name).get())->GetRect(&first);
  QueryAs<ILWFrame>(ui::Find(panel->window(), u"TabBuddies").get())->GetRect(&buddies);
  tip->GetWindowRect(&followed);
  ASSERT_LT(first.right, tab.right + 120) << "the tab moved left";
  EXPECT_EQ(followed.left, first.left);
  EXPECT_GT(followed.top, first.bottom);
  EXPECT_TRUE(followed.left >= buddies.right || followed.right <= buddies.left || followed.top >= buddies.bottom);
  ASSERT_TRUE(ui::Click(ui::Find(tip.get(), u"DragSta").get()));
  EXPECT_EQ(first_tab(), tab_name) << "first already";
  ui::Screenshot(panel->window(), "drag_tab_tip_panel");

  ASSERT_TRUE(ui::Click(ui::Find(tip.get(), u"CloseBtn").get()));
  ui::Idle();
  tip->IsClosed(&closed);
  EXPECT_TRUE(closed);
  panel->Close();
  ui::Idle();

  // It teaches once a profile: the next start has the tab where the buddies come first again, and no tip.
  world.Restart();
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  EXPECT_FALSE(ui::TopWindow(ISkribDragTabEduTips::kIid)) << "shown on an earlier start";
  panel->Close();
  ui::Idle();
}

}  // namespace
