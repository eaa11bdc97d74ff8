#include "discover/api/area_name_search.h"

#include <algorithm>
#include <unordered_map>

#include "core/api/strings.h"
#include "discover/api/location.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/spell_code.h"

namespace {

constexpr char16_t kChinaString[] = u"Skrib_GeographyChina";
enum Level { kCountryLevel = 0, kProvinceLevel = 1, kCityLevel = 2 };

// Provinces first, then cities, then countries.
int Rank(const AreaMatch& m) { return m.bProvince ? 0 : m.bCity ? 1 : 2; }

const std::u16string& SortName(const AreaMatch& m) {
  return m.bProvince ? m.strProvince : m.bCity ? m.strCity : m.strCountry;
}

bool AreaMatchLess(const AreaMatch& a, const AreaMatch& b) {
  const bool a_head = a.nMatchPos == 0, b_head = b.nMatchPos == 0;
  if (a_head != b_head) return a_head;
  if (Rank(a) != Rank(b)) return Rank(a) < Rank(b);
  return MakeSpellKey(SortName(a)) < MakeSpellKey(SortName(b));
}

}  // namespace

const std::string& MakeSpellKey(const std::u16string& name) {
  static std::unordered_map<std::u16string, std::string> keys;
  auto it = keys.find(name);
  if (it != keys.end()) return it->second;
  const std::string gbk = Util::Convert::UnicodeToGBK(name);
  std::string key = gbk.empty() ? std::string() : Util::Py::MakeSpellCode(gbk, Util::Py::kSpellFull);
  if (key.empty()) key = gbk;
  return keys.emplace(name, std::move(key)).first->second;
}

void CAreaNameSearch::SearchAreas(std::u16string_view text, std::vector<AreaMatch>* out) {
  matches_.clear();
  key_ = std::u16string(text);
  std::u16string name;
  const std::u16string none;
  for (DWORD i = 0; MVLocation2::GetItem(i, {}, {}, {}, &name, nullptr); ++i) {
    if (!name.empty()) Test(name, kCountryLevel, none, none);
  }
  const std::u16string china = LoadPluginString(kChinaString);
  std::u16string province;
  for (DWORD i = 0; MVLocation2::GetItem(i, china, {}, {}, &province, nullptr); ++i) {
    if (province.empty()) continue;
    Test(province, kProvinceLevel, china, none);
    if (SKLocation::API::IsExcludedCity(province)) continue;
    for (DWORD j = 0; MVLocation2::GetItem(j, china, province, {}, &name, nullptr); ++j) {
      if (!name.empty()) Test(name, kCityLevel, china, province);
    }
  }
  std::sort(matches_.begin(), matches_.end(), AreaMatchLess);
  if (out) *out = matches_;
}

void CAreaNameSearch::Test(const std::u16string& name, int level, const std::u16string& country,
                           const std::u16string& province) {
  const std::size_t at = name.find(key_);
  int position = at == std::u16string::npos ? -1 : static_cast<int>(at);
  if (position < 0) {
    int length = 0;
    if (!Util::ZimoSearch::Search(key_, name, &position, &length)) position = -1;
  }
  if (position < 0) return;
  AreaMatch m;
  m.nMatchPos = position;
  switch (level) {
    case kCountryLevel:
      m.strCountry = name;
      m.bCountry = 1;
      break;
    case kProvinceLevel:
      m.strCountry = country;
      m.strProvince = name;
      m.bProvince = 1;
      break;
    case kCityLevel:
      m.strCountry = country;
      m.strProvince = province;
      m.strCity = name;
      m.bCity = 1;
      break;
    default:
      return;
  }
  matches_.push_back(std::move(m));
}
