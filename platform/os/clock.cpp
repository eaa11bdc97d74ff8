#include "platform/os/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

#include "platform/os/mv_time.h"

namespace os {
namespace {

class SystemClock final : public ClockSource {
 public:
  UINT64 MonotonicMs() const override {
    using namespace std::chrono;
    return static_cast<UINT64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  INT64 WallTimeMs() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  INT64 LocalUtcOffset(INT64 utc_seconds) const override {
    std::time_t t = static_cast<std::time_t>(utc_seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
  }
};

const SystemClock kSystemClock;
std::atomic<const ClockSource*> g_source{&kSystemClock};

const ClockSource& Source() { return *g_source.load(std::memory_order_acquire); }

}  // namespace

void SetClockSource(const ClockSource* source) {
  g_source.store(source ? source : &kSystemClock, std::memory_order_release);
}

UINT64 MonotonicMs() { return Source().MonotonicMs(); }
INT64 WallTimeMs() { return Source().WallTimeMs(); }
INT64 WallTimeSeconds() {
  INT64 ms = WallTimeMs();
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}
INT64 LocalUtcOffset(INT64 utc_seconds) { return Source().LocalUtcOffset(utc_seconds); }

}  // namespace os

DWORD GetTickCount() {
  auto tick = static_cast<DWORD>(os::MonotonicMs());
  return tick ? tick : 1;
}

void GetLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  INT64 ms = os::WallTimeMs();
  *out = CMVTime(os::WallTimeSeconds()).ToSystemTime();
  out->wMilliseconds = static_cast<WORD>(((ms % 1000) + 1000) % 1000);
}
