#include "web/landing/famous_pick.h"

#include <algorithm>
#include <cstdlib>

#include "platform/os/sys_info.h"

namespace landing {

bool SameAccount(std::u16string_view a, std::u16string_view b) {
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return fold(x) == fold(y); });
}

const std::u16string* PickFamous(const std::vector<std::u16string>& all,
                                 std::initializer_list<const std::vector<std::u16string>*> excluded) {
  if (all.empty()) return nullptr;
  auto acceptable = [&](const std::u16string& id) {
    if (id.empty()) return false;
    auto same = [&](const std::u16string& other) { return !other.empty() && SameAccount(id, other); };
    return std::none_of(excluded.begin(), excluded.end(), [&](const std::vector<std::u16string>* list) {
      return list && std::any_of(list->begin(), list->end(), same);
    });
  };
  const size_t start = static_cast<size_t>(std::abs(Util::Sys::Random())) % all.size();
  for (size_t i = start; i < all.size(); ++i)
    if (acceptable(all[i])) return &all[i];
  for (size_t i = start; i-- > 0;)
    if (acceptable(all[i])) return &all[i];
  return nullptr;
}

}  // namespace landing
