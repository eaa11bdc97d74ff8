#pragma once
// A message list as a page shows it, for the row tests: a window with a scroll
// view and a sorted container, and the site that row managers call back. Gap
// clicks grey the other gaps and are kept for the test to answer.

#include <set>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "platform/com/object.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/window.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "timeline/api/msg_mgr_evt.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/items/api/fault_item.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_page_callback.h"

namespace items_test {

class ReportEar final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    heard.push_back(id);
    return S_OK;
  }
  std::vector<std::u16string> heard;

 private:
  Subscription listening_ = Listen<ILWReportEvt>(this);
};

// The ids of the first message of each deletion the message manager tells of.
class DeleteEar final : public com::Object<ISkribMsgMgrEvt> {
 public:
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  HRESULT OnDeleteMsg(int, IMVArray* ids) override {
    UINT64 id = 0;
    if (ids && ids->GetAt(0, &id)) deleted.push_back(id);
    return S_OK;
  }
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }
  std::vector<UINT64> deleted;

 private:
  Subscription listening_ = Listen<ISkribMsgMgrEvt>(this);
};

class ListSite final : public com::Object<ISkribItemMgrSite> {
 public:
  /// A window `width` wide with the list in it.
  void Open(support::TestWorld& world, LONG width, LONG height = 480);
  void Close();

  HRESULT GetItemContainer(ILWPanel** out) override;
  HRESULT GetStyle(DWORD* out) override;
  HRESULT OnItemsLoaded(int) override { return S_OK; }
  HRESULT AttachGapItem(IUnknown* row) override;
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT GetMsgPageType(DWORD* out) override;
  HRESULT GetMsgPage(ISkribMsgPageCallback** out) override;
  HRESULT GetScrollView(ILWScrollView** out) override;
  HRESULT GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr** out) override;
  HRESULT GetFaultItemCtrlMgr(IFaultItemCtrlMgr** out) override;

  /// Sorts the container, as a page does when a batch of row changes ends.
  void Sort();
  /// The visible rows of the container, top to bottom, as sort values.
  std::vector<DWORD> ShownKeys();

  ComPtr<ILWWindow> window;
  ComPtr<ILWScrollView> view;
  ComPtr<ILWPanel> container;
  ComPtr<IFaultItemCtrlMgr> faults;
  ComPtr<ILoadingItemCtrlMgr> loading;
  ComPtr<ISkribMsgPageCallback> page;
  DWORD page_type = 1;
  std::vector<ComPtr<IUnknown>> attached;
  /// Gap row clicks: (label, gap id).
  std::vector<std::pair<std::u16string, UINT64>> gap_clicks;

 private:
  void OnGapClick(IMVData* record);
  CControlEventSink<ListSite> events_{this};
};

/// Once the popup menu is open: the names of its items into `items`, then the item
/// `choose` chosen, or the menu closed with Esc when it is empty.
void ReadMenuThenChoose(std::vector<std::u16string>* items, std::u16string choose,
                        QString screenshot = QStringLiteral("items_msg_menu"));
/// Once a message box is open: answers it with `button`.
void AnswerWhenShown(std::u16string button);

/// The first attached row that answers I and whose data has `sort`, or null.
template <class I>
ComPtr<I> RowAt(ListSite& site, DWORD sort) {
  for (auto& row : site.attached) {
    if (auto typed = QueryAs<I>(row.get()); typed && ItemSortKey(row.get()) == sort) return typed;
  }
  return {};
}

}  // namespace items_test
