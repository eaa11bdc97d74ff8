// The one control through which message music is heard: the song on a line that
// scrolls when it is too long, the time, play, pause, close and the hand-over to the
// music client. It drives the outside player and reports every play state to the
// music manager, which passes it on to the music lines.

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "media/api/music_items.h"
#include "media/api/music_mgr.h"
#include "media/api/music_player_evt.h"
#include "media/music/music_client.h"
#include "media/music/outside_player.h"
#include "platform/com/guid.h"
#include "platform/com/object.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/login_key_service.h"
#include "platform/services/url.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

// Drives an outside music player from a small control and mirrors what it does in a song line, a
// time text and a pair of play and pause buttons. Songs are opened through StartPlay; the player's
// reports come back through CPlayerEars and end in ChangeState, which sets the timeout, texts and
// buttons and then tells the music manager. One timer sink does three jobs under separate ids:
// giving up on a slow connection, moving a long line and taking an error text away. The player can
// be missing, so its users check for it, and a later play request tries to make it again.
constexpr char16_t kLayout[] = u"Skrib\\SkribMusic.xml|MusicMiniPlayer";
constexpr char16_t kTag[] = u"Skrib|Music";
constexpr int kLogLevel = 3;
constexpr char16_t kPlayerNamePrefix[] = u"CHATWND_SKRIB";
constexpr LONG kVolume = 80;
constexpr LONG kFromTag = 21;
constexpr COLORREF kTimeColor = 0xFF4A7C96;

// These are ids, not durations. The timeout and error timers are set to run once, the marquee
// timer repeats.
enum Timer : DWORD {
  kTimeoutTimer = 1,
  kMarqueeTimer = 2,
  kErrorTimer = 3,
};
constexpr DWORD kTimeoutMs = 20000;
// The line moves one pixel a tick, which makes about ten pixels a second.
constexpr DWORD kMarqueeMs = 100;
constexpr DWORD kErrorMs = 10000;
// The marquee rests this many steps at each end.
constexpr int kMarqueeRest = 19;

// kLeft takes the line's left margin below 0 and uncovers its end; kRight brings the margin back
// up to 0.
enum Direction : int { kStill = 0, kRight = 1, kLeft = 2 };

// The codes for which OnPlayError has a text of their own; any other code is shown as a failed
// connection.
enum PlayError : LONG {
  kErrorTimeout = 4,
  kErrorAbnormal = 10,
};

// Seed files of the service's music: the kind of file gives the range of its number.
constexpr DWORD kWmaOffset = 12000000;
constexpr DWORD kMp3Offset = 30000000;

// Folds only A to Z, which is enough for the file endings searched for.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return text;
}

std::u16string Decimal(UINT64 v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Pads but does not cut: 7 gives 07 and 125 stays 125. The value must not be negative, because the
// unsigned cast would make it huge; UpdateTime checks that.
std::u16string TwoDigits(LONG v) {
  std::u16string s = Decimal(static_cast<UINT64>(v));
  return s.size() < 2 ? u"0" + s : s;
}

}  // namespace

// Empty when the address holds neither ending, and StartPlay passes that on as it is. The ending
// may stand anywhere in the address, so text after it does no harm.
std::u16string BuildSeedUrl(DWORD music_id, const std::u16string& url) {
  const std::u16string lower = Lower(url);
  // A ".wma" is looked for before an ".mp3".
  DWORD offset = 0;
  if (lower.find(u".wma") != std::u16string::npos) {
    SKLOG(kLogLevel, kTag, u"wma music");
    offset = kWmaOffset;
  } else if (lower.find(u".mp3") != std::u16string::npos) {
    SKLOG(kLogLevel, kTag, u"mp3 music");
    offset = kMp3Offset;
  } else {
    SKLOG(kLogLevel, kTag, u"the music's kind of file is not known");
    return {};
  }
  // Moves a number into the range of its kind once only: for an mp3, 1234 becomes 30001234, while
  // 30001234 stays as it is.
  if (music_id < offset) music_id += offset;
  CFmtString base;
  base.PropertyStr(u"WebRoot", Util::URL::GetWebRoot());
  const std::u16string seed = base.DoFormat(LoadPluginString(u"SkribMusic_tpcUrl")) + Decimal(music_id) + u".tpt";
  SKLOG(kLogLevel, kTag, u"seed link %s", seed.c_str());
  return seed;
}

