#pragma once
// Full-text searches of messages turned into message records: one search per set of
// words, each call handing out the next 15 results not handed out yet and asking the
// server for the caller's result page only when none is left. The caller's key hears
// once per call that returned S_FALSE: (-2, 0, {"arrMsgCallback",
// "arrRelatedSearchList", "strQC"}), also when the search failed or found nothing.
// A service of the plug-in; UI thread only.

#include "core/api/core.h"
#include "platform/com/bstr.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/skrib_service.h"

namespace FullSearchKey {

inline constexpr Key<ComPtr<IMVArray>> kMsgs{u"arrMsgCallback"};
inline constexpr Key<ComPtr<IMVArray>> kRelated{u"arrRelatedSearchList"};
inline constexpr Key<std::u16string> kQc{u"strQC"};

}  // namespace FullSearchKey

struct ISkribFullContextSearchLogicMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "9E49B082-8CE4-428A-9FE4-875B4B9C1D27"_guid;

  /// `fresh` drops what the words' search held first. S_FALSE: `key` hears later;
  /// S_OK: every record was held and is in *msgs; E_FAIL: the words' search runs, or
  /// nothing could be asked (*msgs holds what was ready); E_INVALIDARG: no `msgs`.
  virtual HRESULT Search(BSTR words, DWORD page, IMVArray** msgs, IMVCallbackKey* key, IMVData* options,
                         BOOL fresh) = 0;
  /// Forgets the words' search; a running one is never answered.
  virtual HRESULT RemoveSearch(BSTR words) = 0;
  /// What the server last counted for the words; E_FAIL when they were never searched.
  virtual HRESULT GetSearchTotalNum(BSTR words, DWORD* total) = 0;
  virtual HRESULT GetTotalNumBeforDup(BSTR words, UINT64* total) = 0;

 protected:
  ~ISkribFullContextSearchLogicMgr() = default;
};

inline ComPtr<ISkribFullContextSearchLogicMgr> GetFullContextSearchLogicMgr() {
  return Util::Core::GetService<ISkribFullContextSearchLogicMgr>();
}
