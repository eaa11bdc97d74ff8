#include "platform/lw/api/input_state.h"

#include <QGuiApplication>
#include <QScreen>
#include <bitset>

namespace Util::LW {

namespace {

constexpr int kKeys = 256;
std::bitset<kKeys>& Down() {
  static std::bitset<kKeys> down;
  return down;
}
POINT& Cursor() {
  static POINT cursor;
  return cursor;
}

}  // namespace

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk >= kKeys) return 0;
  return Down().test(static_cast<size_t>(vk)) ? static_cast<SHORT>(-128) : SHORT{0};
}

void SetKeyState(int vk, bool down) {
  if (vk >= 0 && vk < kKeys) Down().set(static_cast<size_t>(vk), down);
}

POINT GetCursorPos() { return Cursor(); }
void SetCursorPos(POINT screen) { Cursor() = screen; }

RECT GetWorkArea(POINT p) {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return RECT{};
  QScreen* s = app->screenAt(QPoint(p.x, p.y));
  if (!s) s = app->primaryScreen();
  if (!s) return RECT{};
  QRect r = s->availableGeometry();
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace Util::LW
