// The shared rules of areas: code texts, names and codes, the display name and
// caption, validity, the current area and the levels that apply.

#include "core/api/log.h"
#include "core/api/strings.h"
#include "core/text/api/string_helpers.h"
#include "data/config/api/server_config_reader.h"
#include "discover/api/location.h"

namespace {

constexpr char16_t kChinaString[] = u"Skrib_GeographyChina";
constexpr char16_t kExcludeCityString[] = u"Skrib_Geography_ExcludeCity";
constexpr char16_t kAllCityString[] = u"Skrib_GeographyAllCity";
constexpr char16_t kLogTag[] = u"Skrib|PageGeography";
constexpr DWORD kUnknownId = 0xFFFFFFFF;

struct Names {
  std::u16string country, province, city;
};

Names Read(IMVData* record) {
  Names n;
  if (record) {
    record->Get(AreaKey::kCountry, &n.country);
    record->Get(AreaKey::kProvince, &n.province);
    record->Get(AreaKey::kCity, &n.city);
  }
  return n;
}

void Write(IMVData* record, const Names& n) {
  record->Set(AreaKey::kCountry, n.country);
  record->Set(AreaKey::kProvince, n.province);
  record->Set(AreaKey::kCity, n.city);
}

Names& Current() {
  static Names current;
  return current;
}

bool Contains(const char16_t* string_id, std::u16string_view name) {
  const CMVStringW text = LoadPluginString(string_id);
  return std::u16string_view(text).find(name) != std::u16string_view::npos;
}

}  // namespace

namespace SKLocation::API {

void AreaNamesToCodes(IMVData* names, IMVData* out) {
  if (!names || !out) return;
  const Names n = Read(names);
  DWORD ids[3] = {};
  MVLocation2::TranlateToId(n.country, n.province, n.city, {}, &ids[0], &ids[1], &ids[2], nullptr);
  Write(out, {n.country.empty() ? std::u16string() : FormatPackedChars(ids[0]),
              n.province.empty() ? std::u16string() : FormatPackedChars(ids[1]),
              n.city.empty() ? std::u16string() : FormatPackedChars(ids[2])});
}

void AreaCodesToNames(IMVData* codes, IMVData* out) {
  if (!codes || !out) return;
  const Names c = Read(codes);
  Names n;
  MVLocation2::TranslateToName(PackChars(c.country), PackChars(c.province), PackChars(c.city), 0, &n.country,
                               &n.province, &n.city, nullptr);
  Write(out, n);
}

BOOL IsSameArea(IMVData* a, IMVData* b) {
  if (!a || !b) return FALSE;
  const Names x = Read(a), y = Read(b);
  return x.country == y.country && x.province == y.province && x.city == y.city;
}

HRESULT PickAreaDisplayName(std::u16string_view country, std::u16string_view province, std::u16string_view city,
                            BSTR* out) {
  if (!out) return E_INVALIDARG;
  const std::u16string_view shown = !city.empty() ? city : !province.empty() ? province : country;
  *out = SysAllocStringLen(shown.data(), static_cast<UINT>(shown.size()));
  return S_OK;
}

HRESULT GetAreaDisplayName(IMVData* names, BSTR* out) {
  if (!names || !out) return E_INVALIDARG;
  const Names n = Read(names);
  return PickAreaDisplayName(n.country, n.province, n.city, out);
}

std::u16string AreaCaption(IMVData* names) {
  const Names n = Read(names);
  if (!n.city.empty()) return n.city;
  if (!n.province.empty()) return n.province;
  if (n.country == std::u16string_view(LoadPluginString(kChinaString))) return LoadPluginString(kAllCityString);
  return n.country;
}

BOOL IsValidArea(IMVData* names) {
  if (!names) return FALSE;
  const Names n = Read(names);
  DWORD ids[3] = {kUnknownId, kUnknownId, kUnknownId};
  MVLocation2::TranlateToId(n.country, n.province, n.city, {}, &ids[0], &ids[1], &ids[2], nullptr);
  SKLOG(3, kLogTag, u"Location Country: %s; Province:%s; City:%s.", n.country.c_str(), n.province.c_str(),
        n.city.c_str());
  SKLOG(3, kLogTag, u"Location CountryId: %lu; ProvinceId:%lu; CityId:%lu.", ids[0], ids[1], ids[2]);
  // An empty name gives id 0; only a name the table does not know leaves its id unknown.
  if (n.country.empty() || ids[0] == kUnknownId) return FALSE;
  if (ids[1] == kUnknownId && !n.province.empty()) return FALSE;
  if (ids[2] == kUnknownId && !n.city.empty()) return FALSE;
  return TRUE;
}

void ReadGeographyNames(IMVData* names) {
  if (names) Current() = Read(names);
}

HRESULT GetCurrentArea(IMVData** out) {
  if (!out) return E_FAIL;
  Names& c = Current();
  if (c.country.empty() && c.province.empty() && c.city.empty()) c.country = LoadPluginString(kChinaString);
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  Write(record.get(), c);
  *out = record.Detach();
  return S_OK;
}

// An unknown province has no name, and is no province that is a city itself.
BOOL IsExcludedCity(std::u16string_view name) {
  return !name.empty() && Contains(kExcludeCityString, name) ? TRUE : FALSE;
}
BOOL IsChinaName(std::u16string_view name) { return Contains(kChinaString, name) ? TRUE : FALSE; }

void NormalizeAreaIds(DWORD* country, DWORD* province, DWORD* city, std::u16string* country_name,
                      std::u16string* province_name, std::u16string* city_name) {
  if (!country || !province || !city || !country_name || !province_name || !city_name) return;
  MVLocation2::TranslateToName(*country, *province, *city, 0, country_name, province_name, city_name, nullptr);
  if (country_name->empty()) {
    *country = *province = *city = 0;
    province_name->clear();
    city_name->clear();
  } else if (IsChinaName(*country_name) && !province_name->empty()) {
    if (IsExcludedCity(*province_name) || city_name->empty()) {
      *city = 0;
      city_name->clear();
    }
  } else {
    *province = *city = 0;
    province_name->clear();
    city_name->clear();
  }
}

}  // namespace SKLocation::API

