#pragma once
// Fields of a message record that the store and its readers use. The rest come
// from the message codec and pass through untouched.

#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_msg_pack.h"

namespace MsgKey {

inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<DWORD> kSenderUin{u"dwSenderUin"};
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<BYTE> kStatus{u"cStatus"};
inline constexpr Key<UINT64> kRootId{u"n64RootID"};
inline constexpr Key<UINT64> kParentId{u"n64ParentID"};
/// The content pack (an IMVMsgPack field) and its saved form.
inline constexpr char16_t kMsgPack[] = u"iMsgPack";
inline constexpr Key<MVBuffer> kMsgPackBytes{u"buffMsgPack"};
/// Holders of the record; absent means 0.
inline constexpr Key<INT> kRefCount{u"nMsgRefCount"};
// The sender's display fields, added when the record is read.
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<std::u16string> kAccountId{u"strId"};
inline constexpr Key<bool> kFamous{u"bFamous"};
inline constexpr Key<bool> kStar{u"bStar"};
inline constexpr Key<bool> kMember{u"bMember"};
/// The related (origin) message of a rebroadcast or comment.
inline constexpr Key<ComPtr<IMVData>> kOriginMsg{u"dataOriginMsgInfo"};

}  // namespace MsgKey

/// Message types ("cType").
inline constexpr BYTE kMsgTypeRebroadcast = 2;
inline constexpr BYTE kMsgTypeComment = 4;
inline constexpr BYTE kMsgTypeRootReply = 7;
inline constexpr BYTE kMsgTypeRootQuote = 13;
/// "cStatus" of a message the user deleted.
inline constexpr BYTE kMsgStatusDeleted = 3;
/// A message removed by the system (1, 4) or deleted by its author (3): no row shows it, a quote says so.
constexpr bool IsGoneMsgStatus(BYTE status) { return status == 1 || status == kMsgStatusDeleted || status == 4; }

/// The message that a rebroadcast or comment refers to: the root for types 2, 7 and
/// 13, the parent for type 4, else 0.
UINT64 RelatedMsgId(IMVDataRead* msg);