class CSkribMusicPlayerUICtrl;

// What the outside player reports, for as long as the control lives.
class CPlayerEars final : public com::Object<ITunoraPlayerCallback> {
 public:
  explicit CPlayerEars(CSkribMusicPlayerUICtrl* owner) : owner_(owner) {}
  void Reset() { owner_ = nullptr; }
  HRESULT OnPlayStateChanged(LONG state) override;
  HRESULT OnPlayProgress(LONG seconds, LONG value) override;
  HRESULT OnPlayError(LONG code, LONG value) override;
  HRESULT OnPlaySourceChanged(LONG value, std::u16string_view name) override;
  // The buffer's fill is heard and not shown; the volume and the loaded piece are not heard.
  HRESULT OnPlayerEvent6(LONG, LONG) override { return owner_ ? S_OK : E_UNEXPECTED; }
  // E_UNEXPECTED means the control is gone; E_NOTIMPL means it is there but does not handle the
  // event.
  HRESULT OnPlayerEvent7(LONG, LONG) override { return owner_ ? E_NOTIMPL : E_UNEXPECTED; }
  HRESULT OnPlayerEvent9(LONG, LONG, LONG, LONG, LONG, LONG) override { return owner_ ? E_NOTIMPL : E_UNEXPECTED; }

 private:
  // Not counted. The control holds a counted reference to this object, so one back would form a
  // ring that neither could leave. Reset must therefore clear it before the control's memory goes.
  CSkribMusicPlayerUICtrl* owner_;
};

class CSkribMusicPlayerUICtrl final : public lw::CLWControlImpl<ISkribMusicPlayerUICtrl> {
 public:
  using Base = lw::CLWControlImpl<ISkribMusicPlayerUICtrl>;
  static constexpr CLSID kClsid = CLSID_SkribMusicPlayerUICtrl;

  // Whoever still holds the ears can call them after this, and then gets E_UNEXPECTED instead of
  // reaching a dead control.
  ~CSkribMusicPlayerUICtrl() override { ears_->Reset(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* music) override {
    if (!music) return E_INVALIDARG;
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildControl(self, u"btnMusicExe", &exe_btn_) || !lw::FindChildControl(self, u"btnPlay", &play_btn_) ||
        !lw::FindChildControl(self, u"btnClose", &close_btn_) ||
        !lw::FindChildControl(self, u"btnPause", &pause_btn_) || !lw::FindChildAs(self, u"staticMusicInfo", &info_) ||
        !lw::FindChildAs(self, u"MusicTime", &time_) || !lw::FindChildControl(self, u"MusicInfoPanel", &panel_)) {
      return E_FAIL;
    }
    // Events are connected after the last control has been found, so a creation that fails on the
    // layout leaves nothing wired.
    buttons_.Connect(exe_btn_.get(), ControlEvent::kClick, &CSkribMusicPlayerUICtrl::OnClickMusicExeBtn);
    buttons_.Connect(play_btn_.get(), ControlEvent::kClick, &CSkribMusicPlayerUICtrl::OnClickPlayBtn);
    buttons_.Connect(pause_btn_.get(), ControlEvent::kClick, &CSkribMusicPlayerUICtrl::OnClickPauseBtn);
    buttons_.Connect(close_btn_.get(), ControlEvent::kClick, &CSkribMusicPlayerUICtrl::OnClickClostBtn);
    panel_events_.Attach(panel_.get());
    panel_events_.Connect(panel_.get(), FrameEvent::kSizeChanged, &CSkribMusicPlayerUICtrl::OnPanelSized);
    panel_events_.Connect(panel_.get(), FrameEvent::kVisibilityChanged, &CSkribMusicPlayerUICtrl::OnPanelShown);
    time_->SetTextColor(kTimeColor);
    // Comes before the player is made: it writes the loading text, which a failed InitComponent
    // must be able to replace with its error, and it stores the id, source and address that
    // StartPlay reads.
    SetMusicData(music);
    // A missing player does not fail the creation. The control stays, shows the error and tries
    // again at the next play request.
    if (SUCCEEDED(InitComponent())) StartPlay();
    return S_OK;
  }

