#pragma once
// Forwarding, written once: Forward<I> implements every framework operation of I's
// levels by passing it unchanged to a target object of the level (E_FAIL without
// one). Wrappers and the framework's own kinds both build on it.

#include <type_traits>

#include "platform/lw/api/window.h"

struct IMVData;

namespace lw {

#define LW_FWD(call) return fwd_ ? fwd_->call : E_FAIL

template <class I, class T>
class ForwardElement : public I {
 public:
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override { LW_FWD(OnCreate(parent, init)); }
  HRESULT Close() override { LW_FWD(Close()); }
  HRESULT Destroy() override { LW_FWD(Destroy()); }
  HRESULT CancelCreate() override { LW_FWD(CancelCreate()); }
  HRESULT SetOuter(IUnknown* outer) override { LW_FWD(SetOuter(outer)); }
  HRESULT GetOuter(IUnknown** out) override { LW_FWD(GetOuter(out)); }
  HRESULT GetFrame(ILWFrame** out) override { LW_FWD(GetFrame(out)); }
  HRESULT SetMetadata(ILWMetadata* metadata) override { LW_FWD(SetMetadata(metadata)); }
  HRESULT BeginUpdate() override { LW_FWD(BeginUpdate()); }
  HRESULT EndUpdate() override { LW_FWD(EndUpdate()); }
  HRESULT IsInUpdate(BOOL* out) override { LW_FWD(IsInUpdate(out)); }
  HRESULT FindChild(std::u16string_view name, ILWElement** out) override { LW_FWD(FindChild(name, out)); }
  HRESULT AddDestroyListener(ILWDestroyListener* l) override { LW_FWD(AddDestroyListener(l)); }
  HRESULT RemoveDestroyListener(ILWDestroyListener* l) override { LW_FWD(RemoveDestroyListener(l)); }
  HRESULT SetName(std::u16string_view name) override { LW_FWD(SetName(name)); }
  HRESULT GetName(std::u16string* out) override { LW_FWD(GetName(out)); }
  HRESULT SetClass(std::u16string_view style) override { LW_FWD(SetClass(style)); }
  HRESULT GetClass(std::u16string* out) override { LW_FWD(GetClass(out)); }
  HRESULT SetAttribute(std::u16string_view name, std::u16string_view value) override {
    LW_FWD(SetAttribute(name, value));
  }
  HRESULT SetUserData(IMVData* data) override { LW_FWD(SetUserData(data)); }
  HRESULT GetUserData(IMVData** out) override { LW_FWD(GetUserData(out)); }

 protected:
  /// The object every operation goes to; not counted here.
  T* fwd_ = nullptr;
};

template <class I, class T>
class ForwardFrame : public ForwardElement<I, T> {
 protected:
  using ForwardElement<I, T>::fwd_;

