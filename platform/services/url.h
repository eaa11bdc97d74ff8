#pragma once
// The host's web addresses: the properties that sign an address for the signed-in
// user, and the hand-over of an address to the desktop's browser. UI thread.
//
//   CFmtString fmt;
//   Util::URL::GetSignFmt(fmt);                 // WebRoot, SignUin, SignTime, Sign
//   fmt.PropertyStr(u"FROM", from);
//   Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"Skrib_GuestPage")).c_str(), 15, u"Skrib_GuestPage");

#include <functional>
#include <string>
#include <string_view>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

class CFmtString;

namespace Util::URL {

/// How much of the host's own parameters an opened address gets; only logged here.
enum EModifyLevel : DWORD { kModifyNone = 0, kModifyAll = 15 };

/// Sets the sign properties on `fmt`: "WebRoot" (the web site, no trailing slash),
/// "SignUin" (the signed-in user), "SignTime" (seconds) and "Sign", a keyed digest
/// of both made with the session's web key, so that the key itself never travels.
/// Without a signed-in user only "WebRoot" is set. FALSE then.
COREKIT_EXPORT BOOL GetSignFmt(CFmtString& fmt);
/// The address as the host hands it to one of its pages: at a level other than
/// kModifyNone, an http or https address of the service's own site (the web root's
/// scheme, host and port) gets the signed-in user, the time and their sign as the
/// query values "uin", "time" and "sign", and the caller's `tag` as "from". Any other
/// address, and every address without a signed-in user, comes back as it is.
COREKIT_EXPORT std::u16string AdjustUrl(std::u16string_view url, DWORD modify_level, std::u16string_view tag);
/// Hands `url` to the desktop's opener as one argument. Only http and https
/// addresses are opened; FALSE for any other, and when the opener cannot start.
COREKIT_EXPORT BOOL OpenUrlInIM(LPCWSTR url, DWORD modify_level, LPCWSTR tag);

/// The host's side: the web site's root, e.g. "http://127.0.0.1:8080".
COREKIT_EXPORT void SetWebRoot(std::u16string root);
COREKIT_EXPORT std::u16string GetWebRoot();
/// Replaces the desktop's opener (tests); an empty function puts it back. The
/// opener gets the address and answers whether it started.
using UrlOpener = std::function<bool(std::u16string_view url, DWORD modify_level, std::u16string_view tag)>;
COREKIT_EXPORT void SetUrlOpener(UrlOpener opener);

}  // namespace Util::URL
