#pragma once
// The users behind the find-user tabs: the own host friends, the users of the
// same IP network and those of a school. An update asks for the whole list of
// uins and answers with the account records of its first 15; a by-uin request
// fetches the records of later ones. Services of the plug-in; UI thread only.
//
// The sink hears (result, answer) once: "arrUinInfo" the account records,
// "g_arrUinBack" the whole uin list of the last update, "g_bUpdateUin" TRUE for
// the answer of an update. A call while another runs joins it (S_FALSE), except
// at the school's manager.

#include "net/api/reply_callback.h"

namespace FindUserKey {
inline constexpr Key<ComPtr<IMVArray>> kAccounts{u"arrUinInfo"};
inline constexpr Key<ComPtr<IMVArray>> kAllUins{u"g_arrUinBack"};
inline constexpr Key<bool> kUpdate{u"g_bUpdateUin"};
inline constexpr Key<DWORD> kSearchTotal{u"dwSearchTotalNum"};
}  // namespace FindUserKey

/// Records fetched after an update, and users asked of the server per update.
inline constexpr DWORD kFindUserPage = 15;
inline constexpr WORD kFindUserAsked = 30;

struct ISkribFindZimoFriendUserLogicMgr : IUnknown {
  static constexpr GUID kIid = "24F3A5FB-0304-4287-8AA6-87EC745A4EDC"_guid;
  virtual HRESULT UpdateZimoFriendUserByUin(IMVArray* uins, ISkribReplyCallback* sink) = 0;
  virtual HRESULT UpdateZimoFriendUser(ISkribReplyCallback* sink) = 0;

 protected:
  ~ISkribFindZimoFriendUserLogicMgr() = default;
};

struct ISkribFindSameIPUserLogicMgr : IUnknown {
  static constexpr GUID kIid = "233A0772-3285-430C-BCA9-0B6B9162079A"_guid;
  virtual HRESULT UpdateSameIPUserByUin(IMVArray* uins, ISkribReplyCallback* sink) = 0;
  virtual HRESULT UpdateSameIPUser(ISkribReplyCallback* sink) = 0;

 protected:
  ~ISkribFindSameIPUserLogicMgr() = default;
};

/// The users of a school and college, page by page from the user search. Calls are
/// never joined: each update sends a search of its own. Its update answers also carry
/// "dwSearchTotalNum", the number of users the search found.
struct ISkribFindSameSchoolUserLogicMgr : IUnknown {
  static constexpr GUID kIid = "6DDD917D-E65B-4AB3-9D80-7A6694D1AD36"_guid;
  virtual HRESULT UpdateSameSchoolUserByUin(IMVArray* uins, ISkribReplyCallback* sink) = 0;
  virtual HRESULT UpdateSameSchoolUser(DWORD page, DWORD school_id, DWORD college_id, ISkribReplyCallback* sink) = 0;

 protected:
  ~ISkribFindSameSchoolUserLogicMgr() = default;
};
