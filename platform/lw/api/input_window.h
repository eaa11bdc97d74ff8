#pragma once
// The input window: a popup window that one types into. Unlike other popup
// windows it takes the focus when shown and stays when a click lands outside it
// (SetAutoHide(TRUE) makes it hide then). Its place comes from PopupAt or MoveWindow.

#include "platform/lw/api/popup.h"
#include "platform/lw/api/wrapper.h"

struct ILWInputWindow : ILWPopupWindow {
  using Parent = ILWPopupWindow;
  static constexpr GUID kIid = "F3B097BF-4984-4AA2-ACB4-7F50A17AA8B0"_guid;

 protected:
  ~ILWInputWindow() = default;
};

namespace lw {

/// The base of UI objects over an input window: the popup operations go to the inner one.
template <class Own, class... Extra>
class CLWInputWindowImpl : public CLWWindowImpl<Own, Extra...> {
 public:
  CLWInputWindowImpl() : CLWWindowImpl<Own, Extra...>(ILWInputWindow::kIid) {}

  HRESULT PopupAt(LONG x, LONG y) override {
    auto w = QueryAs<ILWInputWindow>(this->inner());
    return w ? w->PopupAt(x, y) : E_FAIL;
  }
  HRESULT SetAutoHide(BOOL on) override {
    auto w = QueryAs<ILWInputWindow>(this->inner());
    return w ? w->SetAutoHide(on) : E_FAIL;
  }
};

}  // namespace lw
