#include "platform/services/login_key_service.h"

#include "platform/corekit/encode.h"
#include "platform/services/host_link.h"
#include "platform/services/mv_core.h"

namespace Util::Misc {

std::u16string Get32ByteValueAddedSign() {
  ComPtr<IMVCore> core = Host::Core();
  ComPtr<IMVLoginKeyService> keys;
  if (!core || FAILED(core->QueryService(IMVLoginKeyService::kIid, keys.PutVoid())) || !keys) return {};
  MVBuffer bytes;
  if (FAILED(keys->GetKeyBuffer(kLoginKeyValueAdded, &bytes)) || bytes.empty()) return {};
  return Util::Encode::Encode16(bytes.data(), bytes.size());
}

}  // namespace Util::Misc
