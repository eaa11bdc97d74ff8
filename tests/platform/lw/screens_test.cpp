// The screens a test sets: the metrics of the virtual screen, each screen's work area,
// and a menu kept on the screen it opens on.

#include <QKeyEvent>

#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/popup.h"
#include "platform/lw/api/screens.h"
#include "support/ui/driver.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;
using Util::LW::ScreenArea;

// The primary screen with a task bar along its bottom, and a second one to its left, set higher.
constexpr RECT kPrimary{0, 0, 1920, 1080};
constexpr RECT kPrimaryWork{0, 0, 1920, 1040};
constexpr RECT kLeft{-1280, -200, 0, 824};

std::vector<ScreenArea> TwoScreens() { return {{kPrimary, kPrimaryWork}, {kLeft, kLeft}}; }

TEST(Screens, TheVirtualScreenIsTheUnionOfAllScreensAndEachKeepsItsWorkArea) {
  Util::LW::ScopedScreens screens(TwoScreens());
  const struct {
    int metric;
    int value;
  } metrics[] = {
      {SM_CXSCREEN, 1920},
      {SM_CYSCREEN, 1080},
      {SM_XVIRTUALSCREEN, -1280},
      {SM_YVIRTUALSCREEN, -200},
      {SM_CXVIRTUALSCREEN, 3200},
      {SM_CYVIRTUALSCREEN, 1280},
      {2, 0},  // not one of ours
  };
  for (const auto& m : metrics) EXPECT_EQ(GetSystemMetrics(m.metric), m.value) << "metric " << m.metric;
  EXPECT_EQ(Util::LW::GetVirtualScreen(), (RECT{-1280, -200, 1920, 1080}));

  EXPECT_EQ(Util::LW::GetWorkArea(POINT{100, 1060}), kPrimaryWork);  // on the task bar
  EXPECT_EQ(Util::LW::GetWorkArea(POINT{-5, -100}), kLeft);
  EXPECT_EQ(Util::LW::GetWorkArea(POINT{-5, 900}), kPrimaryWork);  // below the left screen: on none
}

TEST_F(LwTest, WithoutASetLayoutTheWindowSystemsScreensAnswer) {
  Util::LW::SetScreens({});
  const std::vector<ScreenArea> screens = Util::LW::GetScreens();
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screens.front().bounds.Width());
  EXPECT_GE(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CXSCREEN));
}

// Where a menu opened at `at` lands.
RECT MenuRect(POINT at) {
  auto menu = Util::LW::Create<ILWMenu>();
  ComPtr<ILWMenuItem> item;
  menu->CreateItem(item.Put());
  item->SetText(u"Only");
  menu->AppendItem(item.get());
  RECT placed{};
  ui::Later([&] {
    auto open = ui::TopWindow(ILWMenu::kIid);
    ASSERT_TRUE(open);
    open->GetWindowRect(&placed);
    ui::Key(ui::FindByText(open.get(), u"Only").get(), Qt::Key_Escape);
  });
  menu->TrackPopup(nullptr, at.x, at.y, 0, nullptr);
  return placed;
}

TEST_F(LwTest, AMenuStaysOnTheScreenItOpensOnAndAboveItsTaskBar) {
  Util::LW::ScopedScreens screens(TwoScreens());
  const RECT left = MenuRect(POINT{-400, -150});
  EXPECT_EQ(left.left, -400);
  EXPECT_EQ(left.top, -150);
  const RECT low = MenuRect(POINT{300, 1030});
  EXPECT_EQ(low.left, 300);
  EXPECT_EQ(low.bottom, kPrimaryWork.bottom);
}

// A tip near the edge of a screen turns towards the screen, its pointer on the point all the same.
TEST_F(LwTest, ABubbleTipNearTheScreensEdgeOpensTowardsTheScreenInsideItsWorkArea) {
  Util::LW::ScopedScreens screens(TwoScreens());
  struct Case {
    POINT at;  // where the pointer's tip touches, on the screen
    const char16_t* anchor;
    bool opens_right, opens_up;
  } cases[] = {
      {{600, 500}, u"TOPLEFT", true, false},
      {{1900, 500}, u"TOPLEFT", false, false},
      {{1900, 1030}, u"TOPLEFT", false, true},
      {{-1270, 500}, u"TOPRIGHT", true, false},  // on the left screen
  };
  for (const Case& c : cases) {
    auto owner = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(owner->Create(nullptr, RECT{c.at.x - 10, c.at.y - 10, c.at.x + 10, c.at.y + 10}, kWindowNormal), S_OK);
    owner->ShowWindow(kShowNormal);
    ASSERT_EQ(BubbleTipMgr2::PopupBubbleTip(QueryAs<ILWFrame>(owner.get()).get(),
                                            u"The network is busy. Please try again later.", c.anchor, POINT{10, 10},
                                            u"", 5000),
              S_OK);
    auto bubble = ui::TopWindow(ILWPopupTip::kIid);
    ASSERT_TRUE(bubble);
    RECT r{};
    bubble->GetWindowRect(&r);
    const RECT work = Util::LW::GetWorkArea(c.at);
    EXPECT_GE(r.left, work.left) << c.at.x << "," << c.at.y;
    EXPECT_LE(r.right, work.right) << c.at.x << "," << c.at.y;
    EXPECT_LE(r.bottom, work.bottom) << c.at.x << "," << c.at.y;
    EXPECT_EQ(r.right > c.at.x + 40, c.opens_right) << c.at.x << "," << c.at.y;
    EXPECT_EQ(c.opens_up ? r.bottom : r.top, c.at.y) << "the pointer touches the point";
    BubbleTipMgr2::HideBubbleTip();
    owner->CloseWindow(FALSE);
  }
}

}  // namespace
