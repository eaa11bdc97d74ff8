#pragma once
// Relations as the server keeps them: a page of any user's idols or fans, the own
// idols as a whole (paged once to the end and handed to the host's idol list),
// and the users related to the own account (host friends, same IP ...). A service
// of the plug-in; UI thread only.

#include <map>

#include "net/api/reply_callback.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

/// Relation kinds of UpdateRelativeList, as a mask.
namespace SkribRelation {
enum EnumType : DWORD {
  EUpdateRelativeFlag_HostFriends = 1,
  EUpdateRelativeFlag_SkribSameIPInfo = 32,
  EUpdateRelativeFlag_All = 63,
};
}  // namespace SkribRelation

/// The most users one relative list may ask for.
inline constexpr WORD kMaxRelatives = 100;

namespace RelationKey {
inline constexpr Key<DWORD> kSortFlag{u"dwSortFlag"};
inline constexpr Key<DWORD> kStartIndex{u"dwStartIndex"};
inline constexpr Key<WORD> kReqNum{u"wReqNum"};
/// 1 on the last page.
inline constexpr Key<BYTE> kOver{u"cOver"};
inline constexpr Key<WORD> kTotal{u"wTotal"};
/// Users of a page: records of "dwUin", "arrwFriendListID" and, when known, "dwTime".
inline constexpr Key<ComPtr<IMVArray>> kFriends{u"arrStFriendInfo"};
inline constexpr Key<ComPtr<IMVArray>> kGroupIds{u"arrwFriendListID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<DWORD> kToUin{u"dwToUIN"};
inline constexpr Key<DWORD> kFlag{u"dwFlag"};
inline constexpr Key<ComPtr<IMVArray>> kExt{u"arrExt"};
/// Related users: records of "dwUin" and "cFrom", the kind of relation.
inline constexpr Key<ComPtr<IMVArray>> kRelatives{u"arrRelative"};
inline constexpr Key<BYTE> kFrom{u"cFrom"};
/// Location conditions of a relative list.
inline constexpr Key<BYTE> kFieldId{u"cFieldId"};
}  // namespace RelationKey

struct ISkribRelationMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "674BBE8F-86A8-4DC5-B780-F18B6D57606C"_guid;

  /// One page of the fans of `uin`; the callback hears (result, cookie, page) once.
  virtual HRESULT GetFansList(DWORD uin, DWORD sort, DWORD start, WORD count, IMVCallbackKey* callback) = 0;
  /// Pages the own idols to the end once in the run. S_OK started; E_PENDING under
  /// way (the sink waits too); S_FALSE done already: read the host's idol list.
  /// The sink hears (result, {"arrStFriendInfo": every idol collected}).
  virtual HRESULT UpdateMyIdols(DWORD sort, ISkribReplyCallback* sink, IMVData* scene) = 0;
  virtual HRESULT GetIdolList(DWORD uin, DWORD sort, DWORD start, WORD count, IMVCallbackKey* callback,
                              IMVData* scene) = 0;
  /// The users related to the own account by the kinds of `flags`; E_FAIL above
  /// kMaxRelatives users.
  virtual HRESULT UpdateRelativeList(DWORD flags, WORD count, IMVArray* conditions, IMVCallbackKey* callback) = 0;

 protected:
  ~ISkribRelationMgr() = default;
};

struct ISkribRelationEvt : IUnknown {
  static constexpr GUID kIid = "461C2A47-9762-4FDE-8FF2-917F1DEDBA9F"_guid;

  /// The relation counts of these users (DWORDs) were updated.
  virtual HRESULT OnRelationCountUpdated(IMVArray* uins) = 0;
  /// uin -> non-zero when the relation was added, 0 when it ended.
  virtual HRESULT OnRelationChanged(const std::map<DWORD, DWORD>& changes) = 0;
  /// The own idols were paged to the end: every followed uin (DWORDs).
  virtual HRESULT OnUpdateMyIdolsFinish(DWORD flag, IMVArray* uins) = 0;
  /// Users (an IMVArray of DWORDs) now followed, or no longer followed.
  virtual HRESULT OnIdolsAdded(IUnknown* uins) = 0;
  virtual HRESULT OnIdolsRemoved(IUnknown* uins) = 0;

 protected:
  ~ISkribRelationEvt() = default;
};
