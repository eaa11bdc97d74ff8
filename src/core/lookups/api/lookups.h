#pragma once
// The words that ids turn into on screen: accounts and mentions, places, list
// titles, the "from" line of a message; and small questions about the environment.
// Missing services, records or fields never fail loudly: 0, an empty text, or the
// out value left as it was. UI thread.

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_string.h"

struct IMVData;

namespace SKUser::API {

/// The microblog account of `uin` into `account`; non-zero when it has one.
SKRIB_EXPORT int QuerySkribAccountByUin(DWORD uin, CMVBSTR& account);

}  // namespace SKUser::API

namespace Util::Skrib {

/// 1 when the system's major version is 6 or more.
SKRIB_EXPORT int IsOverWindowVista();

}  // namespace Util::Skrib

/// 1 when the user is one of the own user's reminder users; 0 also without the remind manager.
SKRIB_EXPORT int IsRemindUin(DWORD uin);

/// "@" and the account.
SKRIB_EXPORT void MakeAtAccountText(const CMVStringW& account, CMVBSTR& out);
/// The mention of `uin`'s account; 1 when it has one (`out` untouched otherwise).
SKRIB_EXPORT int MakeAtAccountTextByUin(DWORD uin, CMVBSTR& out);
/// "Nick(@account)" from the bundle's template.
SKRIB_EXPORT void FormatAccountAndNick(const CMVStringW& account, const CMVStringW& nick, CMVBSTR& out);
/// The mention followed by " | " and the place named by the codes.
SKRIB_EXPORT void FormatAccountWithLocation(CMVBSTR& out, CMVStringW account, DWORD country, DWORD province,
                                            DWORD city);
/// The title of the idol or fans list of the page record's "dwUin"; empty without one.
SKRIB_EXPORT void MakeRelationListPageTitle(CMVBSTR& out, IMVData* page);
/// The name of a source client from the server configuration, "Skrib" when it has none.
SKRIB_EXPORT void GetClientTypeSourceName(DWORD client_type, BSTR* out);
/// The "from" line of a message: the minor source, the main source, the client, "Skrib".
SKRIB_EXPORT void GetMsgSourceText(DWORD main_source, DWORD minor_source, BSTR* out);
/// The kind of a message's source; 0 when nothing knows it.
SKRIB_EXPORT DWORD GetMsgSourceType(DWORD main_source, DWORD minor_source);
/// The music component's parameters from the server configuration. Always 0.
SKRIB_EXPORT int BuildMusicComponentParameter(BSTR* out);
