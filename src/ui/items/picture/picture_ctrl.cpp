/*
 * Shows one large picture with a close button and can view, copy or save its file. The owner sets
 * the URL and size and then calls Reload, which only queries for the file; after a miss the first
 * paint requests the download, and OnDownloadComplete finishes the job. The pending, downloading,
 * action and loaded flags carry the state between these steps, and hiding the control clears them
 * all. The control does not close itself: it raises kPictureClosed and leaves the rest to the
 * receiver.
 */
#include "ui/items/api/picture_ctrl.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "media/api/image_helper.h"
#include "media/api/image_logic_helper.h"
#include "media/api/image_types.h"
#include "media/api/picture_ctrl_base.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "platform/os/file_roots.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/items/api/share_resource_mgr.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SkribImage.xml|SKPictureCtrl";
constexpr char16_t kFailedTip[] = u"SKThumbnail_LoadingFailed";
constexpr char16_t kBubbleIcon[] = u"sysres:Misc\\Bluebar\\BlueBar006.png";
constexpr DWORD kBubbleMs = 5000;
constexpr DWORD kNormalFrame = 26;
constexpr DWORD kHoverFrame = 27;

// Usage reports.
constexpr char16_t kReportDownloadStart[] = u"0x8002002";
constexpr char16_t kReportStillMissing[] = u"0x8002000";
constexpr char16_t kReportViewerOpened[] = u"0x8001ffe";
constexpr char16_t kReportClosed[] = u"0x8003142";

// The control shows the large picture itself, so its commands need no other size.
constexpr SkribImage::DOWNLOAD_SIZE kPictureSize = SkribImage::DOWNLOAD_SIZE_2000;

}  // namespace