namespace SKLocation::API {

namespace {

struct PresetGroup {
  Key<ComPtr<IMVArray>> group, list;
  DWORD limit;
};
using ListKey = Key<ComPtr<IMVArray>>;
constexpr PresetGroup kCommonAreas{ListKey{u"CommonArea"}, ListKey{u"CommonCity"}, 14};
constexpr PresetGroup kHotAreas{ListKey{u"HotAreaNew"}, ListKey{u"HotCity"}, 2};
inline constexpr Key<std::u16string> kPresetCountry{u"country"};
inline constexpr Key<std::u16string> kPresetProvince{u"province"};
inline constexpr Key<std::u16string> kPresetCity{u"city"};
constexpr DWORD kCommonConfigFile = 1;

}  // namespace

HRESULT GetPresetAreas(BOOL common, IMVArray** out) {
  if (!out) return E_INVALIDARG;
  const PresetGroup& g = common ? kCommonAreas : kHotAreas;
  ComPtr<IMVData> config;
  if (!ReadCommonServerConfig(kCommonConfigFile, config.Put()) || !config) return E_FAIL;
  ComPtr<IMVArray> group = config->Value(g.group);
  ComPtr<IMVData> first;
  if (!group || !group->GetAt(0, &first) || !first) return E_FAIL;
  ComPtr<IMVArray> list = first->Value(g.list);
  if (!list) return E_FAIL;
  ComPtr<IMVArray> kept = Util::Data::CreateMVArray();
  // The limit counts the entries walked, not the ones kept.
  for (DWORD i = 0; i < list->GetCount() && i < g.limit; ++i) {
    ComPtr<IMVData> entry;
    if (!list->GetAt(i, &entry) || !entry) continue;
    ComPtr<IMVData> area = Util::Data::CreateMVData();
    Write(area.get(), {entry->Value(kPresetCountry), entry->Value(kPresetProvince), entry->Value(kPresetCity)});
    if (IsValidArea(area.get())) kept->Append(area);
  }
  *out = kept.Detach();
  return S_OK;
}

}  // namespace SKLocation::API
