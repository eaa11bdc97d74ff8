#pragma once
// The input window: a popup window that one types into. Unlike other popup
// windows it takes the focus when shown and stays when a click lands outside it
// (SetAutoHide(TRUE) makes it hide then). Its place comes from PopupAt or MoveWindow.
// It adds no operations of its own: it is made by its kind and answers ILWPopupWindow.

#include "platform/lw/api/popup.h"
#include "platform/lw/api/popup_window_impl.h"

namespace lw {

/// The kind of the input window, for Util::LW::Create<ILWPopupWindow>(kInputWindowKind).
inline constexpr CLSID kInputWindowKind = "DD90B395-C79B-47DA-AA2B-4FD8240DAEDC"_guid;

/// The base of UI objects over an input window.
template <class Own, class... Extra>
class CLWInputWindowImpl : public CLWPopupWindowImpl<Own, Extra...> {
 public:
  CLWInputWindowImpl() : CLWPopupWindowImpl<Own, Extra...>(kInputWindowKind) {}
};

}  // namespace lw
