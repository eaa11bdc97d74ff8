/*
 * Declares the manager that callers drive by gap id, from AddFault through StartLoading and
 * ShowFailed to RemoveFault, without handling the rows themselves.
 */
#pragma once
// The gap rows of one message page, recycled and never destroyed while it lives.

#include <map>
#include <vector>

#include "platform/com/object.h"
#include "ui/items/api/fault_item.h"
#include "ui/items/api/item_mgr_site.h"

class CFaultItemCtrlMgr final : public com::Object<IFaultItemCtrlMgr> {
 public:
  static constexpr CLSID kClsid = kFaultItemCtrlMgrClsid;

  HRESULT SetOwner(ISkribItemMgrSite* owner) override;
  HRESULT RemoveFault(UINT64 id, ISkribItemData** out_data) override;
  HRESULT RemoveAll() override;
  HRESULT AddFault(UINT64 id, DWORD sort_value) override;
  HRESULT UpdateFault(UINT64 id, DWORD sort_value) override;
  HRESULT StartLoading(UINT64 id) override;
  HRESULT ShowFailed(UINT64 id) override;
  HRESULT ResetLooks() override;
  HRESULT GrayOthers(UINT64 id) override;

 protected:
  ~CFaultItemCtrlMgr() override;

 private:
  HRESULT CreateRow(UINT64 id, IMVData* record);
  void Recycle(const ComPtr<IFaultItemCtrl>& row, ISkribItemData** out_data);

  ComPtr<ISkribItemMgrSite> owner_;
  std::map<UINT64, ComPtr<IFaultItemCtrl>> rows_;
  // Rows here are hidden and hold no data; a row is either in rows_ or in this list.
  std::vector<ComPtr<IFaultItemCtrl>> free_rows_;
  // Gap id to the sort value given to AddFault, entered only after the row was created.
  std::map<UINT64, DWORD> gap_ids_;
};
