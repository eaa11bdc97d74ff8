/*
 * Passes the area in an opening record on to SKLocation as names: a record flagged as holding
 * names goes through as it is, while codes are first converted into a new record.
 */
#include <string>

#include "discover/api/location.h"
#include "ui/hall/api/broadcast_hall_page.h"

namespace hall {

void TakeArea(IMVData* record) {
  std::u16string c, p, t;
  // All three keys must be there; otherwise nothing is passed on.
  if (!record || !record->Get(AreaKey::kCountry, &c) || !record->Get(AreaKey::kProvince, &p) ||
      !record->Get(AreaKey::kCity, &t))
    return;
  if (record->Value(HallInitKey::kAreaNames, FALSE)) {
    SKLocation::API::ReadGeographyNames(record);
    return;
  }
  ComPtr<IMVData> codes = Util::Data::CreateMVData(), names = Util::Data::CreateMVData();
  codes->Set(AreaKey::kCountry, c);
  codes->Set(AreaKey::kProvince, p);
  codes->Set(AreaKey::kCity, t);
  SKLocation::API::AreaCodesToNames(codes.get(), names.get());
  SKLocation::API::ReadGeographyNames(names.get());
}

}  // namespace hall
