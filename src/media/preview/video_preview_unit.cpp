/*
 * Shows one video as a small picture with a play icon and, for attachment kinds, an animated
 * delete icon. OnCreate loads the layout, finds the children and sets them up from the row's
 * record, which is kept and sent along with the events. A video record set later asks the video
 * manager for its picture: a cached one shows at once, otherwise a default stands in until
 * OnMiniPicDownloaded brings the file. Both paths go through SetMiniPicPath, which stores the
 * path, updates the record and redraws.
 */
#include "core/api/object_entry.h"
#include "core/video/api/video_pictures.h"
#include "media/api/image_helper.h"
#include "media/api/video_mgr.h"
#include "media/api/video_preview_container.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kUnitLayout[] = u"Skrib\\SkribVideo.xml|VideoPreviewUnit";
// Added to both sides of the picture size: an 80 by 60 picture makes a unit of 84 by 64.
constexpr LONG kFrameSpace = 4;
constexpr int kDefaultSide = 60;
constexpr DWORD kCloseTimer = 101;
constexpr DWORD kCloseFrameMs = 50;
constexpr int kCloseFrames = 5;
constexpr char16_t kCloseFrame[] = u"\\Skrib\\image\\image_close_$index$.png";

// Indexed by kind_. A kind beyond the table gets kOtherIcon as its icon size and none of these
// pictures.
struct UnitLook {
  LONG icon;
  const char16_t* play;
};
// By unit kind; every kind shares the shadow, cover and hover pictures.
constexpr UnitLook kLooks[] = {
    {32, u"\\Skrib\\Video\\VideoPlayIcon_32x32.png"},
    {28, u"\\Skrib\\Video\\VideoPlayIcon_28x28.png"},
    {42, u"\\Skrib\\Video\\VideoPlayIcon.png"},
};
constexpr char16_t kShadow[] = u"\\Skrib\\video\\shadow80_60.png";
constexpr char16_t kCover[] = u"\\Skrib\\Image\\ImageTop60.png.gft";
constexpr char16_t kHover[] = u"\\Skrib\\Image\\ImageMouseOver60.png";
constexpr LONG kOtherIcon = 42;

// Kinds that show a delete icon under the pointer; the others show a hand cursor instead.
bool Attachment(DWORD kind) { return kind == EPREVIEWUNIT_UPLOAD || kind == EPREVIEWUNIT_HOMEEMBED; }

// Both sides are asked for the same interface first, because one object can have different
// addresses for different interfaces. A null on either side gives false.
bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<ILWElement> x = QueryAs<ILWElement>(a), y = QueryAs<ILWElement>(b);
  return x && y && x.get() == y.get();
}

using namespace VideoUnitKey;

}  // namespace

class CSkribVideoPreviewUnit final : public com::Containable<lw::CLWControlImpl<ISkribVideoPreviewUnit>> {
 public:
  using Base = lw::CLWControlImpl<ISkribVideoPreviewUnit>;
  static constexpr CLSID kClsid = CLSID_SkribVideoPreviewUnit;

