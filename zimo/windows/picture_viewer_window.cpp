#include "zimo/windows/picture_viewer_window.h"

#include <QImageReader>
#include <QString>

#include "platform/com/object.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/mv_core.h"

namespace zimo {

namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\PictureViewer.xml|PictureViewer";
constexpr LONG kLeft = 200, kTop = 120;

class CPictureViewerWindow final : public com::Object<IHostPictureViewerWindow> {
 public:
  explicit CPictureViewerWindow(IMVCore* core) : core_(core) {}
  ~CPictureViewerWindow() override { Close(); }

  HRESULT ShowFile(BSTR path) override {
    const std::u16string file = CMVBSTR(path).Str();
    // The viewer reads the file itself: anything that is no picture is refused here.
    if (QImageReader(QString::fromStdU16String(file)).size().isEmpty()) return E_FAIL;
    if (!EnsureWindow()) return E_FAIL;
    shown_path_ = file;
    msg_id_ = 0;
    index_ = 0;
    picture_->SetImage(file);
    caption_->SetText(file.substr(file.find_last_of(u'/') + 1));
    window_->ShowWindow(kShowNormal);
    return S_OK;
  }

  HRESULT ShowMessage(IMVData* init) override {
    ComPtr<IMVData> what = init ? init->Value(kViewerInit) : nullptr;
    if (!what) return E_INVALIDARG;
    if (!EnsureWindow()) return E_FAIL;
    msg_id_ = what->Value(kViewerMsgId);
    index_ = static_cast<DWORD>(what->Value(kViewerPictureIndex));
    shown_path_.clear();
    caption_->SetText(u"Message " + Decimal(msg_id_) + u", picture " + Decimal(index_ + 1));
    window_->ShowWindow(kShowNormal);
    return S_OK;
  }

  HRESULT GetShown(BSTR* path, UINT64* msg_id, DWORD* index) override {
    if (!window_) return E_FAIL;
    if (path) *path = SysAllocString(shown_path_.c_str());
    if (msg_id) *msg_id = msg_id_;
    if (index) *index = index_;
    return S_OK;
  }

  HRESULT Close() override {
    if (ComPtr<ILWWindow> window = std::move(window_)) window->CloseWindow(FALSE);
    picture_.Reset();
    caption_.Reset();
    return S_OK;
  }

 private:
  static std::u16string Decimal(UINT64 v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
  }

  bool EnsureWindow() {
    if (window_) return true;
    ComPtr<ILWWindow> window = Util::LW::Create<ILWWindow>();
    ILWElement* target = window.get();
    if (!window || FAILED(Util::LW::RawCreateLWElementByXtml(kLayout, &target, nullptr, {}, 0))) return false;
    if (!lw::FindChildAs(window.get(), u"Picture", &picture_) || !lw::FindChildAs(window.get(), u"Caption", &caption_))
      return false;
    SIZE size{};
    window->GetSize(&size);
    if (FAILED(window->Create(nullptr, RECT{kLeft, kTop, kLeft + size.cx, kTop + size.cy}, kWindowNormal))) {
      return false;
    }
    window->SetTitle(u"Pictures");
    window_ = window;
    return true;
  }

  IMVCore* core_;
  ComPtr<ILWWindow> window_;
  ComPtr<ILWImageStatic> picture_;
  ComPtr<ILWStatic> caption_;
  std::u16string shown_path_;
  UINT64 msg_id_ = 0;
  DWORD index_ = 0;
};

}  // namespace

ComPtr<IHostPictureViewerWindow> MakePictureViewerWindow(IMVCore* core) {
  return com::Make<CPictureViewerWindow>(core);
}

}  // namespace zimo
