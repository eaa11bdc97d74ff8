#include "platform/os/regulated_time.h"

#include <atomic>

#include "platform/os/clock.h"

namespace Util::Time {
namespace {

std::atomic<INT64> g_offset{0};
std::atomic<bool> g_known{false};

}  // namespace

INT64 GetRegulatedTime(BOOL* ok) {
  if (ok) *ok = g_known.load() ? TRUE : FALSE;
  return os::WallTimeSeconds() + g_offset.load();
}

void SetServerTime(INT64 server_seconds) { SetRegulatedOffset(server_seconds - os::WallTimeSeconds()); }

void SetRegulatedOffset(INT64 offset_seconds) {
  g_offset.store(offset_seconds);
  g_known.store(true);
}

void ClearRegulatedOffset() {
  g_offset.store(0);
  g_known.store(false);
}

}  // namespace Util::Time
