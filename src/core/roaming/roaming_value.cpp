#include "core/api/core.h"
#include "core/roaming/api/roaming_items.h"
#include "platform/services/host_value_service.h"

DWORD GetRoamingValue(WORD id, DWORD fallback) {
  ComPtr<IHostValueService> service = Util::Core::GetService<IHostValueService>();
  DWORD value = fallback;
  if (service) service->QueryValue(id, 0, &value);
  return value;
}

void SetRoamingValue(WORD id, DWORD value) {
  if (ComPtr<IHostValueService> service = Util::Core::GetService<IHostValueService>()) service->SetValue(id, 0, &value);
}
