#pragma once
// The four parts of a list's page below its tabs: the messages, the members, the
// followers and the information. Each is a sub page with a load state of its own;
// the manager makes them on first use, each in its own panel, keeps one current,
// passes the page's actions to it and tells the page its state, its pages and
// whether the "more" row shows. UI thread only.

#include <map>
#include <memory>

#include "platform/corekit/callback_key.h"
#include "platform/corekit/mv_string.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/scroll.h"
#include "ui/lists/common/list_events.h"

namespace lists_ui {

class CListInfoSubPageMgr;

/// The sub pages, by the page's "eSubType".
enum class ListSubPage : DWORD { kMessages = 0, kMembers = 1, kFollowers = 2, kInfo = 3 };

/// The link under the empty texts.
enum class EmptyLink : DWORD { kNone = 0, kManageMembers = 1, kShare = 2 };

/// "cType" of the records the manager sends the page, and "cPageStatus".
namespace SubPageNotice {
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<BYTE> kPageStatus{u"cPageStatus"};
inline constexpr Key<BOOL> kShowSwitchPage{u"bShowSwitchPage"};
inline constexpr Key<DWORD> kPageIndex{u"dwPageIndex"};
inline constexpr Key<DWORD> kTotalPageNum{u"dwTotalPageNum"};
inline constexpr Key<BOOL> kShowMoreCtrl{u"bShowMoreCtrl"};
inline constexpr BYTE kStatus = 0, kPaging = 1, kMore = 2;
inline constexpr BYTE kLoading = 0, kLoadingWithItems = 1, kError = 2, kNormal = 3, kEmpty = 4;
}  // namespace SubPageNotice

class CListInfoSubPage {
 public:
  CListInfoSubPage() = default;
  virtual ~CListInfoSubPage() = default;
  CListInfoSubPage(const CListInfoSubPage&) = delete;
  CListInfoSubPage& operator=(const CListInfoSubPage&) = delete;

  /// Whether the pager shows, with the page (from 1) and the number of pages.
  virtual BOOL GetPageInfo(DWORD* page, DWORD* pages) { return FALSE; }
  /// `reset` starts from the beginning.
  virtual void Load(BOOL reset) {}
  /// `how`: the pager's control (PagerAction).
  virtual void GotoPage(DWORD page, DWORD how) {}
  virtual void OnScrollBottom() {}
  virtual void OnMoreClick() {}
  bool IsLoading() const { return loading_; }
  bool IsError() const { return error_; }
  bool IsEmpty() const { return empty_; }
  DWORD GetLoadedCount() const { return loaded_count_; }
  virtual bool UseLoadingItemBg() const { return false; }
  virtual bool IsShowMore() { return false; }
  virtual CMVStringW GetEmptyTips1() const { return {}; }
  virtual CMVStringW GetEmptyTips2() const { return {}; }
  virtual EmptyLink GetEmptyLinkType() const { return EmptyLink::kNone; }
  virtual bool IsReloadOnMemberChange() const { return true; }
  virtual bool IsReloadAtOnce() const { return true; }
  virtual bool IsReloadOnFollowChange() const { return false; }
  virtual void Init(UINT64 list_id, ILWPanel* panel, ILWScrollView* view, CListInfoSubPageMgr* owner);

 protected:
  void SetLoading(DWORD loaded_count);
  void SetError();
  void SetEmpty();
  void SetNormal();
  void Changed();

  UINT64 list_id_ = 0;
  ComPtr<ILWPanel> panel_;
  ComPtr<ILWScrollView> view_;
  CListInfoSubPageMgr* owner_ = nullptr;

 private:
  bool loading_ = false, empty_ = false, error_ = false;
  DWORD loaded_count_ = 0;
};

/// The sub pages of the kinds; null when they cannot be made.
std::unique_ptr<CListInfoSubPage> MakeListMsgSubPage();
std::unique_ptr<CListInfoSubPage> MakeListUserSubPage(UINT64 list_id, bool members);
std::unique_ptr<CListInfoSubPage> MakeListInfoPanel();

class CListInfoSubPageMgr {
 public:
  CListInfoSubPageMgr();
  virtual ~CListInfoSubPageMgr();
  CListInfoSubPageMgr(const CListInfoSubPageMgr&) = delete;
  CListInfoSubPageMgr& operator=(const CListInfoSubPageMgr&) = delete;

  void Init(UINT64 list_id, ILWPanel* container, ILWScrollView* view, IMVCallbackKey* page);
  void Switch(DWORD sub_type);
  void Reload(BOOL reset);
  void DestroyAll();

  void GotoPage(DWORD page, DWORD how) {
    if (current_) current_->GotoPage(page, how);
  }
  void OnScrollBottom() {
    if (current_) current_->OnScrollBottom();
  }
  void OnMoreClick() {
    if (current_) current_->OnMoreClick();
  }
  bool UseLoadingItemBg() const { return current_ && current_->UseLoadingItemBg(); }
  CMVStringW GetEmptyTips1() const { return current_ ? current_->GetEmptyTips1() : CMVStringW(); }
  CMVStringW GetEmptyTips2() const { return current_ ? current_->GetEmptyTips2() : CMVStringW(); }
  EmptyLink GetEmptyLinkType() const { return current_ ? current_->GetEmptyLinkType() : EmptyLink::kNone; }

  virtual void OnSubPageState(CListInfoSubPage* sub_page);
  virtual void OnSubPageMore(CListInfoSubPage* sub_page);

 private:
  struct Entry {
    std::unique_ptr<CListInfoSubPage> sub_page;
    ComPtr<ILWPanel> panel;
    bool members_changed = false, followers_changed = false;
  };
  bool EnsureSubPage(DWORD sub_type);
  Entry* CurrentEntry();
  void OnListUserChanged(UINT64 list_id);
  void OnListFollowChanged(IMVArray* list_ids);
  void Notify(IMVData* record);

  UINT64 list_id_ = 0;
  ComPtr<ILWPanel> container_;
  ComPtr<ILWScrollView> view_;
  ComPtr<IMVCallbackKey> page_;
  std::map<DWORD, Entry> entries_;
  CListInfoSubPage* current_ = nullptr;
  ListEventsHolder list_events_;
};

}  // namespace lists_ui
