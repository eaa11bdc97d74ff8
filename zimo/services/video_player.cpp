/*
 * Registers a player class with the core; playing a video or opening its page comes down to
 * opening an address through Util::URL::OpenUrlInIM. Each player owns one preview popup.
 * RegisterVideo stores titles by mini-picture address and SetVideoPreviewAnchor sets the control
 * the popup sits under; ShowVideoPreview needs the anchor first. The popup takes the picture from
 * disk, or asks for a download and gets it later in OnCallback, while a timer takes it away once
 * the pointer has left.
 */
#include "zimo/services/video_player.h"

#include <map>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/os/file_roots.h"
#include "platform/services/host_link.h"
#include "platform/services/url.h"
#include "platform/services/video_player.h"
#include "platform/taskline/callback_sink.h"
#include "src/media/api/video_mgr.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

constexpr DWORD kOpenAsIs = 0;
constexpr char16_t kPlayTag[] = u"Zimo_VideoPlay";
constexpr char16_t kPageTag[] = u"Zimo_VideoPage";
constexpr LONG kPreviewWidth = 120, kPreviewHeight = 90;
constexpr DWORD kPreviewStyle = kWindowBorderless | kWindowTopMost | kWindowTool | kWindowNoActivate;
// While the preview shows, the pointer is looked at this often.
constexpr DWORD kWatchMs = 200;

// Right and bottom edges are outside: in a rectangle from 0 to 120, x = 119 is inside and x = 120
// is not.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The mini picture of the video under the pointer, in a small window under its control.
class CVideoPreview final : public com::Object<IMVCallbackKey> {
 public:
  // Moves the one popup to the new anchor, whether or not it already shows. With an anchor at left
  // 10 and bottom 50, the popup covers 10 to 130 across and 52 to 142 down.
  void Show(ILWFrame* anchor, const std::u16string& mini, const std::u16string& title) {
    if (!anchor || mini.empty() || !EnsureWindow()) return;
    anchor_ = anchor;
    mini_ = mini;
    RECT a{};
    anchor->GetRect(&a);
    window_->MoveWindow(RECT{a.left, a.bottom + 2, a.left + kPreviewWidth, a.bottom + 2 + kPreviewHeight});
    window_->SetToolTip(title);
    // Emptied first, so that the last video's picture does not stand under the new title while a
    // download runs.
    picture_->SetImage(u"");
    CMVBSTR path;
    ComPtr<ISkribVideoMgr> videos;
    if (ComPtr<IMVCore> core = Host::Core()) core->QueryService(ISkribVideoMgr::kIid, videos.PutVoid());
    if (videos && SUCCEEDED(videos->GetLocalVideoPicPath(CMVBSTR(mini), &path))) {
      picture_->SetImage(FS::ConvertToPureFile(path.Str().c_str()));
    } else if (videos) {
      // Nothing is drawn from `path` on this branch; the picture comes through OnCallback, which
      // compares the address with mini_. So mini_ has to be set before this call.
      videos->DownloadVideoPic(CMVBSTR(mini), &path, this);
    }
    window_->ShowWindow(kShowNA);
    timer_.SetInterval(kWatchMs, 1);
  }

  // Gone once the pointer is on neither the control nor the preview.
  void Check() {
    if (!window_ || !anchor_) return;
    const POINT at = Util::LW::GetCursorPos();
    RECT a{}, p{};
    anchor_->GetRect(&a);
    window_->GetWindowRect(&p);
    if (Inside(a, at) || Inside(p, at)) return;
    Hide();
  }

  // Clearing mini_ also makes OnCallback ignore a download that ends after the popup has gone. The
  // window itself is kept for the next Show.
  void Hide() {
    timer_.Erase();
    anchor_.Reset();
    mini_.clear();
    if (window_) window_->ShowWindow(kShowHide);
  }

  // Ends the popup for good, where Hide keeps the window. The player calls it explicitly because
  // `this` was handed to the video manager as a callback, so dropping the player's reference need
  // not be the last release.
  void Close() {
    timer_.Reset();
    anchor_.Reset();
    // window_ is emptied before the window closes, so a Check or Hide that runs during the close
    // finds no window to work on.
    if (ComPtr<ILWWindow> window = std::move(window_)) window->CloseWindow(FALSE);
    picture_.Reset();
  }

