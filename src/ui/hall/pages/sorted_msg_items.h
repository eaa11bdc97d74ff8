#pragma once
// Message rows ordered by a value the page writes into each record ("dwSort",
// larger first) instead of by time, and the factory that makes them with the row
// flags the page asks for.

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_data_over.h"

namespace hall {

inline constexpr Key<DWORD> kSortKey{u"dwSort"};

class SortedMsgItemData final : public MsgItemDataOver {
 public:
  explicit SortedMsgItemData(DWORD preset_flags) : preset_flags_(preset_flags) {}

  HRESULT Init(IMVData* record) override {
    if (FAILED(InitOver(record, preset_flags_))) return E_FAIL;
    sort_ = record->Value(kSortKey);
    return S_OK;
  }
  DWORD GetSort() const { return sort_; }
  HRESULT GetSortValue(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = sort_;
    return S_OK;
  }

 private:
  DWORD preset_flags_;
  DWORD sort_ = 0;
};

/// Rows of SortedMsgItemData; the pages' factories give each row's data their flags.
class SortedMsgItemFactory : public com::Object<ISkribMsgItemFactory, com::Dispatch<IDispatch>, com::NoClassInfo> {
 public:
  HRESULT CreateItemData(IMVData* record, ISkribItemData** out) override {
    if (!out) return E_INVALIDARG;
    auto data = com::Make<SortedMsgItemData>(flags_);
    if (FAILED(data->Init(record))) return E_FAIL;
    *out = ComPtr<ISkribItemData>(static_cast<ISkribMsgItemData*>(data.get())).Detach();
    return S_OK;
  }
  HRESULT CreateItemCtrl(ILWFrame*, IMVData*, IUnknown**) override { return E_NOTIMPL; }

 protected:
  explicit SortedMsgItemFactory(DWORD flags) : flags_(flags) {}

 private:
  DWORD flags_;
};

}  // namespace hall
