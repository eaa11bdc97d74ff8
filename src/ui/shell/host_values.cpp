/*
 * Reads start from the preset and writes report failure, each through a service that is looked up
 * anew on every call and may be missing.
 */
#include "ui/shell/host_values.h"

#include "core/api/core.h"
#include "platform/services/host_value_service.h"

namespace shell {

DWORD QueryHostValue(DWORD id, DWORD preset) {
  DWORD value = preset;
  if (auto values = Util::Core::GetService<IHostValueService>()) values->QueryValue(id, 0, &value);
  return value;
}

bool SetHostValue(DWORD id, DWORD value) {
  auto values = Util::Core::GetService<IHostValueService>();
  return values && SUCCEEDED(values->SetValue(id, 0, &value));
}

}  // namespace shell
