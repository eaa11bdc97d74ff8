#pragma once
// Places: the plug-in's table of countries, provinces and cities, and the rules
// every area-aware part shares. A place's level is known by a 32-bit id whose
// bytes are the characters of its short code, from the highest used byte down
// ("CN" is 0x434E); records carry areas as three strings, "strCountry",
// "strProvince" and "strCity", in names form or as code texts. UI thread only.

#include <string>
#include <string_view>

#include "core/api/export.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"

struct IUserConfigSection;
struct IUserConfigStore;

namespace AreaKey {
inline constexpr Key<std::u16string> kCountry{u"strCountry"};
inline constexpr Key<std::u16string> kProvince{u"strProvince"};
inline constexpr Key<std::u16string> kCity{u"strCity"};
}  // namespace AreaKey

namespace MVLocation2 {

/// The index-th place below the given parents: countries when all three are empty,
/// the provinces of a country, the cities of a province. FALSE past the last one
/// or below parents the table does not know; *name and *id untouched then.
SKRIB_EXPORT BOOL GetItem(DWORD index, std::u16string_view country, std::u16string_view province,
                          std::u16string_view city, std::u16string* name, DWORD* id);
/// The ids of places given by name (the zone is never used). An empty name gives
/// 0; a name the table does not know leaves its id as it was. FALSE when the
/// country is not known.
SKRIB_EXPORT BOOL TranlateToId(std::u16string_view country, std::u16string_view province, std::u16string_view city,
                               std::u16string_view zone, DWORD* country_id, DWORD* province_id, DWORD* city_id,
                               DWORD* zone_id);
/// The names of places given by id; an unknown or 0 id gives an empty name.
SKRIB_EXPORT BOOL TranslateToName(DWORD country, DWORD province, DWORD city, DWORD zone, std::u16string* country_name,
                                  std::u16string* province_name, std::u16string* city_name, std::u16string* zone_name);
/// How many places the table holds, all levels together.
SKRIB_EXPORT DWORD PlaceCount();

}  // namespace MVLocation2

namespace SKLocation::API {

SKRIB_EXPORT void AreaNamesToCodes(IMVData* names, IMVData* out);
SKRIB_EXPORT void AreaCodesToNames(IMVData* codes, IMVData* out);
/// The three strings equal, exactly; FALSE when either record is missing.
SKRIB_EXPORT BOOL IsSameArea(IMVData* a, IMVData* b);
/// The most specific non-empty name: city, else province, else country.
SKRIB_EXPORT HRESULT PickAreaDisplayName(std::u16string_view country, std::u16string_view province,
                                         std::u16string_view city, BSTR* out);
SKRIB_EXPORT HRESULT GetAreaDisplayName(IMVData* names, BSTR* out);
/// The caption of an area: its display name, or "all of China" for China alone.
SKRIB_EXPORT std::u16string AreaCaption(IMVData* names);
/// The table knows the country, and the province and the city are each empty or known.
SKRIB_EXPORT BOOL IsValidArea(IMVData* names);
/// The area of the pages now open, in names form.
SKRIB_EXPORT void ReadGeographyNames(IMVData* names);
/// China when nothing was set yet, and China it then stays.
SKRIB_EXPORT HRESULT GetCurrentArea(IMVData** out);
/// Provinces that are cities themselves: the name occurs in the bundle's list (an empty name never does).
SKRIB_EXPORT BOOL IsExcludedCity(std::u16string_view name);
SKRIB_EXPORT BOOL IsChinaName(std::u16string_view name);
/// Fills the names of three ids and clears the levels that do not apply: all for
/// an unknown country, province and city outside China, the city of a province
/// that is a city itself.
SKRIB_EXPORT void NormalizeAreaIds(DWORD* country, DWORD* province, DWORD* city, std::u16string* country_name,
                                   std::u16string* province_name, std::u16string* city_name);

/// The common (TRUE, at most 14 looked at) or hot (2) areas of the server's common
/// settings, as names records the table knows. E_FAIL without the settings or the group.
SKRIB_EXPORT HRESULT GetPresetAreas(BOOL common, IMVArray** out);

/// The section `node` of the host's stored section `store`, both made when missing.
SKRIB_EXPORT BOOL OpenStoreNode(std::u16string_view store, std::u16string_view node, IUserConfigSection** out);
/// A copy of the areas picked lately, oldest first (names form). E_INVALIDARG
/// without out; E_FAIL without the host's store or before the first pick.
SKRIB_EXPORT HRESULT LoadAreaHistory(IMVArray** out);
/// Adds an area as the newest pick: five are kept, and an equal earlier pick goes.
SKRIB_EXPORT void AddAreaToHistory(IMVData* names);
/// The same two over the store `config` rather than the host's (null: as without a store).
SKRIB_EXPORT HRESULT LoadAreaHistoryFrom(IUserConfigStore* config, IMVArray** out);
SKRIB_EXPORT void AddAreaToHistoryIn(IUserConfigStore* config, IMVData* names);

}  // namespace SKLocation::API
