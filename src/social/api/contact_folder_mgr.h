#pragma once
// The user's follow groups as the server keeps them: named groups of followed
// accounts. Each call is one request; nothing is kept here, and every caller gets
// the request and the reply as they are. Callers asking for the same group, name
// or list while its request is in flight join it and hear its reply, whatever
// their own arguments were. A service of the plug-in; UI thread only.

#include "net/api/reply_callback.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace ContactFolderKey {
/// The result record: the request as sent and, unless it timed out, the reply.
inline constexpr Key<ComPtr<IMVData>> kSendData{u"dataSendData"};
inline constexpr Key<ComPtr<IMVData>> kReplyData{u"dataReplayData"};

inline constexpr Key<WORD> kGroupId{u"wGroupId"};
inline constexpr Key<std::u16string> kGroupName{u"strGroupName"};
inline constexpr Key<std::u16string> kGroupOldName{u"strGroupOldName"};
inline constexpr Key<std::u16string> kGroupNewName{u"strGroupNewName"};
/// Groups of a list reply: records of "wGroupId" and "strGroupName".
inline constexpr Key<ComPtr<IMVArray>> kGroups{u"arrGroup"};

/// Entries of a move, and members of a members reply: records of "dwFriendUin" and
/// (move) "arrFriendOldList" and "arrFriendNewList", or (members) "arrFriendListID"
/// and "arrFrienTLV", group ids as WORDs.
inline constexpr Key<ComPtr<IMVArray>> kFriends{u"arrFriendInfo"};
inline constexpr Key<DWORD> kFriendUin{u"dwFriendUin"};
inline constexpr Key<ComPtr<IMVArray>> kOldGroups{u"arrFriendOldList"};
inline constexpr Key<ComPtr<IMVArray>> kNewGroups{u"arrFriendNewList"};
inline constexpr Key<ComPtr<IMVArray>> kMemberGroups{u"arrFriendListID"};
/// A member's further data as raw TLVs: records of "wTLVId" and "bufTLVBuf".
inline constexpr Key<ComPtr<IMVArray>> kMemberTlvs{u"arrFrienTLV"};
inline constexpr Key<WORD> kTlvId{u"wTLVId"};
inline constexpr Key<MVBuffer> kTlvBuf{u"bufTLVBuf"};

inline constexpr Key<DWORD> kUserId{u"dwUserId"};
inline constexpr Key<DWORD> kListId{u"dwListId"};
inline constexpr Key<DWORD> kSortFlag{u"dwSortFlag"};
inline constexpr Key<DWORD> kStartIndex{u"dwStartIndex"};
inline constexpr Key<WORD> kReqNum{u"wReqNum"};
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<BYTE> kOver{u"cOver"};
}  // namespace ContactFolderKey

struct ISkribContactFolderMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "784C20B5-F3A9-477D-85DE-64AB18B7709E"_guid;

  // Keyed callers hear (result, key, result record) once: -2 done, -3 refused, -5
  // timed out. S_OK sent; S_FALSE joined; E_FAIL nothing sent, nobody will hear.

  /// The key is the name: the callback gets its text as the key.
  virtual HRESULT AddGroup(LPCWSTR name, IMVCallbackKey* callback) = 0;
  virtual HRESULT DeleteGroup(WORD group_id, IMVCallbackKey* callback) = 0;
  /// `friends` (records of a move) is sent as it is; every call is a request of its own.
  virtual HRESULT MoveFriends(IMVArray* friends, IMVCallbackKey* callback) = 0;
  virtual HRESULT RenameGroup(WORD group_id, LPCWSTR old_name, LPCWSTR new_name, IMVCallbackKey* callback) = 0;
  /// The sink hears (result, result record).
  virtual HRESULT GetGroupList(ISkribReplyCallback* sink) = 0;
  /// A page of the members of a group; E_FAIL for list id 0.
  virtual HRESULT GetGroupFriends(DWORD list_id, DWORD sort, DWORD start, WORD count, IMVCallbackKey* callback) = 0;

 protected:
  ~ISkribContactFolderMgr() = default;
};
