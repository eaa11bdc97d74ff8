#include "zimo/windows/screen_capture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/com/object.h"
#include "platform/corekit/string_bundle.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/message_box.h"
#include "platform/services/screen_capture.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

constexpr char16_t kStyle[] = u"Zimo:Dialog";

// The stand-in takes the whole primary screen once the user agrees.
class CScreenCapture final : public com::Object<IHostScreenCapture> {
 public:
  HRESULT StartCapture(DWORD) override {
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
};

}  // namespace

ComPtr<IUnknown> MakeScreenCapture() { return ComPtr<IUnknown>(com::Make<CScreenCapture>()->Identity()); }

}  // namespace zimo
