// The host's face grid: framed, and inside the screen of the window it serves whatever point it is given.

#include "zimo/windows/face_picker.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/screens.h"
#include "platform/services/face_picker.h"
#include "support/callback_log.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/services/face_service.h"

namespace {

TEST(FacePickerTest, TheGridIsFramedAndOpensInsideTheScreenOfItsWindow) {
  ui::EnsureApp();
  // Two screens side by side; the window is on the second, its task bar at the bottom.
  Util::LW::ScopedScreens screens(
      {{RECT{0, 0, 1000, 800}, RECT{0, 0, 1000, 800}}, {RECT{1000, 0, 1800, 600}, RECT{1000, 0, 1800, 560}}});
  auto owner = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(owner->Create(nullptr, RECT{1100, 100, 1500, 500}, kWindowNormal), S_OK);
  owner->ShowWindow(kShowNormal);
  ComPtr<IHostFacePicker> picker;
  ASSERT_EQ(zimo::CreateFacePicker(zimo::MakeFaceService(), IHostFacePicker::kIid, picker.PutVoid()), S_OK);
  auto chosen = com::Make<support::CCallbackLog>();
  SIZE size{};
  picker->GetSize(&size);
  struct Case {
    POINT at;
    RECT expected;  // where the grid's corner may be
  } cases[] = {
      {{1700, 540}, {1000, 0, 1800 - size.cx, 560 - size.cy}},  // past the right edge and the task bar
      {{900, 200}, {1000, 0, 1800 - size.cx, 560 - size.cy}},   // on the first screen, left of the window's
  };
  for (const Case& c : cases) {
    ASSERT_EQ(picker->ShowAt(c.at, owner.get(), chosen.get()), S_OK);
    ui::Idle();
    BOOL visible = FALSE;
    picker->IsVisible(&visible);
    ASSERT_TRUE(visible);
    ComPtr<ILWWindow> grid = ui::WindowWith(u"0");
    ASSERT_TRUE(grid);
    RECT r{};
    grid->GetWindowRect(&r);
    EXPECT_GE(r.left, c.expected.left);
    EXPECT_LE(r.left, c.expected.right);
    EXPECT_GE(r.top, c.expected.top);
    EXPECT_LE(r.top, c.expected.bottom);
    EXPECT_EQ(r.right - r.left, size.cx);
    const QImage shot(ui::Screenshot(grid.get(), "face_grid"));
    ASSERT_FALSE(shot.isNull());
    const QColor inside = shot.pixelColor(shot.width() / 2, shot.height() - 3);
    for (const QPoint edge : {QPoint(0, shot.height() / 2), QPoint(shot.width() - 1, shot.height() / 2),
                              QPoint(shot.width() / 2, 0), QPoint(shot.width() / 2, shot.height() - 1)}) {
      EXPECT_NE(shot.pixelColor(edge), inside) << "the edge at " << edge.x() << "," << edge.y();
    }
    picker->Hide();
  }
  picker.Reset();
  owner->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
