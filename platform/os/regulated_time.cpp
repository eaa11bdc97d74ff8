#include "platform/os/regulated_time.h"

#include <atomic>

#include "platform/os/clock.h"

namespace Util::Time {
namespace {

std::atomic<INT64> g_offset{0};
std::atomic<bool> g_known{false};
std::atomic<INT64> g_login_time{0};

}  // namespace

INT64 GetRegulatedTime(BOOL* ok) {
  if (ok) *ok = g_known.load() ? TRUE : FALSE;
  return os::WallTimeSeconds() + g_offset.load();
}

void SetServerTime(INT64 server_seconds) {
  g_login_time.store(server_seconds);
  SetRegulatedOffset(server_seconds - os::WallTimeSeconds());
}

INT64 GetLoginServerTime() { return g_login_time.load(); }

void SetRegulatedOffset(INT64 offset_seconds) {
  g_offset.store(offset_seconds);
  g_known.store(true);
}

void ClearRegulatedOffset() {
  g_offset.store(0);
  g_known.store(false);
}

}  // namespace Util::Time
