#pragma once
// The host's own road to message contents, beside the plug-in's: it refreshes
// messages that are held already and, while the servers turn it on, fetches
// contents for the pump. Host service; UI thread only.

#include "platform/corekit/callback_key.h"

/// Control bit: message contents go through the host's fetcher.
inline constexpr DWORD kCtrlBitHostMsgFetch = 245;

struct IHostMsgDataFetch : IUnknown {
  static constexpr GUID kIid = "3E7FF1A1-84DE-4526-8844-E70895B9B789"_guid;

  /// Fetches contents (records of "ddwTweetID" and "buffMsgSig"). Below 0: nothing
  /// was sent. Otherwise `key` gets one answer with {"arrUpdateIdAndSign",
  /// "arrUpdateMsgInfo", "pDataScene"}.
  virtual HRESULT FetchMsg(IMVArray* ids_and_signs, IMVCallbackKey* key, int flag, IMVData* scene) = 0;
  /// Refreshes the counters of messages (UINT64 ids) that are held; the array may be empty.
  virtual HRESULT RefreshMsgs(IMVArray* ids, IMVData* scene) = 0;

 protected:
  ~IHostMsgDataFetch() = default;
};
