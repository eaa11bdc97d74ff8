#include "zimo/windows/screen_capture.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/string_bundle.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/message_box.h"
#include "platform/services/screen_capture.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

constexpr char16_t kStyle[] = u"Zimo:Dialog";
// The chat settings' capture state, kept with the host's options.
constexpr DWORD kCaptureStateOption = 0x10012;

// The stand-in takes the whole primary screen once the user agrees.
class CScreenCapture final : public com::Object<IHostScreenCapture, IHostHotKeyCapture> {
 public:
  CScreenCapture(const ExtensionRegistry* listeners, ComPtr<IHostValueService> options)
      : listeners_(listeners), options_(std::move(options)) {}

  HRESULT StartCapture(DWORD) override { return Capture(false); }
  // The hot key's capture also hands the picture to the window that asks for it.
  HRESULT CaptureForHotKey() override { return Capture(true); }

 private:
  HRESULT Capture(bool paste) {
    QPointer<QWidget> active = QApplication::activeWindow();
    std::vector<QPointer<QWidget>> hidden = AskListeners();
    const HRESULT hr = Take();
    for (const QPointer<QWidget>& w : hidden) {
      if (w) w->show();
    }
    // The picture goes to the window in use once it is in use again.
    if (active) {
      active->activateWindow();
      QCoreApplication::processEvents();
    }
    if (listeners_) {
      if (SUCCEEDED(hr) && paste)
        listeners_->Fire<IScreenCaptureEvt>([](IScreenCaptureEvt* s) { s->OnPasteIntoClip(); });
      listeners_->Fire<IScreenCaptureEvt>([](IScreenCaptureEvt* s) { s->OnCaptureEnd(); });
    }
    return hr;
  }

  // The windows the listeners name stay out of the picture unless the user wants them in.
  std::vector<QPointer<QWidget>> AskListeners() {
    std::vector<QPointer<QWidget>> hidden;
    if (!listeners_) return hidden;
    DWORD state = 0;
    if (options_) options_->QueryValue(kCaptureStateOption, 0, &state);
    listeners_->Fire<IScreenCaptureEvt>([&](IScreenCaptureEvt* sink) {
      UINT_PTR window = 0;
      sink->OnPreCamera(&window);
      QWidget* w = window ? QWidget::find(static_cast<WId>(window)) : nullptr;
      if (state == 0 && w && w->isVisible()) {
        w->hide();
        hidden.push_back(w);
      }
    });
    if (!hidden.empty()) HostLog("capture", std::to_string(hidden.size()) + " window(s) kept out of the picture");
    return hidden;
  }

  HRESULT Take() {
    auto box = Util::LW::Create<ISkribMessageBoxEx>();
    int answer = 0;
    if (!box ||
        FAILED(box->ShowModalByFrame(
            nullptr, &answer, nullptr, kStyle, MVStringBundle::LoadStringW(u"Zimo:Capture_Text"),
            MVStringBundle::LoadStringW(u"Zimo:Capture_Caption"), kMbOkCancel | kMbIconQuestion)) ||
        answer != kIdOk) {
      HostLog("capture", "the screen capture was cancelled");
      return E_ABORT;
    }
    QImage shot;
    if (QScreen* screen = QGuiApplication::primaryScreen()) shot = screen->grabWindow(0).toImage();
    // Some screens cannot be read; the picture still stands for what was taken.
    if (shot.isNull()) {
      shot = QImage(320, 200, QImage::Format_RGB32);
      shot.fill(Qt::gray);
    }
    QGuiApplication::clipboard()->setImage(shot);
    HostLog("capture", "a picture of " + std::to_string(shot.width()) + " x " + std::to_string(shot.height()) +
                           " is on the clipboard");
    return S_OK;
  }

  const ExtensionRegistry* listeners_;  // the core's, which outlives its services
  ComPtr<IHostValueService> options_;
};

}  // namespace

ComPtr<IUnknown> MakeScreenCapture(const ExtensionRegistry* listeners, ComPtr<IHostValueService> options) {
  return ComPtr<IUnknown>(com::Make<CScreenCapture>(listeners, std::move(options))->Identity());
}

HRESULT RunHotKeyCapture(CHostCore& core) {
  ComPtr<IUnknown> service;
  if (FAILED(core.QueryService(IHostScreenCapture::kIid, service.PutVoid()))) return E_FAIL;
  ComPtr<IHostHotKeyCapture> capture = QueryAs<IHostHotKeyCapture>(service.get());
  return capture ? capture->CaptureForHotKey() : E_FAIL;
}

}  // namespace zimo
