#include "platform/services/contact.h"

#include <map>
#include <mutex>

namespace {

struct Presence {
  std::mutex mu;
  DWORD self = 0;
  std::map<DWORD, DWORD> status;
};

Presence& ThePresence() {
  static Presence presence;
  return presence;
}

}  // namespace

namespace Util::Contact {

DWORD GetSelfUin() {
  std::lock_guard lock(ThePresence().mu);
  return ThePresence().self;
}

DWORD GetStatus(DWORD uin) {
  std::lock_guard lock(ThePresence().mu);
  auto& known = ThePresence().status;
  auto it = known.find(uin);
  return it == known.end() ? kStatusOffline : it->second;
}

BOOL IsOnline(DWORD uin) { return GetStatus(uin) != kStatusOffline ? TRUE : FALSE; }

void SetSelfUin(DWORD uin) {
  std::lock_guard lock(ThePresence().mu);
  ThePresence().self = uin;
}

void SetStatus(DWORD uin, DWORD status) {
  std::lock_guard lock(ThePresence().mu);
  ThePresence().status[uin] = status;
}

}  // namespace Util::Contact