  HRESULT Destroy() override {
    SKLOG(kLogLevel, kTag, u"the mini player is destroyed; the music stops");
    // Done first, while the buttons that ChangeState sets are still in place.
    ChangeState(SkribMusic::EStopped);
    if (player_) player_->Detach();
    timer_.Erase(kMarqueeTimer);
    timer_.Erase(kErrorTimer);
    timer_.Erase(kTimeoutTimer);
    player_.reset();
    buttons_.DisconnectAll();
    panel_events_.DetachAllFrames();
    return Base::Destroy();
  }

  HRESULT PlayMusic(UINT64 msg_id, IMVData* music) override {
    if (!music) return E_INVALIDARG;
    if (!player_) {
      SKLOG(kLogLevel, kTag, u"the player component failed to start before; it is tried again");
      InitComponent();
      if (!player_) return E_FAIL;
    }
    SKLOG(kLogLevel, kTag, u"PlayMusic Attaching msg ID = %I64u", msg_id);
    const DWORD music_id = music->Value(MusicRecord::kId), source_id = music->Value(MusicRecord::kSourceId);
    // All three must match. The same song in another message counts as new: it is opened from the
    // start and takes over that message's id.
    if (msg_id == msg_id_ && music_id == music_id_ && source_id == source_id_) {
      SKLOG(kLogLevel, kTag, u"the same song is played again");
      // Goes on from a pause, and in any other state opens the song again.
      OnClickPlayBtn(nullptr);
    } else {
      SKLOG(kLogLevel, kTag, u"a new song is played");
      SetMusicData(music);
      msg_id_ = msg_id;
      StartPlay();
    }
    return S_OK;
  }

  HRESULT PauseMusic(UINT64 msg_id, IMVData* music) override {
    if (!music) return E_INVALIDARG;
    SKLOG(kLogLevel, kTag, u"PlayMusic Attaching msg ID = %I64u", msg_id);
    // Looser than PlayMusic: either the message or the song number is enough. A request for
    // something else is answered with S_OK and changes nothing.
    if (msg_id == msg_id_ || DWORD{music->Value(MusicRecord::kId)} == music_id_) OnClickPauseBtn(nullptr);
    return S_OK;
  }

  // OnCreate gets no message id. Until one is set here or by PlayMusic it is 0, and a PlayMusic
  // with another id opens the running song anew.
  HRESULT SetMsgId(UINT64 msg_id) override {
    msg_id_ = msg_id;
    return S_OK;
  }

  // A repaired installation may be another program or version: the wrapper is chosen anew.
  HRESULT ReloadPlayer() override {
    if (!player_) return S_FALSE;
    SKLOG(kLogLevel, kTag, u"the player component is reloaded");
    // InitComponent can fire an event to outside listeners, who might let go of the control
    // meanwhile.
    ComPtr<CSkribMusicPlayerUICtrl> hold(this);
    timer_.Erase(kTimeoutTimer);
    player_->Detach();
    player_.reset();
    ChangeState(SkribMusic::EStopped);
    // The song is not started again. With the state at EStopped, the next play request opens it
    // from the beginning; if making the player fails, the error text is shown and S_OK is still
    // returned.
    InitComponent();
    return S_OK;
  }

  // The outside player's reports.
  HRESULT OnPlayStateChanged(LONG state) {
    // A stop reported while a new song is opening belongs to the song before.
    if (state_ == SkribMusic::EOpening && state == SkribMusic::EStopped) return S_FALSE;
    return ChangeState(state);
  }

  HRESULT OnPlayProgress(LONG seconds, LONG value) {
    UpdateTime(seconds, value);
    return S_OK;
  }

  // InitComponent and the timeout also end here, so failures of the player and of the control
  // itself look the same.
  HRESULT OnPlayError(LONG code, LONG) {
    SKLOG(kLogLevel, kTag, u"playing failed");
    if (player_) player_->Stop();
    // EIdle rather than EPaused, so that the next click on play opens the song afresh instead of
    // resuming it.
    ChangeState(SkribMusic::EIdle);
    const char16_t* text = code == kErrorTimeout    ? u"Skrib_MusicTimeout"
                           : code == kErrorAbnormal ? u"SkribMusic_Abnormal_Error"
                                                    : u"SkribMusic_ConnectFail";
    timer_.Erase(kMarqueeTimer);
    timer_.Erase(kErrorTimer);
    marquee_ = false;
    // A second error starts the ten seconds anew. When they are over, OnTimer puts the song line
    // back.
    timer_.SetTimeout(kErrorMs, kErrorTimer);
    ShowAtRest(LoadPluginString(text));
    time_->SetText(u"00:00");
    return S_OK;
  }

