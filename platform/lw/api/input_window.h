#pragma once
// The input window: a popup window that one types into. Unlike other popup
// windows it takes the focus when shown and stays when a click lands outside it
// (SetAutoHide(TRUE) makes it hide then). Its place comes from PopupAt or MoveWindow.

#include "platform/lw/api/popup.h"
#include "platform/lw/api/popup_window_impl.h"

struct ILWInputWindow : ILWPopupWindow {
  using Parent = ILWPopupWindow;
  static constexpr GUID kIid = "F3B097BF-4984-4AA2-ACB4-7F50A17AA8B0"_guid;

 protected:
  ~ILWInputWindow() = default;
};

namespace lw {

/// The base of UI objects over an input window.
template <class Own, class... Extra>
class CLWInputWindowImpl : public CLWPopupWindowImpl<Own, Extra...> {
 public:
  CLWInputWindowImpl() : CLWPopupWindowImpl<Own, Extra...>(ILWInputWindow::kIid) {}
};

}  // namespace lw
