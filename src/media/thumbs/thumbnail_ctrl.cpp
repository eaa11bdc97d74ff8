#include "media/api/thumbnail_ctrl.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "media/api/image_helper.h"
#include "media/api/image_logic_helper.h"
#include "media/api/image_preview_container.h"
#include "media/api/picture_ctrl_base.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "platform/os/mv_time.h"
#include "platform/os/regulated_time.h"
#include "platform/services/contact.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/shell/api/data_report.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SkribImage.xml|SKThumbnailCtrl";
constexpr DWORD kMinSide = 24;
constexpr float kStripRatio = 5.0f;
constexpr LONG kFrameSpace = 4;
constexpr RECT kStackedMargins{5, 1, 8, 8};
constexpr RECT kPlainMargins{2, 2, 2, 2};
constexpr COLORREF kTagColor = 0xFFFFFFFF;
constexpr DWORD kBubbleMs = 5000;

// Usage reports.
constexpr char16_t kReportDownloadStart[] = u"0x8002002";
constexpr char16_t kReportStillMissing[] = u"0x8002000";
constexpr char16_t kReportViewerOpened[] = u"0x8001ffe";
// The usage record sent with the viewer's opening: a message's picture.
constexpr DWORD kItemUsageRecord = 0x80032B3;
constexpr WORD kUsagePicture = 8;

// The frame's looks, from the skin.
constexpr char16_t kNormalFrame[] = u"Skrib\\image\\ThumbnailNormalFrame.gft";
constexpr char16_t kHoverFrame[] = u"Skrib\\image\\ThumbnailMouseOverFrame.gft";
constexpr char16_t kStackedNormal[] = u"Skrib\\image\\ThumbnailMultiBorderNormal.gft";
constexpr char16_t kStackedHover[] = u"Skrib\\image\\ThumbnailMultiBorederHover.gft";
constexpr char16_t kBubbleIcon[] = u"Bluebar\\BlueBar006.png";

CMVStringW Res(const char16_t* name) { return CMVStringW(GetResPathPrefix() + u"\\" + name); }

}  // namespace

SIZE ThumbnailDisplaySize(DWORD m, DWORD w, DWORD h) {
  DWORD dw = w, dh = h;
  if (w <= m && h <= m) {
  } else if (h != 0 && static_cast<float>(w) / static_cast<float>(h) > kStripRatio) {
    dw = m, dh = kMinSide;
  } else if (w != 0 && static_cast<float>(h) / static_cast<float>(w) > kStripRatio) {
    dw = kMinSide, dh = m;
  } else if (w >= h) {
    dw = m, dh = w ? static_cast<DWORD>(static_cast<UINT64>(h) * m / w) : m;
  } else {
    dw = h ? static_cast<DWORD>(static_cast<UINT64>(w) * m / h) : m, dh = m;
  }
  dw = std::min(std::max(dw, kMinSide), m);
  dh = std::min(std::max(dh, kMinSide), m);
  return SIZE{static_cast<LONG>(dw), static_cast<LONG>(dh)};
}

