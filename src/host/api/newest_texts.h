#pragma once
// What the host-facing controls show of a buddy's newest message: short texts for
// tips and bars, small questions about the message, the counts of the user card,
// whether a contact has a microblog, and the opener of a user's web pages. Each
// function that takes a place reads the newest message of that place. None keeps
// state; UI thread only.

#include <vector>

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/element.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace SkribNewest {

/// Without "\r", "\n" and "\t"; cut to 140 characters with "..." when longer.
SKRIB_EXPORT CMVStringW MakeDigestText(const CMVStringW& text);
/// The same cut to 18 or 75 characters, with the point mark of the string bundle.
SKRIB_EXPORT CMVStringW CutTipText18(const CMVStringW& text);
SKRIB_EXPORT CMVStringW CutTipText75(const CMVStringW& text);

/// The bare number and the sentence of the user card's counts.
SKRIB_EXPORT void FormatMsgCount(DWORD uin, CMVStringW& plain, CMVStringW& text);
SKRIB_EXPORT void FormatListenerCount(DWORD uin, CMVStringW& plain, CMVStringW& text);
SKRIB_EXPORT void FormatConcernerCount(DWORD uin, CMVStringW& plain, CMVStringW& text);

/// 1 for yes or success, 0 for no, also without the manager or the message.
SKRIB_EXPORT int HasNewestMsgOfPlace(DWORD uin, DWORD place);
SKRIB_EXPORT int GetNewestMsgType(DWORD uin, DWORD* type, DWORD place);
/// The first picture of the shown message (the origin of a rebroadcast or praise); `url` may be null.
SKRIB_EXPORT int GetNewestMsgFirstPicUrl(DWORD uin, BSTR* url, DWORD place);
SKRIB_EXPORT int HasNewestMsgMusic(DWORD uin, DWORD place);
SKRIB_EXPORT int HasNewestMsgVideo(DWORD uin, DWORD place);
/// The shown message's record with one reference; 0 for a quoting message without origin.
SKRIB_EXPORT int GetNewestMsgShownRecord(DWORD uin, IMVData** record, DWORD place);
SKRIB_EXPORT int GetNewestMsgTextPieces(DWORD uin, std::vector<MsgTextPiece>& pieces, DWORD place);
/// The whole text, a quoted origin in its brackets; `status` (may be null) gets "cStatus".
SKRIB_EXPORT int GetNewestMsgFullText(DWORD uin, CMVStringW& text, BYTE* status, DWORD place);
/// The one-line tip of the buddy list and the mini card, media prefix and cuts applied.
SKRIB_EXPORT int GetNewestMsgTipText(DWORD uin, CMVStringW& text, BYTE* status, DWORD place);

/// 1 the contact has a microblog, 2 he has none, 0 nothing is to show.
SKRIB_EXPORT int GetSkribState(DWORD uin);

/// Kinds of OpenUserWebHomePage.
inline constexpr BYTE kUserHomePage = 1;
inline constexpr BYTE kCareHePage = 2;
inline constexpr BYTE kHeCarePage = 3;
/// Opens a user's web page in the host's browser; 8888 stands for the signed-in user.
/// The home page with the message id counts as a click of `place`. An account the host does not hold is fetched
/// first; when it cannot be had, nothing opens and a tip on `clicked` (may be null) says so.
SKRIB_EXPORT void OpenUserWebHomePage(DWORD uin, BYTE kind, const CMVStringW& from, BOOL with_msg_id,
                                      BOOL report_no_account, DWORD place, ILWElement* clicked = nullptr);

/// The placeholder for the signed-in user in the host's context records.
inline constexpr DWORD kSelfPlaceholder = 8888;

}  // namespace SkribNewest
