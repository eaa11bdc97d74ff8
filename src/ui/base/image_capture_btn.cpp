/*
 * Implements a button that starts the host's screen capture and then pastes into a chosen edit. It
 * wraps the framework's button: text, image, colour and state calls are forwarded, while this
 * class adds the click, the tooltip and the raising of the window. OnCreate connects the sinks
 * that lead to the handlers, and both Destroy and the destructor disconnect them. The tooltip is
 * rebuilt on creation, on hot key changes and on mouse movement, so that it shows the current key.
 */
#include "ui/base/api/image_capture_btn.h"

#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/rich_edit.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/hot_key_service.h"
#include "platform/services/screen_capture.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kCaptureReport[] = u"71A08621-A4C0-410e-90D0-FAB6D578336D";
constexpr char16_t kCameraHotKey[] = u"Camera";

}  // namespace

class CSkribImageCaptureBtn final : public lw::CLWControlImpl<ISkribImageCaptureBtn, IHostHotKeyEvt> {
 public:
  using Base = lw::CLWControlImpl<ISkribImageCaptureBtn, IHostHotKeyEvt>;
  static constexpr CLSID kClsid = CLSID_SkribImageCaptureBtn;

  CSkribImageCaptureBtn() : Base(lw::kind::kButton) {}
  ~CSkribImageCaptureBtn() override {
    // Covers a button released without Destroy: the sinks were given this object's pointer and
    // must not call it any longer.
    frames_.DisconnectAll();
    events_.DisconnectAll();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    HRESULT hr = Base::OnCreate(parent, init);
    if (FAILED(hr)) return hr;
    events_.Connect(Identity(), ControlEvent::kClick, &CSkribImageCaptureBtn::OnClick);
    frames_.Attach(Identity());
    frames_.Connect(Identity(), FrameEvent::kMouseEnter, &CSkribImageCaptureBtn::OnEnter);
    frames_.Connect(Identity(), FrameEvent::kMouseMove, &CSkribImageCaptureBtn::OnMove);
    frames_.Connect(Identity(), FrameEvent::kLeftUp, &CSkribImageCaptureBtn::OnLeftUp);
    RefreshToolTip(true);
    return S_OK;
  }

  HRESULT Destroy() override {
    // Disconnected before the base tears down, so no click or mouse handler runs on a
    // half-destroyed control.
    frames_.DisconnectAll();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  // The button's own operations go to the framework's button.
  HRESULT SetText(std::u16string_view text) override { return Button() ? Button()->SetText(text) : E_FAIL; }
  HRESULT GetText(std::u16string* out) override { return Button() ? Button()->GetText(out) : E_FAIL; }
  HRESULT SetImage(DWORD look, std::u16string_view image) override {
    return Button() ? Button()->SetImage(look, image) : E_FAIL;
  }
  HRESULT SetTextColor(DWORD look, COLORREF argb) override {
    return Button() ? Button()->SetTextColor(look, argb) : E_FAIL;
  }
  HRESULT SetForm(DWORD form) override { return Button() ? Button()->SetForm(form) : E_FAIL; }
  HRESULT GetForm(DWORD* out) override { return Button() ? Button()->GetForm(out) : E_FAIL; }
  HRESULT SetPushed(BOOL pushed) override { return Button() ? Button()->SetPushed(pushed) : E_FAIL; }
  HRESULT GetPushed(BOOL* out) override { return Button() ? Button()->GetPushed(out) : E_FAIL; }
  HRESULT Click() override { return Button() ? Button()->Click() : E_FAIL; }

  // Null clears the target. The type is looked at only on a click, so an object without
  // ILWRichEdit is accepted here and simply gets no paste.
  HRESULT SetPasteTarget(IUnknown* edit) override {
    edit_ = edit;
    return S_OK;
  }
  HRESULT SetAuxObject1(IUnknown* object) override {
    aux1_ = object;
    return S_OK;
  }
  HRESULT SetAuxObject2(IUnknown* object) override {
    aux2_ = object;
    return S_OK;
  }
  HRESULT SetReadyFlag() override {
    ready_ = TRUE;
    return S_OK;
  }

  HRESULT OnHotKeyChanged(LPCWSTR name) override {
    if (name && std::u16string_view(name) == kCameraHotKey) RefreshToolTip(true);
    return S_OK;
  }

 private:
  // Queried from the inner object on first use. A failed query is not remembered: the forwarding
  // methods return E_FAIL for now, and the next call tries again.
  ILWButton* Button() {
    if (!button_) button_ = QueryAs<ILWButton>(inner());
    return button_.get();
  }

  // Joins the label and the key text with a space, as in "Label Ctrl+X"; without the hot key
  // service the label stands alone. Mouse moves pass false, so the tooltip is not emptied on each
  // of them.
  void RefreshToolTip(bool clear) {
    std::u16string tip = LoadPluginString(u"Skrib_CutImage_Text");
    if (auto keys = Util::Core::GetService<IHostHotKeyService>()) {
      CMVBSTR text;
      keys->GetHotKeyText(kCameraHotKey, &text);
      tip += u" " + text.Str();
    }
    if (clear) SetToolTip(u"");
    SetToolTip(tip);
  }

  LRESULT OnEnter(LWEvent*, BOOL*) {
    RefreshToolTip(true);
    return 0;
  }
  LRESULT OnMove(LWEvent*, BOOL*) {
    RefreshToolTip(false);
    return 0;
  }
  LRESULT OnLeftUp(LWEvent*, BOOL*) {
    ComPtr<ILWWindow> window;
    if (SUCCEEDED(GetOwnerWindow(window.Put())) && window) window->BringToFront();
    return 0;
  }

  void OnClick(IMVData*) {
    // Keeps the button alive to the end of the method, as a listener of the event or the capture
    // may release the last outside reference.
    ComPtr<IUnknown> hold(Identity());
    FireReport(kCaptureReport);
    if (auto capture = Util::Core::GetService<IHostScreenCapture>()) {
      RaiseEvent(kImageCaptureStarting, nullptr);
      // A failed start leaves before the paste, so the edit is not touched.
      if (FAILED(capture->StartCapture(0))) return;
    }
    if (auto edit = QueryAs<ILWRichEdit>(edit_.get())) edit->Paste();
  }

  ComPtr<ILWButton> button_;
  ComPtr<IUnknown> edit_;
  ComPtr<IUnknown> aux1_;
  ComPtr<IUnknown> aux2_;
  BOOL ready_ = FALSE;
  CControlEventSink<CSkribImageCaptureBtn> events_{this};
  CFrameEventSink<CSkribImageCaptureBtn> frames_{this};
  // Listed from the start, so that the tooltip follows the hot key also before OnCreate.
  Subscription hot_keys_ = Listen<IHostHotKeyEvt>(this);
};

SKRIB_OBJECT_ENTRY(CSkribImageCaptureBtn);
SKRIB_LW_CLASS(CSkribImageCaptureBtn, u"SkribImageCaptureBtn");
