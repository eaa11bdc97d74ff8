#pragma once
// The base of UI objects that are popup windows themselves: the window operations go
// to the inner popup window, PopupAt and SetAutoHide among them.

#include "platform/lw/api/popup.h"
#include "platform/lw/api/wrapper.h"

namespace lw {

template <class Own, class... Extra>
class CLWPopupWindowImpl : public CLWWindowImpl<Own, Extra...> {
 public:
  /// `kind` is the popup window's kind, or a kind derived from it.
  explicit CLWPopupWindowImpl(REFCLSID kind = ILWPopupWindow::kIid) : CLWWindowImpl<Own, Extra...>(kind) {}

  HRESULT PopupAt(LONG x, LONG y) override {
    auto w = QueryAs<ILWPopupWindow>(this->inner());
    return w ? w->PopupAt(x, y) : E_FAIL;
  }
  HRESULT SetAutoHide(BOOL on) override {
    auto w = QueryAs<ILWPopupWindow>(this->inner());
    return w ? w->SetAutoHide(on) : E_FAIL;
  }
};

}  // namespace lw