  HRESULT OnPlaySourceChanged(std::u16string_view name) {
    // Acts only on the name that InitComponent gave this very player.
    if (name != player_name_) return S_OK;
    SKLOG(kLogLevel, kTag, u"the play source changed; the current music is paused");
    if (state_ == SkribMusic::EBuffering || state_ == SkribMusic::EPlaying) {
      OnClickPauseBtn(nullptr);
      // Set without waiting for the player to report the pause; if that report comes as well, the
      // same state is just applied again.
      ChangeState(SkribMusic::EPaused);
    }
    return S_OK;
  }

 private:
  // Replaces the whole song but neither opens it nor touches msg_id_; that is left to the callers.
  void SetMusicData(IMVData* music) {
    music_id_ = music->Value(MusicRecord::kId);
    source_id_ = music->Value(MusicRecord::kSourceId);
    singer_ = music->Value(MusicRecord::kAuthor);
    name_ = music->Value(MusicRecord::kName);
    url_ = music->Value(MusicRecord::kUrl);
    ShowAtRest(LoadPluginString(u"SkribMusic_Loding"));
    time_->SetText(u"00:00");
    time_->SetHidden(FALSE);
  }

  std::u16string SongLine(const char16_t* gap = u"  ") const {
    return name_ + LoadPluginString(u"Skrib_Sub_Symbol") + singer_ + gap +
           LoadPluginString(source_id_ == SkribMusic::kServiceSource ? u"SkribMusicSoure" : u"SkribMusic_FromInternet");
  }

  // Does nothing when a player exists, so it can be called before any use. Afterwards player_ is
  // null exactly when making it failed.
  HRESULT InitComponent() {
    if (player_) return S_OK;
    player_ = CreateTunoraPlayer();
    if (!player_) {
      SKLOG(kLogLevel, kTag, u"the player component could not be made");
      Fire(&ISkribMusicPlayerEvt::OnShowRepairMusicdllTips);
      OnPlayError(kErrorAbnormal, 0);
      return E_FAIL;
    }
    SKLOG(kLogLevel, kTag, u"the player component is made");
    // Attached before Initialize, so that reports made from then on reach the control.
    player_->Attach(ears_.get());
    player_->Initialize();
    CMVBSTR configured;
    BuildMusicComponentParameter(&configured);
    // A configured parameter wins; the built-in one is used only when that is empty.
    player_->SetPlayerParam(configured.View().empty() ? BuiltInPlayerParam() : configured.Str());
    player_->SetVolume(kVolume);
    const DWORD uin = Util::Contact::GetSelfUin();
    // For user 10001 the name begins with CHATWND_SKRIB10001. The fresh GUID after it keeps apart
    // two players of the same user.
    player_name_ = kPlayerNamePrefix + Decimal(uin) + com::GuidToString(com::NewGuid());
    player_->SetPlayerName(player_name_);
    const std::u16string sign = Util::Misc::Get32ByteValueAddedSign();
    // The property takes a LONG, so a number above 2147483647 goes in as a negative one.
    player_->SetPropertyInt(PlayerProperty::kUin, static_cast<LONG>(uin));
    player_->SetPropertyString(PlayerProperty::kKey, sign);
    player_->SetPropertyInt(PlayerProperty::kFromTag, kFromTag);
    player_->SetPropertyString(PlayerProperty::kCheckKey, sign);
    return S_OK;
  }