  // The picture came: shown when the preview still waits for it.
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData* record) override {
    if (result != CALLBACK_RESULT_SUCCEED || !record || !picture_ || mini_.empty()) return S_OK;
    // The pointer may have moved on to another video since the request: an answer for A that comes
    // while mini_ holds B is dropped.
    if (record->Value(kVideoPicUrl) != mini_) return S_OK;
    picture_->SetImage(FS::ConvertToPureFile(record->Value(kVideoPicPath).c_str()));
    return S_OK;
  }

 private:
  // Built on the first Show and reused afterwards. Both members are set only after Create has
  // succeeded, so a failure leaves them null and the next Show tries again.
  bool EnsureWindow() {
    if (window_) return true;
    ComPtr<ILWWindow> window = Util::LW::Create<ILWWindow>();
    ComPtr<ILWImageStatic> picture = Util::LW::Create<ILWImageStatic>();
    if (!window || !picture ||
        FAILED(window->Create(nullptr, RECT{0, 0, kPreviewWidth, kPreviewHeight}, kPreviewStyle)))
      return false;
    picture->SetName(u"VideoPreviewPicture");
    picture->SetStretch(TRUE);
    window->AddChild(picture.get());
    picture->SetAnchor(u"FILL");
    window_ = window;
    picture_ = picture;
    return true;
  }

  ComPtr<ILWWindow> window_;
  ComPtr<ILWImageStatic> picture_;
  ComPtr<ILWFrame> anchor_;
  std::u16string mini_;
  MVTimer::CallbackSink timer_{[this](DWORD) { Check(); }};
};

class CVideoPlayer final : public com::Object<ISkribVideoPlayer> {
 public:
  BOOL IsPlayerReady() override { return ready_; }

  HRESULT PlayInPlayer(BSTR, BSTR player_url, BSTR real_url) override {
    if (!ready_) return E_FAIL;
    // The video itself when it has an address of its own, else its page.
    const std::u16string what = SysStringLen(real_url) ? CMVBSTR(real_url).Str() : CMVBSTR(player_url).Str();
    if (what.empty()) return E_INVALIDARG;
    HostLog("video", "plays a video");
    return Util::URL::OpenUrlInIM(what.c_str(), kOpenAsIs, kPlayTag) ? S_OK : E_FAIL;
  }

  HRESULT OpenVideoPage(BSTR player_url) override {
    if (SysStringLen(player_url) == 0) return E_INVALIDARG;
    return Util::URL::OpenUrlInIM(player_url, kOpenAsIs, kPageTag) ? S_OK : E_FAIL;
  }

  HRESULT SetPlayerReady(BOOL ready) override {
    ready_ = ready;
    return S_OK;
  }

  // A second call with the same picture address replaces the title.
  HRESULT RegisterVideo(BSTR mini_pic_url, BSTR title, BSTR, BSTR) override {
    if (SysStringLen(mini_pic_url) == 0) return E_INVALIDARG;
    titles_[CMVBSTR(mini_pic_url).Str()] = CMVBSTR(title).Str();
    return S_OK;
  }
  HRESULT SetVideoPreviewAnchor(UINT64, IUnknown* anchor) override {
    // An object that is no ILWFrame also drops the anchor held before, and ShowVideoPreview then
    // fails until a good one is set.
    anchor_ = QueryAs<ILWFrame>(anchor);
    return anchor_ ? S_OK : E_INVALIDARG;
  }
  HRESULT ShowVideoPreview(BSTR mini_pic_url) override {
    if (SysStringLen(mini_pic_url) == 0 || !anchor_) return E_INVALIDARG;
    const std::u16string mini = CMVBSTR(mini_pic_url).Str();
    auto title = titles_.find(mini);
    // A video that was not registered still gets its preview, with an empty tooltip. The result is
    // S_OK even when the popup could not be made.
    preview_->Show(anchor_.get(), mini, title == titles_.end() ? std::u16string() : title->second);
    return S_OK;
  }
  HRESULT CheckVideoPreviewHover() override {
    preview_->Check();
    return S_OK;
  }

  ~CVideoPlayer() override { preview_->Close(); }

 private:
  BOOL ready_ = TRUE;
  std::map<std::u16string, std::u16string> titles_;  // mini-picture address -> title
  ComPtr<ILWFrame> anchor_;
  ComPtr<CVideoPreview> preview_ = com::Make<CVideoPreview>();
};

}  // namespace

void InstallVideoPlayer(CHostCore& core) {
  core.AddHostClass(ISkribVideoPlayer::kIid,
                    [](REFIID iid, void** out) { return com::Make<CVideoPlayer>()->QueryInterface(iid, out); });
}

}  // namespace zimo
