#pragma once
// The search bar that stands first in a message page's list: a kind button (all,
// broadcasts, pictures, videos, music), the words, a search button and a clear
// button, in a drop-down box. A search with new words or a new kind raises 0x10003
// {"strSearchWords", "strSearchType"}; the page runs it. Layouts place it with the
// record "bExpand" and "dwPageType". UI thread only.

#include "ui/base/api/item_ctrl.h"

struct ISkribPageMsgSearchCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "4533C6FD-B1E8-4AFE-A933-BCAFCEF6646D"_guid;
  /// Words, the hint shown while they are empty, and the kind; counts as the last search.
  virtual HRESULT SetSearch(LPCWSTR words, LPCWSTR hint, LPCWSTR kind) = 0;
  virtual HRESULT SetSearchWords(LPCWSTR words) = 0;

 protected:
  ~ISkribPageMsgSearchCtrl() = default;
};

inline constexpr CLSID CLSID_PageMsgSearchCtrl = "6EA42882-69B7-4688-9484-7A44119C7B7F"_guid;
inline constexpr DWORD kPageMsgSearchEvent = 0x10003;
inline constexpr DWORD kPageMsgSearchItemKind = 10;
inline constexpr DWORD kPageMsgSearchSortKey = 0xFFFFFFFF;
