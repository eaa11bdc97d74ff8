#pragma once
// The list row that carries a line of operations content at the top of a message
// list: it sorts second (key -2, only the in-page search row above it), shows and
// hides with its content and closes when the content is dismissed.

#include "ui/base/api/item_ctrl.h"

struct IMVData;

struct ISkribBusinessAreaItemCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "FFF14EA8-1707-4668-B833-BDCAB01DE2E7"_guid;
  /// Hands type and element record to the content line; E_FAIL once the row closed.
  virtual HRESULT SetBusinessArea(WORD type, IMVData* record) = 0;

 protected:
  ~ISkribBusinessAreaItemCtrl() = default;
};

inline constexpr CLSID CLSID_BusinessAreaItemCtrl = "FD24E7BF-40C8-407D-94A8-CD681CEDE0D5"_guid;
inline constexpr DWORD kBusinessAreaItemKind = 18;
inline constexpr DWORD kBusinessAreaSortKey = static_cast<DWORD>(-2);
