#pragma once
// A message row's data made over the ordinary one, for rows that answer one or two
// questions their own way (another sort value, another date) and pass on the rest:
//
//   class CFavorMsgItemData final : public MsgItemDataOver {
//     HRESULT Init(IMVData* record) override { ... InitOver(record, flags) ... }
//     HRESULT GetTime(DWORD* out) override { ... }
//   };

#include "platform/com/object.h"
#include "ui/items/api/msg_item_data.h"

class MsgItemDataOver : public com::Object<ISkribMsgItemData> {
 public:
  HRESULT GetKind(DWORD* out) override { return msg_->GetKind(out); }
  HRESULT GetSortValue(DWORD* out) override { return msg_->GetSortValue(out); }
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
  HRESULT ReadSenderMarks(DWORD uin) override { return msg_->ReadSenderMarks(uin); }

 protected:
  /// Makes the ordinary data under this one; E_FAIL when the message is not to be shown.
  HRESULT InitOver(IMVData* record, DWORD preset_flags) {
    if (!record || FAILED(CreateMsgItemData(record, preset_flags, msg_.Put())) || !msg_) return E_FAIL;
    return S_OK;
  }

 private:
  ComPtr<ISkribMsgItemData> msg_;
};
