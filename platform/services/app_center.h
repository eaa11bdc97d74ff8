#pragma once
// The host's application centre: offers the user a program that a feature needs and
// that is not installed. UI thread.

#include "platform/corekit/mv_data.h"

/// The request: "strMoudleName" (what to offer, as the user reads it), "strServerMoudleName"
/// (the program's own name), "strDetails" (why), "bHasLinkOnNet".
struct IHostAppCenter : IUnknown {
  static constexpr GUID kIid = "C665CD55-2095-4FEA-AA0B-05F95665C01E"_guid;

  virtual HRESULT OfferApp(IMVData* request) = 0;

 protected:
  ~IHostAppCenter() = default;
};

namespace AppCenterKey {
inline constexpr Key<std::u16string> kTitle{u"strMoudleName"};
inline constexpr Key<std::u16string> kProgram{u"strServerMoudleName"};
inline constexpr Key<std::u16string> kDetails{u"strDetails"};
inline constexpr Key<BOOL> kHasLink{u"bHasLinkOnNet"};
}  // namespace AppCenterKey
