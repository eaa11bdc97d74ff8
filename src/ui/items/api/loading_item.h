#pragma once
// Loading rows (28 pixels, an animation and an optional text) at the top of a
// list, at its bottom and at a gap being fetched, and the animation control
// they show. The page base makes one manager per page (class
// kLoadingItemCtrlMgrClsid through the host core). UI thread only.

#include <string>
#include <string_view>

#include "ui/base/api/item_ctrl.h"

struct ISkribItemMgrSite;
struct ILoadingItemCtrl;

inline constexpr CLSID kMVLoadingCtrlClsid = "127C3D22-2BE9-42F7-9A95-29EC48A68FC0"_guid;
inline constexpr CLSID kLoadingItemCtrlMgrClsid = "28BB576B-FB70-4745-9502-DB7C32FE480E"_guid;

/// Kinds of a loading row's data.
inline constexpr DWORD kLoadingItemKind = 3;
inline constexpr DWORD kGapLoadingItemKind = 16;
/// Sort values of the top and bottom loading rows.
inline constexpr DWORD kTopLoadingSortValue = 0xFFFFFFFD;
inline constexpr DWORD kBottomLoadingSortValue = 1;

enum ELoadingItemFlag : DWORD {
  kLoadingShowWording = 0x1,
  kLoadingAtGap = 0x2,
  kLoadingNoBackground = 0x4,  // read when the row is made
};

/// Cycles through numbered frame images, one every 100 ms while it is painted.
struct IMVLoadingCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "CA0124DA-B0CD-444F-B74A-083AFA8B621C"_guid;
  /// The path pattern of the frames; its property "index" runs from 1 to the count.
  virtual HRESULT GetFileFormat(std::u16string* out) = 0;
  virtual HRESULT SetFileFormat(std::u16string_view format) = 0;
  virtual HRESULT GetFileCount(int* out) = 0;
  /// A negative count is 0, which draws nothing.
  virtual HRESULT SetFileCount(int count) = 0;

 protected:
  ~IMVLoadingCtrl() = default;
};

struct ILoadingItemData : ISkribItemData {
  using Parent = ISkribItemData;
  static constexpr GUID kIid = "AA944172-9EFE-402C-98B6-6DC0BAF9EC1C"_guid;
  virtual HRESULT GetFlags(DWORD* out) = 0;
  /// Clears `remove`, sets `add`; a bound row shows or hides its text.
  virtual HRESULT ModifyFlags(DWORD remove, DWORD add) = 0;
  virtual HRESULT SetItemCtrl(ILoadingItemCtrl* row) = 0;
  virtual HRESULT SetSortValue(DWORD value) = 0;

 protected:
  ~ILoadingItemData() = default;
};

struct ILoadingItemCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "11ED56C4-9922-406E-9DBE-4C3562EFDA4F"_guid;
  virtual HRESULT ShowWording(BOOL show) = 0;

 protected:
  ~ILoadingItemCtrl() = default;
};

struct ILoadingItemCtrlMgr : IUnknown {
  static constexpr GUID kIid = "7EABA3C7-3E8E-434E-95FE-A8C9CCF43E9B"_guid;
  virtual HRESULT SetOwner(ISkribItemMgrSite* owner) = 0;
  /// Hides and recycles every loading row.
  virtual HRESULT RemoveAll() = 0;
  /// Shows (and scrolls the list to its top) or hides the top row; `wording` adds the text.
  virtual HRESULT ShowTopLoading(BOOL show, BOOL wording) = 0;
  virtual HRESULT ShowBottomLoading(BOOL show) = 0;
  /// The row that stands in for a gap being fetched, at the gap's sort value.
  virtual HRESULT ShowGapLoading(BOOL show, DWORD sort_value) = 0;
  /// 1 when no loading row is in use, else 0.
  virtual DWORD IsEmpty() = 0;

 protected:
  ~ILoadingItemCtrlMgr() = default;
};
