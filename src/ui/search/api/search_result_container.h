#pragma once
// The popup list under a search box: rows added by whoever searches, one of them
// current, the arrow keys moving the current row round, and a row saying that
// nothing was found while the list is empty. It does not search and does not
// know what its rows mean. Rows raise 0x10001 when the left button goes down on
// them. UI thread only.

#include <string_view>

#include "platform/lw/api/popup.h"

struct ISkribSearchResultContainer;

struct ISkribSearchResultItem : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "223C4CAC-25B3-435F-AA46-383D9E32A128"_guid;

  virtual HRESULT SetSel(BOOL select) = 0;
  virtual HRESULT IsSelected(BOOL* out) = 0;
  /// E_INVALIDARG for null.
  virtual HRESULT SetContainer(ISkribSearchResultContainer* container) = 0;

 protected:
  ~ISkribSearchResultItem() = default;
};

/// A row that shows a place: "strCountry", "strProvince", "strCity" given at
/// creation, kept as the row's user data; it shows the most specific name.
struct IGeographySearchResultItem : ISkribSearchResultItem {
  using Parent = ISkribSearchResultItem;
  static constexpr GUID kIid = "55F29FF6-5DBC-4B0B-9977-564E3E24D998"_guid;

 protected:
  ~IGeographySearchResultItem() = default;
};

struct ISkribSearchNoResultItem : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "A616135C-3B77-4678-9067-6A0EA3E4B8BA"_guid;

  virtual HRESULT SetText(std::u16string_view text) = 0;

 protected:
  ~ISkribSearchNoResultItem() = default;
};

struct ISkribSearchResultContainer : ILWPopupTip {
  using Parent = ILWPopupTip;
  static constexpr GUID kIid = "205D1504-675C-47CB-98F9-CFA6F8605535"_guid;

  virtual HRESULT GetResultPanel(ILWFrame** out) = 0;
  virtual HRESULT SetNoResultText(std::u16string_view text) = 0;
  /// Appends a row (the same row may come twice); null changes nothing.
  virtual HRESULT AddItem(ISkribSearchResultItem* item) = 0;
  virtual HRESULT RemoveItem(ISkribSearchResultItem* item) = 0;
  /// Emptying the list keeps the current index; the next selection clears it first.
  virtual HRESULT RemoveAllItems() = 0;
  virtual HRESULT GetItemCount(DWORD* out) = 0;
  /// E_FAIL past the last row (selecting clears the current row first all the same).
  virtual HRESULT SelItem(DWORD index, BOOL select) = 0;
  virtual HRESULT AdjustLayout() = 0;
  /// The first row that says it is selected; E_FAIL for none.
  virtual HRESULT GetSelItem(ISkribSearchResultItem** out) = 0;
  virtual HRESULT SetFocusItem(ISkribSearchResultItem* item) = 0;
  /// Both need a current row and wrap round; E_FAIL for an empty list.
  virtual HRESULT MoveFocusToNextItem() = 0;
  virtual HRESULT MoveFocusToPreItem() = 0;

 protected:
  ~ISkribSearchResultContainer() = default;
};

inline constexpr DWORD kSearchResultItemPressed = 0x10001;

inline constexpr CLSID CLSID_SkribSearchResultContainer = "41AE3303-014F-4532-898C-C5E93084AE4F"_guid;
inline constexpr CLSID CLSID_GeographySearchResultItem = "E0ED296F-3E93-4BC6-97EB-6D4E4ED92B13"_guid;
