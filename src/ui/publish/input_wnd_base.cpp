#include "ui/publish/input_wnd_base.h"

#include "platform/lw/api/input_state.h"
#include "ui/base/api/layout_loading.h"

namespace publish {

namespace {
constexpr char16_t kLayoutFile[] = u"Skrib\\SkribInput.xml|";
}  // namespace

HRESULT CSkribInputWndBase::GetIndex(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = index_;
  return S_OK;
}

HRESULT CSkribInputWndBase::GetScreenRect(RECT* out) {
  if (!out) return E_INVALIDARG;
  return GetWindowRect(out);
}

HRESULT CSkribInputWndBase::GetControlByName(std::u16string_view name, ILWElement** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  return FindChild(name, out);
}

HRESULT CSkribInputWndBase::CreateBase(std::u16string_view layout, IMVData* record) {
  if (!record) return E_INVALIDARG;
  index_ = record->Value(InputWndKey::kIndex);
  if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayoutFile + std::u16string(layout), nullptr))) return E_FAIL;
  if (!lw::FindChildAs(SelfFrame(), u"InputMsgEdit", &edit_)) return E_FAIL;
  lw::FindChildAs(SelfFrame(), u"SendBtn", &send_);
  lw::FindChildAs(SelfFrame(), u"closebutton", &close_);
  if (FAILED(Create(nullptr, RECT{}, kWindowNormal))) return E_FAIL;
  if (send_) events_.Connect(send_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnSendClick);
  if (close_) events_.Connect(close_.get(), ControlEvent::kClick, &CSkribInputWndBase::OnCloseClick);
  keys_.Attach(edit_.get());
  keys_.Connect(edit_.get(), FrameEvent::kKeyDown, &CSkribInputWndBase::OnKeyDown);
  Place(record);
  ShowWindow(kShowNormal);
  edit_->SetFocus();
  return S_OK;
}

void CSkribInputWndBase::Place(IMVData* record) {
  const int left = record->Value(InputWndKey::kLeft, -1), top = record->Value(InputWndKey::kTop, -1);
  if (left == -1 && top == -1) {
    CenterWindow(nullptr);
    return;
  }
  RECT now{};
  GetWindowRect(&now);
  const LONG width = now.right - now.left, height = now.bottom - now.top;
  RECT at{left, top, left + width, top + height};
  // Only the right and bottom edges are kept inside the work area.
  const RECT screen = Util::LW::GetWorkArea(POINT{left, top});
  if (at.right > screen.right) at = {screen.right - width, at.top, screen.right, at.bottom};
  if (at.bottom > screen.bottom) at = {at.left, screen.bottom - height, at.right, screen.bottom};
  MoveWindow(at);
}

void CSkribInputWndBase::CloseSelf() {
  ComPtr<ISkribInputWnd> hold(this);
  keys_.DisconnectAll();
  events_.DisconnectAll();
  CloseWindow(FALSE);
}

std::u16string CSkribInputWndBase::Text() const {
  std::u16string text;
  if (edit_) edit_->GetText(&text);
  return text;
}

LRESULT CSkribInputWndBase::OnKeyDown(LWEvent* event, BOOL* handled) {
  if (event->x == kVkEscape) {
    if (handled) *handled = TRUE;
    CloseSelf();
    return 1;
  }
  return 0;
}

}  // namespace publish
