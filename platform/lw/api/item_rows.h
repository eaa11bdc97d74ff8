#pragma once
// Rows with an image and a text, each holding a record: a one-column list, and a
// tree whose items fold their children away. Both select one row or many
// (Ctrl adds, Shift spans), draw an item's image grey on request, sort by a
// comparer of their records, and scroll with the wheel. Layouts make them as
// <ListCtrl> and <TreeCtrl>. UI thread only.
//
// A list raises ControlEvent::kListSelect, kListDoubleClick and kListKey {"key"};
// a tree kTreeClick {"x", "y"} (the point in the tree), kTreeSelect,
// kTreeDoubleClick, kTreeExpand {"itemNew", "itemNewState"} and kTreeKey {"uKey"}.

#include <string>
#include <string_view>
#include <vector>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

/// Orders two records: *out below 0 when `a` goes first. E_FAIL when it cannot.
struct ILWItemComparer : IUnknown {
  static constexpr GUID kIid = "5A1E6C2B-8D3F-4B7A-9E21-C4D6F08A1B37"_guid;
  virtual HRESULT Compare(IMVData* a, IMVData* b, int* out) = 0;

 protected:
  ~ILWItemComparer() = default;
};

inline constexpr DWORD kRowsEnd = 0xFFFFFFFF;

struct ILWListCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "E3B9A1C4-5F20-4D8E-B7A6-19C0D2E4F853"_guid;
  /// At `index` (kRowsEnd: last); the record is kept as given (may be null).
  virtual HRESULT InsertRow(DWORD index, std::u16string_view text, std::u16string_view image, IMVData* data,
                            DWORD* out) = 0;
  virtual HRESULT DeleteRow(DWORD index) = 0;
  virtual HRESULT DeleteAllRows() = 0;
  virtual HRESULT GetRowCount(DWORD* out) = 0;
  /// Null, with S_FALSE, for a row without a record.
  virtual HRESULT GetRowData(DWORD index, IMVData** out) = 0;
  virtual HRESULT GetRowText(DWORD index, std::u16string* out) = 0;
  virtual HRESULT SetRowGrey(DWORD index, BOOL grey) = 0;
  virtual HRESULT SetMultiSelect(BOOL on) = 0;
  /// Raises nothing.
  virtual HRESULT SelectRow(DWORD index, BOOL selected) = 0;
  /// In row order.
  virtual HRESULT GetSelectedRows(std::vector<DWORD>* out) = 0;
  virtual HRESULT SortRows(ILWItemComparer* comparer) = 0;

 protected:
  ~ILWListCtrl() = default;
};

/// Items are handles; 0 is the root, above the top-level items.
using LWTreeItem = UINT_PTR;
inline constexpr DWORD kTreeItemExpanded = 0x20;
inline constexpr Key<LWTreeItem> kTreeItemNew{u"itemNew"};
inline constexpr Key<BOOL> kTreeItemNewState{u"itemNewState"};

struct ILWTreeCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "7C42D8E1-9A3B-4F6C-8D15-B2E7A09C3F64"_guid;
  /// Last among the children of `parent`.
  virtual HRESULT InsertItem(LWTreeItem parent, std::u16string_view text, std::u16string_view image,
                             std::u16string_view selected_image, IMVData* data, LWTreeItem* out) = 0;
  virtual HRESULT DeleteAllItems() = 0;
  /// 0 in *out at the end.
  virtual HRESULT GetChildItem(LWTreeItem item, LWTreeItem* out) = 0;
  virtual HRESULT GetNextSibling(LWTreeItem item, LWTreeItem* out) = 0;
  virtual HRESULT GetItemData(LWTreeItem item, IMVData** out) = 0;
  virtual HRESULT GetItemText(LWTreeItem item, std::u16string* out) = 0;
  /// kTreeItemExpanded while its children show.
  virtual HRESULT GetItemState(LWTreeItem item, DWORD* out) = 0;
  /// Raises kTreeExpand when the state changes.
  virtual HRESULT Expand(LWTreeItem item, BOOL expand) = 0;
  virtual HRESULT SetItemImage(LWTreeItem item, std::u16string_view image, std::u16string_view selected_image) = 0;
  virtual HRESULT SetItemGrey(LWTreeItem item, BOOL grey) = 0;
  virtual HRESULT SetMultiSelect(BOOL on) = 0;
  /// Raises nothing; `add` keeps the other selected items.
  virtual HRESULT SelectItem(LWTreeItem item, BOOL add) = 0;
  virtual HRESULT GetSelectedItems(std::vector<LWTreeItem>* out) = 0;
  /// The item at a point of the tree; 0 where none is.
  virtual HRESULT HitTest(POINT at, LWTreeItem* out) = 0;
  virtual HRESULT SortChildren(LWTreeItem item, ILWItemComparer* comparer) = 0;
  /// FALSE holds the repaints back until TRUE.
  virtual HRESULT SetRedraw(BOOL on) = 0;

 protected:
  ~ILWTreeCtrl() = default;
};
