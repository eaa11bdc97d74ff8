/*
 * Answers with the address that GetLocalIP gives for 0 and with port 0, from an object without
 * state.
 */
#include "zimo/services/address_service.h"

#include "platform/com/object.h"
#include "platform/os/sys_info.h"

namespace zimo {

namespace {

class CAddressService final : public com::Object<IHostAddressService> {
 public:
  HRESULT GetClientAddress(DWORD* address, DWORD* port) override {
    if (!address || !port) return E_POINTER;
    *port = 0;
    *address = 0;
    Util::Network::GetLocalIP(address, 0);
    // The address was zeroed beforehand, so a lookup that writes nothing ends as E_FAIL.
    return *address ? S_OK : E_FAIL;
  }
};

}  // namespace

ComPtr<IHostAddressService> MakeAddressService() { return com::Make<CAddressService>(); }

}  // namespace zimo
