#pragma once
// The host's counts of the user's own lists: it asks the servers, keeps the
// answers in its settings and tells them as count notifications. Host service; UI thread only. A host that does
// not keep these counts has no such service.

#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_data.h"

/// The settings in which the host keeps the last counts it was told (the blocked
/// users' count is the relation service's kBlockCountSetting).
inline constexpr char16_t kFavorMsgCountSetting[] = u"dwFavorMsgCnt";
inline constexpr char16_t kFavorTopicCountSetting[] = u"dwFavorTopicCnt";

struct IHostCountsService : IUnknown {
  static constexpr GUID kIid = "2788610F-3E0D-46C5-9CFB-C577858FA353"_guid;

  /// The first requests after sign-in.
  virtual HRESULT StartupRequest(DWORD reserved1, DWORD reserved2, IMVData* scene) = 0;
  /// Asks again for the count of favourite messages; `reserved` is 0.
  virtual HRESULT RefreshFavorMsgCount(DWORD reserved) = 0;
  virtual HRESULT RefreshFavorTopicCount(DWORD reserved) = 0;
  /// Asks again for the count of blocked users. `callback`, when given, hears the end of this
  /// request with no record: CALLBACK_RESULT_SUCCEED once the count is kept and told, else the
  /// failure (_FAILED refused, _TIMEOUT no answer). E_FAIL: nothing could be asked, nobody hears.
  virtual HRESULT RefreshBlockCount(IMVCallbackKey* callback) = 0;

 protected:
  ~IHostCountsService() = default;
};
