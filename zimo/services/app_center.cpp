/*
 * Records each offer and logs it, answering S_OK though nothing gets installed; AppCenterOffers
 * reads the list back.
 */
#include "zimo/services/app_center.h"

#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/convert.h"
#include "zimo/core/host_log.h"

namespace zimo {

class CHostAppCenter final : public com::Object<IHostAppCenter> {
 public:
  HRESULT OfferApp(IMVData* request) override {
    if (!request) return E_INVALIDARG;
    // Keeps the request itself, not a copy, for as long as the centre lives.
    offers_.emplace_back(request);
    HostLog("appcenter", "offered " + Util::Convert::Utf8FromWS(request->Value(AppCenterKey::kProgram)) +
                             ": not installed, and this host installs nothing");
    return S_OK;
  }
  std::vector<ComPtr<IMVData>> offers_;
};

ComPtr<IHostAppCenter> MakeAppCenter() { return com::Make<CHostAppCenter>(); }

std::vector<ComPtr<IMVData>> AppCenterOffers(IHostAppCenter* center) {
  // A null centre, or another implementation of the interface, gives an empty list.
  auto* mine = dynamic_cast<CHostAppCenter*>(center);
  return mine ? mine->offers_ : std::vector<ComPtr<IMVData>>{};
}

}  // namespace zimo
