#pragma once
// Behind the two tabs of a user's lists page: one panel and one data source a tab.
// A data source fills its panel with a pool of fifteen rows, a page of lists at a
// time, from the tab's list logic, and marks itself stale when the user's lists
// change; the manager shows the panel of the chosen tab and tells the page the
// state and the pages of the tab shown. UI thread only.

#include <map>
#include <memory>
#include <vector>

#include "net/api/cs_callback_sink.h"
#include "platform/corekit/callback_key.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "ui/lists/arraypage/list_item_ctrl.h"
#include "ui/lists/common/list_events.h"
#include "ui/lists/logic/list_page_logic.h"

namespace lists_ui {

inline constexpr DWORD kListPageSize = 15;

/// "cType" of the records the manager sends the page, and the tab states of "cPageStatus".
namespace TabNotice {
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<BYTE> kPageStatus{u"cPageStatus"};
inline constexpr Key<bool> kShowSwitchPage{u"bShowSwitchPage"};
inline constexpr Key<DWORD> kPageIndex{u"dwPageIndex"};
inline constexpr Key<DWORD> kTotalPageNum{u"dwTotalPageNum"};
inline constexpr BYTE kStatus = 0, kPaging = 1;
inline constexpr BYTE kLoading = 0, kError = 1, kLists = 2, kEmpty = 3;
}  // namespace TabNotice

class CUserListTabMgr;

class CUserListTabData {
 public:
  explicit CUserListTabData(ListTabType type);
  virtual ~CUserListTabData();
  CUserListTabData(const CUserListTabData&) = delete;
  CUserListTabData& operator=(const CUserListTabData&) = delete;

  /// The page shown (lowered to the page count when `*page` is above it) and the
  /// page count; TRUE once a page was shown since the last forced refresh.
  virtual BOOL GetPageInfo(DWORD* page, DWORD* pages);
  /// Nothing while loading; `force` starts again from the count.
  virtual void Refresh(BOOL force);
  virtual void SetCurPage(DWORD page);
  virtual bool IsLoading() const { return loading_; }
  virtual bool IsError() const { return error_; }
  virtual bool IsEmpty() const { return empty_; }
  virtual bool IsDirty() const { return dirty_; }
  virtual CMVStringW GetEmptyText() const;
  /// The signed-in user's own page, the first tab, and no lists.
  virtual bool IsOwnListsEmpty() const;
  virtual DWORD GetListType() const { return static_cast<DWORD>(type_); }
  virtual void Init(DWORD owner_uin, ILWPanel* panel, ILWScrollView* view, CUserListTabMgr* owner);

 private:
  enum class State { kLoading, kEmpty, kError, kNormal };
  void Set(State state);
  DWORD PageCount() const;
  void LoadPage();
  void ShowPage();
  void CreateItemPool();
  bool AllItemsHidden() const;
  HRESULT OnReloaded(LONG result, IMVData*);
  HRESULT OnPageFetched(LONG result, IMVData*);
  void OnItemRemoved(IMVData*);
  HRESULT OnPanelNotice(LWEvent* event);

  const ListTabType type_;
  std::unique_ptr<CListPageLogic> logic_;
  ComPtr<ILWPanel> panel_;
  ComPtr<ILWScrollView> view_;
  DWORD owner_uin_ = 0;
  CUserListTabMgr* owner_ = nullptr;
  bool loading_ = false, empty_ = false, error_ = false;
  DWORD current_page_ = 1;
  bool has_shown_ = false, dirty_ = false;
  std::vector<ComPtr<IUserListItemCtrl>> items_;
  ComPtr<ILWFrame> notifier_;
  ComPtr<ILWFrameListener> panel_notices_;
  CControlEventSink<CUserListTabData> item_events_{this};
  ListEventsHolder list_events_;
  CCallbackSinkHolder<ReplySink<CUserListTabData>> reloaded_{this};
  CCallbackSinkHolder<ReplySink<CUserListTabData>> fetched_{this};
};

class CUserListTabMgr {
 public:
  CUserListTabMgr() = default;
  virtual ~CUserListTabMgr();
  CUserListTabMgr(const CUserListTabMgr&) = delete;
  CUserListTabMgr& operator=(const CUserListTabMgr&) = delete;

  void Init(DWORD owner_uin, ILWPanel* container, ILWScrollView* view, IMVCallbackKey* page);
  void SwitchTab(int type);
  void Refresh(BOOL force);
  void GotoPage(DWORD page);
  CMVStringW GetEmptyText() const;
  bool IsOwnCreateEmpty() const;
  DWORD GetListType() const;
  /// Every data source and panel goes.
  void Clear();

  /// A data source's state changed; only the current one's reaches the page.
  virtual void OnTabDataChanged(CUserListTabData* source);

 private:
  struct Tab {
    std::unique_ptr<CUserListTabData> source;
    ComPtr<ILWPanel> panel;
  };
  bool EnsureTab(int type);
  void Notify(IMVData* record);

  ComPtr<ILWPanel> container_;
  ComPtr<ILWScrollView> view_;
  ComPtr<IMVCallbackKey> page_;
  DWORD owner_uin_ = 0;
  std::map<int, Tab> tabs_;
  CUserListTabData* current_ = nullptr;
};

}  // namespace lists_ui