 public:
  HRESULT CloseFrame(LRESULT* result) override { LW_FWD(CloseFrame(result)); }
  HRESULT Show(int command) override { LW_FWD(Show(command)); }
  HRESULT Invalidate(BOOL erase) override { LW_FWD(Invalidate(erase)); }
  HRESULT GetRootFrame(ILWFrame** out) override { LW_FWD(GetRootFrame(out)); }
  HRESULT GetChildAt(DWORD index, ILWElement** out) override { LW_FWD(GetChildAt(index, out)); }
  HRESULT GetChildCount(DWORD* out) override { LW_FWD(GetChildCount(out)); }
  HRESULT GetParent(ILWFrame** out) override { LW_FWD(GetParent(out)); }
  HRESULT GetClientRect(RECT* out) override { LW_FWD(GetClientRect(out)); }
  HRESULT UpdateParentLayout() override { LW_FWD(UpdateParentLayout()); }
  HRESULT UpdateLayout() override { LW_FWD(UpdateLayout()); }
  HRESULT GetHidden(BOOL* out) override { LW_FWD(GetHidden(out)); }
  HRESULT SetHidden(BOOL hide) override { LW_FWD(SetHidden(hide)); }
  HRESULT IsVisible(BOOL* out) override { LW_FWD(IsVisible(out)); }
  HRESULT Enable(BOOL enable) override { LW_FWD(Enable(enable)); }
  HRESULT IsEnabled(BOOL* out) override { LW_FWD(IsEnabled(out)); }
  HRESULT SetAutoWidth(BOOL on) override { LW_FWD(SetAutoWidth(on)); }
  HRESULT SetAutoHeight(BOOL on) override { LW_FWD(SetAutoHeight(on)); }
  HRESULT SetToolTip(std::u16string_view text) override { LW_FWD(SetToolTip(text)); }
  HRESULT GetToolTip(std::u16string* out) override { LW_FWD(GetToolTip(out)); }
  HRESULT SetUserString(std::u16string_view text) override { LW_FWD(SetUserString(text)); }
  HRESULT GetUserString(std::u16string* out) override { LW_FWD(GetUserString(out)); }
  HRESULT GetWindowPos(RECT* out) override { LW_FWD(GetWindowPos(out)); }
  HRESULT SetWindowPos(LONG l, LONG t, LONG r, LONG b) override { LW_FWD(SetWindowPos(l, t, r, b)); }
  HRESULT GetSize(SIZE* out) override { LW_FWD(GetSize(out)); }
  HRESULT SetSize(LONG cx, LONG cy) override { LW_FWD(SetSize(cx, cy)); }
  HRESULT GetMargin(RECT* out) override { LW_FWD(GetMargin(out)); }
  HRESULT SetMargin(const RECT& margin) override { LW_FWD(SetMargin(margin)); }
  HRESULT SetAnchor(std::u16string_view anchor) override { LW_FWD(SetAnchor(anchor)); }
  HRESULT GetAnchor(std::u16string* out) override { LW_FWD(GetAnchor(out)); }
  HRESULT GetRect(RECT* out) override { LW_FWD(GetRect(out)); }
  HRESULT SetOrderValue(int value) override { LW_FWD(SetOrderValue(value)); }
  HRESULT GetOrderValue(int* out) override { LW_FWD(GetOrderValue(out)); }
  HRESULT SetCursor(std::u16string_view cursor) override { LW_FWD(SetCursor(cursor)); }
  HRESULT MoveTo(LONG left, LONG top) override { LW_FWD(MoveTo(left, top)); }
  HRESULT GetOwnerWindow(ILWWindow** out) override { LW_FWD(GetOwnerWindow(out)); }
  HRESULT SetBackgroundImage(std::u16string_view image) override { LW_FWD(SetBackgroundImage(image)); }
  HRESULT GetBackgroundImage(std::u16string* out) override { LW_FWD(GetBackgroundImage(out)); }
  HRESULT SetBackgroundColor(COLORREF argb) override { LW_FWD(SetBackgroundColor(argb)); }
  HRESULT SetBackground(ILWElement* look) override { LW_FWD(SetBackground(look)); }
  HRESULT SetFrameText(std::u16string_view text) override { LW_FWD(SetFrameText(text)); }
  HRESULT GetFrameText(std::u16string* out) override { LW_FWD(GetFrameText(out)); }
  HRESULT SetAlpha(BYTE alpha) override { LW_FWD(SetAlpha(alpha)); }
  HRESULT GetAlpha(BYTE* out) override { LW_FWD(GetAlpha(out)); }
  HRESULT AddChild(ILWElement* child) override { LW_FWD(AddChild(child)); }
  HRESULT InsertChild(ILWElement* child, DWORD index) override { LW_FWD(InsertChild(child, index)); }
  HRESULT RemoveChild(ILWElement* child) override { LW_FWD(RemoveChild(child)); }
  HRESULT HitTest(POINT point, ILWElement** out) override { LW_FWD(HitTest(point, out)); }
};

template <class I, class T>
class ForwardControl : public ForwardFrame<I, T> {
 protected:
  using ForwardElement<I, T>::fwd_;

