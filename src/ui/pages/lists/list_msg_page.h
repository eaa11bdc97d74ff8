#pragma once
// The common part of the message list pages (a conversation, private messages,
// a topic, favourites): a message page on the page base that also hears its
// managers' replies, with what these pages leave alone answered, and the loading
// rows shown and hidden in one call. A page overrides what it supplies.

#include "net/api/reply_callback.h"
#include "ui/base/api/msg_page_on_base.h"

namespace pages {

template <class Own, class... Extra>
class CListMsgPage : public CMsgPageOnBase<Own, ISkribReplyCallback, Extra...> {
 public:
  using Base = CMsgPageOnBase<Own, ISkribReplyCallback, Extra...>;
  using Base::inner;

  HRESULT LoadHistoryMsg() override { return S_OK; }
  HRESULT OpenMoreWebPage() override { return E_NOTIMPL; }
  HRESULT CheckEmptyState(DWORD) override { return E_NOTIMPL; }
  HRESULT ManualUpdate(BOOL, BOOL) override { return this->Refresh(); }
  HRESULT GetBusinessAreaInfo(BOOL* show, WORD* area) override {
    if (!show || !area) return E_FAIL;
    *show = FALSE;
    return E_NOTIMPL;
  }

 protected:
  using Base::Loading;
  using Base::PageBase;
  using Base::Rows;
  /// The panel that holds the rows, where the page's own head rows go.
  ComPtr<ILWElement> HeadHost() { return this->ItemContainer(); }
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
