/*
 * Turns the codes of a place into the names of its country, province, city and zone. The overload
 * for numbers unpacks each code with CodeText and passes the texts to the other overload, which
 * looks up each level in a constant table through Find and hands the results out through Put.
 */
#include "platform/corekit/location.h"

namespace MVLocation2 {
namespace {

struct Place {
  std::u16string_view country, province, city, zone;
  std::u16string_view name;
};

// A small table; the host's real one is larger, the look-up the same.
constexpr Place kPlaces[] = {
    {u"CN", u"", u"", u"", u"China"},          {u"CN", u"11", u"", u"", u"Beijing"},
    {u"CN", u"11", u"1", u"", u"Dongcheng"},   {u"CN", u"11", u"2", u"", u"Haidian"},
    {u"CN", u"31", u"", u"", u"Shanghai"},     {u"CN", u"31", u"1", u"", u"Pudong"},
    {u"CN", u"44", u"", u"", u"Guangdong"},    {u"CN", u"44", u"1", u"", u"Guangzhou"},
    {u"CN", u"44", u"3", u"", u"Shenzhen"},    {u"CN", u"44", u"3", u"5", u"Nanshan"},
    {u"DE", u"", u"", u"", u"Germany"},        {u"DE", u"BE", u"", u"", u"Berlin"},
    {u"DE", u"BY", u"", u"", u"Bavaria"},      {u"DE", u"BY", u"M", u"", u"Munich"},
    {u"GB", u"", u"", u"", u"United Kingdom"}, {u"GB", u"ENG", u"", u"", u"England"},
    {u"GB", u"ENG", u"LON", u"", u"London"},
};

// All four codes must match, and the row of a higher place has its lower codes empty: CN, 44 alone
// is Guangdong, with city 3 it is Shenzhen.
std::u16string_view Find(std::u16string_view country, std::u16string_view province, std::u16string_view city,
                         std::u16string_view zone) {
  for (const Place& p : kPlaces) {
    if (p.country == country && p.province == province && p.city == city && p.zone == zone) return p.name;
  }
  return {};
}

void Put(CMVStringW* out, std::u16string_view name) {
  // Null marks a name the caller does not want.
  if (out) *out = CMVStringW(name);
}

}  // namespace

std::u16string CodeText(DWORD code) {
  std::u16string text;
  // For 0x434E the top two bytes are zero and skipped, then 0x43 and 0x4E give "CN".
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (auto c = static_cast<char16_t>((code >> shift) & 0xFF)) text.push_back(c);
  }
  return text;
}

BOOL TranslateToName(std::u16string_view country, std::u16string_view province, std::u16string_view city,
                     std::u16string_view zone, CMVStringW* country_name, CMVStringW* province_name,
                     CMVStringW* city_name, CMVStringW* zone_name) {
  // Without the checks for empty codes, an empty province would match the country's own row and be
  // named China.
  std::u16string_view c = country.empty() ? std::u16string_view() : Find(country, u"", u"", u"");
  std::u16string_view p = province.empty() ? std::u16string_view() : Find(country, province, u"", u"");
  std::u16string_view t = city.empty() ? std::u16string_view() : Find(country, province, city, u"");
  std::u16string_view z = zone.empty() ? std::u16string_view() : Find(country, province, city, zone);
  Put(country_name, c);
  Put(province_name, p);
  Put(city_name, t);
  Put(zone_name, z);
  // Names are stored even on FALSE, so old text does not survive in the outputs.
  return c.empty() ? FALSE : TRUE;
}

BOOL TranslateToName(DWORD country, DWORD province, DWORD city, DWORD zone, CMVStringW* country_name,
                     CMVStringW* province_name, CMVStringW* city_name, CMVStringW* zone_name) {
  // The temporary strings live until the full call returns, which keeps the views into them valid.
  return TranslateToName(CodeText(country), CodeText(province), CodeText(city), CodeText(zone), country_name,
                         province_name, city_name, zone_name);
}

}  // namespace MVLocation2
