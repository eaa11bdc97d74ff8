// Key state and the pointer follow real input, and tests can set them.

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/com/object.h"
#include "platform/lw/api/input_state.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;

class KeyEar final : public com::Object<ILWFrameListener> {
 public:
  HRESULT OnNotify(ILWElement*, LWEvent* e, BOOL*, LRESULT*) override {
    if (e->id == FrameEvent::kKeyDown && e->x == 'N') ctrl_was_down = Util::LW::GetKeyState(kVkControl) < 0;
    return S_OK;
  }
  bool ctrl_was_down = false;
};

/// Counts the pointer entering and leaving the window itself.
class HoverEar final : public com::Object<ILWFrameListener> {
 public:
  explicit HoverEar(ILWElement* window) : window_(window) {}
  HRESULT OnNotify(ILWElement* sender, LWEvent* e, BOOL*, LRESULT*) override {
    if (sender == window_ && e->id == FrameEvent::kMouseEnter) ++entered;
    if (sender == window_ && e->id == FrameEvent::kMouseLeave) ++left;
    return S_OK;
  }
  int entered = 0, left = 0;

 private:
  ILWElement* window_;
};

TEST_F(LwTest, KeyStateAndPointerFollowRealInput) {
  auto win = Window(nullptr, 200, 100);
  auto ear = com::Make<KeyEar>();
  QueryAs<ILWListenerHost>(win.get())->AddListener(ear.get());
  QWidget* w = Widget(win.get());
  QKeyEvent down(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
  QCoreApplication::sendEvent(w, &down);
  EXPECT_TRUE(ear->ctrl_was_down);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_N, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &up);
  EXPECT_EQ(Util::LW::GetKeyState(kVkControl), 0);
  EXPECT_EQ(Util::LW::GetKeyState('N'), 0);

  QPointF at(30, 40);
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  QPoint g = w->mapToGlobal(QPoint(30, 40));
  EXPECT_EQ(Util::LW::GetCursorPos(), (POINT{g.x(), g.y()}));
  Util::LW::SetCursorPos(POINT{5, 6});
  EXPECT_EQ(Util::LW::GetCursorPos(), (POINT{5, 6}));
  RECT area = Util::LW::GetWorkArea(POINT{5, 6});
  EXPECT_GT(area.Width(), 0);
  win->CloseWindow(FALSE);
}

// A tip that stays while the pointer is over its anchor asks where the pointer is: once it went
// on to another program's window, the answer is no longer the last place it had over ours.
TEST_F(LwTest, ThePointerLeavingForAnotherWindowIsNoLongerOverOurs) {
  auto win = Window(nullptr, 200, 100);
  QWidget* w = Widget(win.get());
  QPointF at(30, 40);
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  const QPoint inside = w->mapToGlobal(QPoint(30, 40));
  ASSERT_EQ(Util::LW::GetCursorPos(), (POINT{inside.x(), inside.y()}));
  const QPoint away = w->mapToGlobal(QPoint(400, 300));
  // The tests' platform moves the pointer as a window system does; one that cannot would hide the fault.
  QCursor::setPos(away);
  ASSERT_EQ(QCursor::pos(), away) << "the " << qPrintable(QGuiApplication::platformName())
                                  << " platform does not move the pointer";
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(w, &leave);
  EXPECT_EQ(Util::LW::GetCursorPos(), (POINT{away.x(), away.y()}));
  win->CloseWindow(FALSE);
}

// A tooltip over the window took the pointer and went: the pointer is over the window
// again without having moved, and what it rests on knows it.
TEST_F(LwTest, ThePointerComingBackWithoutAMoveIsOverTheWindowAgain) {
  auto win = Window(nullptr, 200, 100);
  auto ear = com::Make<HoverEar>(QueryAs<ILWElement>(win.get()).get());
  QueryAs<ILWListenerHost>(win.get())->AddListener(ear.get());
  QWidget* w = Widget(win.get());
  const QPointF at(30, 40);
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(w, &leave);
  ASSERT_EQ(ear->entered, 1);
  ASSERT_EQ(ear->left, 1);

  Util::LW::SetCursorPos(POINT{0, 0});
  QEnterEvent enter(at, at, w->mapToGlobal(at));
  QCoreApplication::sendEvent(w, &enter);
  EXPECT_EQ(ear->entered, 2);
  const QPoint inside = w->mapToGlobal(QPoint(30, 40));
  EXPECT_EQ(Util::LW::GetCursorPos(), (POINT{inside.x(), inside.y()}));

  // A window that shows under a resting pointer waits for the pointer's first move.
  auto fresh = Window(nullptr, 200, 100);
  auto fresh_ear = com::Make<HoverEar>(QueryAs<ILWElement>(fresh.get()).get());
  QueryAs<ILWListenerHost>(fresh.get())->AddListener(fresh_ear.get());
  QWidget* f = Widget(fresh.get());
  QEnterEvent shown_under(at, at, f->mapToGlobal(at));
  QCoreApplication::sendEvent(f, &shown_under);
  EXPECT_EQ(fresh_ear->entered, 0);
  fresh->CloseWindow(FALSE);
  win->CloseWindow(FALSE);
}

// A page hidden under a resting pointer, as when a click on one of its rows opens another page:
// what the pointer was on hears that it left, while it no longer shows, so it does not look
// hovered when its page comes back with the pointer elsewhere.
TEST_F(LwTest, WhatThePointerRestsOnHearsItLeaveWhenItsPageIsHidden) {
  struct LeaveEar final : public com::Object<ILWFrameListener> {
    explicit LeaveEar(ILWElement* row) : row_(row) {}
    HRESULT OnNotify(ILWElement* sender, LWEvent* e, BOOL*, LRESULT*) override {
      if (sender != row_ || e->id != FrameEvent::kMouseLeave) return S_OK;
      BOOL shown = TRUE;
      QueryAs<ILWFrame>(row_)->IsVisible(&shown);
      left_while_shown.push_back(shown != FALSE);
      return S_OK;
    }
    std::vector<bool> left_while_shown;
    ILWElement* row_;
  };
  auto page = Util::LW::Create<ILWFrame>();
  auto row = Util::LW::Create<ILWFrame>();
  row->SetAnchor(u"FILL");
  page->AddChild(row.get());
  auto win = Window(page.get(), 200, 100);
  auto ear = com::Make<LeaveEar>(QueryAs<ILWElement>(row.get()).get());
  QueryAs<ILWListenerHost>(row.get())->AddListener(ear.get());
  QWidget* w = Widget(win.get());
  const QPointF at(30, 40);
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  DWORD state = 0;
  QueryAs<ILWControl>(row.get())->GetState(&state);
  ASSERT_TRUE(state & 1) << "the row is under the pointer";

  page->SetHidden(TRUE);
  EXPECT_EQ(ear->left_while_shown, std::vector<bool>{false});
  page->SetHidden(FALSE);
  QueryAs<ILWControl>(row.get())->GetState(&state);
  EXPECT_FALSE(state & 1);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(w, &leave);
  EXPECT_EQ(ear->left_while_shown.size(), 1u) << "one leave for one time over it";
  win->CloseWindow(FALSE);
}

}  // namespace
