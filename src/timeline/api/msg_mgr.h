#pragma once
// The user's changes to messages: publishing, deleting, collecting, and fetching
// message contents for the pump. Every request is answered once, later, through
// the caller's key with (result, cookie, data): CALLBACK_RESULT_SUCCEED,
// _FAILED or _TIMEOUT. Listeners of ISkribMsgMgrEvt hear what changed. A
// plug-in service; UI thread only.

#include "core/api/core.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace MsgMgrKey {

/// The manager's cookie in its request records.
inline constexpr Key<DWORD> kCookie{u"c_dwCookie"};
/// Publish: a share of the tips takes its own sub-command. A BOOL, as the other
/// flags of the publish record.
inline constexpr Key<BOOL> kOlympicTips{u"bOlympicTips"};
/// Collect and uncollect: the caller's ids (UINT64) in the request.
inline constexpr Key<ComPtr<IMVArray>> kMsgIds{u"arrMsgID"};
/// Contents: what the caller asked for (records of "ddwTweetID" and "buffMsgSig")
/// and the records that came, merged per message.
inline constexpr Key<ComPtr<IMVArray>> kUpdateIdAndSign{u"arrUpdateIdAndSign"};
inline constexpr Key<ComPtr<IMVArray>> kUpdateMsgInfo{u"arrUpdateMsgInfo"};
inline constexpr Key<ComPtr<IMVData>> kScene{u"pDataScene"};

}  // namespace MsgMgrKey

/// A message type ("cType") published as a private message.
inline constexpr BYTE kMsgTypePrivate = 3;
/// At most this many messages in one contents update.
inline constexpr DWORD kMaxUpdateMsgs = 100;
/// An update flag of 0 asks for the counters with the base fields.
inline constexpr DWORD kUpdateWithCounts = 0;

struct ISkribMsgMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "7D7BF455-CEC4-4654-A0C1-B6C48DDFFFEF"_guid;

  /// Publishes the record that a publishing window built. The key gets -2 with the
  /// reply (its "cResult" is the server's verdict), -3 or -5. Long messages go in
  /// fragments.
  virtual HRESULT PublishMsg(IMVData* msg, IMVCallbackKey* key) = 0;
  /// Deletes one of the user's messages; `verify` (never null) is copied into the
  /// request. On -2 the reply carries "ddwTweetID".
  virtual HRESULT DeleteMsg(IMVData* verify, UINT64 msg_id, IMVCallbackKey* key) = 0;
  /// Fetches the contents of up to 100 messages (records of "ddwTweetID" and
  /// "buffMsgSig"). The key gets a record of "arrUpdateIdAndSign",
  /// "arrUpdateMsgInfo" and, after a reply, "pDataScene".
  virtual HRESULT UpdateMsg(IMVArray* ids_and_signs, IMVCallbackKey* key, DWORD flag, IMVData* scene) = 0;
  /// Adds messages (UINT64 ids) to the user's collection.
  virtual HRESULT CollectMsg(IMVArray* msg_ids, IMVCallbackKey* key) = 0;
  virtual HRESULT RemoveCollectedMsg(IMVArray* msg_ids, IMVCallbackKey* key) = 0;
  /// The id of the last publish that was answered, 0 before one.
  virtual HRESULT GetLastPublishedMsgId(UINT64* out) = 0;

 protected:
  ~ISkribMsgMgr() = default;
};

/// The message manager with a reference; FALSE (and *out untouched) without it.
inline BOOL QuerySkribMsgMgr(ISkribMsgMgr** out) {
  return out ? QueryServiceByIid(ISkribMsgMgr::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
