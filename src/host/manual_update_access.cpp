/*
 * Fetches the manual update service by its interface id; a null out gives FALSE.
 */
#include "core/api/core.h"
#include "host/api/manual_update_info.h"

BOOL GetManualUpdateInfo(ISkribManualUpdateInfo** out) {
  return out ? QueryServiceByIid(ISkribManualUpdateInfo::kIid, reinterpret_cast<void**>(out)) : FALSE;
}
