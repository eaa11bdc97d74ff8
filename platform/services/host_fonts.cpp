/*
 * Reads one numbered option from the host through its core's option service and reduces it to a
 * switch.
 */
#include "platform/services/host_fonts.h"

#include "platform/services/host_link.h"
#include "platform/services/host_value_service.h"
#include "platform/services/mv_core.h"

namespace Util::Misc {

BOOL IsEnableYaHei() {
  ComPtr<IMVCore> core = Host::Core();
  ComPtr<IHostValueService> values;
  if (!core || FAILED(core->QueryService(IHostValueService::kIid, values.PutVoid())) || !values) return FALSE;
  DWORD on = 0;
  if (FAILED(values->QueryValue(kHostValueHeiFont, 0, &on))) return FALSE;
  // Any non-zero option value, such as 2, becomes exactly TRUE.
  return on != 0 ? TRUE : FALSE;
}

}  // namespace Util::Misc
