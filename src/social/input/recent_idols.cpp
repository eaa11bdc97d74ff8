#include "social/input/recent_idols.h"

#include <algorithm>

#include "core/users/api/user_api.h"
#include "data/api/account_query.h"

namespace input {

namespace {

CMVStringW AccountOf(DWORD uin) {
  CMVStringW account;
  UtilSkrib::Account::QueryAccountId(uin, account);
  return account;
}

}  // namespace

void CRecentIdols::Add(DWORD uin) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [uin](const auto& e) { return e.first == uin; });
  if (it != entries_.end()) {
    ++it->second;
  } else {
    entries_.insert(entries_.begin(), {uin, 0});
  }
  std::stable_sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return AccountOf(a.first) < AccountOf(b.first);
  });
  if (entries_.size() > kMaxKept) entries_.resize(kMaxKept);
}

std::vector<DWORD> CRecentIdols::TakeFollowed(std::size_t count) {
  std::vector<DWORD> out;
  for (auto it = entries_.begin(); it != entries_.end() && out.size() < count;) {
    if (it->first == 0) {
      ++it;
      continue;
    }
    if (SKUser::API::IsMyIdol(it->first)) {
      out.push_back(it->first);
      ++it;
    } else {
      it = entries_.erase(it);
    }
  }
  return out;
}

}  // namespace input
