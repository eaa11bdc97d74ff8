#pragma once
// The exported message family: counts and texts of a message by its id, the input
// windows, favourites and log dumps of message lists, for the host's chat windows,
// contact cards and sibling plug-ins. 1 is success, 0 failure; a message that is
// not stored, or a missing service, gives 0 with the outputs untouched. UI thread.

#include "core/api/export.h"
#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

namespace SKMsg::API {

SKRIB_EXPORT int QueryReboardAndCommentMsgCount(UINT64 id, DWORD* rebroadcasts, DWORD* comments);
SKRIB_EXPORT int QueryReadCount(UINT64 id, DWORD* count);
/// Rebroadcasts, comments and reads.
SKRIB_EXPORT int QueryAllCount(UINT64 id, DWORD* rebroadcasts, DWORD* comments, DWORD* reads);
SKRIB_EXPORT int QueryPraiseCount(UINT64 id, DWORD* count);
/// Rebroadcasts plus comments of the message, or of its root for a rebroadcast.
SKRIB_EXPORT int QueryRelativeMsgCount(UINT64 id, DWORD* count);
SKRIB_EXPORT int QueryMsgStatus(UINT64 id, BYTE& status);
/// The first picture's URL; a message without pictures gives 1 with `url` untouched.
SKRIB_EXPORT int QueryMsgImageUrl(UINT64 id, CMVStringW& url);
/// The message it quotes, or its own id for a message that quotes none.
SKRIB_EXPORT int QueryMsgRelativeMsgID(UINT64 id, UINT64& related);
/// The display text, with the quoted message's after it between the two bundle texts.
SKRIB_EXPORT int QueryMsgContent(UINT64 id, CMVStringW& text);

/// `text` (may be null) is typed into the window.
SKRIB_EXPORT void OpenInputWnd_PrivateMsg(DWORD uin, LPCWSTR text);
SKRIB_EXPORT void OpenInputWnd_PrivateWndByAccountId(LPCWSTR account);
/// Answers the private message `id`; `text` goes to the window as its scene.
SKRIB_EXPORT void OpenInputWnd_PrivateWnd(UINT64 id, LPCWSTR text);
SKRIB_EXPORT int OpenInputWnd_RebroadMsg(UINT64 id);
/// `window_type` and `text` go to the window as its from-tips flag and scene.
SKRIB_EXPORT int OpenInputWnd_CommentMsg(UINT64 id, int window_type, LPCWSTR text);

SKRIB_EXPORT int IsFavorMsg(UINT64 id);
SKRIB_EXPORT void AddFavorMsg(UINT64 id, IMVCallbackKey* callback);
SKRIB_EXPORT void RemoveFavorMsg(UINT64 id, IMVCallbackKey* callback);
/// Invites a host buddy who follows the user to microblog chat; always 0.
SKRIB_EXPORT int AddBuddyPrivateMsg(DWORD uin);

/// One log line per message ("ID = ..., Time = ..."), newest first with `sort`, then
/// the count; 0 for a null or empty list.
SKRIB_EXPORT int LogMsgIdAndTimeArray(IMVArray* ids, int sort);
/// The same from the record's "arrMsgIdAndTime".
SKRIB_EXPORT int LogMsgIdAndTimeArray(IMVData* record, int sort);
/// One log line per message with its nick and display text, then the count.
SKRIB_EXPORT int LogMsgDataArray(IMVArray* messages, int sort);
/// The same from the record's "arrMsgList".
SKRIB_EXPORT int LogMsgDataArray(IMVData* record, int sort);

}  // namespace SKMsg::API
