// Which music of which message is current and in which state: the manager makes the
// music lines and the mini player, tells every line of the current music its state,
// and asks for a mini player when music is to play and none shows.

#include "media/api/music_mgr.h"

#include <map>
#include <vector>

#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "media/api/music_items.h"
#include "media/api/music_player_evt.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"

namespace SkribMusic {

std::u16string MakeMusicKey(UINT64 msg_id, DWORD music_id, DWORD source_id) {
  const std::string key = std::to_string(msg_id) + "-" + std::to_string(music_id) + "-" + std::to_string(source_id);
  return std::u16string(key.begin(), key.end());
}

}  // namespace SkribMusic

class CMVSkribMusicMgr final : public Service<ISkribMusicMgr> {
 public:
  static constexpr CLSID kClsid = "46CBD7EA-D787-4152-8634-9E0A85E14003"_guid;

  CMVSkribMusicMgr() {
    destroyed_ = lw::MakeDestroyRelay([this](ILWElement* control) { return OnMusicCtrlDestroyed(control); });
  }
  ~CMVSkribMusicMgr() override {
    lw::ResetRelay(destroyed_.get());
    lines_.clear();
    player_.Reset();
  }

  HRESULT OnExit() override {
    DestroyMiniPlayer();
    return S_OK;
  }

  HRESULT CreateMusicItem(UINT64 msg_id, IMVData* music, ILWFrame* parent, ILWControl** out) override {
    if (!music || !out) return E_INVALIDARG;
    const DWORD music_id = music->Value(MusicRecord::kId), source_id = music->Value(MusicRecord::kSourceId);
    ComPtr<ISkribMusicItemCtrl> line = Util::LW::Create<ISkribMusicItemCtrl>(CLSID_SkribMusicItemCtrl);
    if (!line) return E_FAIL;
    if (FAILED(line->OnCreate(parent, music))) {
      line->Destroy();
      return E_FAIL;
    }
    line->SetMsgId(msg_id);
    line->AddDestroyListener(destroyed_.get());
    lines_[SkribMusic::MakeMusicKey(msg_id, music_id, source_id)].push_back(line);
    // The source is not compared: a line of the current message and piece shows its state.
    if (msg_id == msg_id_ && music_id == music_id_) line->SetPlayState(state_);
    *out = ComPtr<ILWControl>(line).Detach();
    return S_OK;
  }

  HRESULT PlayMusic(UINT64 msg_id, IMVData* music) override {
    if (!music) return E_INVALIDARG;
    const DWORD music_id = music->Value(MusicRecord::kId), source_id = music->Value(MusicRecord::kSourceId);
    if (msg_id != msg_id_ || music_id != music_id_ || source_id != source_id_) SetPlayState(SkribMusic::EIdle);
    msg_id_ = msg_id;
    music_id_ = music_id;
    source_id_ = source_id;
    music_ = music;
    state_ = SkribMusic::ERequested;
    if (player_) {
      ComPtr<ISkribMusicPlayerUICtrl> player = player_;
      player->PlayMusic(msg_id, music);
      return S_OK;
    }
    // A mini player made from now on starts with the current music.
    Fire(&ISkribMusicPlayerEvt::OnNotifyPlayMusic);
    return S_OK;
  }

  HRESULT PauseMusic(UINT64 msg_id, IMVData* music) override {
    if (!music) return E_FAIL;
    if (ComPtr<ISkribMusicPlayerUICtrl> player = player_) player->PauseMusic(msg_id, music);
    return S_OK;
  }

  HRESULT SetPlayState(INT state) override {
    if (state == state_) return S_FALSE;
    state_ = state;
    auto it = lines_.find(SkribMusic::MakeMusicKey(msg_id_, music_id_, source_id_));
    if (it == lines_.end()) return E_FAIL;
    // A line may go while it is told: the list is walked on a copy.
    const std::vector<ComPtr<ISkribMusicItemCtrl>> lines = it->second;
    for (const auto& line : lines) {
      if (line) line->SetPlayState(state);
    }
    return S_OK;
  }

  HRESULT GetMiniPlayer(ILWFrame* parent, ILWControl** out) override {
    if (!parent || !out) return E_INVALIDARG;
    if (!player_) {
      ComPtr<ISkribMusicPlayerUICtrl> player = Util::LW::Create<ISkribMusicPlayerUICtrl>(CLSID_SkribMusicPlayerUICtrl);
      if (!player) return E_FAIL;
      player_ = player;
      if (FAILED(player->OnCreate(parent, music_.get()))) {
        player_.Reset();
        player->Destroy();
        return E_FAIL;
      }
      player->AddDestroyListener(destroyed_.get());
    }
    player_->SetMsgId(msg_id_);
    *out = ComPtr<ILWControl>(player_).Detach();
    return S_OK;
  }

  HRESULT DestroyMiniPlayer() override {
    if (ComPtr<ISkribMusicPlayerUICtrl> player = std::move(player_)) {
      player->RemoveDestroyListener(destroyed_.get());
      player->Close();
      SetPlayState(SkribMusic::EStopped);
    }
    return S_OK;
  }

 private:
  HRESULT OnMusicCtrlDestroyed(ILWElement* control) {
    if (!control) return E_INVALIDARG;
    ComPtr<ILWElement> who = QueryAs<ILWElement>(control);
    if (player_ && QueryAs<ILWElement>(player_.get()).get() == who.get()) {
      player_.Reset();
      return S_OK;
    }
    for (auto it = lines_.begin(); it != lines_.end();) {
      auto& list = it->second;
      const auto found = std::find_if(list.begin(), list.end(), [&](const ComPtr<ISkribMusicItemCtrl>& line) {
        return line && QueryAs<ILWElement>(line.get()).get() == who.get();
      });
      if (found != list.end()) {
        list.erase(found);
        if (list.empty()) lines_.erase(it);
        return S_OK;
      }
      it = list.empty() ? lines_.erase(it) : std::next(it);
    }
    return S_OK;
  }

  std::map<std::u16string, std::vector<ComPtr<ISkribMusicItemCtrl>>> lines_;
  ComPtr<ISkribMusicPlayerUICtrl> player_;
  ComPtr<IMVData> music_;
  UINT64 msg_id_ = 0;
  DWORD music_id_ = 0, source_id_ = 0;
  INT state_ = SkribMusic::EIdle;
  ComPtr<ILWDestroyListener> destroyed_;
};

SKRIB_OBJECT_ENTRY(CMVSkribMusicMgr);
