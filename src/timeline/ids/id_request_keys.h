#pragma once
// What the id manager puts into its requests beside the header, and the codec of
// each kind.

#include "platform/corekit/codec/cmd_codec.h"
#include "social/api/contact_folder_codec.h"

namespace ids {

inline constexpr WORD kGroupIdsSub = ContactFolder::kSubGroupTimeline;

/// The at-me list asks for this message type.
inline constexpr DWORD kMentionType = 4219;
/// The hot list's type.
inline constexpr WORD kHotListType = 2;
inline constexpr std::size_t kHotReservedBytes = 16;
inline constexpr std::size_t kCollectedReservedBytes = 8;
inline constexpr std::size_t kUsersReservedBytes = 40;

namespace IdReqKey {

inline constexpr Key<DWORD> kCookie{u"dwCookie"};
inline constexpr char16_t kCallback[] = u"pCallback";
inline constexpr Key<BYTE> kPageFlag{u"cPageFlag"};
inline constexpr Key<WORD> kReqNum{u"wReqNum"};
inline constexpr Key<DWORD> kPageTime{u"dwPageTime"};
inline constexpr Key<BYTE> kContentType{u"cContentType"};
inline constexpr Key<DWORD> kType{u"dwType"};
inline constexpr Key<BYTE> kAccessLevel{u"cAccessLevel"};
inline constexpr Key<BYTE> kMsgFrom{u"cMsgFrom"};
inline constexpr Key<DWORD> kUpdateSequence{u"dwUpdateSequence"};
inline constexpr Key<WORD> kServiceId{u"wServiceId"};
inline constexpr Key<DWORD> kStartTime{u"dwStartTime"};
inline constexpr Key<DWORD> kEndTime{u"dwEndTime"};
inline constexpr Key<WORD> kCount{u"wCount"};
inline constexpr Key<DWORD> kResvBlank{u"dwResv "};
inline constexpr Key<DWORD> kResv{u"dwResv"};
inline constexpr Key<ComPtr<IMVArray>> kUins{u"arrUin"};
inline constexpr Key<DWORD> kUserId{u"dwUserId"};
inline constexpr Key<ComPtr<IMVArray>> kGroups{u"arrGroup"};
inline constexpr Key<UINT64> kLastTweetId{u"ddwLastTweetId"};
inline constexpr Key<WORD> kHotType{u"wType"};
inline constexpr Key<WORD> kHotSubType{u"wSubType"};
inline constexpr Key<DWORD> kTopBegin{u"dwTopBegin"};
inline constexpr Key<MVBuffer> kReserved{u"bufReserved"};
inline constexpr Key<std::u16string> kTextExt{u"wstrExt"};
inline constexpr Key<UINT64> kRootId{u"n64RootID"};
inline constexpr Key<UINT64> kCurrentId{u"ddwCurTwitterId"};
inline constexpr Key<BYTE> kStatus{u"cStatus"};
inline constexpr Key<MVBuffer> kBufExt{u"bufExt"};
inline constexpr Key<std::u16string> kCountry{u"strCountry"};
inline constexpr Key<std::u16string> kProvince{u"strProvince"};
inline constexpr Key<std::u16string> kCity{u"strCity"};
inline constexpr Key<BYTE> kCollectStatus{u"cCollectStatus"};
inline constexpr Key<DWORD> kUpdateTimeBlank{u"dwUpdateTime "};
inline constexpr Key<MVBuffer> kReserved8{u"bufReserved8"};
inline constexpr Key<std::u16string> kExtw{u"strExtw"};

}  // namespace IdReqKey

/// What the kinds paged by position write to the log.
struct PositionLogs {
  const char16_t* success;
  const char16_t* refused;
  const char16_t* no_reply;
};
const PositionLogs& PositionLogsOf(WORD sub_command);

/// A new codec for a request of `sub_command`, with one reference.
HRESULT CreateIdCodec(WORD sub_command, ICmdCodec** out);

}  // namespace ids
