#pragma once
// The music of messages as the client plays it: the music lines of message items,
// the mini player and what plays now. A service of the plug-in, looked up by its
// interface id; absent until the music player is part of the client. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"
#include "platform/services/skrib_service.h"

struct ISkribMusicMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "6AF7BF54-2CEA-4E9D-82FB-666DFE806D64"_guid;

  /// A music line for the entry `music` of "arrMusicUrl" of message `msg_id`, inside `parent`.
  virtual HRESULT CreateMusicItem(UINT64 msg_id, IMVData* music, ILWFrame* parent, ILWControl** out) = 0;
  /// Plays the entry `music` of message `msg_id` in the client's player.
  virtual HRESULT PlayMusic(UINT64 msg_id, IMVData* music) = 0;
  virtual HRESULT PauseMusic(UINT64 msg_id, IMVData* music) = 0;
  virtual HRESULT SetPlayState(INT state) = 0;
  virtual HRESULT GetMiniPlayer(ILWFrame* parent, ILWControl** out) = 0;
  virtual HRESULT DestroyMiniPlayer() = 0;
  /// Ends the outside player that the mini player holds and starts the one installed
  /// now, as after its repair; without such a player nothing happens. S_OK.
  virtual HRESULT ReloadPlayer() = 0;

 protected:
  ~ISkribMusicMgr() = default;
};
