/*
 * Stores a gap's id, sort value and flags from a record and pushes flag changes to the bound row.
 * Create yields null when Init refuses the record. The row registers itself through SetItemCtrl,
 * and until then ModifyFlags only changes the stored bits.
 */
#include "ui/items/gaps/fault_item_data.h"

#include "ui/items/gaps/row_helpers.h"

ComPtr<IFaultItemData> CFaultItemData::Create(IMVData* record) {
  auto data = com::Make<CFaultItemData>();
  if (FAILED(data->Init(record))) return {};
  return ComPtr<IFaultItemData>(data.get());
}

HRESULT CFaultItemData::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  record->Get(RowKeys::kFaultId, &id_);
  record->Get(RowKeys::kSort, &sort_);
  record->Get(RowKeys::kFlags, &flags_);
  return S_OK;
}

HRESULT CFaultItemData::GetKind(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = kFaultItemKind;
  return S_OK;
}

HRESULT CFaultItemData::GetSortValue(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = sort_;
  return S_OK;
}

HRESULT CFaultItemData::CalcSize(int, int, SIZE* out) {
  if (!out) return E_INVALIDARG;
  // Only the height is set; cx keeps whatever the caller put there.
  out->cy = kGapRowHeight;
  return S_OK;
}

HRESULT CFaultItemData::GetFaultId(UINT64* out) {
  if (!out) return E_INVALIDARG;
  *out = id_;
  return S_OK;
}

HRESULT CFaultItemData::GetFlags(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = flags_;
  return S_OK;
}

HRESULT CFaultItemData::ModifyFlags(DWORD remove, DWORD add) {
  // Bits are removed before others are added, so a bit in both ends up set: flags 3 with remove 1
  // and add 5 gives 7.
  flags_ = (flags_ & ~remove) | add;
  if (!row_) return S_OK;
  // A second counted pointer keeps the row alive through the calls below, even if one of them
  // clears row_.
  ComPtr<IFaultItemCtrl> row = row_;
  if (flags_ & kFaultShowFailText) {
    row->ShowFailText();
  } else {
    row->ShowDefaultText();
  }
  if (flags_ & kFaultGrayLook) {
    row->SetGrayLook();
  } else {
    row->SetNormalLook();
  }
  return S_OK;
}

HRESULT CFaultItemData::SetItemCtrl(IFaultItemCtrl* row) {
  row_ = row;
  return S_OK;
}

HRESULT CFaultItemData::SetSortValue(DWORD value) {
  sort_ = value;
  return S_OK;
}
