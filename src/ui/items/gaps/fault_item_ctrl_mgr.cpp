/*
 * Maps gap ids to rows and takes each row through its life: AddFault builds or reuses one and
 * attaches it through the owner, StartLoading hides it and asks for a loading row, and ShowFailed
 * brings it back with a retry link. Removed rows lose their data, are hidden and wait in
 * free_rows_ for the next AddFault. SetOwner must come first, since CreateRow needs the owner's
 * container. ResetLooks and GrayOthers walk gap_ids_ and look up the rows from there.
 */
#include "ui/items/gaps/fault_item_ctrl_mgr.h"

#include "core/api/object_entry.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/gaps/fault_item_ctrl.h"
#include "ui/items/gaps/fault_item_data.h"
#include "ui/items/gaps/row_helpers.h"

namespace {

ComPtr<IMVData> GapRecord(UINT64 id, DWORD sort_value) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return {};
  record->Set(RowKeys::kFaultId, id);
  record->Set(RowKeys::kSort, sort_value);
  return record;
}

}  // namespace

CFaultItemCtrlMgr::~CFaultItemCtrlMgr() {
  // Bound rows and their data hold each other.
  for (auto& [id, row] : rows_) row->DetachItemData(nullptr);
}

HRESULT CFaultItemCtrlMgr::SetOwner(ISkribItemMgrSite* owner) {
  owner_ = owner;
  return S_OK;
}

void CFaultItemCtrlMgr::Recycle(const ComPtr<IFaultItemCtrl>& row, ISkribItemData** out_data) {
  row->DetachItemData(out_data);
  free_rows_.push_back(row);
  row->SetHidden(TRUE);
}

// An unknown id still returns S_OK and leaves out_data untouched.
HRESULT CFaultItemCtrlMgr::RemoveFault(UINT64 id, ISkribItemData** out_data) {
  if (auto it = rows_.find(id); it != rows_.end()) {
    // This copy keeps the row alive past the erase; Recycle takes a reference, which would dangle
    // if it pointed into the erased entry.
    ComPtr<IFaultItemCtrl> row = it->second;
    rows_.erase(it);
    Recycle(row, out_data);
  }
  gap_ids_.erase(id);
  return S_OK;
}

HRESULT CFaultItemCtrlMgr::RemoveAll() {
  auto rows = std::move(rows_);
  rows_.clear();
  for (auto& [id, row] : rows) Recycle(row, nullptr);
  gap_ids_.clear();
  return S_OK;
}

HRESULT CFaultItemCtrlMgr::CreateRow(UINT64 id, IMVData* record) {
  ComPtr<ILWPanel> container;
  if (!owner_ || FAILED(owner_->GetItemContainer(container.Put())) || !container) return E_FAIL;
  // The data is made before a row is taken, so a failure here cannot lose a row popped from
  // free_rows_.
  ComPtr<IFaultItemData> data = CFaultItemData::Create(record);
  if (!data) return E_FAIL;
  ComPtr<IFaultItemCtrl> row;
  if (!free_rows_.empty()) {
    row = free_rows_.back();
    free_rows_.pop_back();
  } else {
    auto made = com::Make<CFaultItemCtrl>();
    if (FAILED(made->OnCreate(container.get(), nullptr))) {
      made->Destroy();
      return E_FAIL;
    }
    PutInto(container.get(), made.get());
    row = ComPtr<IFaultItemCtrl>(made.get());
  }
  row->SetItemData(data.get());
  row->SetHidden(FALSE);
  // A gap that had a row already gives it back first.
  if (auto it = rows_.find(id); it != rows_.end()) {
    ComPtr<IFaultItemCtrl> old = it->second;
    rows_.erase(it);
    if (old != row) Recycle(old, nullptr);
  }
  rows_[id] = row;
  owner_->AttachGapItem(row.get());
  return S_OK;
}

HRESULT CFaultItemCtrlMgr::AddFault(UINT64 id, DWORD sort_value) {
  ComPtr<IMVData> record = GapRecord(id, sort_value);
  if (!record) return E_FAIL;
  if (FAILED(CreateRow(id, record.get()))) return E_FAIL;
  gap_ids_[id] = sort_value;
  return S_OK;
}

HRESULT CFaultItemCtrlMgr::UpdateFault(UINT64 id, DWORD sort_value) {
  auto it = rows_.find(id);
  if (it == rows_.end()) return E_FAIL;
  ComPtr<IMVData> record = GapRecord(id, sort_value);
  ComPtr<IFaultItemData> data = CFaultItemData::Create(record.get());
  if (!data) return E_FAIL;
  ComPtr<IFaultItemCtrl> row = it->second;
  // Detaching makes the old data let go of the row before data_ is replaced.
  row->DetachItemData(nullptr);
  row->SetItemData(data.get());
  row->SetHidden(FALSE);
  return S_OK;
}

HRESULT CFaultItemCtrlMgr::StartLoading(UINT64 id) {
  auto it = rows_.find(id);
  if (it == rows_.end()) return E_FAIL;
  ComPtr<IFaultItemCtrl> row = it->second;
  DWORD sort_value = 0;
  ComPtr<ISkribItemData> data;
  if (SUCCEEDED(row->GetItemData(data.Put())) && data) data->GetSortValue(&sort_value);
  // The row is hidden but stays in rows_, so ShowFailed can show it again. The loading row gets
  // its sort value, and so its place in the list, or 0 if the row has no data.
  row->SetHidden(TRUE);
  ComPtr<ILoadingItemCtrlMgr> loading;
  if (owner_ && SUCCEEDED(owner_->GetLoadingItemCtrlMgr(loading.Put())) && loading) {
    loading->ShowGapLoading(TRUE, sort_value);
  }
  return S_OK;
}

HRESULT CFaultItemCtrlMgr::ShowFailed(UINT64 id) {
  // Runs even for an unknown id: it unhides the row that StartLoading hid and takes the grey off
  // the others. The fail text below is set on the row only, not in the data's flags, so it does
  // not outlast a rebinding in UpdateFault.
  ResetLooks();
  auto it = rows_.find(id);
  if (it == rows_.end()) return E_FAIL;
  return it->second->ShowFailText();
}

HRESULT CFaultItemCtrlMgr::ResetLooks() {
  for (const auto& [id, value] : gap_ids_) {
    auto it = rows_.find(id);
    if (it == rows_.end()) continue;
    it->second->SetNormalLook();
    it->second->SetHidden(FALSE);
  }
  return S_OK;
}

HRESULT CFaultItemCtrlMgr::GrayOthers(UINT64 id) {
  for (const auto& [gap, value] : gap_ids_) {
    if (gap == id) continue;
    // The grey look also hides the text, so the other gaps show no link while it lasts.
    if (auto it = rows_.find(gap); it != rows_.end()) it->second->SetGrayLook();
  }
  return S_OK;
}

SKRIB_OBJECT_ENTRY(CFaultItemCtrlMgr);