 public:
  HRESULT GetState(DWORD* out) override { LW_FWD(GetState(out)); }
  HRESULT SetState(DWORD state) override { LW_FWD(SetState(state)); }
  HRESULT SetTabStop(BOOL on) override { LW_FWD(SetTabStop(on)); }
  HRESULT KillFocus() override { LW_FWD(KillFocus()); }
  HRESULT SetFocus() override { LW_FWD(SetFocus()); }
  HRESULT HasFocus(BOOL* out) override { LW_FWD(HasFocus(out)); }
};

template <class I, class T>
class ForwardWindowBase : public ForwardControl<I, T> {
 protected:
  using ForwardElement<I, T>::fwd_;

 public:
  HRESULT ShowWindow(int command) override { LW_FWD(ShowWindow(command)); }
  HRESULT CloseWindow(BOOL exit_program) override { LW_FWD(CloseWindow(exit_program)); }
  HRESULT GetHWND(UINT_PTR* out) override { LW_FWD(GetHWND(out)); }
  HRESULT SetTitle(std::u16string_view title) override { LW_FWD(SetTitle(title)); }
  HRESULT GetTitle(std::u16string* out) override { LW_FWD(GetTitle(out)); }
  HRESULT CenterWindow(ILWWindowBase* over) override { LW_FWD(CenterWindow(over)); }
  HRESULT MoveWindow(const RECT& screen) override { LW_FWD(MoveWindow(screen)); }
  HRESULT GetWindowRect(RECT* out) override { LW_FWD(GetWindowRect(out)); }
  HRESULT SetTopMost(BOOL on) override { LW_FWD(SetTopMost(on)); }
  HRESULT BringToFront() override { LW_FWD(BringToFront()); }
  HRESULT IsWindowVisible(BOOL* out) override { LW_FWD(IsWindowVisible(out)); }
  HRESULT IsActive(BOOL* out) override { LW_FWD(IsActive(out)); }
  HRESULT GetFocusElement(ILWElement** out) override { LW_FWD(GetFocusElement(out)); }
  HRESULT SetOwnerWindow(ILWWindowBase* owner) override { LW_FWD(SetOwnerWindow(owner)); }
};

template <class I, class T>
class ForwardWindow : public ForwardWindowBase<I, T> {
 protected:
  using ForwardElement<I, T>::fwd_;

 public:
  HRESULT Create(ILWWindowBase* owner, const RECT& screen, DWORD style) override {
    LW_FWD(Create(owner, screen, style));
  }
  HRESULT GetStyle(DWORD* out) override { LW_FWD(GetStyle(out)); }
  HRESULT IsClosed(BOOL* out) override { LW_FWD(IsClosed(out)); }
};

#undef LW_FWD

/// The framework level an interface belongs to: the highest of its bases.
template <class I>
using LevelOf = std::conditional_t<
    std::is_base_of_v<ILWWindow, I>, ILWWindow,
    std::conditional_t<std::is_base_of_v<ILWWindowBase, I>, ILWWindowBase,
                       std::conditional_t<std::is_base_of_v<ILWControl, I>, ILWControl,
                                          std::conditional_t<std::is_base_of_v<ILWFrame, I>, ILWFrame, ILWElement>>>>;

/// Forward<I>: I with every framework operation of its levels forwarded to `fwd_`.
template <class I, class L = LevelOf<I>>
struct ForwardSelect;
template <class I>
struct ForwardSelect<I, ILWWindow> {
  using type = ForwardWindow<I, ILWWindow>;
};
template <class I>
struct ForwardSelect<I, ILWWindowBase> {
  using type = ForwardWindowBase<I, ILWWindowBase>;
};
template <class I>
struct ForwardSelect<I, ILWControl> {
  using type = ForwardControl<I, ILWControl>;
};
template <class I>
struct ForwardSelect<I, ILWFrame> {
  using type = ForwardFrame<I, ILWFrame>;
};
template <class I>
struct ForwardSelect<I, ILWElement> {
  using type = ForwardElement<I, ILWElement>;
};
template <class I>
using Forward = typename ForwardSelect<I>::type;

}  // namespace lw
