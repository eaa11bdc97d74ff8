#include "zimo/services/buddy_newest_start.h"

#include "src/host/api/buddy_skrib_info_mgr.h"
#include "zimo/core/host_log.h"

namespace zimo {

namespace {

constexpr DWORD kRefreshMs = 60 * 1000;
constexpr DWORD kRefreshTimer = 1;

}  // namespace

bool BuddyNewestRefresh::Start(IMVCore& core, bool refresh) {
  ComPtr<IBuddySkribInfoMgr> buddies;
  if (FAILED(core.QueryService(IBuddySkribInfoMgr::kIid, buddies.PutVoid())) || !buddies) {
    HostLog("buddies", "no newest-message manager in the plug-in");
    return false;
  }
  if (!refresh) return true;
  core_ = &core;
  Refresh();
  timer_.SetInterval(kRefreshMs, kRefreshTimer);
  return true;
}

void BuddyNewestRefresh::Stop() {
  timer_.Erase();
  core_.Reset();
}

void BuddyNewestRefresh::Refresh() {
  ComPtr<IBuddySkribInfoMgr> buddies;
  if (!core_ || FAILED(core_->QueryService(IBuddySkribInfoMgr::kIid, buddies.PutVoid())) || !buddies) return;
  buddies->UpdateAllNewestMsg(FALSE, nullptr);
  buddies->UpdateAllNewestMsg(TRUE, nullptr);
}

}  // namespace zimo