  CSkribVideoPreviewUnit() { download_->SetHandler(&CSkribVideoPreviewUnit::OnMiniPicDownloaded); }
  ~CSkribVideoPreviewUnit() override {
    // The timer stops and the manager drops the sink before it is released, so neither a tick nor
    // a late download reaches a unit being destroyed.
    timer_.Reset();
    if (auto videos = GetVideoMgr()) videos->RemoveCallback(download_.get());
    download_.Reset();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!parent || !init) return E_FAIL;
    record_ = init;
    if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kUnitLayout, inner(), parent, nullptr, 0))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // Each of these children is required: InitUnitFromRecord uses them without further tests, so a
    // layout lacking one makes creation fail here.
    if (!lw::FindChildAs(self, u"VideoPreviewUnitFrame", &frame_) ||
        !lw::FindChildAs(self, u"ImageDownloading", &downloading_) ||
        !lw::FindChildControl(self, u"Templet", &hover_) || !lw::FindChildControl(self, u"DeleteIcon", &close_) ||
        !lw::FindChildAs(self, u"DeleteBkg", &close_bkg_) || !lw::FindChildControl(self, u"UnitPicture", &picture_) ||
        !lw::FindChildControl(self, u"PlayIcon", &play_) || !lw::FindChildControl(self, u"UnitCover", &cover_)) {
      return E_FAIL;
    }
    InitUnitFromRecord();
    return S_OK;
  }

  HRESULT SetVideoInfo(IMVData* video) override {
    video_ = video;
    // Asking for the path may also start a download, whose reply replaces this picture later. A
    // null video only clears the record and leaves the picture as it is.
    if (video_) SetMiniPicPath(CMVBSTR(GetPreviewPicturePath(video_->Value(ParsedVideoKey::kMiniPicUrl))));
    return S_OK;
  }
  HRESULT GetVideoInfo(IMVData** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!video_) return E_FAIL;
    return video_.CopyTo(out);
  }
  HRESULT SetMiniPicPath(BSTR path) override {
    if (SysStringLen(path) == 0) return E_FAIL;
    path_ = CMVBSTR(path).Str();
    // Written back because events carry this record, and the row reads the present path from it.
    if (record_) record_->Set(kMiniPicPath, std::u16string(path_));
    preview_ = SKVideo::API::GetLocalMiniPicPreview(path_);
    ShowPicture();
    Invalidate(FALSE);
    return S_OK;
  }
  HRESULT GetMiniPicPath(BSTR* out) override {
    if (!out || path_.empty()) return E_FAIL;
    *out = SysAllocString(path_.c_str());
    return S_OK;
  }
  HRESULT SetMiniPicUrl(BSTR url) override {
    if (SysStringLen(url) == 0) return E_FAIL;
    url_ = CMVBSTR(url).Str();
    if (record_) record_->Set(kMiniPicUrl, url_);
    return S_OK;
  }
  HRESULT GetMiniPicUrl(BSTR* out) override {
    if (!out || url_.empty()) return E_FAIL;
    *out = SysAllocString(url_.c_str());
    return S_OK;
  }
  HRESULT GetId(DWORD* out) override {
    if (!out) return E_FAIL;
    *out = id_;
    return S_OK;
  }
  HRESULT ShowDownloading(BOOL show) override {
    if (downloading_) downloading_->SetHidden(!show);
    // The play icon depends on whether the loading mark is visible, so it is worked out again
    // after each change.
    ShowPlayIcon();
    return S_OK;
  }
  HRESULT HidePlayIcon(BOOL hide) override {
    hide_play_ = hide;
    ShowPlayIcon();
    return S_OK;
  }
  HRESULT SetToolTip(BSTR text) override {
    if (!hover_) return E_FAIL;
    hover_->SetToolTip(CMVBSTR(text).View());
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // Before the children are found events go straight to the base; PointerIn and PointerOut use
    // hover_ without a test of their own.
    if (!event || !sender || !hover_) return Base::OnEvent(sender, event, handled, result);
    switch (event->id) {
      case FrameEvent::kMouseEnter:
        PointerIn(sender);
        RaiseEvent(kVideoUnitEnter, record_.get());
        break;
      case FrameEvent::kMouseLeave:
        PointerOut(sender);
        RaiseEvent(kVideoUnitLeave, record_.get());
        break;
      case FrameEvent::kRightClick:
        RaiseEvent(kVideoUnitRightClick, record_.get());
        break;
      case FrameEvent::kClick: {
        // On a delete event the row removes this unit and lets go of it while RaiseEvent is still
        // running. This reference keeps the object alive for the base call that follows.
        ComPtr<CSkribVideoPreviewUnit> hold(this);
        RaiseEvent(Same(sender, close_.get()) ? kVideoUnitDelete : kVideoUnitClick, record_.get());
        return Base::OnEvent(sender, event, handled, result);
      }
      default:
        return Base::OnEvent(sender, event, handled, result);
    }
    // Reached by enter, leave and right click, which end here; a left click goes on to the base.
    if (handled) *handled = TRUE;
    return S_OK;
  }

 private:
  void InitUnitFromRecord() {
    if (frame_) {
      record_->Get(kUnitId, &id_);
      record_->Get(kUnitType, &kind_);
      record_->Get(kUnitWidth, &width_);
      record_->Get(kUnitHeight, &height_);
      SetSize(width_ + kFrameSpace, height_ + kFrameSpace);
    }
    std::u16string path;
    if (record_->Get(kMiniPicPath, &path)) {
      path_ = path;
      preview_ = SKVideo::API::GetLocalMiniPicPreview(path_);
    }
    record_->Get(kMiniPicUrl, &url_);
    // The table has three entries, so kinds 0 to 2 are known and a kind of 3 gets the 42 icon size
    // without pictures.
    const bool known = kind_ < std::size(kLooks);
    icon_ = known ? kLooks[kind_].icon : kOtherIcon;
    if (known) {
      frame_->SetBackgroundImage(GetResPathPrefix() + kShadow);
      play_->SetImage(GetResPathPrefix() + kLooks[kind_].play);
      cover_->SetImage(GetResPathPrefix() + kCover);
      hover_->SetImage(GetResPathPrefix() + kHover);
    }
    play_->SetSize(icon_, icon_);
    close_->SetHidden(TRUE);
    close_bkg_->SetHidden(TRUE);
    hover_->SetHidden(TRUE);
    // Comes last, since it needs preview_ from above and also settles whether the play icon shows.
    ShowPicture();
  }

  CMVStringW DefaultPicture() const {
    if (kind_ == EPREVIEWUNIT_UPLOAD) return GetResPathPrefix() + u"\\Skrib\\video\\PreviewDefault53X40.png";
    if (kind_ == EPREVIEWUNIT_HOMEEMBED) return GetResPathPrefix() + u"\\Skrib\\video\\PreviewDefault40X30.png";
    return SKVideo::API::GetDefaultMiniPicPath();
  }

  // The cached picture when there is one; otherwise the default while it downloads.
  CMVStringW GetPreviewPicturePath(const std::u16string& url) {
    // This stays the answer when the address is empty, there is no manager, the call fails or it
    // returns no path.
    CMVStringW result = DefaultPicture();
    if (url.empty()) return result;
    if (auto videos = GetVideoMgr()) {
      CMVBSTR found;
      if (SUCCEEDED(videos->DownloadVideoPic(CMVBSTR(url), &found, download_.get())) && found.Length() > 0) {
        result = found.Str();
      }
    }
    return result;
  }

  HRESULT OnMiniPicDownloaded(LONG result, UINT_PTR, IMVData* data) {
    // A failed download changes nothing, so the picture shown meanwhile remains.
    if (result != CALLBACK_RESULT_SUCCEED || !data) return S_OK;
    // Used when the download succeeded but the data holds no path: attachment kinds fall back to
    // their default, others to the failed-video picture.
    const CMVStringW fallback = Attachment(kind_) ? DefaultPicture() : SKVideo::API::GetFailedVideoPicPath();
    std::u16string path = data->Value(kVideoPicPath, std::u16string(fallback));
    SetMiniPicPath(CMVBSTR(path));
    return S_OK;
  }

  void ShowPicture() {
    if (picture_) {
      // A picture that does not decode leaves the area blank.
      if (!preview_.empty()) picture_->SetImage(ImageRef(preview_));
      // Hiding also keeps an earlier image from staying visible when the new path yields no
      // preview.
      picture_->SetHidden(preview_.empty() ? TRUE : FALSE);
    }
    ShowPlayIcon();
  }

  // The icon plays only over a real picture, and not while one downloads.
  void ShowPlayIcon() {
    if (!play_) return;
    // Starts as hidden, so a unit whose loading child was not found counts as not downloading.
    BOOL downloading_hidden = TRUE;
    if (downloading_) downloading_->GetHidden(&downloading_hidden);
    const bool shown = downloading_hidden && !hide_play_ && path_ != SKVideo::API::GetDefaultMiniPicPath();
    play_->SetHidden(shown ? FALSE : TRUE);
  }

  void PointerIn(ILWElement* sender) {
    hover_->SetHidden(FALSE);
    if (Attachment(kind_)) {
      // The animation starts only when the pointer enters the delete icon itself; entering
      // elsewhere in the unit just reveals the icon.
      if (Same(sender, close_.get())) timer_.SetInterval(kCloseFrameMs, kCloseTimer);
      close_->SetHidden(FALSE);
      close_bkg_->SetHidden(FALSE);
    } else {
      hover_->SetCursor(u"hand");
    }
  }
  void PointerOut(ILWElement* sender) {
    hover_->SetHidden(TRUE);
    if (Attachment(kind_)) {
      if (Same(sender, close_.get())) {
        timer_.Erase(kCloseTimer);
        // Leaving the icon halfway through rewinds it, and picture 1 is set again so that the next
        // showing does not begin with a later frame.
        close_frame_ = 0;
        ShowCloseFrame(close_frame_ + 1);
      }
      close_->SetHidden(TRUE);
      close_bkg_->SetHidden(TRUE);
    } else {
      hover_->SetCursor(u"arrow");
    }
  }
  void ShowCloseFrame(int index) {
    // The number replaces the $index$ mark in the path, so 3 gives image_close_3.png.
    CFmtString fmt;
    fmt.PropertyLong(u"index", index, u"%d");
    close_->SetImage(GetResPathPrefix() + std::u16string(fmt.DoFormat(kCloseFrame)));
  }
  void OnDeleteIconTimer(DWORD id) {
    if (id != kCloseTimer) return;
    // Counts up before showing, so ticks show pictures 1 to 5. At the fifth, about 250 ms after
    // the start, the timer stops, picture 5 stays and the counter returns to 0 for the next run.
    ShowCloseFrame(++close_frame_);
    if (close_frame_ >= kCloseFrames) {
      timer_.Erase(kCloseTimer);
      close_frame_ = 0;
    }
  }

  ComPtr<IMVData> record_;
  ComPtr<ILWFrame> frame_;
  ComPtr<ILWImageStatic> hover_, close_, picture_, play_, cover_;
  ComPtr<ILWFrame> close_bkg_, downloading_;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnDeleteIconTimer(id); }};
  int close_frame_ = 0;
  // path_ is the file that was set and is handed out; preview_ is what GetLocalMiniPicPreview made
  // of it and what is drawn. They have to change together.
  CMVStringW path_, preview_;
  ComPtr<IMVData> video_;
  std::u16string url_;
  DWORD id_ = 0;
  DWORD kind_ = EPREVIEWUNIT_MSG;
  int width_ = kDefaultSide, height_ = kDefaultSide;
  LONG icon_ = kOtherIcon;
  BOOL hide_play_ = FALSE;
  CCallbackSinkHolder<CallbackKeySink<CSkribVideoPreviewUnit>> download_{this};
  // Lets the sink call the private download handler.
  friend class CallbackKeySink<CSkribVideoPreviewUnit>;
};

SKRIB_OBJECT_ENTRY(CSkribVideoPreviewUnit);
SKRIB_LW_CLASS(CSkribVideoPreviewUnit, u"SkribVideoPreviewUnit");
