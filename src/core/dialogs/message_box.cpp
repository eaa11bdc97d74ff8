/*
 * Brings every form of the plug-in's message box down to one function, Show, which creates a box,
 * runs it modally and returns the button. The public forms differ only in what they hand to it: a
 * frame or a native window as owner, a place for the box itself, or the records going in and out.
 */
#include "core/dialogs/api/message_box.h"

#include "core/api/core.h"
#include "platform/corekit/mv_data.h"

namespace {

// A null text becomes an empty view, since a view must not be built from a null pointer. The view
// does not own the text, which has to live until the modal call returns.
std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// One show: the owner is a frame or a native window; records only in the extended forms.
struct Owner {
  ILWFrame* frame = nullptr;
  UINT_PTR hwnd = 0;
  // Chooses which of the two owners counts. A flag is needed because a window of 0 is a valid
  // value that means no owner.
  bool by_hwnd = false;
};

int Show(const Owner& owner, ISkribMessageBoxEx** box_out, LPCWSTR text, LPCWSTR caption, UINT flags, IMVData* init,
         IMVData** out) {
  ComPtr<ISkribMessageBoxEx> box;
  if (!CreateMsgBoxEx(box.Put())) return 0;
  // The copied pointer takes a reference of its own, which Detach passes to the caller, while
  // `box` keeps the object alive through the show. This has to come before the show, which blocks.
  if (box_out) *box_out = ComPtr<ISkribMessageBoxEx>(box).Detach();
  if (init) box->SetUserData(init);
  // The outcome of the show call is not looked at; if it fails without setting a button, this 0 is
  // returned.
  int result = 0;
  if (owner.by_hwnd) {
    box->ShowModalByHwnd(owner.hwnd, &result, out, kSkribMsgBoxStyle, View(text), View(caption), flags);
  } else {
    box->ShowModalByFrame(owner.frame, &result, out, kSkribMsgBoxStyle, View(text), View(caption), flags);
  }
  return result;
}

// The box-out forms: the caller may hold the box before it shows.
int ShowMsgBoxEx(ILWFrame* owner, ISkribMessageBoxEx** box, LPCWSTR text, LPCWSTR caption, UINT flags) {
  return Show({owner, 0, false}, box, text, caption, flags, nullptr, nullptr);
}

int ShowMsgBoxExByHwnd(UINT_PTR owner, ISkribMessageBoxEx** box, LPCWSTR text, LPCWSTR caption, UINT flags) {
  return Show({nullptr, owner, true}, box, text, caption, flags, nullptr, nullptr);
}

}  // namespace

BOOL CreateMsgBoxEx(ISkribMessageBoxEx** out) {
  if (!out) return FALSE;
  ComPtr<ISkribMessageBoxEx> box = Util::Core::CreateObject<ISkribMessageBoxEx>();
  if (!box) return FALSE;
  *out = box.Detach();
  return TRUE;
}

int ShowMsgBoxOwnedByFrame(ILWFrame* owner, LPCWSTR text, LPCWSTR caption, UINT flags) {
  // Stays 0 for a null owner or a frame whose window cannot be had, and the box is then shown
  // without an owner.
  UINT_PTR hwnd = 0;
  if (owner) {
    ComPtr<ILWWindow> window;
    if (SUCCEEDED(owner->GetOwnerWindow(window.Put())) && window) window->GetHWND(&hwnd);
  }
  return Show({nullptr, hwnd, true}, nullptr, text, caption, flags, nullptr, nullptr);
}

namespace Util::Skrib {

int MessageBoxW(ILWFrame* owner, CMVStringW text, CMVStringW caption, int flags) {
  // The pointers stay valid for the whole show because both strings are parameters held by value.
  return MessageBoxExW(owner, text.c_str(), caption.c_str(), static_cast<UINT>(flags), nullptr, nullptr);
}

int MessageBoxExW(ILWFrame* owner, LPCWSTR text, LPCWSTR caption, UINT flags, IMVData* init, IMVData** out) {
  return Show({owner, 0, false}, nullptr, text, caption, flags, init, out);
}

int MessageBoxExByHwnd(UINT_PTR owner, LPCWSTR text, LPCWSTR caption, UINT flags, IMVData* init, IMVData** out) {
  return Show({nullptr, owner, true}, nullptr, text, caption, flags, init, out);
}

int MessageBoxW(ILWFrame* owner, ISkribMessageBoxEx** box, LPCWSTR text, LPCWSTR caption, UINT flags) {
  return ShowMsgBoxEx(owner, box, text, caption, flags);
}

int MessageBoxByHwnd(UINT_PTR owner, ISkribMessageBoxEx** box, LPCWSTR text, LPCWSTR caption, UINT flags) {
  return ShowMsgBoxExByHwnd(owner, box, text, caption, flags);
}

}  // namespace Util::Skrib
