#pragma once
// The bar across the top of the main frame: return button, title, navigation
// buttons and the page history. The main frame tells it of every page switch.

#include "core/api/page_type.h"
#include "platform/lw/api/control.h"

struct IMVData;

struct ISkribBannerCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "F220E8CE-582F-4B61-ACDD-75D600DF0A6C"_guid;

  /// After a page opened by request was shown: it goes to the end of the history.
  virtual HRESULT OnPageShown(ESKPAGE_TYPE type, UINT64 key, IMVData* init) = 0;
  /// Drops the page from the history and goes back to the page before it.
  virtual HRESULT RemovePage(ESKPAGE_TYPE type, UINT64 key) = 0;
  /// At the start of every page request: new data of a page in the history.
  virtual HRESULT UpdatePageData(ESKPAGE_TYPE type, UINT64 key, IMVData* init) = 0;

 protected:
  ~ISkribBannerCtrl() = default;
};
