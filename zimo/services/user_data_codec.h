#pragma once
// The host's own requests for user data, on a command of its own (see
// docs/server.md): the sign-in snapshot of the user's relations, account records
// by uin or account id, one user's profile, and how several users stand to the
// user. Each body starts with the usual
// 12-byte sub-command header; each reply with its 12-byte header and the result.

#include "platform/com/com_ptr.h"
#include "platform/corekit/codec/cmd_codec.h"
#include "platform/corekit/codec/codec_field.h"
#include "platform/corekit/mv_data.h"

namespace zimo {

inline constexpr WORD kHostUserCommand = 0x0F10;
inline constexpr WORD kLoginDataSub = 0x0001;
inline constexpr WORD kAccountsSub = 0x0002;
inline constexpr WORD kProfileSub = 0x0003;
inline constexpr WORD kRelationsSub = 0x000A;

/// The reply's result byte; 0 is success.
inline constexpr Key<BYTE> kHostResult{u"cResult"};

namespace HostUserKey {
// Accounts request: "arrUin" (DWORDs), "arrAccountID" (strings). Reply: "arrUinInfo".
inline constexpr Key<ComPtr<IMVArray>> kUins{u"arrUin"};
inline constexpr Key<ComPtr<IMVArray>> kAccountIds{u"arrAccountID"};
inline constexpr Key<std::u16string> kHeadUrl{u"strHeadUrl"};
// Profile request: "dwUin", "dwMask". The reply carries the profile fields, the
// counts, "cRelation" (kRelation* bits), "arrWorkInfo" and the user's account as
// the accounts reply gives it ("arrUinInfo").
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kMask{u"dwMask"};
inline constexpr Key<BYTE> kRelation{u"cRelation"};
// Relations request: "arrUin". Reply: "arrRelation" of { "dwUin", "cRelation" }.
inline constexpr Key<ComPtr<IMVArray>> kRelations{u"arrRelation"};
// Login reply.
inline constexpr Key<ComPtr<IMVArray>> kBuddies{u"arrBuddyUin"};
inline constexpr Key<ComPtr<IMVArray>> kIdols{u"arrIdolUin"};
inline constexpr Key<ComPtr<IMVArray>> kFans{u"arrFansUin"};
inline constexpr Key<ComPtr<IMVArray>> kBlocks{u"arrBlockUin"};
inline constexpr Key<ComPtr<IMVArray>> kMaskWords{u"arrMaskWord"};  // { "dwUin", "cType", "dwWord" }
// The upper halves of the 64-bit words whose upper half is not 0, after the lower
// halves, so that a reply or a kept record of 32-bit words still reads.
inline constexpr Key<ComPtr<IMVArray>> kMaskWordsHigh{u"arrMaskWordHigh"};  // { "dwUin", "cType", "dwWord" }
inline constexpr Key<BYTE> kMaskType{u"cType"};
inline constexpr Key<DWORD> kMaskWord{u"dwWord"};
inline constexpr Key<DWORD> kFansNum{u"dwFansNum"};
inline constexpr Key<DWORD> kIdolNum{u"dwIdolNum"};
inline constexpr Key<DWORD> kTweetNum{u"dwTweetTotalNum"};
}  // namespace HostUserKey

/// "cRelation" bits: how the profile's user stands to the signed-in user.
inline constexpr BYTE kRelationIdol = 0x1;     // followed by the user
inline constexpr BYTE kRelationFan = 0x2;      // follows the user
inline constexpr BYTE kRelationBlocked = 0x4;  // blocked by the user

/// The codec of one of the sub-commands above.
ComPtr<ICmdCodec> MakeUserDataCodec(WORD sub);
/// A codec of another sub-command of the host's command, with its body tables
/// (which must outlive the codec).
ComPtr<ICmdCodec> MakeHostCommandCodec(WORD sub, codec::Fields request, codec::Fields reply);

/// A request record of the host's command; the codec writes the sub-command.
ComPtr<IMVData> MakeUserDataRequest();

}  // namespace zimo
