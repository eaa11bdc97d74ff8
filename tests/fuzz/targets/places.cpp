// The area records that replies, settings and stored picks hand the place table:
// any three texts read, turn into codes and back, and show a caption without
// harm; a valid area comes back from its codes as it went in.

#include <string>

#include "core/text/api/string_helpers.h"
#include "discover/api/location.h"
#include "fuzz/fuzz_targets.h"
#include "platform/com/bstr.h"

namespace fuzz {
namespace {

// Three UTF-16 texts in host order, cut at the unit 0xFFFF.
void SplitTexts(const uint8_t* data, std::size_t size, std::u16string (&texts)[3]) {
  int at = 0;
  for (std::size_t i = 0; i + 1 < size && at < 3; i += 2) {
    const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (c == 0xFFFF) {
      ++at;
    } else {
      texts[at].push_back(c);
    }
  }
}

}  // namespace

int Places(const uint8_t* data, std::size_t size) {
  QuietLogs();
  using namespace SKLocation::API;
  std::u16string texts[3];
  SplitTexts(data, size, texts);

  ComPtr<IMVData> names = Util::Data::CreateMVData();
  names->Set(AreaKey::kCountry, texts[0]);
  names->Set(AreaKey::kProvince, texts[1]);
  names->Set(AreaKey::kCity, texts[2]);

  ComPtr<IMVData> codes = Util::Data::CreateMVData();
  AreaNamesToCodes(names.get(), codes.get());
  ComPtr<IMVData> back = Util::Data::CreateMVData();
  AreaCodesToNames(codes.get(), back.get());
  if (IsValidArea(names.get())) Expect(IsSameArea(names.get(), back.get()) == TRUE, "a valid area survives its codes");

  // The same texts read as codes, as a stored pick in codes form is.
  ComPtr<IMVData> read = Util::Data::CreateMVData();
  AreaCodesToNames(names.get(), read.get());
  CMVBSTR caption;
  GetAreaDisplayName(read.get(), &caption);
  AreaCaption(names.get());
  IsExcludedCity(texts[1]);

  for (const std::u16string& t : texts) {
    const DWORD id = PackChars(t);
    Expect(PackChars(FormatPackedChars(id)) == id, "a code text gives back its id");
  }
  DWORD ids[3] = {PackChars(texts[0]), PackChars(texts[1]), PackChars(texts[2])};
  std::u16string country, province, city;
  NormalizeAreaIds(&ids[0], &ids[1], &ids[2], &country, &province, &city);
  if (ids[0] == 0) Expect(ids[1] == 0 && ids[2] == 0, "no province or city without a country");
  return 0;
}

}  // namespace fuzz
