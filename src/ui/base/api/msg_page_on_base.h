#pragma once
// A message page built on the page base: the base as inner object, the page's own
// callback (ISkribMsgPageCallback) with what no such page supplies answered
// E_NOTIMPL, the list counted full when its rows take no more, and short ways to
// the base's row managers and item panel. A page overrides what it supplies.

#include "platform/corekit/mv_data.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_page_callback.h"

template <class Own, class... Extra>
class CMsgPageOnBase : public CMsgPageWrapper<Own, ISkribMsgPageCallback, Extra...> {
 public:
  using Base = CMsgPageWrapper<Own, ISkribMsgPageCallback, Extra...>;
  using Base::inner;

  CMsgPageOnBase() : Base(kMsgPageBaseKind) {}

  // The page control's GetPageType (by page type) stays visible beside the callback's.
  using FwdMsgPageCtrl::GetPageType;

  HRESULT UpdateFaultMsg(UINT64) override { return E_NOTIMPL; }
  HRESULT OnFailPromptClick(IMVData*) override { return E_NOTIMPL; }
  HRESULT UpdatePage(DWORD, IMVArray*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT MarkReadAndRefresh() override { return E_NOTIMPL; }
  /// The list is full when the row manager takes no more rows.
  HRESULT IsAllLoaded(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    auto rows = Rows();
    if (!rows) return S_OK;  // no rows yet: out stays as the caller set it
    BOOL more = TRUE;
    rows->CanAddItems(&more);
    *out = more ? FALSE : TRUE;
    return S_OK;
  }

 protected:
  ComPtr<ISkribMsgPageCtrl> PageBase() { return QueryAs<ISkribMsgPageCtrl>(inner()); }
  ComPtr<ISkribMsgItemCtrlMgr> Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    if (auto base = PageBase()) base->GetMsgItemCtrlMgr(rows.Put());
    return rows;
  }
  ComPtr<ILoadingItemCtrlMgr> Loading() {
    ComPtr<ILoadingItemCtrlMgr> loading;
    if (auto base = PageBase()) base->GetLoadingItemCtrlMgr(loading.Put());
    return loading;
  }
  DWORD RowCount() {
    DWORD n = 0;
    if (auto rows = Rows()) rows->GetItemCount(&n);
    return n;
  }
  /// The panel that holds the rows, where the page's own head rows go.
  ComPtr<ILWElement> ItemContainer() {
    auto site = QueryAs<ISkribItemMgrSite>(inner());
    ComPtr<ILWPanel> container;
    if (!site || FAILED(site->GetItemContainer(container.Put())) || !container) return {};
    return QueryAs<ILWElement>(container.get());
  }
};
