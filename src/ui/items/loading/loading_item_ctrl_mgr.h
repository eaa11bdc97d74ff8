/*
 * Declares a manager whose Show methods share one path, ShowLoading, and differ in the place they
 * pass to it.
 */
#pragma once
// The loading rows of one message page: one for each place, kept while in use
// and recycled by RemoveAll.

#include <map>
#include <vector>

#include "platform/com/object.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/loading_item.h"

class CLoadingItemCtrlMgr final : public com::Object<ILoadingItemCtrlMgr> {
 public:
  static constexpr CLSID kClsid = kLoadingItemCtrlMgrClsid;

  // The values are the keys of rows_, so a place has at most one row.
  enum Place : DWORD { kTop = 0, kBottom = 1, kGap = 2 };

  HRESULT SetOwner(ISkribItemMgrSite* owner) override;
  HRESULT RemoveAll() override;
  HRESULT ShowTopLoading(BOOL show, BOOL wording) override;
  HRESULT ShowBottomLoading(BOOL show) override;
  HRESULT ShowGapLoading(BOOL show, DWORD sort_value) override;
  DWORD IsEmpty() override;

 protected:
  ~CLoadingItemCtrlMgr() override;

 private:
  HRESULT ShowLoading(Place place, BOOL show, DWORD sort_value, BOOL wording);
  HRESULT CreateRow(ILWPanel* container, Place place, IMVData* record);

  ComPtr<ISkribItemMgrSite> owner_;
  std::map<DWORD, ComPtr<ILoadingItemCtrl>> rows_;
  // Rows that RemoveAll has hidden and stripped of their data; CreateRow takes the last of them
  // before it builds a new one.
  std::vector<ComPtr<ILoadingItemCtrl>> free_rows_;
};
