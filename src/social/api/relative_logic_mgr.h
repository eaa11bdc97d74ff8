#pragma once
// The users related to the own account as a display list: each with its kind of
// relation and that kind's text, in a random order. UI thread only.

#include "platform/corekit/callback_key.h"

namespace RelativeKey {
/// Records of "dwUin", "cFrom" and "strFrom".
inline constexpr Key<ComPtr<IMVArray>> kList{u"arrList"};
inline constexpr Key<std::u16string> kFromText{u"strFrom"};
}  // namespace RelativeKey

/// How many related users are asked for.
inline constexpr WORD kRelativesShown = 20;

struct IRelativeLogicMgr : IUnknown {
  static constexpr GUID kIid = "F6FDAF5D-2530-40EC-A8F2-F45CCF8FD226"_guid;

  /// The callback hears (CALLBACK_RESULT_SUCCEED, 0, {"arrList"}) or
  /// (CALLBACK_RESULT_FAILED, 0, null) once. E_FAIL while a request runs.
  virtual HRESULT GetRelativeUsers(IMVCallbackKey* callback) = 0;

 protected:
  ~IRelativeLogicMgr() = default;
};
