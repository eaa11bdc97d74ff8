#include "platform/services/contact.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

struct Presence {
  std::mutex mu;
  DWORD self = 0;
  std::map<DWORD, DWORD> status;
  std::map<DWORD, DWORD> relation;
  std::map<std::pair<DWORD, DWORD>, uint64_t> masks;  // (uin, type) -> word
  std::map<DWORD, std::u16string> names;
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

DWORD GetRTypeByUin(DWORD uin) {
  std::lock_guard lock(ThePresence().mu);
  auto& known = ThePresence().relation;
  auto it = known.find(uin);
  return it == known.end() ? kRelationNone : it->second;
}

BOOL IsBuddy(DWORD uin) { return GetRTypeByUin(uin) == kRelationBuddy ? TRUE : FALSE; }

std::vector<DWORD> UinsOfRType(DWORD type) {
  std::lock_guard lock(ThePresence().mu);
  std::vector<DWORD> uins;
  for (const auto& [uin, relation] : ThePresence().relation)
    if (relation == type) uins.push_back(uin);
  return uins;
}

HRESULT IsMaskFlagValid(DWORD uin, DWORD type, DWORD bit, int* value) {
  constexpr DWORD kBitsInWord = 64;
  if (!value || bit >= kBitsInWord) return E_INVALIDARG;
  std::lock_guard lock(ThePresence().mu);
  auto& masks = ThePresence().masks;
  auto it = masks.find({uin, type});
  if (it == masks.end()) return E_FAIL;
  *value = (it->second >> bit) & 1U ? TRUE : FALSE;
  return S_OK;
}

BOOL IsVASFlagValid(DWORD uin, DWORD flag) {
  int on = FALSE;
  return SUCCEEDED(IsMaskFlagValid(uin, kValueAddedMaskType, flag, &on)) && on ? TRUE : FALSE;
}

BOOL IsLiveServiceUser(DWORD uin) {
  int on = FALSE;
  return SUCCEEDED(IsMaskFlagValid(uin, kLiveServiceMaskType, 0, &on)) && on ? TRUE : FALSE;
}

void SetRType(DWORD uin, DWORD type) {
  std::lock_guard lock(ThePresence().mu);
  if (type == kRelationNone) {
    ThePresence().relation.erase(uin);
  } else {
    ThePresence().relation[uin] = type;
  }
}

void SetMaskWord(DWORD uin, DWORD type, uint64_t word) {
  std::lock_guard lock(ThePresence().mu);
  ThePresence().masks[{uin, type}] = word;
}

std::u16string GetPublicName(DWORD uin) {
  {
    std::lock_guard lock(ThePresence().mu);
    auto& names = ThePresence().names;
    if (auto it = names.find(uin); it != names.end() && !it->second.empty()) return it->second;
  }
  const std::string digits = std::to_string(uin);
  return std::u16string(digits.begin(), digits.end());
}

void SetPublicName(DWORD uin, std::u16string name) {
  std::lock_guard lock(ThePresence().mu);
  ThePresence().names[uin] = std::move(name);
}

void ForgetContacts() {
  std::lock_guard lock(ThePresence().mu);
  ThePresence().relation.clear();
  ThePresence().masks.clear();
  ThePresence().names.clear();
}

}  // namespace Util::Contact