  void StartPlay() {
    if (!player_) return;
    // Left running, the timer of an earlier error would stop the new song's marquee and write over
    // its text.
    timer_.Erase(kErrorTimer);
    timer_.Erase(kTimeoutTimer);
    // Set before OpenMusic, so that OnPlayStateChanged can drop the stop reported for the song
    // before. It also starts the wait of 20 seconds.
    ChangeState(SkribMusic::EOpening);
    if (source_id_ == SkribMusic::kServiceSource) {
      SKLOG(kLogLevel, kTag, u"a song of the music service is played");
      player_->SetPropertyInt(PlayerProperty::kMusicId, static_cast<LONG>(music_id_));
      player_->SetPropertyString(PlayerProperty::kCheckUrl, url_);
      player_->OpenMusic(static_cast<LONG>(music_id_), url_, BuildSeedUrl(music_id_, url_));
    } else {
      SKLOG(kLogLevel, kTag, u"a song linked from elsewhere is played");
      // Written although it is 0, so that the number of a service song played earlier does not
      // stay on the same player.
      player_->SetPropertyInt(PlayerProperty::kMusicId, 0);
      player_->SetPropertyString(PlayerProperty::kCheckUrl, url_);
      player_->OpenMusic(0, url_, u"");
    }
    SKLOG(kLogLevel, kTag, u"music id %lu", music_id_);
    last_progress_ = 0;
    // Otherwise a hand-over to the client before the first progress report would use the last
    // song's position.
    position_ = 0;
  }

  // The state as it is shown and told.
  HRESULT ChangeState(LONG state) {
    SKLOG(kLogLevel, kTag, u"new state = %ld  .", state);
    // Stored before the rest because UpdateInfoLine goes by state_, not by the argument.
    state_ = state;
    if (state == SkribMusic::EBuffering || state == SkribMusic::ERequested || state == SkribMusic::EOpening) {
      SKLOG(kLogLevel, kTag, u"buffering started");
      // Armed while sound is awaited and disarmed by every other state, so a playing or paused
      // song does not run into it.
      timer_.SetTimeout(kTimeoutMs, kTimeoutTimer);
    } else {
      timer_.Erase(kTimeoutTimer);
    }
    if (state == SkribMusic::EBuffering && info_) {
      SKLOG(kLogLevel, kTag, u"the wording is reset");
      timer_.Erase(kMarqueeTimer);
      // Clearing the flag lets EPlaying start the marquee again, from the left edge.
      marquee_ = false;
      ShowAtRest(LoadPluginString(u"SkribMusic_Loding"));
    }
    if (state == SkribMusic::EPaused && info_) {
      info_->SetText(SongLine());
      SKLOG(kLogLevel, kTag, u"m_bRollingWording = %d  .", marquee_ ? 1 : 0);
      // A pause does not stop a moving line, which shows its whole text in time; only a still one
      // needs the tool tip.
      if (!marquee_) info_->SetToolTip(SongLine());
      info_->Invalidate(FALSE);
    }
    // Puts the time back to 00:00 and position_ to 0, while the last progress value is handed back
    // unchanged.
    if (state == SkribMusic::EEnded) UpdateTime(0, last_progress_);
    if (state == SkribMusic::EPlaying) UpdateInfoLine();
    if (play_btn_ && pause_btn_) {
      const bool playing = SkribMusic::IsPlayingState(state);
      play_btn_->SetHidden(playing ? TRUE : FALSE);
      pause_btn_->SetHidden(playing ? FALSE : TRUE);
    }
    auto music = Util::Core::GetService<ISkribMusicMgr>();
    // The display is already up to date here, so E_FAIL only means that no manager was told.
    if (!music) return E_FAIL;
    music->SetPlayState(state);
    return S_OK;
  }

  // Leaves the marquee timer alone. Callers that need it stopped erase it themselves; otherwise
  // the next step taken outside playing and paused stops it.
  void ShowAtRest(const std::u16string& text) {
    if (!info_) return;
    info_->SetText(text);
    info_->SetToolTip(text);
    Rest();
  }

  // Still, as wide as its panel.
  void Rest() {
    // Undoes the width, anchor and margin that MarqueeStep sets. Callers make sure that info_
    // exists.
    info_->SetAutoWidth(FALSE);
    info_->SetAnchor(u"LEFTCENTER,RIGHT");
    info_->SetMargin(RECT{0, 0, 0, 0});
    info_->Invalidate(FALSE);
  }

  // Starts the marquee without measuring: a line that fits is found out and laid to rest by the
  // first MarqueeStep.
  void UpdateInfoLine() {
    if (!info_) return;
    if (state_ != SkribMusic::EPlaying && state_ != SkribMusic::EPaused) {
      std::u16string text;
      info_->GetText(&text);
      info_->SetToolTip(text);
      Rest();
      timer_.Erase(kMarqueeTimer);
      marquee_ = false;
      return;
    }
    info_->SetText(SongLine());
    info_->SetToolTip(u"");
    info_->Invalidate(FALSE);
    // A marquee already running keeps its direction and offset and just gets its text again, so
    // resizing the panel does not make the line jump.
    if (!marquee_) {
      wait_ = 0;
      direction_ = kLeft;
      marquee_ = true;
      timer_.Erase(kMarqueeTimer);
      timer_.SetInterval(kMarqueeMs, kMarqueeTimer);
    }
  }

