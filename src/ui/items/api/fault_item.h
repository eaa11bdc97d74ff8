#pragma once
// Gap rows: a range of the list whose messages were not fetched yet, shown as a
// 28-pixel row with one link. The page base makes one manager per page (class
// kFaultItemCtrlMgrClsid through the host core). UI thread only.

#include "ui/base/api/item_ctrl.h"

struct ISkribItemMgrSite;
struct IFaultItemCtrl;

inline constexpr CLSID kFaultItemCtrlClsid = "3EDE627D-53D9-488A-A209-2CEB240C6B25"_guid;
inline constexpr CLSID kFaultItemCtrlMgrClsid = "B0D2981A-D1FA-43AA-8DA0-8589263653BD"_guid;

/// Kind of a gap row's data.
inline constexpr DWORD kFaultItemKind = 4;
/// Height of gap and loading rows.
inline constexpr int kGapRowHeight = 28;
/// Raised by a gap row when its link is clicked: {"strLabel", "dwFaultID"}.
inline constexpr DWORD kGapRowClickEvent = 0x10002;

enum EFaultItemFlag : DWORD {
  kFaultShowFailText = 0x1,
  kFaultGrayLook = 0x2,
};

struct IFaultItemData : ISkribItemData {
  using Parent = ISkribItemData;
  static constexpr GUID kIid = "FD4E22A9-51D6-48D8-B47A-6D022A718C19"_guid;
  virtual HRESULT GetFaultId(UINT64* out) = 0;
  virtual HRESULT GetFlags(DWORD* out) = 0;
  /// Clears `remove`, sets `add`; a bound row shows the new text and look.
  virtual HRESULT ModifyFlags(DWORD remove, DWORD add) = 0;
  /// The row that shows this data, or null.
  virtual HRESULT SetItemCtrl(IFaultItemCtrl* row) = 0;
  virtual HRESULT SetSortValue(DWORD value) = 0;

 protected:
  ~IFaultItemData() = default;
};

struct IFaultItemCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "2C20FE91-3160-4D12-BC79-E70BAB2FAC4C"_guid;
  /// The link that asks for the gap's messages.
  virtual HRESULT ShowDefaultText() = 0;
  /// The offline text and the retry link.
  virtual HRESULT ShowFailText() = 0;
  /// E_FAIL (nothing changed) when the background cannot be had.
  virtual HRESULT SetNormalLook() = 0;
  virtual HRESULT SetGrayLook() = 0;

 protected:
  ~IFaultItemCtrl() = default;
};

struct IFaultItemCtrlMgr : IUnknown {
  static constexpr GUID kIid = "39CC6CA4-CAEE-43DB-95D9-F239E1BF0F3D"_guid;
  virtual HRESULT SetOwner(ISkribItemMgrSite* owner) = 0;
  /// Hides and recycles the gap's row, handing its data out when asked. S_OK also without a row.
  virtual HRESULT RemoveFault(UINT64 id, ISkribItemData** out_data) = 0;
  virtual HRESULT RemoveAll() = 0;
  /// A row for a new gap at `sort_value`; E_FAIL when no row can be made.
  virtual HRESULT AddFault(UINT64 id, DWORD sort_value) = 0;
  /// Moves the gap's row to `sort_value`; E_FAIL when the gap has no row.
  virtual HRESULT UpdateFault(UINT64 id, DWORD sort_value) = 0;
  /// The gap is being fetched: its row hides, a loading row stands in its place.
  virtual HRESULT StartLoading(UINT64 id) = 0;
  /// The fetch failed: every row back to normal, this one offers a retry.
  virtual HRESULT ShowFailed(UINT64 id) = 0;
  /// Every gap's row shown in the normal look.
  virtual HRESULT ResetLooks() = 0;
  /// Every other gap's row turns grey.
  virtual HRESULT GrayOthers(UINT64 id) = 0;

 protected:
  ~IFaultItemCtrlMgr() = default;
};
