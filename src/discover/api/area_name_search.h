#pragma once
// Finds the places whose names hold a typed text: every country, and the
// provinces and cities of China (not the cities of the provinces that are cities
// themselves). Names that begin with the text come first, then provinces before
// cities before countries, then by the names' spell codes. UI thread only.

#include <string>
#include <string_view>
#include <vector>

#include "core/api/export.h"
#include "platform/com/types.h"

struct AreaMatch {
  std::u16string strCountry, strProvince, strCity;
  int bCountry = 0, bProvince = 0, bCity = 0;
  /// Where the text was found in the matched name; 0 when the name begins with it.
  int nMatchPos = -1;
};

class SKRIB_EXPORT CAreaNameSearch {
 public:
  /// Every match of `text`, sorted, into *out.
  void SearchAreas(std::u16string_view text, std::vector<AreaMatch>* out);

 private:
  /// `folded` is the name with its case folded as the name search compares it.
  void Test(const std::u16string& name, const std::u16string& folded, int level, const std::u16string& country,
            const std::u16string& province);

  std::u16string key_, folded_key_;
  std::vector<AreaMatch> matches_;
};

/// The sort key of a name: the spell code of its GBK form, else that form itself,
/// else empty. Kept once made, for the names of the table are few and fixed.
SKRIB_EXPORT const std::string& MakeSpellKey(const std::u16string& name);
