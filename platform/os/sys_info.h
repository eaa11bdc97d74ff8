#pragma once
// What the plug-in may ask of the machine and the host: addresses, versions,
// language, memory and random numbers.

#include <string>

#include "platform/com/types.h"
#include "platform/corekit/export.h"

namespace Util::Network {

/// The machine's IPv4 address number `index` (0 = the first one that is up and not
/// loopback; 127.0.0.1 when there is none), as text; `*ip` (may be null) gets it as a
/// number with the first octet in the high byte, so 192.168.0.2 is 0xC0A80002.
COREKIT_EXPORT std::u16string GetLocalIP(DWORD* ip, DWORD index);
/// 0xC0A80002 -> "192.168.0.2".
COREKIT_EXPORT std::u16string IPToString(DWORD ip);

}  // namespace Util::Network

namespace Version {

/// The host client's version; 20.28 until the host sets its own.
COREKIT_EXPORT BYTE GetMajorVer();
COREKIT_EXPORT BYTE GetMinorVer();
/// For the host, at start.
COREKIT_EXPORT void SetHostVersion(BYTE major, BYTE minor);
/// The host's publish number, which web pages use to tell builds apart; 1 until the host sets its own.
COREKIT_EXPORT DWORD GetPubNo();
void SetPubNo(DWORD pub_no);

}  // namespace Version

namespace NLS {

/// The UI language id: 1033 (English, United States), since the texts are English.
COREKIT_EXPORT DWORD GetLCID();
/// For the host, when it runs in another language.
void SetLCID(DWORD lcid);

}  // namespace NLS

namespace MVI18N {
inline DWORD GetLCID() { return NLS::GetLCID(); }
}  // namespace MVI18N

namespace Util::Sys {

/// Resident and virtual memory of the process in bytes; FALSE when unknown.
COREKIT_EXPORT BOOL GetMemoryUsage(UINT64* physical, UINT64* virtual_bytes);
/// The major version of the operating system's kernel (6 for 6.1.0).
COREKIT_EXPORT DWORD GetOSMajorVersion();
/// A number in [0, 0x7FFFFFFF], so that its absolute value is itself.
COREKIT_EXPORT INT Random();
/// Makes Random repeatable, for tests.
COREKIT_EXPORT void SeedRandom(UINT seed);

}  // namespace Util::Sys
