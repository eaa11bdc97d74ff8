// Which music of which message is current and in which state: the manager makes the
// music lines and the mini player, tells every line of the current music its state,
// and asks for a mini player when music is to play and none shows: its own
// listeners first, then the host, which may ask for the player as its control.

#include "media/api/music_mgr.h"
#include "media/music/music_client.h"

#include <map>
#include <vector>

#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/notify/api/host_notify.h"
#include "media/api/music_items.h"
#include "media/api/music_player_evt.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/services/host_control_extension.h"
#include "platform/services/skrib_extension_provider.h"

namespace SkribMusic {

std::u16string MakeMusicKey(UINT64 msg_id, DWORD music_id, DWORD source_id) {
  const std::string key = std::to_string(msg_id) + "-" + std::to_string(music_id) + "-" + std::to_string(source_id);
  return std::u16string(key.begin(), key.end());
}

}  // namespace SkribMusic

class CMVSkribMusicMgr final : public Service<ISkribMusicMgr, com::Dispatch<ISkribExtensionProvider>> {
 public:
  static constexpr CLSID kClsid = "46CBD7EA-D787-4152-8634-9E0A85E14003"_guid;

  HRESULT OnInit() override {
    control_sink_->SetHandler(&CMVSkribMusicMgr::CreateExtensionControl);
    return S_OK;
  }

  CMVSkribMusicMgr() {
    destroyed_ = lw::MakeDestroyRelay([this](ILWElement* control) { return OnMusicCtrlDestroyed(control); });
  }
  ~CMVSkribMusicMgr() override {
    control_sink_.Reset();
    lw::ResetRelay(destroyed_.get());
    lines_.clear();
    player_.Reset();
  }

  HRESULT OnExit() override {
    DestroyMiniPlayer();
    EndStartedMusicClient();
    return S_OK;
  }

  // The host reaches the player's control through this sink.
  HRESULT GetExtension(REFIID iid, REFCLSID, DWORD_PTR, void** out) override {
    if (iid != kPluginControlPoint || !out || !control_sink_.get()) return E_NOINTERFACE;
    *out = ComPtr<IHostControlExtension>(control_sink_.get()).Detach();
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
    ComPtr<IMVData> nothing = Util::Data::CreateMVData();
    NotifyPluginCoreExtension(&kPluginControlPoint, &kMusicPlaceConsumer, kMusicPlayerControl, nothing.get());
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
    return HandOutPlayer(parent, out);
  }

  HRESULT DestroyMiniPlayer() override {
    if (ComPtr<ISkribMusicPlayerUICtrl> player = std::move(player_)) {
      player->RemoveDestroyListener(destroyed_.get());
      player->Close();
      SetPlayState(SkribMusic::EStopped);
    }
    return S_OK;
  }

  HRESULT ReloadPlayer() override {
    if (ComPtr<ISkribMusicPlayerUICtrl> player = player_) player->ReloadPlayer();
    return S_OK;
  }

 private:
  // The sink of the host's control point; only the player's control is made there.
  class ControlSink final : public com::Object<com::Dispatch<IHostControlExtension>, com::NoClassInfo>,
                            public detail::OwnerLink<CMVSkribMusicMgr> {
   public:
    using Handler = HRESULT (CMVSkribMusicMgr::*)(BSTR name, ILWFrame* parent, ILWControl** out);
    explicit ControlSink(CMVSkribMusicMgr* owner) : OwnerLink(owner) {}
    void SetHandler(Handler handler) { create_ = handler; }

    HRESULT GetControlData(DWORD, BSTR, IMVData*, IMVData**) override { return attached() ? E_NOTIMPL : E_UNEXPECTED; }
    HRESULT CreateExtensionControl(DWORD, BSTR name, DWORD, ILWFrame* parent, ILWControl** out) override {
      return Forward(create_, name, parent, out);
    }
    HRESULT OnControlNotify(DWORD, BSTR, DWORD, IMVData*) override { return attached() ? S_OK : E_UNEXPECTED; }

   private:
    Handler create_ = nullptr;
  };

  // The host's request for the player's control. The player made here is heard
  // going too, so that a closed one is not asked to play again.
  HRESULT CreateExtensionControl(BSTR name, ILWFrame* parent, ILWControl** out) {
    if (!out || CMVBSTR(name).Str() != kMusicPlayerControl) return E_INVALIDARG;
    return HandOutPlayer(parent, out);
  }

  HRESULT HandOutPlayer(ILWFrame* parent, ILWControl** out) {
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
  CCallbackSinkHolder<ControlSink> control_sink_{this};
};

SKRIB_OBJECT_ENTRY(CMVSkribMusicMgr);
