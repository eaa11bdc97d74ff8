/*
 * Answers requests for pictures by URL and drives the preview that pops up under a hovered anchor.
 * A request goes to the image manager; if the picture is not there yet, the request waits in
 * pending_ with its callback key in keys_. When the download event arrives,
 * OnDownloadImageComplete informs the listeners, shows the picture if the request was for display,
 * and answers the waiting keys. A timer closes the preview once the pointer has left. GetInstance
 * arms the helper on each call, and Uninit takes it down when the host shuts down.
 */
#include "media/api/image_logic_helper.h"

#include "core/api/environment.h"
#include "core/api/log.h"
#include "media/api/image_helper.h"
#include "media/api/image_mgr.h"
#include "media/api/image_preview_wnd.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/taskline/callback_sink.h"
#include "platform/taskline/dead_queue.h"
#include "ui/base/api/layout_loading.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Image";
constexpr int kLogLevel = 3;
constexpr DWORD kShutdownPriority = 102;
constexpr DWORD kHoverTimer = 101;
constexpr DWORD kHoverCheckMs = 200;
constexpr BYTE kPresetState = 255;

// The cast comes before the shift, because shifting a 32-bit value by 32 is undefined. Low 5 and
// high 1 give 4294967301.
UINT64 Join(DWORD low, DWORD high) { return (static_cast<UINT64>(high) << 32) | low; }

// The right and bottom edges are outside, so an all-zero rectangle contains no point.
// ShowPreviewWnd relies on that when there is no anchor.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

CMVStringW DefPicture(SkribImageHelper::ThumbnailDefType def) {
  switch (def) {
    case SkribImageHelper::EThumbnailDefault:
      return CMVStringW(GetResPathPrefix() + u"\\Skrib\\image\\ThumbnailDefault.gft");
    case SkribImageHelper::EThumbnailLoadFailed:
      return CMVStringW(GetResPathPrefix() + u"\\Skrib\\image\\ThumbnailLoadFailed.gft");
    default:
      return {};
  }
}

}  // namespace

