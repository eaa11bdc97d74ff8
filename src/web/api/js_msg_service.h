#pragma once
// Actions on messages, pictures, videos and accounts for callers that know them only
// by an id or an address: web pages' script handlers above all. A message the store
// lacks is fetched first and the action runs when it arrives; deleted messages and
// messages under review are refused with a box. A service of the plug-in, looked up by
// its interface id. UI thread only.

#include "platform/com/types.h"
#include "platform/lw/api/frame.h"
#include "platform/services/skrib_service.h"

struct ISkribJSMsgService : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "7BA936F7-E572-4888-8596-9F390E4B59BC"_guid;

  /// An empty broadcast window.
  virtual HRESULT Broadcast() = 0;
  /// The rebroadcast window of message `id`; a non-null `text` is kept for the id and
  /// used by every later rebroadcast that waited for a fetch. `owner` owns the boxes.
  virtual HRESULT ReBroad(UINT64 id, LPCWSTR text, ILWFrame* owner) = 0;
  virtual HRESULT Comment(UINT64 id, ILWFrame* owner) = 0;
  /// The picture at `url` in the local viewer, downloaded first when it is not cached.
  virtual HRESULT OpenImage(LPCWSTR url, ILWFrame* owner) = 0;
  /// Plays the first readable music entry of message `id`.
  virtual HRESULT PlayMusic(UINT64 id, ILWFrame* owner) = 0;
  virtual HRESULT OpenVideo(LPCWSTR title, LPCWSTR video_url, LPCWSTR play_url) = 0;
  virtual HRESULT OpenLive(LPCWSTR title, LPCWSTR live_url, LPCWSTR play_url) = 0;
  virtual HRESULT OpenGuess(LPCWSTR title, LPCWSTR url, DWORD number) = 0;
  /// The page of message `id` with everything said about it.
  virtual HRESULT OpenMsgPage(UINT64 id, ILWFrame* owner) = 0;
  /// The guest page of an account; its uin is asked of the server when unknown.
  /// E_FAIL without the user-record service.
  virtual HRESULT OpenGuestPageByAccount(LPCWSTR account) = 0;
  /// A warning box without owner.
  virtual HRESULT ShowMessageBox(LPCWSTR title, LPCWSTR text) = 0;

 protected:
  ~ISkribJSMsgService() = default;
};

/// Action bits kept per message while it is fetched.
enum EJSMsgAction : DWORD {
  JSMSGACTION_REBROAD = 1,
  JSMSGACTION_COMMENT = 2,
  JSMSGACTION_OPENMSGPAGE = 4,
  JSMSGACTION_PLAYMUSIC = 8,
};
