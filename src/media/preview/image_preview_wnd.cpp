/*
 * Drives a popup that shows one picture at the place given on creation, at once or after a delay.
 * The creation record supplies the picture's address and the place; the caller then sets the
 * picture file and the loading mark and asks for showing or hiding. Immediate and delayed showing
 * meet in Show, which sizes and places the window. Clicks on the picture leave as events that
 * carry the address. A null picture_ means the window is not built or already taken down, and the
 * methods that need it test for that.
 */
#include "media/api/image_preview_wnd.h"

#include "core/api/object_entry.h"
#include "media/api/image_helper.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/popup_window_impl.h"
#include "platform/lw/api/text.h"
#include "platform/os/file_roots.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SkribImage.xml|ImagePreviewWnd";
constexpr char16_t kPictureChild[] = u"ImageSta";
constexpr char16_t kLoadingChild[] = u"ImageDownloadingCtrl";
constexpr DWORD kShowTimer = 101;
// The popup's left edge sits this far left of the element's.
constexpr LONG kLeftShift = 6;

}  // namespace

class CSkribImagePreviewWnd final : public com::Containable<lw::CLWPopupWindowImpl<ISkribImagePreviewWnd>> {
 public:
  using Base = lw::CLWPopupWindowImpl<ISkribImagePreviewWnd>;
  static constexpr CLSID kClsid = CLSID_SkribImagePreviewWnd;

  ~CSkribImagePreviewWnd() override { DropParts(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (init) {
      init->Get(kPreviewImageUrl, &url_);
      // A record with 200 under kPreviewX gives x_ 194; without a record the place stays at 0, 0.
      x_ = init->Value(kPreviewX) - kLeftShift;
      y_ = init->Value(kPreviewY);
    }
    if (FAILED(Base::OnCreate(parent, init))) return E_FAIL;
    // Into this window itself: its inner popup window takes the layout's look and children.
    ComPtr<ILWElement> self = QueryAs<ILWElement>(Identity());
    if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kLayout, self.get(), parent, nullptr, 0)) ||
        !lw::FindChildControl(SelfFrame(), kPictureChild, &picture_) ||
        !lw::FindChildAs(SelfFrame(), kLoadingChild, &loading_)) {
      // Lets go of a child that was found before the failure, so picture_ is null again and Show
      // does nothing on a half-built window.
      DropParts();
      return E_FAIL;
    }
    SetAutoHide(FALSE);
    frames_.Attach(picture_.get());
    frames_.Connect(picture_.get(), FrameEvent::kClick, &CSkribImagePreviewWnd::OnPictureClick);
    frames_.Connect(picture_.get(), FrameEvent::kRightClick, &CSkribImagePreviewWnd::OnPictureRightClick);
    ShowWindow(kShowHide);
    return S_OK;
  }

  HRESULT Destroy() override {
    DropParts();
    return Base::Destroy();
  }

  HRESULT Show(BOOL show) override {
    // Showing and hiding both cancel a pending delayed showing; without this a popup hidden during
    // the delay would still appear when the timer fires.
    timer_.Erase(kShowTimer);
    if (!picture_) return S_OK;
    if (show) {
      SetSize(kPreviewWidth, kPreviewHeight);
      PopupAt(x_, y_);
    } else {
      ShowWindow(kShowHide);
    }
    return S_OK;
  }

  HRESULT ShowDelayed() override {
    // A popup already on screen skips the delay and is placed again at once.
    if (IsPopupVisible()) return Show(TRUE);
    timer_.SetTimeout(kPreviewDelayMs, kShowTimer);
    return S_OK;
  }

  HRESULT SetImageUrl(BSTR url) override {
    if (SysStringLen(url) == 0) return E_INVALIDARG;
    url_ = CMVBSTR(url).Str();
    return S_OK;
  }
  HRESULT GetImageUrl(BSTR* out) override {
    if (!out) return E_INVALIDARG;
    *out = SysAllocString(url_.c_str());
    return S_OK;
  }
  HRESULT SetImagePath(BSTR path) override {
    if (SysStringLen(path) == 0) return E_INVALIDARG;
    if (picture_) {
      // A skin picture has no thumbnail of its own: it shows as it is.
      const CMVStringW file(CMVBSTR(path).Str());
      const CMVStringW thumb = FS::IsFileSystemFile(file.c_str()) ? LoadImageFile(file, FALSE) : file;
      // When no thumbnail comes back, the file's own path is used instead.
      picture_->SetImage(ImageRef(thumb.empty() ? file : thumb));
    }
    return S_OK;
  }
  HRESULT SetLoading(BOOL loading) override {
    if (loading_) loading_->SetHidden(!loading);
    return S_OK;
  }
  HRESULT GetPopupRect(RECT* out) override {
    if (!out || !picture_) return E_FAIL;
    return GetRect(out);
  }
  BOOL IsPopupVisible() override {
    BOOL visible = FALSE;
    if (picture_) IsWindowVisible(&visible);
    return visible;
  }

 private:
  void DropParts() {
    // Runs on failed creation, from Destroy and from the destructor, so it can run more than once
    // on one window. Timer and events stop before the children they act on are released.
    timer_.Erase();
    frames_.DisconnectAll();
    picture_.Reset();
    loading_.Reset();
  }
  void RaiseWithUrl(DWORD id) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kPreviewImageUrl, url_);
    RaiseEvent(id, record.get());
  }
  LRESULT OnPictureClick(LWEvent*, BOOL*) {
    RaiseWithUrl(kPreviewClick);
    return 0;
  }
  LRESULT OnPictureRightClick(LWEvent*, BOOL*) {
    RaiseWithUrl(kPreviewRightClick);
    return 0;
  }
  void OnTimer(DWORD id) {
    if (id == kShowTimer) Show(TRUE);
  }

  LONG x_ = 0, y_ = 0;
  std::u16string url_;
  ComPtr<ILWImageStatic> picture_;
  ComPtr<ILWFrame> loading_;
  CFrameEventSink<CSkribImagePreviewWnd> frames_{this};
  // Declared last and so destroyed first: the callback uses this, and the members it reaches
  // through Show are still there when the timer goes.
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
};

SKRIB_OBJECT_ENTRY(CSkribImagePreviewWnd);
SKRIB_LW_CLASS(CSkribImagePreviewWnd, u"SkribImagePreviewWnd");
