#include "platform/lw/api/input_state.h"

#include <QApplication>
#include <QWidget>
#include <bitset>

#include "platform/lw/core/window_node.h"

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

bool IsWindowAtPoint(IUnknown* window, POINT screen) {
  auto* host = dynamic_cast<lw::HostWidget*>(QApplication::topLevelAt(QPoint(screen.x, screen.y)));
  return window && host && host->node() && host->node() == lw::Node::From(window);
}

bool GetWindowRectAt(POINT screen, RECT* out) {
  const QWidget* top = QApplication::topLevelAt(QPoint(screen.x, screen.y));
  if (!top || !out) return false;
  const QRect r = top->geometry();
  *out = RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
  return true;
}

}  // namespace Util::LW