// Stands between the event source and the helper. After Detach, an event that still reaches this
// object is refused and no longer touches the helper.
class CSkribImageLogicHelper::DownloadListener final : public com::Object<ISkribImageDownloadEvt> {
 public:
  explicit DownloadListener(CSkribImageLogicHelper* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  HRESULT OnDownloadImageComplete(BYTE result, BSTR url, BYTE size, BSTR path) override {
    return owner_ ? owner_->OnDownloadImageComplete(result, url, size, path) : E_UNEXPECTED;
  }

 private:
  CSkribImageLogicHelper* owner_;
};

// The preview and what follows the pointer around it.
struct CSkribImageLogicHelper::Ui {
  explicit Ui(CSkribImageLogicHelper* owner)
      : events(owner), timer([owner](DWORD id) {
          if (id == kHoverTimer) owner->CheckHoverState();
        }) {}
  ComPtr<ISkribImagePreviewWnd> preview;
  ComPtr<ILWFrame> anchor;
  CControlEventSink<CSkribImageLogicHelper> events;
  MVTimer::CallbackSink timer;
};

CSkribImageLogicHelper* CSkribImageLogicHelper::GetInstance() {
  static CSkribImageLogicHelper instance;
  instance.Arm();
  return &instance;
}

CSkribImageLogicHelper::CSkribImageLogicHelper() : ui_(std::make_unique<Ui>(this)) {}

CSkribImageLogicHelper::~CSkribImageLogicHelper() { Uninit(); }

// Listens again after a shut-down of the host, which ended every listening.
void CSkribImageLogicHelper::Arm() {
  // Uninit leaves both empty, so the next GetInstance starts afresh. A failed subscription is
  // tried again on the next call, and the shut-down hook is queued only after one that succeeded.
  if (listener_ && subscription_) return;
  if (!listener_) listener_ = com::Make<DownloadListener>(this);
  subscription_ = Subscription(ISkribImageDownloadEvt::kIid, static_cast<ISkribImageDownloadEvt*>(listener_.get()));
  if (subscription_) Util::Misc::AddToDeadQueue([this] { Uninit(); }, kShutdownPriority);
}

ISkribImagePreviewWnd* CSkribImageLogicHelper::preview() const { return ui_->preview.get(); }

// Runs from the shut-down queue and again from the destructor, so the steps have to work on a
// helper that is already down. ui_ itself is kept, because other methods use it without a test.
void CSkribImageLogicHelper::Uninit() {
  pending_.clear();
  keys_.Clear();
  HidePreviewWnd();
  subscription_.End();
  if (listener_) listener_->Detach();
  listener_.Reset();
  ui_->timer.Erase();
  ui_->events.DisconnectAll();
}

HRESULT CSkribImageLogicHelper::CheckImageRequest(const char16_t* url, BYTE size) const {
  if (IsSelfOffline()) return E_FAIL;
  if (!url || !*url) return E_INVALIDARG;
  if (size != SkribImage::DOWNLOAD_SIZE_240 && size != SkribImage::DOWNLOAD_SIZE_2000 &&
      size != SkribImage::DOWNLOAD_SIZE_120) {
    return E_INVALIDARG;
  }
  return S_OK;
}

// Just looks the picture up and leaves no pending request. S_OK comes with the found path, S_FALSE
// with the picture chosen by def, and E_FAIL with the load-failed picture.
HRESULT CSkribImageLogicHelper::QueryThumbnailPath(const char16_t* url, SkribImage::DOWNLOAD_SIZE size,
                                                   SkribImageHelper::ThumbnailDefType def, CMVStringW& path) {
  if (FAILED(CheckImageRequest(url, size))) {
    path = DefPicture(SkribImageHelper::EThumbnailLoadFailed);
    return E_FAIL;
  }
  path.clear();
  if (ComPtr<ISkribImageMgr> images = GetImageMgr()) {
    CMVBSTR found;
    BYTE state = kPresetState;
    images->QueryImagePath(CMVBSTR(url), size, &found, &state);
    path = found.Str();
  }
  if (!path.empty()) return S_OK;
  path = DefPicture(def);
  return S_FALSE;
}

// S_FALSE means that the request is now pending and that key will be answered later. Callers must
// go by the result and not by the path, which meanwhile holds the picture chosen by def.
HRESULT CSkribImageLogicHelper::GetThumbnailPath(const char16_t* url, SkribImage::DOWNLOAD_SIZE size,
                                                 SkribImageHelper::ThumbnailDefType def, CMVStringW& path,
                                                 IMVCallbackKey* key) {
  if (FAILED(CheckImageRequest(url, size))) {
    path = DefPicture(SkribImageHelper::EThumbnailLoadFailed);
    return E_FAIL;
  }
  HRESULT result = S_OK;
  path.clear();
  if (ComPtr<ISkribImageMgr> images = GetImageMgr()) {
    CMVBSTR found;
    BYTE state = kPresetState;
    // E_FAIL means that the download has started.
    if (images->GetImagePath(CMVBSTR(url), size, &found, &state) == E_FAIL) {
      AddPendingRequest(url, size, kLogicCallBackOnly, key);
      result = S_FALSE;
    }
    path = found.Str();
  }
  if (path.empty()) path = DefPicture(def);
  return result;
}

// A URL has two slots, one for size 2000 and one shared by 240 and 120. A request for 120
// therefore replaces a waiting one for 240, whose key is removed, while a waiting 2000 is left
// alone. A cookie of 0 marks a slot with no waiter.
void CSkribImageLogicHelper::AddPendingRequest(const CMVStringW& url, BYTE size, BYTE logic_type, IMVCallbackKey* key) {
  PendingImageRequest& entry = pending_[url];
  const bool large = size == SkribImage::DOWNLOAD_SIZE_2000;
  BYTE& type = large ? entry.large_type : entry.small_type;
  DWORD& cookie = large ? entry.large_cookie : entry.small_cookie;
  // Only the latest request of a slot is answered.
  if (cookie) keys_.Remove(cookie);
  type = logic_type;
  cookie = next_cookie_;
  SKLOG(kLogLevel, kTag, u"the download of a picture starts, size %d, logic %d", int{size}, int{logic_type});
  keys_.Add(cookie, key);
  ++next_cookie_;
}

// ShowImage reads an empty result as "not there yet" and makes the request pending. A success that
// brings no path must therefore not come back empty, and gets the default picture.
CMVStringW CSkribImageLogicHelper::GetLocalImagePath(const CMVStringW& url, BYTE size) {
  ComPtr<ISkribImageMgr> images = GetImageMgr();
  if (!images) return {};
  CMVBSTR found;
  BYTE state = kPresetState;
  if (SUCCEEDED(images->GetImagePath(CMVBSTR(url), static_cast<SkribImage::DOWNLOAD_SIZE>(size), &found, &state))) {
    return found.Length() ? CMVStringW(found.Str()) : GetDefaultImagePath(size, FALSE);
  }
  return {};
}

HRESULT CSkribImageLogicHelper::ShowImage(DWORD owner_low, DWORD owner_high, const char16_t* url,
                                          SkribImage::DOWNLOAD_SIZE size, IMVCallbackKey* key) {
  // Kept so that a later click on the preview can ask for the large picture on behalf of the same
  // owner.
  owner_key_ = Join(owner_low, owner_high);
  if (HRESULT refused = CheckImageRequest(url, size); FAILED(refused)) return refused;
  const CMVStringW path = GetLocalImagePath(url, size);
  // For a thumbnail that is not there yet, the request is stored for display, the preview opens in
  // its loading state and the result is 1. The download event later puts the real picture into the
  // same preview.
  if (path.empty()) AddPendingRequest(url, size, kLogicDisplay, key);
  if (size == SkribImage::DOWNLOAD_SIZE_2000) {
    OpenDownloadedImage(path);
  } else {
    ShowPreviewWnd(url, path);
  }
  return path.empty() ? 1 : 0;
}

HRESULT CSkribImageLogicHelper::OnDownloadImageComplete(BYTE result, BSTR url_bstr, BYTE size, BSTR image_path) {
  const CMVStringW url(CMVBSTR(url_bstr).Str());
  if (url.empty()) return E_FAIL;
  auto entry = pending_.find(url);
  // Downloads that were not requested through this helper end here, and the listeners are not told
  // of them.
  if (entry == pending_.end()) return S_OK;
  CMVStringW path(CMVBSTR(image_path).Str());
  if (path.empty() && result == kImageDownloadFailed) path = GetUnlookImagePath(size, FALSE);
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(kLogicImagePath, std::u16string(path));
  record->Set(kLogicImageUrl, std::u16string(url));
  record->Set(kLogicImageSize, size);
  record->Set(kLogicResult, result);
  Fire(&ISkribImageLogicEvt::OnImageDownloadComplete, result, CMVBSTR(url), size, CMVBSTR(path));

  // A listener may have changed the pending requests.
  entry = pending_.find(url);
  if (entry == pending_.end()) return S_OK;
  PendingImageRequest& request = entry->second;
  if (size == SkribImage::DOWNLOAD_SIZE_2000) {
    // The display comes before CompleteSlot, which sets the type to idle and so erases the wish to
    // display.
    if (request.large_type == kLogicDisplay) OpenDownloadedImage(path);
    CompleteSlot(&request.large_type, &request.large_cookie, record.get(), true);
  } else if (size == SkribImage::DOWNLOAD_SIZE_240 || size == SkribImage::DOWNLOAD_SIZE_120) {
    if (request.small_type == kLogicDisplay) ShowPreviewWnd(url, path);
    CompleteSlot(&request.small_type, &request.small_cookie, record.get(), false);
  }
  // The keys answered in CompleteSlot may have changed the map, so the entry is looked up again.
  // It goes only when both slots are idle; a new request made from a callback keeps it.
  entry = pending_.find(url);
  if (entry != pending_.end() && entry->second.large_type == kLogicIdle && entry->second.small_type == kLogicIdle) {
    pending_.erase(entry);
  }
  return S_OK;
}

void CSkribImageLogicHelper::CompleteSlot(BYTE* type, DWORD* cookie, IMVData* record, bool large) {
  const DWORD done = *cookie;
  record->Set(kLogicType, *type);
  SKLOG(kLogLevel, kTag,
        large ? u"the full-size picture arrived; the UI is called back, logic %d"
              : u"the thumbnail arrived; the UI is called back, logic %d",
        int{*type});
  *type = kLogicIdle;
  *cookie = 0;
  // The keys may ask for pictures again while they are answered.
  CCallbackKeyTable::Waiters waiting = keys_.Take(done);
  // The slot is already free, so a request made from a callback gets a new cookie that nothing
  // here overwrites. type and cookie point into pending_, which a callback may change, so they
  // must not be used from here on.
  for (const ComPtr<IMVCallbackKey>& key : waiting) key->OnCallback(CALLBACK_RESULT_SUCCEED, done, record);
}

HRESULT CSkribImageLogicHelper::CancelImgDownloadByUrl(const char16_t* url, SkribImage::DOWNLOAD_SIZE size) {
  if (ComPtr<ISkribImageMgr> images = GetImageMgr()) images->CancelDownloadImage(CMVBSTR(url), size);
  return S_OK;
}

void CSkribImageLogicHelper::SetPreviewAnchor(DWORD anchor_low, DWORD anchor_high, ILWFrame* anchor) {
  const UINT64 key = Join(anchor_low, anchor_high);
  // Repeated calls for the same anchor leave its preview alone. With no anchor set the stored key
  // is 0, so a key of 0 also returns here.
  if (key == anchor_key_) return;
  HidePreviewWnd();
  // Has to follow HidePreviewWnd, which sets the key to 0 and cuts the event connections. The
  // Connect below comes after it for the same reason.
  anchor_key_ = key;
  if (!anchor) return;
  ui_->anchor = anchor;
  ui_->events.Connect(anchor, ControlEvent::kDestroyed, &CSkribImageLogicHelper::OnAnchorGone);
}

// An empty path means that the download is still running: the default picture is shown in the
// loading state. An existing preview is reused without being moved, which works because a change
// of anchor destroys it.
void CSkribImageLogicHelper::ShowPreviewWnd(const CMVStringW& url, CMVStringW path) {
  const POINT pointer = Util::LW::GetCursorPos();
  const bool loading = path.empty();
  if (loading) path = GetDefaultImagePath(0, FALSE);
  RECT anchor_rect{};
  if (ui_->anchor) ui_->anchor->GetRect(&anchor_rect);
  if (ui_->preview) {
    ui_->preview->SetImageUrl(CMVBSTR(url));
  } else {
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    init->Set(kPreviewImageUrl, std::u16string(url));
    init->Set(kPreviewImagePath, std::u16string(path));
    init->Set(kPreviewX, static_cast<INT>(anchor_rect.left));
    init->Set(kPreviewY, static_cast<INT>(anchor_rect.bottom));
    ComPtr<ISkribImagePreviewWnd> preview;
    if (FAILED(Util::LW::CreateObject(CLSID_SkribImagePreviewWnd, ISkribImagePreviewWnd::kIid, preview.PutVoid())) ||
        !preview || FAILED(preview->OnCreate(nullptr, init.get()))) {
      // ui_->preview is set only after a successful OnCreate, so a half-made window is destroyed
      // here and never seen by the other methods.
      if (preview) preview->Destroy();
      return;
    }
    ui_->preview = preview;
    ui_->events.Connect(preview.get(), kPreviewClick, &CSkribImageLogicHelper::OnPreviewWndClick);
    ui_->events.Connect(preview.get(), kPreviewRightClick, &CSkribImageLogicHelper::OnPreviewRightClick);
  }
  ui_->preview->SetImagePath(CMVBSTR(path));
  ui_->preview->SetLoading(loading);
  // The download may finish after the pointer has moved on, so the popup opens only if the pointer
  // is still over the anchor.
  if (!ui_->preview->IsPopupVisible() && Inside(anchor_rect, pointer)) {
    ui_->preview->ShowDelayed();
    ui_->timer.SetInterval(kHoverCheckMs, kHoverTimer);
  }
}

void CSkribImageLogicHelper::CheckHoverState() {
  BOOL visible = FALSE;
  if (!ui_->anchor || !ui_->preview || FAILED(ui_->anchor->IsVisible(&visible)) || !visible) {
    HidePreviewWnd();
    return;
  }
  const POINT pointer = Util::LW::GetCursorPos();
  RECT anchor{}, preview{};
  ui_->anchor->GetRect(&anchor);
  ui_->preview->GetPopupRect(&preview);
  if (Inside(anchor, pointer)) return;
  // The preview keeps the pointer only while it hangs right under the anchor.
  if (Inside(preview, pointer) && preview.top == anchor.bottom) return;
  HidePreviewWnd();
}

void CSkribImageLogicHelper::HidePreviewWnd() {
  // The events are cut first, so that closing the window does not call back into the helper.
  ui_->events.DisconnectAll();
  anchor_key_ = 0;
  ui_->anchor.Reset();
  // Moving the pointer out first means that a nested call finds no preview and does not destroy it
  // twice.
  if (ComPtr<ISkribImagePreviewWnd> preview = std::move(ui_->preview)) {
    preview->Show(FALSE);
    preview->SetLoading(FALSE);
    preview->Destroy();
  }
  ui_->timer.Erase(kHoverTimer);
}

void CSkribImageLogicHelper::OnPreviewWndClick(IMVData* record) {
  std::u16string url;
  if (!record || !record->Get(kPreviewImageUrl, &url)) return;
  const HRESULT shown = ShowImage(static_cast<DWORD>(owner_key_), static_cast<DWORD>(owner_key_ >> 32), url.c_str(),
                                  SkribImage::DOWNLOAD_SIZE_2000, nullptr);
  // If the large picture was opened at once, the preview is already gone and this does nothing. A
  // refused request is not 1 either, so it turns the loading state off.
  UpdatePreviewLoading(url, shown == 1);
}

void CSkribImageLogicHelper::UpdatePreviewLoading(const CMVStringW& url, bool pending) {
  if (!ui_->preview) return;
  CMVBSTR shown;
  if (SUCCEEDED(ui_->preview->GetImageUrl(&shown)) && shown.Str() == url) ui_->preview->SetLoading(pending);
}

void CSkribImageLogicHelper::OpenDownloadedImage(const CMVStringW& path) {
  // ShowImage also calls this while the large picture is still pending, and then there is nothing
  // to open yet.
  if (path.empty()) return;
  HidePreviewWnd();
  OpenLocalImageFile(path);
}
