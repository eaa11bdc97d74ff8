#include "platform/lw/api/full_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace Util::WinScreenStatus {

namespace {

struct Other {
  bool on = false;
  int screen = 0;
};

Other& OtherProgram() {
  static Other other;
  return other;
}

void Give(int* out, int value) {
  if (out) *out = value;
}

}  // namespace

bool IsInFullScreen(int* kind, int* screen) {
  if (OtherProgram().on) {
    Give(kind, 0);
    Give(screen, OtherProgram().screen);
    return true;
  }
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return false;
  for (QWindow* window : app->topLevelWindows()) {
    if (!window->isVisible() || !(window->windowStates() & Qt::WindowFullScreen)) continue;
    Give(kind, 1);
    Give(screen, static_cast<int>(app->screens().indexOf(window->screen())));
    return true;
  }
  return false;
}

void SetOtherProgramFullScreen(bool on, int screen) { OtherProgram() = Other{on, screen}; }

}  // namespace Util::WinScreenStatus
