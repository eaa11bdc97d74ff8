#pragma once
// The data object behind every list row, and the plain one of rows that show no
// message: a kind and a sort value. Lists put larger sort values first, compared
// unsigned, so -1 and -2 sort above every message time.

#include "platform/com/unknown.h"
#include "platform/lw/api/geometry.h"

struct IMVData;

struct ISkribItemData : IUnknown {
  static constexpr GUID kIid = "A574A44E-0999-44B6-9C8A-40CC6FFE86A2"_guid;
  virtual HRESULT Init(IMVData* record) = 0;
  virtual HRESULT GetKind(DWORD* out) = 0;
  virtual HRESULT GetSortValue(DWORD* out) = 0;
  virtual HRESULT CalcSize(int width, int height, SIZE* out) = 0;

 protected:
  ~ISkribItemData() = default;
};

/// Kind and sort value only; also the order object that entry items carry.
struct ISimpleItemData : ISkribItemData {
  using Parent = ISkribItemData;
  static constexpr GUID kIid = "3908653D-62AC-4D10-894F-16AD60C2DF28"_guid;
  virtual HRESULT SetKind(DWORD kind) = 0;
  virtual HRESULT SetSortValue(DWORD value) = 0;

 protected:
  ~ISimpleItemData() = default;
};

/// A new object, kind 0 and sort value 0, with one reference; E_OUTOFMEMORY (and
/// *out null) when it cannot be made.
HRESULT CreateSimpleItemData(ISimpleItemData** out);
/// The same object, as the order object of entry items.
HRESULT CreateItemOrderInfo(ISimpleItemData** out);
/// The order value an ordering callback reads from an item's order object; 0 without one.
int OrderOf(ISkribItemData* order);
