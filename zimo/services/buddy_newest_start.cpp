#include "zimo/services/buddy_newest_start.h"

#include "src/host/api/buddy_skrib_info_mgr.h"
#include "zimo/core/host_log.h"

namespace zimo {

bool StartBuddyNewest(IMVCore& core) {
  ComPtr<IBuddySkribInfoMgr> buddies;
  if (FAILED(core.QueryService(IBuddySkribInfoMgr::kIid, buddies.PutVoid())) || !buddies) {
    HostLog("buddies", "no newest-message manager in the plug-in");
    return false;
  }
  return true;
}

}  // namespace zimo
