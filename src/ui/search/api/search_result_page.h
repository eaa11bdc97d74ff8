#pragma once
// The search result page: the search box with its drop-down, the tabs of the four
// kinds, the filter strip, the result lines and the results themselves, fifteen a
// page in two panels that take turns. Opened by SKPage::API::OpenSearchResultPage
// with a search request; later requests reach the open page through ReSearch.
// UI thread only.

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

inline constexpr CLSID CLSID_SearchResultPageCtrl = "8FF023C0-ED31-4C04-BDAB-1C9832F4FD0C"_guid;

struct ISkribSearchResultPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "6FB9FE02-61D7-4EFD-8899-092A8153DBBE"_guid;

  /// A new request for the open page: the same kind searches at once with the
  /// request's entrance, another kind switches the tab and searches after it.
  /// E_INVALIDARG for a kind that is none of the four, and on the tag tab for no request.
  virtual HRESULT ReSearch(BSTR text, INT type, IMVData* request) = 0;

 protected:
  ~ISkribSearchResultPageCtrl() = default;
};
