#pragma once
// What the area box's logic asks of its own place rows beyond the public row: to
// show another place, so that the popup keeps its rows from one search to the
// next. Only the rows of this folder answer it. UI thread only.

#include "platform/corekit/mv_data.h"
#include "ui/search/api/search_result_container.h"

struct IGeographyPlaceRow : IGeographySearchResultItem {
  using Parent = IGeographySearchResultItem;
  static constexpr GUID kIid = "C050C42B-1ACC-4258-9E6F-0203049D748C"_guid;

  /// Shows another place, as a row made for it would: its record kept, its name
  /// shown, not selected. E_INVALIDARG for null; E_FAIL for a row not made.
  virtual HRESULT SetArea(IMVData* area) = 0;

 protected:
  ~IGeographyPlaceRow() = default;
};
