#pragma once
// The host's address service: the machine's first network address, port 0.

#include "platform/com/com_ptr.h"
#include "platform/services/address_service.h"

namespace zimo {

ComPtr<IHostAddressService> MakeAddressService();

}  // namespace zimo
