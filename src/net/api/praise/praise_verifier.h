#pragma once
// Adds a signed verification block to a praise request. The senders pass none;
// without one a request carries a reserve text in its place.

#include "platform/com/com_ptr.h"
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

namespace CsPraise {

/// A verifier that puts the verification window's answer (its "bVarified",
/// "bufSign" and "bufVarified") into the repeated request; null answer: nothing.
ComPtr<ISkribPraiseVerifier> MakeAnswerVerifier(IMVData* answer);

}  // namespace CsPraise
