#pragma once
// The tags of one user, for the tag strip and the head tips: one logic per user
// for the whole run, which pages through the user's tag ids once, fetches the
// contents it lacks and answers every caller that waited meanwhile at once. The
// signed-in user's own list follows the additions and deletions the server
// confirms. A service of the plug-in; UI thread only.

#include "discover/api/tag_users_logic_mgr.h"

struct ISkribUserTagUpdateLogicMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "6DCC56EC-F463-4708-B5A9-EFF085B431E8"_guid;

  /// S_OK: the user's showable tag records are in *list now. S_FALSE: the
  /// callback (may be null) hears (CALLBACK_RESULT_SUCCEED, {"arrTagContent"})
  /// later. E_INVALIDARG for a null list; E_FAIL when the server could not be asked.
  virtual HRESULT GetUserTag(DWORD uin, IMVArray** list, ISkribReplyCallback* callback) = 0;
  /// Fetches the user's tag ids again from the start; S_FALSE and the callback
  /// hears later, or E_FAIL.
  virtual HRESULT GetUserNewestTag(DWORD uin, ISkribReplyCallback* callback) = 0;

 protected:
  ~ISkribUserTagUpdateLogicMgr() = default;
};
