#pragma once
// Message rows ordered by a value the page writes into each record ("dwSort",
// larger first) instead of by time, and the factory that makes them with the row
// flags the page asks for.

#include "platform/com/object.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_data.h"

namespace hall {

inline constexpr Key<DWORD> kSortKey{u"dwSort"};

class SortedMsgItemData final : public com::Object<ISkribMsgItemData> {
 public:
  explicit SortedMsgItemData(DWORD preset_flags) : preset_flags_(preset_flags) {}

  HRESULT Init(IMVData* record) override {
    if (!record || FAILED(CreateMsgItemData(record, preset_flags_, msg_.Put())) || !msg_) return E_FAIL;
    sort_ = record->Value(kSortKey);
    return S_OK;
  }
  DWORD GetSort() const { return sort_; }
  HRESULT GetKind(DWORD* out) override { return msg_->GetKind(out); }
  HRESULT GetSortValue(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = sort_;
    return S_OK;
  }
  HRESULT CalcSize(int width, int height, SIZE* out) override { return msg_->CalcSize(width, height, out); }
  HRESULT GetType(DWORD* out) override { return msg_->GetType(out); }
  HRESULT GetMsgId(UINT64* out) override { return msg_->GetMsgId(out); }
  HRESULT GetSenderUin(DWORD* out) override { return msg_->GetSenderUin(out); }
  HRESULT GetTime(DWORD* out) override { return msg_->GetTime(out); }
  HRESULT GetMsgRecord(IMVData** out) override { return msg_->GetMsgRecord(out); }
  HRESULT GetFlags(DWORD* out) override { return msg_->GetFlags(out); }
  HRESULT ModifyFlags(DWORD remove, DWORD add) override { return msg_->ModifyFlags(remove, add); }
  HRESULT GetOriginData(ISkribMsgItemData** out) override { return msg_->GetOriginData(out); }
  HRESULT AddMsgRef() override { return msg_->AddMsgRef(); }
  HRESULT ReleaseMsg() override { return msg_->ReleaseMsg(); }
  HRESULT SetItemCtrl(ISkribMsgItemCtrl* row) override { return msg_->SetItemCtrl(row); }
  HRESULT NotifyUserInfoChanged(DWORD uin) override { return msg_->NotifyUserInfoChanged(uin); }
  HRESULT NotifyUpdate(DWORD mask) override { return msg_->NotifyUpdate(mask); }
  HRESULT FillRichStatic(ILWRichStatic* text) override { return msg_->FillRichStatic(text); }
  HRESULT GetMentionUin(std::u16string_view label, DWORD* out) override { return msg_->GetMentionUin(label, out); }
  HRESULT ModifyFlags2(DWORD remove, DWORD add) override { return msg_->ModifyFlags2(remove, add); }
  HRESULT GetFlags2(DWORD* out) override { return msg_->GetFlags2(out); }

 private:
  DWORD preset_flags_;
  ComPtr<ISkribMsgItemData> msg_;
  DWORD sort_ = 0;
};

/// Rows of SortedMsgItemData; `flags` are given to each row's data.
class SortedMsgItemFactory final : public com::Object<ISkribMsgItemFactory> {
 public:
  explicit SortedMsgItemFactory(DWORD flags) : flags_(flags) {}
  HRESULT CreateItemData(IMVData* record, ISkribItemData** out) override {
    if (!out) return E_INVALIDARG;
    auto data = com::Make<SortedMsgItemData>(flags_);
    if (FAILED(data->Init(record))) return E_FAIL;
    *out = ComPtr<ISkribItemData>(static_cast<ISkribMsgItemData*>(data.get())).Detach();
    return S_OK;
  }
  HRESULT CreateItemCtrl(ILWFrame*, IMVData*, IUnknown**) override { return E_NOTIMPL; }

 private:
  DWORD flags_;
};

}  // namespace hall