  void StopMarquee() {
    timer_.Erase(kMarqueeTimer);
    marquee_ = false;
    direction_ = kStill;
    Rest();
  }

  // Takes one step, with the offset read back from the line's own margin. With a panel 100 wide
  // and a line of 150, the offset falls from 0 to -50, where 150 - 50 no longer exceeds 100; the
  // line rests, climbs back to 0, rests and sets off again.
  void MarqueeStep() {
    if (state_ != SkribMusic::EPlaying && state_ != SkribMusic::EPaused) return StopMarquee();
    // Sized to its text, the line is as wide as the whole song line, past the panel that clips it.
    info_->SetAttribute(u"overrun", u"true");
    info_->SetAutoWidth(TRUE);
    info_->SetAnchor(u"LEFTCENTER");
    RECT margin{};
    info_->GetMargin(&margin);
    SIZE label{}, room{};
    info_->GetSize(&label);
    panel_->GetSize(&room);
    LONG offset = margin.left;
    // A line can come to fit while it is shifted, for example when the panel grows. It is then
    // walked back to 0 step by step, and the marquee ends there.
    if (label.cx <= room.cx) {
      SKLOG(kLogLevel, kTag, u"the song line fits its panel");
      if (offset >= 0) return StopMarquee();
      direction_ = kRight;
    }
    // Counts up from -19 to 0, one per tick, which holds the line for about two seconds.
    if (wait_ < 0) {
      ++wait_;
      return;
    }
    if (offset >= 0) {
      if (direction_ == kRight) {
        direction_ = kLeft;
        wait_ = -kMarqueeRest;
        return;
      }
    } else if (label.cx + offset <= room.cx && direction_ == kLeft) {
      direction_ = kRight;
      wait_ = -kMarqueeRest;
      return;
    }
    offset += direction_ == kLeft ? -1 : 1;
    info_->SetMargin(RECT{offset, 0, 0, 0});
    panel_->Invalidate(FALSE);
  }

  void UpdateTime(LONG seconds, LONG value) {
    // A negative number in either place blanks the time and keeps the values stored before.
    // Otherwise 125 seconds show as 02:05.
    if (seconds >= 0 && value >= 0) {
      last_progress_ = value;
      position_ = seconds;
      time_->SetText(TwoDigits(seconds / 60) + u":" + TwoDigits(seconds % 60));
    } else {
      time_->SetText(u"");
    }
    time_->Invalidate(FALSE);
  }

  void OnTimer(DWORD id) {
    // The handlers reach the player, the manager and through them other code; the reference keeps
    // the control alive until the timer's work is done.
    ComPtr<CSkribMusicPlayerUICtrl> hold(this);
    switch (id) {
      case kTimeoutTimer:
        OnPlayError(kErrorTimeout, 0);
        SKLOG(kLogLevel, kTag, u"the connection timed out; playing stops with an error");
        if (player_) player_->Stop();
        break;
      case kMarqueeTimer:
        MarqueeStep();
        break;
      case kErrorTimer:
        timer_.Erase(kMarqueeTimer);
        marquee_ = false;
        ShowAtRest(SongLine(u" "));
        break;
      default:
        break;
    }
  }

  LRESULT OnPanelSized(LWEvent*, BOOL*) {
    // With another width a still line may no longer fit, so the marquee gets a new chance to
    // start.
    UpdateInfoLine();
    return 0;
  }
  LRESULT OnPanelShown(LWEvent* event, BOOL*) {
    // An x of 0 is taken as hidden. Only the movement stops: the margin is kept, so a shown line
    // goes on from where it stood.
    if (event && event->x == 0) {
      timer_.Erase(kMarqueeTimer);
      marquee_ = false;
    } else {
      UpdateInfoLine();
    }
    return 0;
  }

