// The table of places, built once from its data into lists and name indexes, so
// that walking the cities of a province by name costs no scan of the table.

#include <memory>
#include <unordered_map>
#include <vector>

#include "core/text/api/string_helpers.h"
#include "discover/api/location.h"

namespace {

struct CountryRow {
  std::u16string_view code, name;
};
struct ProvinceRow {
  std::u16string_view country, code, name, cities;  // cities: "Name,Name" or "CODE=Name"
};

#include "discover/location/places.inc"

std::u16string DecimalText(DWORD n) {
  std::u16string digits;
  for (; n; n /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
  return digits;
}

struct Place {
  std::u16string name;
  DWORD id = 0;
  std::vector<Place> below;
  std::unordered_map<std::u16string, std::size_t> by_name;
  std::unordered_map<DWORD, std::size_t> by_id;

  Place& Add(std::u16string n, DWORD i) {
    by_name.emplace(n, below.size());
    by_id.emplace(i, below.size());
    below.push_back(Place{std::move(n), i, {}, {}, {}});
    return below.back();
  }
  const Place* Named(std::u16string_view n) const {
    auto it = by_name.find(std::u16string(n));
    return it == by_name.end() ? nullptr : &below[it->second];
  }
  const Place* WithId(DWORD i) const {
    auto it = by_id.find(i);
    return it == by_id.end() ? nullptr : &below[it->second];
  }
};

struct Table {
  Place root;
  DWORD count = 0;
};

const Table& TheTable() {
  static const std::unique_ptr<Table> table = [] {
    auto t = std::make_unique<Table>();
    for (const CountryRow& c : kCountries) {
      t->root.Add(std::u16string(c.name), PackChars(c.code));
      ++t->count;
    }
    for (const ProvinceRow& p : kProvinces) {
      auto it = t->root.by_name.end();
      for (const CountryRow& c : kCountries) {
        if (c.code == p.country) it = t->root.by_name.find(std::u16string(c.name));
      }
      if (it == t->root.by_name.end()) continue;
      Place& province = t->root.below[it->second].Add(std::u16string(p.name), PackChars(p.code));
      ++t->count;
      std::u16string_view rest = p.cities;
      for (DWORD n = 1; !rest.empty(); ++n) {
        const std::size_t comma = rest.find(u',');
        std::u16string_view one = rest.substr(0, comma);
        rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
        DWORD id = 0;
        if (const std::size_t eq = one.find(u'='); eq != std::u16string_view::npos) {
          id = PackChars(one.substr(0, eq));
          one = one.substr(eq + 1);
        } else {
          id = PackChars(DecimalText(n));
        }
        if (one.empty()) continue;
        province.Add(std::u16string(one), id);
        ++t->count;
      }
    }
    return t;
  }();
  return *table;
}

const Place* Below(std::u16string_view country, std::u16string_view province, std::u16string_view city) {
  const Place* at = &TheTable().root;
  for (std::u16string_view name : {country, province, city}) {
    if (name.empty()) return at;
    at = at->Named(name);
    if (!at) return nullptr;
  }
  return nullptr;  // below a city lie no places
}

}  // namespace

namespace MVLocation2 {

BOOL GetItem(DWORD index, std::u16string_view country, std::u16string_view province, std::u16string_view city,
             std::u16string* name, DWORD* id) {
  // A level is asked only below the levels above it.
  if ((country.empty() && !province.empty()) || (province.empty() && !city.empty())) return FALSE;
  const Place* parent = Below(country, province, city);
  if (!parent || index >= parent->below.size()) return FALSE;
  const Place& p = parent->below[index];
  if (name) *name = p.name;
  if (id) *id = p.id;
  return TRUE;
}

BOOL TranlateToId(std::u16string_view country, std::u16string_view province, std::u16string_view city,
                  std::u16string_view, DWORD* country_id, DWORD* province_id, DWORD* city_id, DWORD* zone_id) {
  if (zone_id) *zone_id = 0;
  const Place* at = &TheTable().root;
  BOOL known = FALSE;
  DWORD* ids[] = {country_id, province_id, city_id};
  std::u16string_view names[] = {country, province, city};
  for (int level = 0; level < 3; ++level) {
    if (names[level].empty()) {
      if (ids[level]) *ids[level] = 0;
      // Places lie only below the level above them: a name under an empty level is unknown.
      at = nullptr;
      continue;
    }
    const Place* p = at ? at->Named(names[level]) : nullptr;
    if (p && ids[level]) *ids[level] = p->id;
    if (level == 0) known = p ? TRUE : FALSE;
    at = p;
  }
  return known;
}

BOOL TranslateToName(DWORD country, DWORD province, DWORD city, DWORD, std::u16string* country_name,
                     std::u16string* province_name, std::u16string* city_name, std::u16string* zone_name) {
  const Place* c = country ? TheTable().root.WithId(country) : nullptr;
  const Place* p = c && province ? c->WithId(province) : nullptr;
  const Place* t = p && city ? p->WithId(city) : nullptr;
  if (country_name) *country_name = c ? c->name : std::u16string();
  if (province_name) *province_name = p ? p->name : std::u16string();
  if (city_name) *city_name = t ? t->name : std::u16string();
  if (zone_name) zone_name->clear();
  return c ? TRUE : FALSE;
}

DWORD PlaceCount() { return TheTable().count; }

}  // namespace MVLocation2
