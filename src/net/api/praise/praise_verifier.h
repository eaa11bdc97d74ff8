#pragma once
// Adds a signed verification block to a praise request. The senders pass none;
// without one a request carries a reserve text in its place.

#include "platform/corekit/mv_data.h"

namespace CsPraise {

inline constexpr Key<bool> kVerified{u"bVarified"};
inline constexpr Key<MVBuffer> kSign{u"bufSign"};
inline constexpr Key<MVBuffer> kVerifyData{u"bufVarified"};

}  // namespace CsPraise

struct ISkribPraiseVerifier : IUnknown {
  static constexpr GUID kIid = "010AABD1-F144-458E-B20C-F3E9D5416681"_guid;

  /// Sets "bVarified" (TRUE: the block goes out), "bufSign" and "bufVarified" on the request.
  virtual HRESULT AddVerification(IMVData* request) = 0;

 protected:
  ~ISkribPraiseVerifier() = default;
};
