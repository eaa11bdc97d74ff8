#pragma once
// Record keys that many sub-command bodies share. Each pair's own keys stand in
// its header.

#include "platform/corekit/mv_buffer.h"
#include "platform/corekit/mv_data.h"

namespace SubKey {

inline constexpr Key<DWORD> kSelfUin{u"dwSelfUin"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kFromUin{u"dwFromUin"};
inline constexpr Key<DWORD> kToUin{u"dwToUin"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<WORD> kRequestCount{u"wRequestCount"};
inline constexpr Key<WORD> kReqNum{u"wReqNum"};
inline constexpr Key<BYTE> kPageType{u"cPageType"};
inline constexpr Key<BYTE> kContentType{u"cContentType"};
inline constexpr Key<DWORD> kUpdateSequence{u"dwUpdateSequence"};
inline constexpr Key<DWORD> kExt{u"dwExt"};
inline constexpr Key<MVBuffer> kBufExt{u"bufExt"};
inline constexpr Key<std::u16string> kStrExt{u"strExt"};
inline constexpr Key<std::u16string> kWstrExt{u"wstrExt"};
inline constexpr Key<std::u16string> kError{u"strError"};
inline constexpr Key<std::u16string> kPrompt{u"strPrompt"};
inline constexpr Key<std::u16string> kAccountId{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
/// Records of "ddwTweetID" and "dwTime".
inline constexpr Key<ComPtr<IMVArray>> kMsgIdAndTime{u"arrMsgIdAndTime"};
inline constexpr Key<ComPtr<IMVArray>> kResultData{u"arrResultData"};
inline constexpr Key<ComPtr<IMVArray>> kRequestData{u"arrRequestData"};
inline constexpr Key<ComPtr<IMVArray>> kUinArray{u"arrUin"};

}  // namespace SubKey

/// The result that the coalescing jobs give when the server refuses.
inline constexpr LONG kResultRefusedByServer = -4;

/// "cPageType" of the id lists: the newest page, or the page before a position.
inline constexpr BYTE kPageNewest = 0;
inline constexpr BYTE kPageOlder = 1;