class CSKThumbnailCtrl final : public CPictureCtrlBase<ISKThumbnailCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_SKThumbnailCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kLayout, inner(), parent, nullptr, 0))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    lw::FindChildAs(self, u"left_button", &left_);
    lw::FindChildAs(self, u"right_button", &right_);
    lw::FindChildAs(self, u"imgThumbnailBorder", &border_);
    lw::FindChildAs(self, u"imgThumbnailMultiTag", &tag_);
    lw::FindChildControl(self, u"imgThumbnailMultiBackground", &stacked_);
    if (!FindPictureParts() || !left_ || !right_ || !border_ || !tag_ || !stacked_) return E_FAIL;
    events_.Connect(left_.get(), ControlEvent::kClick, &CSKThumbnailCtrl::OnLeft);
    events_.Connect(right_.get(), ControlEvent::kClick, &CSKThumbnailCtrl::OnRight);
    stacked_->SetHidden(TRUE);
    tag_->SetTextColor(kTagColor);
    tag_->SetText(LoadPluginString(u"Skrib_MultiImage_Thumnail_tag"));
    tag_->SetHidden(TRUE);
    return S_OK;
  }

  HRESULT SetHidden(BOOL hide) override {
    if (hide) {
      deferred_ = thumb_pending_ = action_pending_ = loaded_ = false;
      action_ = PictureAction::kNone;
      StopListening();
      ShowDownloading(false);
    }
    return Base::SetHidden(hide);
  }

  HRESULT GetImageUrl(BSTR* url) override {
    if (!url) return E_FAIL;
    *url = SysAllocString(url_.c_str());
    return S_OK;
  }
  HRESULT SetImageUrl(BSTR url) override {
    if (!url) return E_INVALIDARG;
    url_ = CMVBSTR(url).Str();
    return S_OK;
  }
  HRESULT GetImageSize(DWORD* width, DWORD* height) override {
    if (width) *width = width_;
    if (height) *height = height_;
    return S_OK;
  }
  HRESULT SetImageSize(DWORD width, DWORD height) override {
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
  HRESULT GetViewerMsgId(UINT64* id) override {
    if (id) *id = viewer_msg_id_;
    return S_OK;
  }
  HRESULT SetViewerMsgId(UINT64 id) override {
    viewer_msg_id_ = id;
    return S_OK;
  }
  HRESULT GetAuthorUin(DWORD* uin) override {
    if (uin) *uin = author_;
    return S_OK;
  }
  HRESULT SetAuthorUin(DWORD uin) override {
    author_ = uin;
    return S_OK;
  }
  HRESULT EnableRightButton(BOOL enable) override {
    if (right_) right_->Enable(enable);
    return S_OK;
  }
  HRESULT EnableLeftButton(BOOL enable) override {
    if (left_) left_->Enable(enable);
    return S_OK;
  }

  HRESULT SetImageCount(int count) override {
    if (count > 1) {
      multi_ = true;
      if (stacked_) stacked_->SetHidden(FALSE);
      if (tag_) tag_->SetHidden(FALSE);
      if (picture_) picture_->SetMargin(kStackedMargins);
      ShowSteps(true);
    }
    count_ = count;
    return S_OK;
  }

  HRESULT ShowThumbnail(DWORD longest_edge) override {
    edge_ = longest_edge;
    const SIZE shown = ThumbnailDisplaySize(longest_edge, width_, height_);
    GiveSize(shown.cx + kFrameSpace, shown.cy + kFrameSpace, width_ && height_);  // a picture of unknown size grows
    deferred_ = thumb_pending_ = action_pending_ = loaded_ = false;
    action_ = PictureAction::kNone;
    NormalLook();
    CMVStringW path;
    const HRESULT r = CSkribImageLogicHelper::GetInstance()->QueryThumbnailPath(
        url_.c_str(), SkribImage::DOWNLOAD_SIZE_240, SkribImageHelper::EThumbnailLoadFailed, path);
    if (r == S_FALSE) {
      deferred_ = true;
      picture_->SetToolTip(u"");
      SingleLook();
      ShowDownloading(true);
    } else if (FAILED(r)) {
      ShowDownloading(false);
      FailedLook();
    } else {
      ShowDownloading(false);
      loaded_ = true;
      ShownTooltip();
    }
    picture_->SetImage(ImageRef(path));
    return S_OK;
  }

 private:
  void OnOwnPaint() override {
    if (deferred_) FetchDeferred();
  }
  void OnHover(bool on) override {
    if (!on) {
      NormalLook();
      picture_->SetCursor(u"arrow");
      return;
    }
    if (multi_) {
      stacked_->SetImage(Res(kStackedHover));
    } else {
      SetBackgroundImage(Res(kHoverFrame));
    }
    PointerOverPicture();
  }
  void OnPictureClick() override { OnClick(); }
  bool IsButton(ILWElement* sender) override { return Is(sender, left_.get()) || Is(sender, right_.get()); }
  bool MenuWithReport() override { return author_ != Util::Contact::GetSelfUin(); }
  void PictureOf(std::u16string* url, UINT64* msg_id) override {
    *url = url_;
    *msg_id = msg_id_;
  }

  void OnDownloadComplete(BYTE result, const std::u16string& url, BYTE size, const CMVStringW& image_path) override {
    BOOL hidden = FALSE;
    GetHidden(&hidden);
    if (hidden) {
      ShowDownloading(false);
      StopListening();
      return;
    }
    if (action_pending_) {
      if (size != SkribImage::DOWNLOAD_SIZE_2000 || url != url_) return;
      if (result == kImageDownloadFailed) {
        ShowBubble(LoadPluginString(u"SKThumbnail_LoadingFailed"), (GetSysResMiscPath() + kBubbleIcon).c_str(),
                   kBubbleMs, true);
      } else {
        RunAction(action_, image_path);
      }
      action_pending_ = false;
      action_ = PictureAction::kNone;
      ShowDownloading(false);
      StopListening();
    } else if (thumb_pending_ && size == SkribImage::DOWNLOAD_SIZE_240 && url == url_) {
      CMVStringW path;
      const HRESULT r = CSkribImageLogicHelper::GetInstance()->QueryThumbnailPath(
          url_.c_str(), SkribImage::DOWNLOAD_SIZE_240, SkribImageHelper::EThumbnailLoadFailed, path);
      if (r == S_FALSE) {
        FailedLook();
        FireReport(kReportStillMissing);
      } else if (FAILED(r)) {
        FailedLook();
      } else {
        loaded_ = true;
        ShownTooltip();
      }
      picture_->SetImage(ImageRef(path));
      thumb_pending_ = false;
      ShowDownloading(false);
      StopListening();
    }
  }

  void ShowSteps(bool show) {
    if (left_) left_->SetHidden(!show);
    if (right_) right_->SetHidden(!show);
  }
  void NormalLook() {
    if (multi_) {
      stacked_->SetImage(Res(kStackedNormal));
    } else {
      SetBackgroundImage(Res(kNormalFrame));
    }
  }
  void SingleLook() {
    stacked_->SetHidden(TRUE);
    tag_->SetHidden(TRUE);
    ShowSteps(false);
    picture_->SetMargin(kPlainMargins);
    multi_ = false;
  }
  void FailedLook() {
    picture_->SetToolTip(LoadPluginString(u"SKThumbnail_LoadingFailed"));
    loaded_ = false;
    SingleLook();
  }
  void ShownTooltip() {
    if (multi_) {
      CFmtString fmt;
      fmt.PropertyDWord(u"N", static_cast<DWORD>(count_), u"%lu");
      stacked_->SetToolTip(fmt.DoFormat(LoadPluginString(u"SKThumbnail_ShowOrgMultiImage")));
    } else {
      picture_->SetToolTip(LoadPluginString(u"SKThumbnail_ShowOrgImage"));
    }
  }

  void StartedDownload() {
    thumb_pending_ = true;
    ShowDownloading(true);
    Listen();
    picture_->SetToolTip(u"");
    FireReport(kReportDownloadStart);
  }

  void FetchDeferred() {
    deferred_ = false;
    CMVStringW path;
    const HRESULT r = CSkribImageLogicHelper::GetInstance()->GetThumbnailPath(
        url_.c_str(), SkribImage::DOWNLOAD_SIZE_240, SkribImageHelper::EThumbnailDefault, path, nullptr);
    if (r == S_FALSE) {
      StartedDownload();
    } else if (FAILED(r)) {
      thumb_pending_ = false;
      ShowDownloading(false);
      FailedLook();
    } else {
      thumb_pending_ = false;
      loaded_ = true;
      ShowDownloading(false);
      ShownTooltip();
    }
    picture_->SetImage(ImageRef(path));
  }

  void OnClick() {
    const bool online = !IsSelfOffline();
    if (loaded_ && !action_pending_ && online) {
      RunAction(PictureAction::kView, {});
    } else if (!loaded_ && online) {
      CMVStringW path;
      const HRESULT r = CSkribImageLogicHelper::GetInstance()->GetThumbnailPath(
          url_.c_str(), SkribImage::DOWNLOAD_SIZE_240, SkribImageHelper::EThumbnailDefault, path, nullptr);
      if (r == S_FALSE) {
        StartedDownload();
        picture_->SetImage(ImageRef(path));
      } else if (r == S_OK) {
        loaded_ = true;
        thumb_pending_ = false;
        ShowDownloading(false);
        ShownTooltip();
        picture_->SetImage(ImageRef(path));
      }
    }
  }

  void RunAction(PictureAction action, const CMVStringW& path) override {
    switch (action) {
      case PictureAction::kView:
        FireReport(kReportViewerOpened);
        shell::SendRBDataReport(kItemUsageRecord, u"4005", 9, kUsagePicture, 0, 0, 0, 0, 1);
        if (viewer_msg_id_ == 0) viewer_msg_id_ = msg_id_;
        ShowImageViewerByMsgId(viewer_msg_id_);
        break;
      case PictureAction::kCopy:
        CopyPictureFile(path);
        break;
      case PictureAction::kSaveAs:
        SaveAs(path);
        break;
      case PictureAction::kNone:
        break;
    }
  }

  // The proposed name tells when the picture was saved.
  void SaveAs(const CMVStringW& path) {
    const CMVTime now(Util::Time::GetRegulatedTime());
    CMVStringW name;
    name.Format(u"%s%04d%02d%02d%02d%02d%02d", LoadPluginString(u"Skrib_SaveAsFileName").c_str(), now.GetYear(),
                now.GetMonth(), now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
    ComPtr<CSKThumbnailCtrl> hold(this);
    SavePictureAs(SelfFrame(), path, name);
  }

  void OnLeft(IMVData*) { Raise(static_cast<ControlEvent>(kThumbnailPrev)); }
  void OnRight(IMVData*) { Raise(static_cast<ControlEvent>(kThumbnailNext)); }

  DWORD edge_ = 0;
  UINT64 msg_id_ = 0;
  UINT64 viewer_msg_id_ = 0;
  DWORD author_ = 0;
  std::u16string url_;
  DWORD width_ = 0, height_ = 0;
  bool thumb_pending_ = false, deferred_ = false;
  bool multi_ = false;
  int count_ = 0;
  ComPtr<ILWButton> left_, right_;
  ComPtr<ILWFrame> border_;
  ComPtr<ILWStatic> tag_;
  ComPtr<ILWImageStatic> stacked_;
  CControlEventSink<CSKThumbnailCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CSKThumbnailCtrl);
SKRIB_LW_CLASS(CSKThumbnailCtrl, u"SKThumbnailCtrl");
