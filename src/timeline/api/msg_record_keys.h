/*
 * Pairs the field names of a message record with the type of each value, apart from one bare name.
 * The string, not the constant, identifies the field in an IMVData, so a changed spelling or type
 * must change wherever that field is written or read.
 */
#pragma once
// Keys of a message record beyond those the message store reads (data/api/msg_keys.h).

#include "platform/corekit/mv_data.h"

namespace MsgRecKey {

// Same string and type as IdKey::kTweetId and PumpKey::kTweetId, so an id record and a message
// record carry the id under one name.
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<DWORD> kSenderUin{u"dwSenderUin"};
inline constexpr Key<BYTE> kStatus{u"cStatus"};
// The value 3 is kMsgTypePrivate.
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<BYTE> kContentType{u"cContentType"};
inline constexpr Key<BYTE> kFrom{u"cFrom"};
inline constexpr Key<BYTE> kAccessLevel{u"cAccessLevel"};
// Spelled "n64" here, while the records of messages between two users use "ddwRootID" and
// "ddwParentID"; keys of one do not find the fields of the other.
inline constexpr Key<UINT64> kRootId{u"n64RootID"};
inline constexpr Key<DWORD> kRootSenderUin{u"dwRootSenderUin"};
inline constexpr Key<UINT64> kParentId{u"n64ParentID"};
inline constexpr Key<DWORD> kParentSenderUin{u"dwParentSenderUin"};
inline constexpr Key<MVBuffer> kSignature{u"buffMsgSig"};
// The server is asked for counters only when the update flag is 0 (kUpdateWithCounts).
inline constexpr Key<DWORD> kTransferCount{u"dwTransferCount"};
inline constexpr Key<DWORD> kCommentCount{u"dwCommentCount"};
inline constexpr Key<DWORD> kPraiseCount{u"dwPraiseCount"};
inline constexpr Key<DWORD> kReadCount{u"dwMsgReadCount"};
inline constexpr Key<DWORD> kFromIp{u"dwFromIP"};
inline constexpr Key<std::u16string> kCountry{u"strCountry"};
inline constexpr Key<std::u16string> kProvince{u"strProvince"};
inline constexpr Key<std::u16string> kCity{u"strCity"};
inline constexpr Key<DWORD> kPubFrom{u"dwPubFrom"};
inline constexpr Key<std::u16string> kSourceText{u"cstrMsgSourceDescribe"};
inline constexpr Key<std::u16string> kSourceUrl{u"cstrMsgSourceUrl"};
// A plain string, not a Key, so no value type is fixed here.
inline constexpr char16_t kMsgPack[] = u"iMsgPack";
inline constexpr Key<WORD> kTreeLevel{u"wTreeLevel"};
inline constexpr Key<ComPtr<IMVArray>> kTransferUins{u"arTransferUin"};
// A WORD ends at 65535, unlike the DWORD kTransferCount: 70000 narrowed to it becomes 4464.
inline constexpr Key<WORD> kTotalTransfers{u"wTotalTransferNum"};
inline constexpr Key<ComPtr<IMVArray>> kPictures{u"arrPicUrl"};
inline constexpr Key<ComPtr<IMVArray>> kVideos{u"arrVideoUrl"};
inline constexpr Key<ComPtr<IMVArray>> kMusic{u"arrMusicUrl"};
// Publish-only fields.
inline constexpr Key<std::u16string> kContent{u"strContent"};
inline constexpr Key<MVBuffer> kReserve12{u"bufReserve4by3"};
inline constexpr Key<std::u16string> kPicUrlEx{u"strPicUrlEx"};

// Picture, video and music items.
inline constexpr Key<std::u16string> kPicUrl{u"strPicUrl"};
// The trailing space is part of the name.
inline constexpr Key<DWORD> kReserved{u"dwResv "};
inline constexpr Key<std::u16string> kMiniPicUrl{u"strMiniPicUrl"};
inline constexpr Key<std::u16string> kRealUrl{u"strRealUrl"};
inline constexpr Key<std::u16string> kPlayerUrl{u"strPlayerUrl"};
inline constexpr Key<std::u16string> kTitle{u"strTitle"};
inline constexpr Key<std::u16string> kShortUrl{u"strShortUrl"};
inline constexpr Key<DWORD> kMusicId{u"dwMusicID"};
inline constexpr Key<DWORD> kMusicSourceId{u"dwMusicSourceID"};
inline constexpr Key<std::u16string> kMusicUrl{u"strMusicUrl"};
inline constexpr Key<std::u16string> kMusicName{u"strMusicName"};
inline constexpr Key<std::u16string> kMusicAuthor{u"strMusicAuthor"};
inline constexpr Key<std::u16string> kMusicSource{u"strMusicSource"};

}  // namespace MsgRecKey
