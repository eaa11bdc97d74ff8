/*
 * Lets a test drive the owner of message rows without real rows and then look at what it did. Some
 * calls are recorded in public members, two are answered from values the test sets beforehand, and
 * the others do nothing but return S_OK or E_NOTIMPL. No rows are held, so releasing them leaves
 * the reported count as it was.
 */
#pragma once
// A message rows' manager that notes what its owner asks and keeps the site it is given.

#include <map>
#include <set>
#include <vector>

#include "platform/com/object.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

// Stands in for the message rows' manager, which its owner only asks: it keeps the site it is given.
class CFakeMsgRows final : public com::Object<ISkribMsgItemCtrlMgr> {
 public:
  // Each call replaces the site held before; a test can reach it through `host_` to play the
  // manager's part towards the owner.
  HRESULT SetItemHost(ISkribItemMgrSite* host) override {
    host_ = host;
    return S_OK;
  }
  HRESULT SetItemFactory(ISkribMsgItemFactory*) override { return S_OK; }
  HRESULT RemoveItem(UINT64, ISkribItemData**) override { return S_OK; }
  // Ids are kept in call order, repeats included, and the item pointer is not written.
  HRESULT ReleaseItem(UINT64 id, ISkribItemData**) override {
    released.push_back(id);
    return S_OK;
  }
  HRESULT RemoveAllItems() override { return S_OK; }
  HRESULT ReleaseAllItems() override {
    ++released_all;
    return S_OK;
  }
  HRESULT SetItemLimit(DWORD) override { return S_OK; }
  HRESULT CanAddItems(BOOL* out) override {
    *out = can_add;
    return S_OK;
  }
  // Calls answered with E_NOTIMPL leave their out parameters untouched, so the caller has to go by
  // the result.
  HRESULT LoadMsgs(IMVArray*, int*, IMVData*) override { return E_NOTIMPL; }
  HRESULT UpdateItems(DWORD, IMVArray*, DWORD, DWORD, int*, std::set<UINT64>*) override { return E_NOTIMPL; }
  HRESULT RefreshItems() override {
    ++refreshes;
    return S_OK;
  }
  HRESULT EnableUserInfoRefresh() override { return S_OK; }
  HRESULT GetItemCount(DWORD* out) override {
    *out = count;
    return S_OK;
  }
  HRESULT ReleaseAllMsgRefs() override { return S_OK; }
  HRESULT CollectMsgTimes(std::map<DWORD, UINT64>*) override { return E_NOTIMPL; }
  HRESULT ScrollToMsg(UINT64) override { return E_NOTIMPL; }
  HRESULT CollectShownIds(IMVArray*, std::set<UINT64>*) override { return E_NOTIMPL; }
  HRESULT ItemFromPoint(int, int, ISkribMsgItemCtrl**, int*) override { return E_NOTIMPL; }
  HRESULT GetSortedItems(std::vector<ComPtr<ISkribMsgItemCtrl>>*) override { return E_NOTIMPL; }
  HRESULT IsNewestInView(BOOL*) override { return E_NOTIMPL; }
  HRESULT EnableAddIdolMode() override { return S_OK; }

  // By default there is room for more rows although none are counted; a test changes either value
  // on its own.
  BOOL can_add = TRUE;
  DWORD count = 0;
  int refreshes = 0;
  int released_all = 0;
  std::vector<UINT64> released;
  ComPtr<ISkribItemMgrSite> host_;
};
