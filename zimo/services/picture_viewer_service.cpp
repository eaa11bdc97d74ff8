/*
 * Serves requests to show a picture file or a message's pictures by passing them to a single
 * window, which is made on first use and again once the old one no longer answers. The core gets
 * the service together with a stop handler that closes the window.
 */
#include "zimo/services/picture_viewer_service.h"

#include "platform/com/object.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

class CPictureViewerService final : public com::Object<IHostPictureViewer> {
 public:
  explicit CPictureViewerService(CHostCore* core) : core_(core) {}

  HRESULT OpenFile(BSTR path, DWORD) override {
    ComPtr<IHostPictureViewerWindow> window = Window();
    if (!window) return E_FAIL;
    return window->ShowFile(path);
  }

  HRESULT OpenWithData(IMVData* init) override {
    if (!init) return E_INVALIDARG;
    ComPtr<IHostPictureViewerWindow> window = Window();
    if (!window) return E_FAIL;
    return window->ShowMessage(init);
  }

  HRESULT GetWindow(IHostPictureViewerWindow** out) override {
    if (!out) return E_POINTER;
    // GetShown serves as the test of life here. Unlike the two open calls, this one makes no
    // window: with none open it fails and leaves the out pointer alone.
    if (!window_ || FAILED(window_->GetShown(nullptr, nullptr, nullptr))) return E_FAIL;
    ComPtr<IHostPictureViewerWindow> window = window_;
    *out = window.Detach();
    return S_OK;
  }

  // The window holds the plug-in's message source, so it goes when the host stops.
  void CloseWindow() {
    // Moving the pointer out first leaves the member empty while Close runs, so a call that comes
    // back in meanwhile does not find the closing window.
    if (ComPtr<IHostPictureViewerWindow> window = std::move(window_)) window->Close();
  }

 private:
  // The open window, or a new one.
  ComPtr<IHostPictureViewerWindow> Window() {
    if (window_) {
      BSTR path = nullptr;
      UINT64 id = 0;
      DWORD index = 0;
      const HRESULT alive = window_->GetShown(&path, &id, &index);
      // Only the result of the probe matters; the path it may have filled in belongs to this
      // caller and is freed either way.
      SysFreeString(path);
      if (SUCCEEDED(alive)) return window_;
      window_.Reset();
    }
    if (FAILED(
            core_->CreateInstance(IHostPictureViewerWindow::kIid, IHostPictureViewerWindow::kIid, window_.PutVoid())) ||
        !window_) {
      HostLog("viewer", "cannot make the picture viewer's window");
      return nullptr;
    }
    return window_;
  }

  CHostCore* core_;
  ComPtr<IHostPictureViewerWindow> window_;
};

}  // namespace

void InstallPictureViewer(CHostCore& core) {
  CHostCore* owner = &core;
  ComPtr<CPictureViewerService> viewer = com::Make<CPictureViewerService>(owner);
  // Both lambdas hold a reference, so the service lives as long as the core keeps either of them.
  core.AddHostService(
      IHostPictureViewer::kIid, [viewer] { return ComPtr<IUnknown>(viewer.get()); },
      [viewer] { viewer->CloseWindow(); });
}

}  // namespace zimo
