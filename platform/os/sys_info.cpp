#include "platform/os/sys_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <QHostAddress>
#include <QNetworkInterface>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <vector>

namespace {

constexpr DWORD kLoopback = 0x7F000001;
constexpr DWORD kEnglishUs = 1033;

std::atomic<BYTE> g_major{20};
std::atomic<BYTE> g_minor{28};
std::atomic<DWORD> g_lcid{kEnglishUs};

struct RandomSource {
  std::mutex mu;
  std::mt19937 engine{std::random_device{}()};
};

RandomSource& Randomness() {
  alignas(RandomSource) static unsigned char storage[sizeof(RandomSource)];
  static RandomSource* source = ::new (storage) RandomSource();
  return *source;
}

std::vector<DWORD> LocalAddresses() {
  std::vector<DWORD> found;
  for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
    const auto flags = iface.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack)) {
      continue;
    }
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
      bool ok = false;
      quint32 v4 = entry.ip().toIPv4Address(&ok);
      if (ok && v4 != kLoopback) found.push_back(v4);
    }
  }
  return found;
}

}  // namespace

namespace Util::Network {

std::u16string GetLocalIP(DWORD* ip, DWORD index) {
  std::vector<DWORD> addresses = LocalAddresses();
  DWORD address = index < addresses.size() ? addresses[index] : kLoopback;
  if (ip) *ip = address;
  return IPToString(address);
}

std::u16string IPToString(DWORD ip) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace Util::Network

namespace Version {

BYTE GetMajorVer() { return g_major.load(); }
BYTE GetMinorVer() { return g_minor.load(); }
void SetHostVersion(BYTE major, BYTE minor) {
  g_major.store(major);
  g_minor.store(minor);
}

namespace {
std::atomic<DWORD> g_pub_no{1};
}  // namespace

DWORD GetPubNo() { return g_pub_no.load(); }
void SetPubNo(DWORD pub_no) { g_pub_no.store(pub_no); }

}  // namespace Version

namespace NLS {

DWORD GetLCID() { return g_lcid.load(); }
void SetLCID(DWORD lcid) { g_lcid.store(lcid); }

}  // namespace NLS

namespace Util::Sys {

BOOL GetMemoryUsage(UINT64* physical, UINT64* virtual_bytes) {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return FALSE;
  unsigned long long pages_virtual = 0, pages_resident = 0;
  int read = std::fscanf(f, "%llu %llu", &pages_virtual, &pages_resident);
  std::fclose(f);
  if (read != 2) return FALSE;
  const auto page = static_cast<UINT64>(sysconf(_SC_PAGESIZE));
  if (physical) *physical = pages_resident * page;
  if (virtual_bytes) *virtual_bytes = pages_virtual * page;
  return TRUE;
}

DWORD GetOSMajorVersion() {
  utsname name{};
  if (uname(&name) != 0) return 0;
  unsigned major = 0;
  return std::sscanf(name.release, "%u", &major) == 1 ? major : 0;
}

INT Random() {
  RandomSource& r = Randomness();
  std::lock_guard lock(r.mu);
  return static_cast<INT>(r.engine() & 0x7FFFFFFFu);
}

void SeedRandom(UINT seed) {
  RandomSource& r = Randomness();
  std::lock_guard lock(r.mu);
  r.engine.seed(seed);
}

}  // namespace Util::Sys
