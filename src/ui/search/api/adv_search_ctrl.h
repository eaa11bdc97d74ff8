#pragma once
// The strip of search filters above the results of a broadcast or a people search:
// a row of filter tabs and, under them, the inputs of the tabs that need one
// (region, school, company, gender, age). It searches nothing itself: each change
// of a filter raises kAdvSearchFilterChanged, and its owner asks for the filter
// record and searches again with it. Hidden for the other kinds. UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

/// Bits of SetSearchMode.
enum AdvSearchMode : BYTE {
  kAdvModeBroadcast = 0x01,
  kAdvModePeople = 0x02,
  kAdvModeTopic = 0x04,
  kAdvModeTag = 0x08,
  kAdvModeFindPage = 0x40,  // opened from the find page
  kAdvModeNormalPage = 0x80,
};

inline constexpr DWORD kAdvSearchFilterChanged = 0x10001;

struct ISkribAdvSearchCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "285357BC-BBB5-403F-A27B-E75307E7F148"_guid;

  /// Makes the All tab the current one.
  virtual HRESULT ResetToAll() = 0;
  /// Broadcast mode shows the message tabs, people mode the people tabs; each mode
  /// keeps its own current tab and region. Any other mode hides the strip. Nothing
  /// changes for the mode already set.
  virtual HRESULT SetSearchMode(BYTE mode) = 0;
  /// The record of the current tab's filter (null when it gives none); *no_keyword
  /// 1 when the filter alone is enough to search with an empty keyword.
  /// E_INVALIDARG for a null out, E_FAIL for a tab that has no filter.
  virtual HRESULT GetSearchFilter(IMVData** filter, DWORD* no_keyword) = 0;
  virtual HRESULT IsIdolsTabSelected(DWORD* selected) = 0;
  /// Closes the region picker when one is open.
  virtual HRESULT CloseRegionPicker() = 0;

 protected:
  ~ISkribAdvSearchCtrl() = default;
};

inline constexpr CLSID CLSID_AdvSearchCtrl = "93A41B02-5FE1-4732-9F80-C2DA243E27E3"_guid;
