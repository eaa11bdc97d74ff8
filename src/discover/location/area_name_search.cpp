#include "discover/api/area_name_search.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/api/strings.h"
#include "discover/api/location.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/spell_code.h"

namespace {

constexpr char16_t kChinaString[] = u"Skrib_GeographyChina";
constexpr char16_t kExcludedString[] = u"Skrib_Geography_ExcludeCity";
enum Level { kCountryLevel = 0, kProvinceLevel = 1, kCityLevel = 2 };

// Provinces first, then cities, then countries.
int Rank(const AreaMatch& m) { return m.bProvince ? 0 : m.bCity ? 1 : 2; }

const std::u16string& SortName(const AreaMatch& m) {
  return m.bProvince ? m.strProvince : m.bCity ? m.strCity : m.strCountry;
}

// A match with what its order needs, looked up once rather than at every comparison.
struct Sortable {
  AreaMatch match;
  bool head;
  int rank;
  const std::string* key;
};

bool SortableLess(const Sortable& a, const Sortable& b) {
  if (a.head != b.head) return a.head;
  if (a.rank != b.rank) return a.rank < b.rank;
  return *a.key < *b.key;
}

// A bit for each unit a text holds, by the unit's low six bits. A name that lacks a bit of the
// typed text's lacks one of its units, and neither holds the text nor its units in order.
std::uint64_t UnitsIn(std::u16string_view text) {
  std::uint64_t units = 0;
  for (char16_t c : text) units |= std::uint64_t{1} << (c & 63);
  return units;
}

// The places the search walks, in the order it walks them: every country, then each
// province of China followed by its cities (none for the provinces that are cities
// themselves). The table is fixed, so the walk is made once for the strings that name
// China and those provinces, each name with its case folded as the name search
// compares it.
struct WalkEntry {
  std::u16string name;
  std::u16string folded;
  std::uint64_t units;  // UnitsIn(folded)
  int level;
};
struct Walk {
  std::u16string china, excluded;
  std::vector<WalkEntry> entries;
};

const Walk& TheWalk(const std::u16string& china, const std::u16string& excluded) {
  static Walk walk;
  static bool made = false;
  if (made && walk.china == china && walk.excluded == excluded) return walk;
  walk.china = china;
  walk.excluded = excluded;
  walk.entries.clear();
  auto add = [](std::u16string name, int level) {
    std::u16string folded = Util::ZimoSearch::FoldCase(name);
    const std::uint64_t units = UnitsIn(folded);
    walk.entries.push_back({std::move(name), std::move(folded), units, level});
  };
  std::u16string name;
  for (DWORD i = 0; MVLocation2::GetItem(i, {}, {}, {}, &name, nullptr); ++i) {
    if (!name.empty()) add(name, kCountryLevel);
  }
  std::u16string province;
  for (DWORD i = 0; MVLocation2::GetItem(i, china, {}, {}, &province, nullptr); ++i) {
    if (province.empty()) continue;
    add(province, kProvinceLevel);
    if (SKLocation::API::IsExcludedCity(province)) continue;
    for (DWORD j = 0; MVLocation2::GetItem(j, china, province, {}, &name, nullptr); ++j) {
      if (!name.empty()) add(name, kCityLevel);
    }
  }
  made = true;
  return walk;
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
  folded_key_ = Util::ZimoSearch::FoldCase(text);
  const std::u16string none;
  const std::u16string china = LoadPluginString(kChinaString);
  const Walk& walk = TheWalk(china, LoadPluginString(kExcludedString));
  const std::uint64_t units = UnitsIn(folded_key_);
  const std::u16string* province = &none;
  for (const WalkEntry& e : walk.entries) {
    if (e.level == kProvinceLevel) province = &e.name;
    if ((units & e.units) != units) continue;
    switch (e.level) {
      case kCountryLevel:
        Test(e.name, e.folded, kCountryLevel, none, none);
        break;
      case kProvinceLevel:
        Test(e.name, e.folded, kProvinceLevel, china, none);
        break;
      default:
        Test(e.name, e.folded, kCityLevel, china, *province);
        break;
    }
  }
  std::vector<Sortable> sorted;
  sorted.reserve(matches_.size());
  for (AreaMatch& m : matches_) {
    const std::string* key = &MakeSpellKey(SortName(m));
    const bool head = m.nMatchPos == 0;
    const int rank = Rank(m);
    sorted.push_back({std::move(m), head, rank, key});
  }
  std::sort(sorted.begin(), sorted.end(), SortableLess);
  for (std::size_t i = 0; i < sorted.size(); ++i) matches_[i] = std::move(sorted[i].match);
  if (out) *out = matches_;
}

void CAreaNameSearch::Test(const std::u16string& name, const std::u16string& folded, int level,
                           const std::u16string& country, const std::u16string& province) {
  // A name that holds the text as typed holds it with its case folded too, so a name that the
  // name search does not find is no match at all (most are not): it is asked first. Only an
  // empty text, which stands at the start of every name, is one that it never finds.
  int position = -1, length = 0;
  if (!Util::ZimoSearch::SearchFolded(folded_key_, folded, &position, &length) && !key_.empty()) return;
  // Where the text stands as typed counts before where the name search found it.
  if (const std::size_t at = name.find(key_); at != std::u16string::npos) position = static_cast<int>(at);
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
