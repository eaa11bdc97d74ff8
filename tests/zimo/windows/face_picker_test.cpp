// The host's face grid: framed, and inside the screen of the window it serves whatever point it is given.

#include "zimo/windows/face_picker.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/rich_edit.h"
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

// Over an edit, the grid hears the window's keys first: the arrows move the marked face, Enter picks it and breaks
// no line, Escape closes the grid alone; hidden, it leaves the keys to the edit.
TEST(FacePickerTest, TheArrowsMoveTheMarkEnterPicksAndEscapeClosesTheGridAlone) {
  ui::EnsureApp();
  auto owner = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(owner->Create(nullptr, RECT{100, 100, 500, 400}, kWindowNormal), S_OK);
  auto edit = Util::LW::Create<ILWRichEdit>();
  edit->SetWindowPos(10, 10, 390, 200);
  owner->AddChild(QueryAs<ILWElement>(edit.get()).get());
  owner->ShowWindow(kShowNormal);
  edit->SetFocus();
  ComPtr<IFaceService> faces = zimo::MakeFaceService();
  ComPtr<IHostFacePicker> picker;
  ASSERT_EQ(zimo::CreateFacePicker(faces, IHostFacePicker::kIid, picker.PutVoid()), S_OK);
  auto chosen = com::Make<support::CCallbackLog>();
  auto text = [&] {
    std::u16string out;
    edit->GetText(&out);
    return out;
  };
  ASSERT_EQ(picker->ShowAt(POINT{150, 300}, edit.get(), chosen.get()), S_OK);
  ui::Idle();
  for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left}) ASSERT_TRUE(ui::Key(owner.get(), key));
  ui::Screenshot(ui::WindowWith(u"0").get(), "face_grid_marked");
  ASSERT_TRUE(ui::Key(owner.get(), Qt::Key_Return, {}, "\r"));
  ASSERT_EQ(chosen->calls.size(), 1u);
  ComPtr<IFaceInfo> face;
  INT index = -1;
  ASSERT_TRUE(SUCCEEDED(faces->GetFaceAt(8, face.Put())) && face && SUCCEEDED(face->GetIndex(&index)));
  EXPECT_EQ(chosen->calls[0].data->Value(FacePickerKey::kId), QString::number(index).toStdU16String())
      << "the face one row down and one column right of the first";
  BOOL visible = TRUE;
  picker->IsVisible(&visible);
  EXPECT_FALSE(visible);
  EXPECT_EQ(text(), u"") << "Enter broke no line in the edit";

  ASSERT_EQ(picker->ShowAt(POINT{150, 300}, edit.get(), chosen.get()), S_OK);
  ui::Idle();
  ASSERT_TRUE(ui::Key(owner.get(), Qt::Key_Escape));
  picker->IsVisible(&visible);
  EXPECT_FALSE(visible) << "Escape closes the grid";
  BOOL closed = TRUE;
  owner->IsClosed(&closed);
  EXPECT_FALSE(closed) << "and nothing else";
  ASSERT_TRUE(ui::Key(owner.get(), Qt::Key_Return, {}, "\r"));
  EXPECT_EQ(text(), u"\n") << "hidden, it leaves the keys to the edit";
  EXPECT_EQ(chosen->calls.size(), 1u);
  picker.Reset();
  owner->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
