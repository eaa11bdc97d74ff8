#pragma once
// The tags of several users at once, for the user items of list pages: each
// user's tag ids are asked of the server once in the run, the contents come from
// the tag registry and the pump. One update runs at a time; callers that come
// meanwhile are answered with it. A service of the plug-in; UI thread only.

#include "net/api/reply_callback.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

namespace TagLogicKey {

/// Answer of UpdateTagForUsers: records of "dwTagUin" and "arrTagListItem" (the
/// user's showable tag records, in the user's order).
inline constexpr Key<ComPtr<IMVArray>> kTagsForUsers{u"arrTagContentForUsers"};
/// Answer of the one-user logic: the user's showable tag records.
inline constexpr Key<ComPtr<IMVArray>> kTagContent{u"arrTagContent"};

}  // namespace TagLogicKey

struct ISkribTagUpdateForUsersLogicMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "50E45472-CA10-48C8-84DC-200011A88D58"_guid;

  /// S_OK: the answer (an array of user records) is in *result now. S_FALSE: the
  /// callback (may be null) hears (CALLBACK_RESULT_SUCCEED, {"arrTagContentForUsers"})
  /// later. E_INVALIDARG for a null argument; E_FAIL without a non-zero uin, or
  /// when the server could not be asked (*result then holds what is known).
  virtual HRESULT UpdateTagForUsers(IMVArray* uins, IMVArray** result, ISkribReplyCallback* callback) = 0;
  /// The user's tag ids (64-bit values) in a new array; E_FAIL, with an empty
  /// array, when the user's list has not been fetched.
  virtual HRESULT GetUserTagIdList(DWORD uin, IMVArray** ids) = 0;
  /// Drops the contents of every listed user's tags from the registry.
  virtual HRESULT ClearTagCache() = 0;

 protected:
  ~ISkribTagUpdateForUsersLogicMgr() = default;
};
