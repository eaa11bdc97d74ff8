#pragma once
// The only road from message ids to stored message records. Callers queue ids
// (with the signature the server wants for each); the pump fetches them in
// batches and tells every listener twice: the raw records as they came, then the
// ready records with their senders' accounts and text items, which it also
// stores. Both events reach every listener; each picks the ids it waits for.
// A plug-in service; UI thread only.

#include "core/api/core.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace PumpKey {

/// A queued id: "ddwTweetID" and the signature the server wants with it (empty
/// for a page's own ids, the referring message's for an origin message).
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<MVBuffer> kSignature{u"buffMsgSig"};
/// The fetcher's answer: the complete records in ascending id.
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};
/// Origin message attached to a rebroadcast, comment or reply.
inline constexpr Key<ComPtr<IMVData>> kOriginMsg{u"dataOriginMsgInfo"};

}  // namespace PumpKey

/// Most messages in one fetch.
inline constexpr DWORD kPumpBatch = 15;

struct ISkribMsgPumpEvt : IUnknown {
  static constexpr GUID kIid = "19566123-DCC6-4AA0-B7E8-7F96498393DA"_guid;

  /// `msgs`: the records that came (null when none did); `failed`: the queued
  /// records of the batch that did not come; `scene` may be null.
  virtual HRESULT OnRawMsgListUpdate(IMVArray* msgs, IMVArray* failed, IMVData* scene) = 0;
  /// `ready`: complete records in ascending id; `failed`: ids (UINT64) whose sender
  /// account could not be found.
  virtual HRESULT OnReadyMsgListUpdate(IMVArray* ready, IMVArray* failed, IMVData* scene) = 0;

 protected:
  ~ISkribMsgPumpEvt() = default;
};

struct ISkribMsgPump : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "4A1F418F-272F-4D8F-9091-18C5C55888D3"_guid;

  /// Queues `ids` (records of "ddwTweetID" and "buffMsgSig"; the pump keeps the
  /// records themselves), at the front with `front`, and sends the next batch.
  /// `pump_flag` 0 asks for the counters too. E_INVALIDARG without an array;
  /// E_FAIL when the batch could not be sent (it is reported as failed).
  virtual HRESULT UpdateMsg(IMVArray* ids, BOOL front, int pump_flag, IMVData* scene) = 0;

 protected:
  ~ISkribMsgPump() = default;
};

/// Complete message records of a list of ids, origins attached, per request.
struct ISkribMsgPumpEx : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "8EDD7DD6-9F72-4629-80CF-22C53142427F"_guid;

  /// `ids`: records with "ddwTweetID". S_OK: every record is in *msgs at once
  /// (ascending id). S_FALSE: `key` (may be null) gets (-2, cookie, {"arrMsgList"})
  /// once, later; *cookie (may be null) gets the cookie. E_FAIL: no id, or the pump
  /// refused; *msgs still holds what was settled. E_INVALIDARG: a null argument.
  virtual HRESULT GetMsgList(IMVArray* ids, IMVArray** msgs, IMVCallbackKey* key, DWORD* cookie) = 0;

 protected:
  ~ISkribMsgPumpEx() = default;
};

inline ComPtr<ISkribMsgPump> GetMsgPumpMgr() { return Util::Core::GetService<ISkribMsgPump>(); }
inline ComPtr<ISkribMsgPumpEx> GetMsgPumpExMgr() { return Util::Core::GetService<ISkribMsgPumpEx>(); }
