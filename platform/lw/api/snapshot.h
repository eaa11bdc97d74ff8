#pragma once
// Pictures of what windows show, for screenshots, and what they hold, for drivers.

#include <string>
#include <string_view>
#include <vector>

#include "platform/lw/api/export.h"
#include "platform/lw/api/window.h"

/// One element that shows in a window: its name, its text (a static's, a button's, an edit's,
/// a menu entry's; empty for other kinds) and the part of it in view, in the window's coordinates.
/// A link of a rich text is one too, named by its label.
struct LWShownElement {
  std::u16string name, text;
  RECT rect{};
};
/// A shown window with its native id, its title, its place on the screen and, in the order of
/// its tree, the elements of it in view that have a name or a text.
struct LWShownWindow {
  UINT_PTR native = 0;
  std::u16string title;
  RECT rect{};
  std::vector<LWShownElement> elements;
};

namespace Util::LW {

/// Lets pending layout and painting run, then saves what the window shows as a
/// PNG file (folders are made). E_FAIL when the window shows nothing or the file
/// cannot be written.
LW_EXPORT HRESULT SaveWindowImage(ILWWindowBase* window, std::u16string_view path);

/// Every shown window of the program: what a driver needs to point at an element by its name
/// or its text.
LW_EXPORT std::vector<LWShownWindow> DescribeShownWindows();

/// Runs queued events until nothing is left to do or `max_ms` have passed.
LW_EXPORT void WaitUntilIdle(DWORD max_ms);

}  // namespace Util::LW
