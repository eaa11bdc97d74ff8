#pragma once
// The message store as the rest of the plug-in reads it: by message id, with a
// count of holders kept in each record. A record stays in the store while
// somebody holds it; the last ReleaseMsg removes it. Pair each successful QueryMsg
// or AddMsgRef with one ReleaseMsg of the same id and origin flag. UI thread.

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"

namespace UtilSkrib::Msg {

SKRIB_EXPORT int HasThisMsg(UINT64 id);
/// The stored record, dressed with its sender's nick, account id and marks and,
/// with `origin`, with its related message as "dataOriginMsgInfo". FALSE when the
/// record (or, with `origin`, the related one) is not stored; *out may then hold
/// the first record, with its reference, for the caller to release.
SKRIB_EXPORT int QueryMsgUnAddRef(UINT64 id, int origin, IMVData** out);
/// QueryMsgUnAddRef that also counts the caller as a holder.
SKRIB_EXPORT int QueryMsg(UINT64 id, int origin, IMVData** out);
SKRIB_EXPORT void AddMsgRef(UINT64 id, int origin);
/// The release that brings the count to 0 removes the record from the store.
SKRIB_EXPORT void ReleaseMsg(UINT64 id, int origin);
/// Reads the message file, once per run.
SKRIB_EXPORT void LoadMsg();
/// Writes the message file and the buddies' newest-message file.
SKRIB_EXPORT void SaveMsg194();
/// Reads the buddies' newest-message file into the store; E_FAIL when it cannot be opened.
SKRIB_EXPORT long LoadZimoFriendMsg();

}  // namespace UtilSkrib::Msg
