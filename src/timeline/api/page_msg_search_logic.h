#pragma once
// The messages of one user's page with its message search: without search words the
// user's own list of the chosen kind, 15 messages a call; with words one page of a
// full-text search within that user's messages a call. A page creates the object by
// class id. Answers go to the ISkribReplyCallback given to SearchMsg: (-2,
// {"arrMsgList"[, "strQC"]}), or (-3, null) when a search with words failed.
// UI thread only.

#include "net/api/reply_callback.h"
#include "platform/corekit/callback_key.h"

namespace PageSearchKey {

inline constexpr Key<std::u16string> kWords{u"strSearchWords"};
/// "AllMsg", "BroadcastMsg", "PicMsg", "VideoMsg" or "MusicMsg".
inline constexpr Key<std::u16string> kType{u"strSearchType"};
inline constexpr Key<WORD> kEntranceId{u"wEntranceID"};
inline constexpr Key<std::u16string> kReportSource{u"strReportSourceForFindara"};

}  // namespace PageSearchKey

struct ISkribPageMsgSearchLogic : IUnknown {
  static constexpr GUID kIid = "F80764DB-1203-42F9-A961-4E959E0E0BB8"_guid;

  /// The user whose messages the page shows; the signed-in user until set.
  virtual HRESULT SetUin(DWORD uin) = 0;
  /// FALSE lets an unchanged search without words be skipped.
  virtual HRESULT SetForceSearch(BOOL force) = 0;
  /// Starts afresh. S_OK: the request went out; S_FALSE: an unchanged search was
  /// skipped; E_INVALIDARG: no `search`; E_FAIL: nothing could be asked.
  virtual HRESULT SearchMsg(IMVData* search, ISkribReplyCallback* callback) = 0;
  /// The next messages of the current search; S_OK when answered before returning.
  virtual HRESULT GetNormalMsg(DWORD reserved) = 0;
  /// The user's id page request, as the id manager takes it.
  virtual HRESULT UpdateTweetIdForUser(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count,
                                       IMVCallbackKey* key, DWORD type, BYTE content_type, BYTE query_id_status) = 0;

 protected:
  ~ISkribPageMsgSearchLogic() = default;
};

inline constexpr CLSID kPageMsgSearchLogicClsid = "72AA99EB-2EB8-4597-A11F-11F33FAFEBDC"_guid;
