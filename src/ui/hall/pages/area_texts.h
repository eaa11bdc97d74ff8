#pragma once
// The area of a page as its three code texts, and the same-city pages' web page.

#include <string>

#include "core/api/strings.h"
#include "discover/api/location.h"
#include "platform/com/bstr.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/url.h"

namespace hall {

struct AreaCodes {
  std::u16string country, province, city;

  static AreaCodes From(IMVData* record) {
    AreaCodes a;
    if (record) {
      record->Get(AreaKey::kCountry, &a.country);
      record->Get(AreaKey::kProvince, &a.province);
      record->Get(AreaKey::kCity, &a.city);
    }
    return a;
  }
  /// Some level differs, compared in order.
  bool DiffersFrom(IMVData* record) const {
    const AreaCodes other = From(record);
    return country != other.country || province != other.province || city != other.city;
  }
};

/// The web page that continues the lists of places.
inline void OpenAreaWebPage() {
  CFmtString fmt;
  Util::URL::GetSignFmt(fmt);
  const CMVStringW url = fmt.DoFormat(LoadPluginString(u"SKRIB_Geography_WEBURL"));
  Util::URL::OpenUrlInIM(url.c_str(), 15, u"0");
}

}  // namespace hall
