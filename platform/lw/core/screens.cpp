#include "platform/lw/api/screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace Util::LW {

namespace {

std::vector<ScreenArea>& SetLayout() {
  static std::vector<ScreenArea> layout;
  return layout;
}

RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

bool Holds(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void SetScreens(std::vector<ScreenArea> screens) { SetLayout() = std::move(screens); }

std::vector<ScreenArea> GetScreens() {
  if (!SetLayout().empty()) return SetLayout();
  std::vector<ScreenArea> out;
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return out;
  QScreen* primary = app->primaryScreen();
  if (primary) out.push_back({ToRect(primary->geometry()), ToRect(primary->availableGeometry())});
  for (QScreen* s : app->screens()) {
    if (s != primary) out.push_back({ToRect(s->geometry()), ToRect(s->availableGeometry())});
  }
  return out;
}

RECT GetVirtualScreen() {
  const std::vector<ScreenArea> screens = GetScreens();
  if (screens.empty()) return RECT{};
  RECT all = screens.front().bounds;
  for (const ScreenArea& s : screens) {
    all.left = std::min(all.left, s.bounds.left);
    all.top = std::min(all.top, s.bounds.top);
    all.right = std::max(all.right, s.bounds.right);
    all.bottom = std::max(all.bottom, s.bounds.bottom);
  }
  return all;
}

RECT GetWorkArea(POINT p) {
  const std::vector<ScreenArea> screens = GetScreens();
  if (screens.empty()) return RECT{};
  auto at = std::find_if(screens.begin(), screens.end(), [p](const ScreenArea& s) { return Holds(s.bounds, p); });
  return at == screens.end() ? screens.front().work : at->work;
}

RECT PlaceOver(const RECT& over, SIZE size) {
  const POINT middle{over.left + (over.right - over.left) / 2, over.top + (over.bottom - over.top) / 2};
  LONG x = middle.x - size.cx / 2, y = middle.y - size.cy / 2;
  // Past both edges of a work area too small for it, the window keeps its top left corner in view.
  if (const RECT work = GetWorkArea(middle); work.right > work.left) {
    x = std::max(work.left, std::min(x, work.right - size.cx));
    y = std::max(work.top, std::min(y, work.bottom - size.cy));
  }
  return RECT{x, y, x + size.cx, y + size.cy};
}

}  // namespace Util::LW

int GetSystemMetrics(int metric) {
  switch (metric) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      const std::vector<Util::LW::ScreenArea> screens = Util::LW::GetScreens();
      if (screens.empty()) return 0;
      const RECT& primary = screens.front().bounds;
      return metric == SM_CXSCREEN ? primary.Width() : primary.Height();
    }
    case SM_XVIRTUALSCREEN:
      return Util::LW::GetVirtualScreen().left;
    case SM_YVIRTUALSCREEN:
      return Util::LW::GetVirtualScreen().top;
    case SM_CXVIRTUALSCREEN:
      return Util::LW::GetVirtualScreen().Width();
    case SM_CYVIRTUALSCREEN:
      return Util::LW::GetVirtualScreen().Height();
    default:
      return 0;
  }
}
