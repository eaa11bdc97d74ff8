#pragma once
// How long a test waits in real time for what it expects before it gives up. A passing test waits only as long as the
// thing takes; the bound matters on a loaded machine, and the sanitizers make the same work several times slower.

#if defined(__SANITIZE_ADDRESS__)
#define SKRIB_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKRIB_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace support {

#ifdef SKRIB_TEST_ADDRESS_SANITIZER
inline constexpr int kWaitLimitMs = 20000;
#else
inline constexpr int kWaitLimitMs = 10000;
#endif

}  // namespace support
