#pragma once
// The framework's table of places: countries, their provinces, cities and zones,
// each known by a short code of up to four ASCII characters. Codes also travel as
// 32-bit numbers holding the characters from the highest used byte down ("CN" is
// 0x434E), as the plug-in packs and unpacks them.

#include <string>
#include <string_view>

#include "platform/corekit/export.h"
#include "platform/corekit/mv_string.h"

namespace MVLocation2 {

/// The names of a place and its parents; a level that the table does not know
/// (or an empty code) gives an empty name. FALSE when not even the country is known.
COREKIT_EXPORT BOOL TranslateToName(std::u16string_view country, std::u16string_view province, std::u16string_view city,
                                    std::u16string_view zone, CMVStringW* country_name, CMVStringW* province_name,
                                    CMVStringW* city_name, CMVStringW* zone_name);
/// The same for codes held in numbers.
COREKIT_EXPORT BOOL TranslateToName(DWORD country, DWORD province, DWORD city, DWORD zone, CMVStringW* country_name,
                                    CMVStringW* province_name, CMVStringW* city_name, CMVStringW* zone_name);
/// The characters of a numeric code; zero bytes are left out.
std::u16string CodeText(DWORD code);

}  // namespace MVLocation2
