#pragma once
// Opens the input windows: new broadcasts, rebroadcasts, replies, comments and
// private messages. At most ten are open at once; an opening beyond that is
// refused and logged. A plug-in service; UI thread only.

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

struct ISkribInputMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "5FD5BB85-D93B-466D-934C-7D6F4E763AD6"_guid;

  /// Every argument may be null; `extra`'s fields are copied into the window's record.
  virtual HRESULT Broadcast(LPCWSTR text, IMVArray* images, IMVData* extra) = 0;
  /// E_FAIL when the message may not be rebroadcast.
  virtual HRESULT ReBroadcast(UINT64 msg_id) = 0;
  /// With a fixed text that the user cannot edit.
  virtual HRESULT ReBroadcastWithContent(UINT64 msg_id, LPCWSTR text) = 0;
  virtual HRESULT Reply(UINT64 msg_id) = 0;
  /// A message addressed to a user, without a source message.
  virtual HRESULT EmptyReply(DWORD uin) = 0;
  virtual HRESULT PrivateReply(DWORD uin) = 0;
  virtual HRESULT PrivateReplyAccount(LPCWSTR account) = 0;
  virtual HRESULT ClearAllInputWin() = 0;
  /// A private message with `text` typed in already.
  virtual HRESULT PrivateReplyWithText(DWORD uin, LPCWSTR text) = 0;
  /// E_FAIL when the message may not be commented on. `scene` may be null.
  virtual HRESULT Comment(UINT64 msg_id, BOOL from_tips, LPCWSTR scene) = 0;
  /// A private message answering the private message `msg_id`.
  virtual HRESULT PrivateWnd(UINT64 msg_id, LPCWSTR scene) = 0;

 protected:
  ~ISkribInputMgr() = default;
};

/// The same openings for hosts and sibling libraries: each looks the manager up and
/// answers what it answers; E_FAIL while there is none (the plug-in not started).
namespace SkribInputMgr {
SKRIB_EXPORT HRESULT Broadcast(LPCWSTR text, IMVArray* images, IMVData* extra);
SKRIB_EXPORT HRESULT ReBroadcastWithContent(UINT64 msg_id, LPCWSTR text);
SKRIB_EXPORT HRESULT Reply(UINT64 msg_id);
SKRIB_EXPORT HRESULT EmptyReply(DWORD uin);
SKRIB_EXPORT HRESULT ClearAllInputWin();
}  // namespace SkribInputMgr
