#pragma once
// The keys of a message record that its reader takes.

#include "platform/corekit/mv_data.h"

namespace MsgInfoKey {

inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<DWORD> kSenderUin{u"dwSenderUin"};
inline constexpr Key<DWORD> kRootSenderUin{u"dwRootSenderUin"};
inline constexpr Key<BYTE> kFrom{u"cFrom"};
inline constexpr Key<DWORD> kPubFrom{u"dwPubFrom"};
inline constexpr Key<BYTE> kStatus{u"cStatus"};
inline constexpr Key<BYTE> kType{u"cType"};
/// Bits of kContentTypeBits.
inline constexpr Key<BYTE> kContentType{u"cContentType"};
inline constexpr Key<std::u16string> kId{u"strId"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<bool> kFamous{u"bFamous"};
inline constexpr Key<bool> kStar{u"bStar"};
inline constexpr Key<bool> kMember{u"bMember"};
inline constexpr Key<UINT64> kParentId{u"n64ParentID"};
inline constexpr Key<UINT64> kRootId{u"n64RootID"};
/// The quoted message.
inline constexpr Key<ComPtr<IMVData>> kOriginMsg{u"dataOriginMsgInfo"};
inline constexpr Key<ComPtr<IMVArray>> kVideoUrls{u"arrVideoUrl"};
/// Records with kMusicUrl.
inline constexpr Key<ComPtr<IMVArray>> kMusicUrls{u"arrMusicUrl"};
inline constexpr Key<std::u16string> kMusicUrl{u"strMusicUrl"};
/// Records with kPicUrl, kImageWidth and kImageHeight.
inline constexpr Key<ComPtr<IMVArray>> kPicUrls{u"arrPicUrl"};
inline constexpr Key<std::u16string> kPicUrl{u"strPicUrl"};
inline constexpr Key<DWORD> kImageWidth{u"dwImgWidth"};
inline constexpr Key<DWORD> kImageHeight{u"dwImgHigh"};
/// The text cut into runs: records with kTextType, kText and, for mentions, kId and kNick.
inline constexpr Key<ComPtr<IMVArray>> kTextInfo{u"arrTextInfo"};
/// An ETextRunType; a run without one counts as plain text.
inline constexpr Key<BYTE> kTextType{u"cTextType"};
/// The run's text; a mention's account without its "@".
inline constexpr Key<std::u16string> kText{u"strText"};

}  // namespace MsgInfoKey

/// Kinds of the runs of a message text.
enum ETextRunType : BYTE {
  kRunPlain = 0,
  kRunUrl = 1,
  kRunMention = 2,
  kRunTopic = 3,
  kRunFace = 4,
};

/// Bits of a message's content type.
enum EContentTypeBits : BYTE {
  kContentPictures = 0x04,
  kContentVideo = 0x08,
  kContentMusic = 0x10,
};