class CSKPictureCtrl final : public CPictureCtrlBase<ISKPictureCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_SKPictureCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kLayout, inner(), parent, nullptr, 0))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // The results are not tested here because the check after the lookups covers both pointers. It
    // has to come before Connect, which uses close_.
    lw::FindChildAs(self, u"BtnClose", &close_);
    lw::FindChildAs(self, u"TopPanel", &panel_);
    if (!FindPictureParts() || !close_ || !panel_) return E_FAIL;
    events_.Connect(close_.get(), ControlEvent::kClick, &CSKPictureCtrl::OnClose);
    return S_OK;
  }

  // Hiding abandons whatever was under way, including an action waiting for its file. Showing the
  // control again restores none of these flags; a new Reload has to start the picture over.
  HRESULT SetHidden(BOOL hide) override {
    if (hide) {
      thumb_pending_ = thumb_downloading_ = action_pending_ = loaded_ = false;
      action_ = PictureAction::kNone;
      StopListening();
      ShowDownloading(false);
    }
    return Base::SetHidden(hide);
  }

  // The string is allocated for the caller, who has to free it with SysFreeString.
  HRESULT GetUrl(BSTR* url) override {
    if (!url) return E_FAIL;
    *url = SysAllocString(url_.c_str());
    return S_OK;
  }
  // Only stores the address, with null taken as empty; Reload does the loading. OnDownloadComplete
  // compares against this value, so changing it during a download makes that download's completion
  // be ignored.
  HRESULT SetUrl(LPCWSTR url) override {
    url_ = url ? url : u"";
    return S_OK;
  }
  HRESULT GetPictureSize(int* width, int* height) override {
    if (width) *width = width_;
    if (height) *height = height_;
    return S_OK;
  }
  // The size takes effect at the next Reload, which passes it to SetSize.
  HRESULT SetPictureSize(int width, int height) override {
    width_ = width, height_ = height;
    return S_OK;
  }
  HRESULT GetMsgId(UINT64* id) override {
    if (id) *id = msg_id_;
    return S_OK;
  }
  HRESULT SetMsgId(UINT64 id) override {
    msg_id_ = id;
    return S_OK;
  }
  HRESULT GetUserValue(DWORD* value) override {
    if (value) *value = user_value_;
    return S_OK;
  }
  HRESULT SetUserValue(DWORD value) override {
    user_value_ = value;
    return S_OK;
  }
  HRESULT SetPanelSize(int width, int height) override {
    if (!panel_) return E_FAIL;
    // Only the width is capped; the height goes through unchanged.
    return panel_->SetSize(std::min(width, kPicturePanelMaxWidth), height);
  }

  // Starts from a clean state and asks for the file without requesting a download. The result is
  // S_OK even when the picture could not be loaded: that shows only in the tooltip and in loaded_.
  HRESULT Reload() override {
    if (!picture_) return E_FAIL;
    SetSize(width_, height_);
    thumb_pending_ = thumb_downloading_ = action_pending_ = loaded_ = false;
    action_ = PictureAction::kNone;
    CMVStringW path;
    const HRESULT r = CSkribImageLogicHelper::GetInstance()->QueryThumbnailPath(
        url_.c_str(), kPictureSize, SkribImageHelper::EThumbnailLoadFailed, path);
    // S_FALSE is a success code, so it needs its own test: FAILED would let it through and a
    // missing file would count as loaded.
    if (r == S_FALSE) {
      // Leaves the download to the first paint, so a picture that is never painted is not
      // requested from here.
      thumb_pending_ = true;
      picture_->SetToolTip(u"");
      ShowDownloading(true);
    } else if (FAILED(r)) {
      ShowDownloading(false);
      picture_->SetToolTip(LoadPluginString(kFailedTip));
    } else {
      loaded_ = true;
      ShowDownloading(false);
      picture_->SetToolTip(u"");
    }
    picture_->SetImage(ImageRef(path));
    return S_OK;
  }

 private:
  void OnOwnPaint() override {
    if (thumb_pending_) FetchPending();
  }
  void OnHover(bool on) override {
    SetBackgroundImage(CShareResourceMgr::GetInstance().GetImageRef(on ? kHoverFrame : kNormalFrame));
    if (on) {
      PointerOverPicture();
    } else {
      picture_->SetCursor(u"arrow");
    }
  }
  void OnPictureClick() override { Raise(static_cast<ControlEvent>(kPictureClicked)); }
  bool IsButton(ILWElement* sender) override { return Is(sender, close_.get()); }
  bool MenuWithReport() override { return true; }
  void PictureOf(std::u16string* url, UINT64* msg_id) override {
    *url = url_;
    *msg_id = msg_id_;
  }

  // The first paint after a Reload that found nothing cached.
  void FetchPending() {
    // Cleared before the request, so that further paints do not ask again.
    thumb_pending_ = false;
    CMVStringW path;
    const HRESULT r = CSkribImageLogicHelper::GetInstance()->GetThumbnailPath(
        url_.c_str(), kPictureSize, SkribImageHelper::EThumbnailDefault, path, nullptr);
    // The download is running. Only this outcome has a completion to wait for, so only here does
    // listening start.
    if (r == S_FALSE) {
      thumb_downloading_ = true;
      ShowDownloading(true);
      Listen();
      picture_->SetToolTip(u"");
      FireReport(kReportDownloadStart);
    } else if (FAILED(r)) {
      loaded_ = false;
      ShowDownloading(false);
      picture_->SetToolTip(LoadPluginString(kFailedTip));
    } else {
      loaded_ = true;
      ShowDownloading(false);
      picture_->SetToolTip(u"");
    }
    picture_->SetImage(ImageRef(path));
  }

  // Serves two waiters that may share one download: an action chosen by the user and the picture
  // itself. The action goes first, and listening stops only when neither waits any longer.
  void OnDownloadComplete(BYTE result, const std::u16string& url, BYTE size, const CMVStringW& path) override {
    BOOL hidden = FALSE;
    GetHidden(&hidden);
    // A hidden control has no use for the file, so it stops listening without looking at the
    // result.
    if (hidden) {
      ShowDownloading(false);
      StopListening();
      return;
    }
    // Completions for other pictures or sizes are passed over, and listening goes on.
    if (size != kPictureSize || url != url_) return;
    if (action_pending_) {
      if (result == kImageDownloadFailed) {
        ShowBubble(LoadPluginString(kFailedTip), kBubbleIcon, kBubbleMs, false);
      } else {
        RunAction(action_, path);
      }
      // Cleared after success and failure alike, so a later completion cannot run the same action
      // again.
      action_pending_ = false;
      action_ = PictureAction::kNone;
      ShowDownloading(false);
      Raise(static_cast<ControlEvent>(kPictureClosed));
      // The same download may also be the one the picture waits for.
      if (!thumb_downloading_) StopListening();
    }
    if (thumb_downloading_) ThumbnailArrived();
  }

  // Queries the path again instead of using the completion's result and path. If the file is still
  // missing, the picture is marked as failed and the owner is told to close.
  void ThumbnailArrived() {
    CMVStringW shown;
    const HRESULT r = CSkribImageLogicHelper::GetInstance()->QueryThumbnailPath(
        url_.c_str(), kPictureSize, SkribImageHelper::EThumbnailLoadFailed, shown);
    if (r == S_FALSE) {
      picture_->SetToolTip(LoadPluginString(kFailedTip));
      loaded_ = false;
      Raise(static_cast<ControlEvent>(kPictureClosed));
      FireReport(kReportStillMissing);
    } else if (FAILED(r)) {
      picture_->SetToolTip(LoadPluginString(kFailedTip));
      loaded_ = false;
    } else {
      picture_->SetToolTip(u"");
      loaded_ = true;
    }
    if (picture_) picture_->SetImage(ImageRef(shown));
    // The wait ends here whatever the query returned; there is no second attempt until the next
    // Reload.
    thumb_downloading_ = false;
    ShowDownloading(false);
    StopListening();
  }

  void RunAction(PictureAction action, const CMVStringW& path) override {
    switch (action) {
      case PictureAction::kView:
        OpenLocalImageFile(path);
        FireReport(kReportViewerOpened);
        break;
      case PictureAction::kCopy:
        CopyPictureFile(path);
        break;
      case PictureAction::kSaveAs: {
        // The cached file's own name, without its extension, is proposed.
        const std::u16string file = Util::FS::GetFileName(FS::ConvertToPureFile(path.c_str()).c_str());
        // Only the last extension goes: "a.b.png" has its last dot at 3 and gives "a.b". Without a
        // dot rfind returns npos, and substr then keeps the whole name.
        const std::size_t dot = file.rfind(u'.');
        // Keeps the control alive until SavePictureAs returns, even if its owner releases it in
        // the meantime.
        ComPtr<CSKPictureCtrl> hold(this);
        SavePictureAs(SelfFrame(), path, CMVStringW(file.substr(0, dot)));
        break;
      }
      case PictureAction::kNone:
        break;
    }
  }

  // Only announces the wish to close; hiding or destroying the control is up to the receiver.
  void OnClose(IMVData*) {
    FireReport(kReportClosed);
    Raise(static_cast<ControlEvent>(kPictureClosed));
  }

  UINT64 msg_id_ = 0;
  DWORD user_value_ = 0;
  std::u16string url_;
  int width_ = 0, height_ = 0;
  // The two follow each other and are not true together: pending means that Reload found no file
  // and nothing is requested yet, downloading means that a request is running.
  bool thumb_downloading_ = false, thumb_pending_ = false;
  ComPtr<ILWButton> close_;
  ComPtr<ILWFrame> panel_;
  CControlEventSink<CSKPictureCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CSKPictureCtrl);
SKRIB_LW_CLASS(CSKPictureCtrl, u"SKPictureCtrl");
