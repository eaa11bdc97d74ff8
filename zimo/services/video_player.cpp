#include "zimo/services/video_player.h"

#include "platform/com/object.h"
#include "platform/services/url.h"
#include "platform/services/video_player.h"
#include "zimo/core/host_core.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

constexpr DWORD kOpenAsIs = 0;
constexpr char16_t kPlayTag[] = u"Zimo_VideoPlay";
constexpr char16_t kPageTag[] = u"Zimo_VideoPage";

class CVideoPlayer final : public com::Object<IHostVideoPlayer> {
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

 private:
  BOOL ready_ = TRUE;
};

}  // namespace

void InstallVideoPlayer(CHostCore& core) {
  core.AddHostClass(IHostVideoPlayer::kIid,
                    [](REFIID iid, void** out) { return com::Make<CVideoPlayer>()->QueryInterface(iid, out); });
}

}  // namespace zimo
