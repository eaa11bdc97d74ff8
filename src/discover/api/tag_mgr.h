#pragma once
// The tag manager: every request about tags goes through it. It keeps the callers
// of each request until the reply or the time-out, joins a keyed request that is
// already under way, and tells the listeners of ISkribTagEvt of what the server
// confirmed before it answers the callers. It holds no tag data itself. A service
// of the plug-in; UI thread only.
//
// Callers hear (result, cookie or key, record) once: CALLBACK_RESULT_SUCCEED,
// CALLBACK_RESULT_FAILED (a refused or missing reply) or CALLBACK_RESULT_TIMEOUT.

#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_service.h"

/// What the server confirmed about tags; fired for successful replies only.
struct ISkribTagEvt : IUnknown {
  static constexpr GUID kIid = "CA039839-8953-4305-BE6E-331CBB9B3C0C"_guid;

  /// Tag content records that a reply brought.
  virtual HRESULT OnTagContentListUpdate_Internal(IMVArray* contents) = 0;
  /// The signed-in user's own list lost or gained a tag.
  virtual HRESULT OnTagDeleted(UINT64 tag_id) = 0;
  virtual HRESULT OnTagAdded(UINT64 tag_id) = 0;

 protected:
  ~ISkribTagEvt() = default;
};

struct ISkribTagMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "7DF92803-E9BC-4DF2-88B1-52D1A9FA2F54"_guid;

  /// Adds a new tag given by "strTagContent" (and "strDecs", "strIconUrl",
  /// "strJumpUrl" where given) to the own list. The callback gets the reply with
  /// the request's fields, "ddwTagID" among them.
  virtual HRESULT AddTag(BOOL tag_flag, IMVData* tag, IMVCallbackKey* callback) = 0;
  /// Adds an existing tag to the own list, or deletes one from it. S_FALSE: the
  /// same request is under way and the callback joins it.
  virtual HRESULT AddTagById(UINT64 tag_id, IMVCallbackKey* callback) = 0;
  virtual HRESULT DeleteTag(UINT64 tag_id, IMVCallbackKey* callback) = 0;
  /// One page of a user's tag ids: "arrTagListItem", "cIsOver" (0 while more
  /// follow) and "wFromIndex" to ask from next. S_FALSE: joined.
  virtual HRESULT GetTagList(DWORD uin, WORD from_index, IMVCallbackKey* callback) = 0;
  /// The tag ids of several users, asked again for the users a reply leaves out;
  /// the callback gets {"arrUser": records of "dwTagUin" and "arrTagListItem"}.
  virtual HRESULT GetTagListsOfUsers(IMVArray* uins, WORD count_per_uin, IMVCallbackKey* callback) = 0;
  /// The contents of the tags of `items` (records of "dwTagUin" and "ddwTagID").
  /// The callback gets the request record with "arrRequest" and, after a
  /// successful reply, "arrResponse".
  virtual HRESULT GetTagContents(IMVArray* items, IMVCallbackKey* callback) = 0;

 protected:
  ~ISkribTagMgr() = default;
};

namespace TagMgrKey {

inline constexpr Key<DWORD> kCookie{u"dwCookie"};
inline constexpr Key<std::u16string> kWaitKey{u"g_strKey"};
inline constexpr Key<ComPtr<IMVArray>> kRequest{u"arrRequest"};
inline constexpr Key<ComPtr<IMVArray>> kResponse{u"arrResponse"};

}  // namespace TagMgrKey
