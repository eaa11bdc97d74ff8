#pragma once
// Questions about users that many components ask, answered from the host's
// account store and the SKUser::API functions. No state; UI thread only. Every
// function returns TRUE or FALSE, and out values keep the caller's value unless
// said otherwise.

#include "core/api/export.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_string.h"

namespace UtilSkrib::Account {

/// A copy of the account record with "bVip", "bIsSecretary", "bIsOfficial", "bStar"
/// and "bMember" spelled out from "dwFlag1". *out becomes null for an unknown uin.
SKRIB_EXPORT int QueryAccountInfoByUin(DWORD uin, IMVDataRead** out);
SKRIB_EXPORT int QueryAccountNick(DWORD uin, CMVStringW& nick);
SKRIB_EXPORT int QueryAccountId(DWORD uin, CMVStringW& id);
SKRIB_EXPORT int QueryAccountIdAndNick(DWORD uin, CMVStringW& id, CMVStringW& nick);
// The marks; one account shows at most one of famous, member and star, in that order.
SKRIB_EXPORT int QueryAccountIsFamous(DWORD uin, int* out);
/// TRUE with *out FALSE for a uin without an account.
SKRIB_EXPORT int QueryAccountIsCRM(DWORD uin, int* out);
SKRIB_EXPORT int QueryAccountIsStar(DWORD uin, int* out);
SKRIB_EXPORT int QueryAccountIsMember(DWORD uin, int* out);
/// "dwUin", "dwFlag1", "dwFlag2" and the names of "arrStName" (kind 2 the account
/// id, kind 4 the nick) as a flat account record in *out.
SKRIB_EXPORT int TransAccountNestedToSimple(IMVData* nested, IMVData** out);

}  // namespace UtilSkrib::Account

namespace UtilSkrib::User {

SKRIB_EXPORT int QueryIdentification(DWORD uin, CMVStringW& out);
SKRIB_EXPORT int QueryPersonalIntroduction(DWORD uin, CMVStringW& out);
/// The user's tag array with a reference of the caller's own; a new empty array
/// is made in *tags when it holds none.
SKRIB_EXPORT int QueryTagInfo(DWORD uin, IMVArray** tags);
/// Account id, nick, famous mark and the three counts, then the user record's fields.
SKRIB_EXPORT int QueryAccountSummary(DWORD uin, IMVData** record);
SKRIB_EXPORT int QueryEducationAndWork(DWORD uin, IMVData** record);
/// The parts that `mask` selects, in the order summary, identification,
/// introduction, school and work, tags.
SKRIB_EXPORT int QueryUserInfoByMask(DWORD uin, DWORD mask, IMVData** record);

}  // namespace UtilSkrib::User

namespace UtilSkrib::List {

/// Whether the list is among the own user's created, followed or member-of lists,
/// as the named-list manager holds them; FALSE without the manager or the collection.
SKRIB_EXPORT int IsSelfCreatedList(UINT64 list_id);
SKRIB_EXPORT int IsSelfFollowedList(UINT64 list_id);
SKRIB_EXPORT int IsSelfInList(UINT64 list_id);

}  // namespace UtilSkrib::List
