#pragma once
// The common part of the message list pages (a conversation, private messages,
// a topic, favourites): the page base as inner object, the callback it calls with
// what these pages leave alone answered E_NOTIMPL, and short ways to the base's
// row managers. A page overrides what it supplies.

#include "net/api/reply_callback.h"
#include "platform/corekit/mv_data.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_page_callback.h"

namespace pages {

template <class Own, class... Extra>
class CListMsgPage : public CMsgPageWrapper<Own, ISkribMsgPageCallback, ISkribReplyCallback, Extra...> {
 public:
  using Base = CMsgPageWrapper<Own, ISkribMsgPageCallback, ISkribReplyCallback, Extra...>;
  using Base::inner;

  CListMsgPage() : Base(kMsgPageBaseKind) {}

  // The page control's GetPageType (by page type) stays visible beside the callback's.
  using FwdMsgPageCtrl::GetPageType;

  HRESULT LoadHistoryMsg() override { return S_OK; }
  HRESULT UpdateFaultMsg(UINT64) override { return E_NOTIMPL; }
  HRESULT OpenMoreWebPage() override { return E_NOTIMPL; }
  HRESULT OnFailPromptClick(IMVData*) override { return E_NOTIMPL; }
  HRESULT CheckEmptyState(DWORD) override { return E_NOTIMPL; }
  HRESULT ManualUpdate(BOOL, BOOL) override { return this->Refresh(); }
  HRESULT UpdatePage(DWORD, IMVArray*, DWORD, DWORD) override { return E_NOTIMPL; }
  HRESULT MarkReadAndRefresh() override { return E_NOTIMPL; }
  /// The list is full when the row manager takes no more rows.
  HRESULT IsAllLoaded(BOOL* out) override {
    auto rows = Rows();
    if (!out || !rows) return E_FAIL;
    BOOL more = TRUE;
    rows->CanAddItems(&more);
    *out = more ? FALSE : TRUE;
    return S_OK;
  }
  HRESULT GetBusinessAreaInfo(BOOL* show, WORD* area) override {
    if (!show || !area) return E_FAIL;
    *show = FALSE;
    return E_NOTIMPL;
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
  ComPtr<ILWElement> HeadHost() {
    auto site = QueryAs<ISkribItemMgrSite>(inner());
    ComPtr<ILWPanel> container;
    if (!site || FAILED(site->GetItemContainer(container.Put())) || !container) return {};
    return QueryAs<ILWElement>(container.get());
  }
  /// Hands a reply's messages to the rows, keeping the visible ones in place.
  void AddRows(IMVArray* msgs) {
    auto rows = Rows();
    if (!rows || !msgs || msgs->GetCount() == 0) return;
    int above = 0;
    rows->LoadMsgs(msgs, &above, nullptr);
    ComPtr<ILWScrollView> view;
    if (above != 0 && SUCCEEDED(PageBase()->GetScrollView(view.Put())) && view) view->ScrollBy(0, -above);
  }
  void ShowTopLoading(bool show) {
    if (auto loading = Loading()) loading->ShowTopLoading(show ? TRUE : FALSE, FALSE);
  }
  void ShowBottomLoading(bool show) {
    if (auto loading = Loading()) loading->ShowBottomLoading(show ? TRUE : FALSE);
  }
  void HideLoading() {
    if (auto loading = Loading()) loading->RemoveAll();
  }
};

}  // namespace pages
