#pragma once
// The record keys of named lists: list attributes, user list counts, and the
// bookkeeping keys that requests carry for their own replies.

#include "net/api/reply_callback.h"
#include "platform/corekit/mv_data.h"

namespace ListKey {

inline constexpr Key<UINT64> kListId{u"ddwListId"};
inline constexpr Key<ComPtr<IMVArray>> kListIds{u"arrListId"};
/// Field ids asked for, or refused by the server.
inline constexpr Key<ComPtr<IMVArray>> kFields{u"arrFiled"};
inline constexpr Key<ComPtr<IMVArray>> kListInfo{u"arrListInfo"};
inline constexpr Key<ComPtr<IMVArray>> kUins{u"arrUin"};
inline constexpr Key<ComPtr<IMVArray>> kUsers{u"arrUser"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<DWORD> kPageFlag{u"dwPageFlag"};
inline constexpr Key<WORD> kItemCount{u"wItemCount"};
inline constexpr Key<DWORD> kPageIndex{u"dwPageIndex"};
inline constexpr Key<DWORD> kPageSize{u"dwPageSize"};

// List attributes.
inline constexpr Key<DWORD> kCreateUin{u"dwCreateUin"};
inline constexpr Key<DWORD> kUserCount{u"dwUserCount"};
inline constexpr Key<DWORD> kFansCount{u"dwFansCount"};
inline constexpr Key<DWORD> kCreateTime{u"dwCreateTime"};
inline constexpr Key<DWORD> kModifyTime{u"dwModifyTime"};
inline constexpr Key<DWORD> kStatus{u"dwStatus"};
inline constexpr Key<DWORD> kShareCount{u"dwShareCount"};
inline constexpr Key<DWORD> kMsgFilter{u"dwMsgFilter"};
inline constexpr Key<std::u16string> kListName{u"strListName"};
inline constexpr Key<std::u16string> kListDesc{u"strListDesc"};
inline constexpr Key<std::u16string> kListTag{u"strListTag"};
inline constexpr Key<BOOL> kPrivateList{u"bPrivateList"};
inline constexpr Key<DWORD> kAttrFlag{u"dwAttrFlag"};

// User list counts.
inline constexpr Key<DWORD> kUserFollowCount{u"dwUserFollowCount"};
inline constexpr Key<DWORD> kUserCreateCount{u"dwUserCreateCount"};
inline constexpr Key<DWORD> kUserInCount{u"dwUserInCount"};

// Numeric field change.
inline constexpr Key<BYTE> kOptType{u"cOptType"};
inline constexpr Key<ComPtr<IMVArray>> kFieldInfo{u"arrFiledInfo"};
inline constexpr Key<WORD> kFieldId{u"wFiledId"};
inline constexpr Key<DWORD> kFieldValue{u"dwFiledValue"};

// Messages of lists.
inline constexpr Key<BYTE> kMsgPageFlag{u"cPageFlag"};
inline constexpr Key<DWORD> kMsgTime{u"dwMsgTime"};
inline constexpr Key<UINT64> kMsgId{u"ddwMsgId"};
inline constexpr Key<ComPtr<IMVArray>> kMsgInfo{u"arrMsgInfo"};
inline constexpr Key<BOOL> kDataOver{u"bDataOver"};

// Never on the wire: the caller's sink, its data record, and what a result echoes.
inline constexpr const char16_t* kCallback = u"pCallback";
inline constexpr Key<ComPtr<IMVData>> kRequestData{u"pRequestData"};
inline constexpr Key<ComPtr<IMVArray>> kRequestArray{u"pRequestArray"};

}  // namespace ListKey

/// "dwAttrFlag" bits of list attributes.
namespace ListAttr {
inline constexpr DWORD kCreateUin = 0x1;
inline constexpr DWORD kUserCount = 0x2;
inline constexpr DWORD kFansCount = 0x4;
inline constexpr DWORD kCreateTime = 0x8;
inline constexpr DWORD kModifyTime = 0x10;
inline constexpr DWORD kStatus = 0x20;
inline constexpr DWORD kShareCount = 0x40;
inline constexpr DWORD kMsgFilter = 0x80;
inline constexpr DWORD kName = 0x100;
inline constexpr DWORD kDesc = 0x200;
inline constexpr DWORD kTag = 0x400;
inline constexpr DWORD kAll = 0x7ff;
}  // namespace ListAttr

/// Status bits of a list.
inline constexpr DWORD kListStatusPrivate = 0x1;
inline constexpr DWORD kListStatusDeleted = 0x2;

/// Kinds of a user's list counts.
namespace ListCount {
inline constexpr DWORD kFollowed = 0x1;
inline constexpr DWORD kCreated = 0x2;
inline constexpr DWORD kMemberOf = 0x4;
inline constexpr DWORD kAll = 0x7;
}  // namespace ListCount

/// The result of a create or modify whose fields the server refused ("arrFiled" names them).
inline constexpr BYTE kListResultFieldsRefused = 93;
/// The result of a create over the number of lists a user may have.
inline constexpr BYTE kListResultTooMany = 98;
