#pragma once
// The framework's drop-down list: a box that shows one text and, on a click,
// opens the list of its items under it; a click on an item selects it. Layouts
// make it as <ComboBox>. Items are set from one text with ";" after every item.
// Selecting an item, by the user or by code, raises ControlEvent::kComboSelect
// (0x180) with "nIndex" to the listeners advised on the box. Enable(FALSE) on the
// box greys it and keeps its list shut. UI thread only.

#include <string>
#include <string_view>

#include "platform/lw/api/control.h"

struct ILWComboBox : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "0A2F76EC-4335-41A6-BD7E-4877B81A1D49"_guid;

  /// No items, no selection, no text.
  virtual HRESULT Clear() = 0;
  /// Replaces the items with those of `items` ("One;Two;"); nothing is selected.
  virtual HRESULT SetItems(std::u16string_view items) = 0;
  virtual HRESULT GetItemCount(DWORD* out) = 0;
  virtual HRESULT GetItemText(DWORD index, std::u16string* out) = 0;
  /// Shows the item's text and raises kComboSelect; E_INVALIDARG past the end.
  virtual HRESULT SelectItem(DWORD index) = 0;
  /// The selected index, or kComboNoSelection.
  virtual HRESULT GetSelectedIndex(DWORD* out) = 0;
  /// Shows a text of its own; the selection is dropped.
  virtual HRESULT SetText(std::u16string_view text) = 0;
  /// The text shown.
  virtual HRESULT GetText(std::u16string* out) = 0;
  /// Opens (TRUE) or shuts the list.
  virtual HRESULT ShowList(BOOL show) = 0;

 protected:
  ~ILWComboBox() = default;
};

inline constexpr DWORD kComboNoSelection = 0xFFFFFFFF;
inline constexpr char16_t kComboIndexKey[] = u"nIndex";