  void OnClickPlayBtn(IMVData*) {
    if (!player_) {
      SKLOG(kLogLevel, kTag, u"the player component failed to start before; it is tried again");
      if (FAILED(InitComponent())) return;
    }
    if (state_ == SkribMusic::EPaused) {
      // state_ is not changed here; the buttons follow when the player reports its new state.
      player_->Play();
      return;
    }
    ShowAtRest(LoadPluginString(u"SkribMusic_Loding"));
    StartPlay();
  }

  void OnClickPauseBtn(IMVData*) {
    if (player_) player_->Pause();
  }

  void OnClickClostBtn(IMVData*) {
    // Close can lead to the release of the control while this method is still running.
    ComPtr<CSkribMusicPlayerUICtrl> hold(this);
    SKLOG(kLogLevel, kTag, u"CSkribMusicPlayerUICtrl::OnClickClostBtn");
    if (player_) player_->Stop();
    if (auto music = Util::Core::GetService<ISkribMusicMgr>()) music->SetPlayState(SkribMusic::EStopped);
    Close();
  }

  // The song goes on in the music client; the mini player stops playing it.
  void OnClickMusicExeBtn(IMVData*) {
    ComPtr<CSkribMusicPlayerUICtrl> hold(this);
    // The client goes on from where the song is, in a window beside the one that shows this player.
    const std::u16string command = BuildClientCommand(Util::Contact::GetSelfUin(), music_id_, source_id_, name_,
                                                      singer_, url_, static_cast<DWORD>(position_));
    RECT beside{};
    ComPtr<ILWWindow> window;
    if (ILWFrame* self = SelfFrame()) self->GetOwnerWindow(window.Put());
    if (window) window->GetWindowRect(&beside);
    {
      CTunoraInterface client;
      // Without an owner window the client gets a null rectangle instead of an empty one.
      client.OpenWithClient(command, window ? &beside : nullptr);
      client.Disconnect(0);
    }
    // Comes after the hand-over, for which the command has already taken the position. In states
    // other than EPlaying the player is left as it is.
    if (state_ == SkribMusic::EPlaying) OnClickPauseBtn(nullptr);
  }

  CControlEventSink<CSkribMusicPlayerUICtrl> buttons_{this};
  ComPtr<CPlayerEars> ears_ = com::Make<CPlayerEars>(this);
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  LONG state_ = SkribMusic::EIdle;
  // The second number of the last valid progress report, kept for the call that ChangeState makes
  // at EEnded.
  LONG last_progress_ = 0;
  LONG position_ = 0;  // the second shown last
  UINT64 msg_id_ = 0;
  DWORD music_id_ = 0, source_id_ = 0;
  std::u16string name_, singer_, url_;
  std::u16string player_name_;
  int direction_ = kStill;
  ComPtr<ILWStatic> info_, time_;
  ComPtr<ILWButton> exe_btn_, play_btn_, pause_btn_, close_btn_;
  ComPtr<ILWFrame> panel_;
  // Below 0 while the marquee rests at an end.
  int wait_ = 0;
  std::unique_ptr<ITunoraPlayer> player_;
  CFrameEventSink<CSkribMusicPlayerUICtrl> panel_events_{this};
  // Goes with kMarqueeTimer: code that erases the timer has to clear this too, or UpdateInfoLine
  // will not start it again.
  bool marquee_ = false;
};

// The forwarding methods stand down here because they need the complete control class, which is
// only declared ahead of CPlayerEars.
HRESULT CPlayerEars::OnPlayStateChanged(LONG state) {
  return owner_ ? owner_->OnPlayStateChanged(state) : E_UNEXPECTED;
}
HRESULT CPlayerEars::OnPlayProgress(LONG seconds, LONG value) {
  return owner_ ? owner_->OnPlayProgress(seconds, value) : E_UNEXPECTED;
}
HRESULT CPlayerEars::OnPlayError(LONG code, LONG value) {
  return owner_ ? owner_->OnPlayError(code, value) : E_UNEXPECTED;
}
HRESULT CPlayerEars::OnPlaySourceChanged(LONG, std::u16string_view name) {
  return owner_ ? owner_->OnPlaySourceChanged(name) : E_UNEXPECTED;
}

SKRIB_OBJECT_ENTRY(CSkribMusicPlayerUICtrl);
SKRIB_LW_CLASS(CSkribMusicPlayerUICtrl, u"SkribMusicPlayerUICtrl");
