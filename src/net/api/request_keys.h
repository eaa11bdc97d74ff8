#pragma once
// The fields of a request record's common header, and the ones every reply and
// request carries besides their bodies.

#include "platform/corekit/mv_data.h"
#include "platform/services/cs_cmd_service.h"

namespace CmdKey {

inline constexpr Key<WORD> kSubCmd{u"wSubCmd"};
inline constexpr Key<WORD> kSubCmdVer{u"wSubCmdVer"};
inline constexpr Key<BYTE> kFrom{u"cFrom"};
inline constexpr Key<BYTE> kServerReserve{u"cServerReserve"};
inline constexpr Key<BYTE> kQueryIdStatus{u"cQueryIdStatus"};
inline constexpr Key<BYTE> kHeadExt{u"cHeadExt"};
inline constexpr Key<BYTE> kFetchId{u"cFetchID"};
inline constexpr Key<MVBuffer> kReserve{u"bufReserve"};
inline constexpr Key<MVBuffer> kHeadExtBuf{u"bufHeadExt"};
/// kExtFlagScene when the request carries its scene.
inline constexpr Key<BYTE> kExtFlag{u"cExtFlag"};
inline constexpr Key<ComPtr<IMVData>> kDataScene{u"pDataScene"};
/// The first field of every reply body; 0 is success.
inline constexpr Key<BYTE> kResult{u"cResult"};
/// The caller's cookie, read back from the request when the reply comes.
inline constexpr Key<DWORD> kCookie{u"c_dwCookie"};

}  // namespace CmdKey

inline constexpr BYTE kExtFlagScene = 10;
inline constexpr WORD kSubCmdVersion = 1;
inline constexpr BYTE kFromClient = 1;
/// The command of the microblog's own sub-commands.
inline constexpr WORD kCsCmdMicroblog = 0x165;
/// "cResult" of a reply that did not carry one.
inline constexpr BYTE kResultMissing = 0xFF;
