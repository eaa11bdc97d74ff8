#pragma once
// List rows: a row carries an item data object whose sort value orders it in its
// list (larger first, compared unsigned).

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/item_data.h"

struct ISkribItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "F1F294D3-992D-472F-B877-9B4EF0554049"_guid;
  /// The row's item data with a reference; E_INVALIDARG for a null out, E_FAIL when it has none.
  virtual HRESULT GetItemData(ISkribItemData** out) = 0;
  /// Keeps `data`'s ISkribItemData (null drops it); E_NOINTERFACE when it has none.
  virtual HRESULT SetItemData(IUnknown* data) = 0;
  /// Hands the item data out when asked (out may be null), then lets go of it.
  virtual HRESULT DetachItemData(ISkribItemData** out) = 0;
  /// Content a row is handed whole (null: nothing); rows that take none answer S_OK.
  virtual HRESULT SetData(IMVData* data) = 0;

 protected:
  ~ISkribItemCtrl() = default;
};

/// The one implementation of the row interface; rows derive from it.
template <class Own, class... Extra>
class CSkribItemCtrlImpl : public lw::CLWControlImpl<Own, Extra...> {
 public:
  using Base = lw::CLWControlImpl<Own, Extra...>;
  using Base::Base;

  HRESULT GetItemData(ISkribItemData** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!item_data_) return E_FAIL;
    return item_data_.CopyTo(out);
  }
  HRESULT SetItemData(IUnknown* data) override {
    if (!data) {
      item_data_.Reset();
      return S_OK;
    }
    ComPtr<ISkribItemData> d = QueryAs<ISkribItemData>(data);
    if (!d) return E_NOINTERFACE;
    item_data_ = d;
    return S_OK;
  }
  HRESULT DetachItemData(ISkribItemData** out) override {
    if (out) *out = item_data_.Detach();
    item_data_.Reset();
    return S_OK;
  }
  HRESULT SetData(IMVData*) override { return S_OK; }

 private:
  ComPtr<ISkribItemData> item_data_;
};

/// A row's sort value: 0 when it is no row, has no item data or cannot tell.
DWORD ItemSortKey(IUnknown* row);
/// The compare sink of lists of rows: larger sort values first, compared unsigned.
ComPtr<ILWCompareSink> CreateSortKeyCompareSink();
