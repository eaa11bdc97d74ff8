#pragma once
// The controls of message music: a music line for each piece a message carries, and
// the one mini player that plays it. The music manager (music_mgr.h) makes both and
// tells them the play state. UI thread only.

#include <string>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

namespace SkribMusic {

/// What plays: the outside player's states, the manager's own "requested" and the
/// mini player's own "opening".
enum PlayState : INT {
  EIdle = 0,
  EStopped = 1,
  EPaused = 2,
  EPlaying = 3,
  EBuffering = 4,
  ERequested = 5,
  EEnded = 6,
  EOpening = 7,
};

/// Playing or on its way to it.
inline bool IsPlayingState(INT state) {
  return state == EPlaying || state == EBuffering || state == ERequested || state == EOpening;
}
inline bool IsKnownState(INT state) { return state >= EIdle && state <= EOpening; }

/// Which lines show one piece of one message. The numbers are kept apart, so that
/// message 1 with music 23 and message 12 with music 3 are two keys.
std::u16string MakeMusicKey(UINT64 msg_id, DWORD music_id, DWORD source_id);

/// The service's own music; any other source is a file elsewhere on the web.
inline constexpr DWORD kServiceSource = 1;

}  // namespace SkribMusic

/// The music record: one entry of a message's "arrMusicUrl".
namespace MusicRecord {
inline constexpr Key<DWORD> kId{u"dwMusicID"};
inline constexpr Key<DWORD> kSourceId{u"dwMusicSourceID"};
inline constexpr Key<std::u16string> kUrl{u"strMusicUrl"};
inline constexpr Key<std::u16string> kName{u"strMusicName"};
inline constexpr Key<std::u16string> kAuthor{u"strMusicAuthor"};
inline constexpr Key<std::u16string> kSource{u"strMusicSource"};
inline constexpr Key<std::u16string> kShortUrl{u"strShortUrl"};
}  // namespace MusicRecord

/// A small play or pause icon, the song's name as a link and, while it plays, its singer.
struct ISkribMusicItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "DDC16F34-A4E6-4F58-80FE-160939495AC3"_guid;

  virtual HRESULT SetMsgId(UINT64 msg_id) = 0;
  virtual HRESULT SetPlayState(INT state) = 0;
  virtual HRESULT GetPlayState(INT* out) = 0;
  /// 1 the timeline's line; 2 keeps the singer shown in every state.
  virtual HRESULT SetDisplayMode(INT mode) = 0;

 protected:
  ~ISkribMusicItemCtrl() = default;
};

/// The one player: the song, the time, play, pause, close and the hand-over to the music client.
struct ISkribMusicPlayerUICtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "24B411FB-73A5-4B9B-A164-7D7B8EC1AA9A"_guid;

  virtual HRESULT PlayMusic(UINT64 msg_id, IMVData* music) = 0;
  virtual HRESULT PauseMusic(UINT64 msg_id, IMVData* music) = 0;
  virtual HRESULT SetMsgId(UINT64 msg_id) = 0;
  /// Ends the outside player and starts the one installed now; the song waits for a
  /// play. Without an outside player: S_FALSE, nothing else.
  virtual HRESULT ReloadPlayer() = 0;

 protected:
  ~ISkribMusicPlayerUICtrl() = default;
};

inline constexpr CLSID CLSID_SkribMusicItemCtrl = "66745DA2-AF97-4AD9-BFC5-EEB923FC1A2C"_guid;
inline constexpr CLSID CLSID_SkribMusicPlayerUICtrl = "F79A4A70-65FE-4542-91EF-1D49200D96C9"_guid;
