/*
 * Shows and hides up to three loading rows, one each for the top, the bottom and a gap. The public
 * Show methods choose a place, a sort value and whether there is text, and ShowLoading then makes
 * the row or gives the existing one fresh data. A hidden row stays in rows_ until RemoveAll moves
 * it to free_rows_. SetOwner must come first, since ShowLoading fails without the owner's
 * container.
 */
#include "ui/items/loading/loading_item_ctrl_mgr.h"

#include "core/api/object_entry.h"
#include "ui/items/gaps/row_helpers.h"
#include "ui/items/loading/loading_item.h"

CLoadingItemCtrlMgr::~CLoadingItemCtrlMgr() {
  // A bound row and its data hold counted pointers to each other, so releasing the map alone would
  // free neither.
  for (auto& [place, row] : rows_) row->DetachItemData(nullptr);
}

HRESULT CLoadingItemCtrlMgr::SetOwner(ISkribItemMgrSite* owner) {
  owner_ = owner;
  return S_OK;
}

HRESULT CLoadingItemCtrlMgr::RemoveAll() {
  auto rows = std::move(rows_);
  rows_.clear();
  for (auto& [place, row] : rows) {
    row->DetachItemData(nullptr);
    free_rows_.push_back(row);
    row->SetHidden(TRUE);
  }
  return S_OK;
}

HRESULT CLoadingItemCtrlMgr::ShowTopLoading(BOOL show, BOOL wording) {
  HRESULT hr = ShowLoading(kTop, show, kTopLoadingSortValue, wording);
  ComPtr<ILWScrollView> view;
  if (show && owner_ && SUCCEEDED(owner_->GetScrollView(view.Put())) && view) view->SetScrollPos(0, 0);
  return hr;
}

HRESULT CLoadingItemCtrlMgr::ShowBottomLoading(BOOL show) {
  return ShowLoading(kBottom, show, kBottomLoadingSortValue, FALSE);
}

// Gaps share one row: a call with sort value 40 and then one with 75 moves that row from the first
// gap to the second.
HRESULT CLoadingItemCtrlMgr::ShowGapLoading(BOOL show, DWORD sort_value) {
  return ShowLoading(kGap, show, sort_value, FALSE);
}

// A hidden row still counts, so 1 means that no place has been given a row since the start or the
// last RemoveAll.
DWORD CLoadingItemCtrlMgr::IsEmpty() { return rows_.empty() ? 1 : 0; }

HRESULT CLoadingItemCtrlMgr::CreateRow(ILWPanel* container, Place place, IMVData* record) {
  ComPtr<ILoadingItemData> data = CLoadingItemData::Create(record);
  if (!data) return E_FAIL;
  ComPtr<ILoadingItemCtrl> row;
  if (!free_rows_.empty()) {
    row = free_rows_.back();
    free_rows_.pop_back();
  } else {
    auto made = com::Make<CLoadingItemCtrl>();
    if (FAILED(made->OnCreate(container, nullptr))) {
      made->Destroy();
      return E_FAIL;
    }
    PutInto(container, made.get());
    row = ComPtr<ILoadingItemCtrl>(made.get());
  }
  row->SetItemData(data.get());
  row->SetHidden(FALSE);
  rows_[place] = row;
  // Needs no test of owner_, because ShowLoading has made it before calling.
  owner_->AttachGapItem(row.get());
  return S_OK;
}

HRESULT CLoadingItemCtrlMgr::ShowLoading(Place place, BOOL show, DWORD sort_value, BOOL wording) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return E_FAIL;
  DWORD flags = (wording ? DWORD{kLoadingShowWording} : 0u) | (place == kGap ? DWORD{kLoadingAtGap} : 0u);
  record->Set(RowKeys::kSort, sort_value);
  record->Set(RowKeys::kFlags, flags);
  ComPtr<ILWPanel> container;
  if (!owner_ || FAILED(owner_->GetItemContainer(container.Put())) || !container) return E_FAIL;
  ComPtr<ILoadingItemCtrl> row;
  if (auto it = rows_.find(place); it != rows_.end()) {
    row = it->second;
    // New data is made before the old is detached, so a failure leaves the row bound as it was.
    if (ComPtr<ILoadingItemData> data = CLoadingItemData::Create(record.get())) {
      row->DetachItemData(nullptr);
      row->SetItemData(data.get());
    }
  } else {
    if (FAILED(CreateRow(container.get(), place, record.get()))) return E_FAIL;
    row = rows_[place];
  }
  if (show) {
    row->SetHidden(FALSE);
    // Sorting follows the binding, which brings the new sort value, and precedes the layout, which
    // depends on the order.
    if (auto sorted = QueryAs<ILWSortContainer>(container.get())) sorted->SortItems();
    container->UpdateLayout();
  } else {
    row->SetHidden(TRUE);
  }
  return S_OK;
}

SKRIB_OBJECT_ENTRY(CLoadingItemCtrlMgr);
