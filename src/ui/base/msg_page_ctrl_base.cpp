/*
 * Hosts the scrolling list of message rows on behalf of an outer page object, which it reaches
 * through Site() and which does the loading, refreshing and opening. Row managers are created on
 * demand and put their rows into one sorted container, with changes bracketed by BeginItemUpdate
 * and EndItemUpdate. Scroll bar, prompt and row events turn into calls on the outer page, while
 * work for a first or renewed show goes through posted tasks. Bits in style_ remember refreshes
 * owed while the page was hidden, and bits in state_ track the anchor and the reports. Destroy
 * cuts the links to managers, listeners and tasks before the base class is torn down.
 */
#include <set>
#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/relays.h"
#include "platform/os/clock.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/msg_page_evt.h"
#include "ui/base/api/business_area_item_ctrl.h"
#include "ui/base/api/business_data_loader.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/base/api/page_keys.h"
#include "ui/base/api/scroll_to_top_animator.h"
#include "ui/items/api/fail_prompt.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/shell/api/shell_evt.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|MsgPageCtrl";
constexpr char16_t kItemContainer[] = u"ItemContainer";
constexpr char16_t kDeleteLogTag[] = u"Skrib|ManualUpdate";
constexpr DWORD kLoadMoreGapMs = 800;
constexpr LONG kKeyScrollStep = 30;

// These ids are the keys of pending_, so one task of each kind can wait at a time.
enum Task : DWORD { kFirstShowTask = 0, kBecameVisibleTask = 1 };

enum State : DWORD {
  kPromptReported = 0x1,  // the prompt-shown report went out since the prompt last appeared
  // Set while the container is pinned to TOPLEFT because the page is hidden; the end of a root
  // resize must not widen the anchor while it is set.
  kContainerFrozen = 0x2,
  // Set when more messages are requested at the end of the list and cleared by the next scroll
  // movement, so one request yields at most one scroll report.
  kScrollReportOwed = 0x4,
};

constexpr ESKPAGE_TYPE kHomePage{1};
constexpr ESKPAGE_TYPE kAtMePage{3};
constexpr ESKPAGE_TYPE kGuestPage{4};
constexpr ESKPAGE_TYPE kHotMsgPage{13};

struct PageReports {
  ESKPAGE_TYPE page;
  const char16_t* prompt_shown;
  const char16_t* prompt_clicked;
  const char16_t* scrolled_after_more;
};
// A null id means the page has no such report. The guest page, for example, has ids for the prompt
// being shown and clicked but none for scrolling after more rows, so Report fires nothing for that
// case.
constexpr PageReports kReports[] = {
    {kHomePage, u"0BE32D26-FA3A-4898-A92A-EC6BA628C60B", u"D0B62394-CFF6-48F2-8FD7-58AD291B7FAB",
     u"77EBA8D1-3ABD-4d87-996D-D5215ECB2654"},
    {kAtMePage, u"15B8769A-DA4E-4879-82DD-601B11FC1220", u"48BF8472-0B87-4878-9806-B2ECD43B0D9F",
     u"2D1F88E3-FD64-4ac7-AD54-C6E71FB15F42"},
    {kGuestPage, u"38D7EFE2-D81A-4031-9DE7-70FF65090390", u"272E2C04-054E-442E-B6DF-03D63D03BE33", nullptr},
    {kHotMsgPage, nullptr, nullptr, u"C2DDB07B-C96B-4a7d-BAB0-2B8046C7196D"},
};

// The member pointer picks the column and the page picks the row. Page 0, which SitePageType gives
// when there is no outer page, matches no row and so reports nothing.
void Report(DWORD page, const char16_t* PageReports::*which) {
  for (const auto& r : kReports) {
    if (r.page == page && r.*which) FireReport(r.*which);
  }
}

inline constexpr Key<UINT64> kFaultId{u"dwFaultID"};

}  // namespace

class CMsgPageCtrlBase final
    : public lw::CLWControlImpl<ILWControl, ISkribMsgPageCtrl, ISkribItemMgrSite, ISkribMsgPageEvt, ISkribMsgMgrEvt> {
 public:
  using Base = lw::CLWControlImpl<ILWControl, ISkribMsgPageCtrl, ISkribItemMgrSite, ISkribMsgPageEvt, ISkribMsgMgrEvt>;
  static constexpr CLSID kClsid = CLSID_MsgPageCtrlBase;

  CMsgPageCtrlBase() : Base(lw::kind::kScrollView) {
    root_listener_ = lw::MakeFrameRelay([this](ILWElement*, LWEvent* e, BOOL*, LRESULT*) { return OnRootNotify(e); });
    business_sink_->SetHandler(&CMsgPageCtrlBase::OnBusinessData);
    business_loader_.SetOwner(business_sink_.get());
  }
  ~CMsgPageCtrlBase() override {
    // The task callback and the root listener both capture a bare this, so both are reset before
    // the members they would reach are destroyed.
    tasks_.Reset();
    lw::ResetRelay(root_listener_.get());
  }

  // ---- creation and tear-down

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrameOf(Identity());
    if (!self) return E_FAIL;
    // A missing root frame is tolerated and just leaves resizing unobserved, but a root that
    // cannot take listeners fails the creation.
    if (SUCCEEDED(self->GetRootFrame(root_.Put())) && root_) {
      auto host = QueryAs<ILWListenerHost>(root_.get());
      if (!host) return E_FAIL;
      host->AddListener(root_listener_.get());
    }
    if (!lw::FindChildControl(self, kItemContainer, &container_)) return E_FAIL;
    auto sorter = QueryAs<ILWSortContainer>(container_.get());
    if (!sorter) return E_FAIL;
    // EndItemUpdate and OnBusinessData rely on this compare sink when they call SortItems, so rows
    // may be added in any order and still end up in their places.
    sorter->SetCompareSink(CreateSortKeyCompareSink().get());
    ComPtr<ISkribMsgItemCtrlMgr> msgs;
    ComPtr<ILoadingItemCtrlMgr> loading;
    ComPtr<IFaultItemCtrlMgr> faults;
    // The getters are called for their side effect: they create the managers and store them in the
    // members. The local references go away on return.
    if (FAILED(GetMsgItemCtrlMgr(msgs.Put())) || FAILED(GetLoadingItemCtrlMgr(loading.Put())) ||
        FAILED(GetFaultItemCtrlMgr(faults.Put()))) {
      return E_FAIL;
    }
    scroll_ = QueryAs<ILWScrollView>(inner());
    if (!scroll_ || FAILED(scroll_->GetScrollBar(kScrollVertical, bar_.Put())) || !bar_) return E_FAIL;
    events_.Connect(bar_.get(), ControlEvent::kScrollAtEnd, &CMsgPageCtrlBase::OnScrollAtEnd);
    events_.Connect(bar_.get(), ControlEvent::kScrollMoved, &CMsgPageCtrlBase::OnScrollMoved);
    page_events_ = Listen<ISkribMsgPageEvt>(this);
    msg_events_ = Listen<ISkribMsgMgrEvt>(this);
    // Posted after the container and managers exist, because PostTask runs the task at once when
    // posting fails, and that task already asks the page to load history.
    PostTask(kFirstShowTask);
    if (fail_prompt_) events_.Connect(fail_prompt_.get(), kFailPromptRetryEvent, &CMsgPageCtrlBase::OnFailPromptEvent);
    return S_OK;
  }

  HRESULT Destroy() override {
    // Tasks go first so that none can run against the half-released members below; pending_ is
    // cleared with them, since its entries would otherwise block later posts of the same ids.
    tasks_.Reset();
    business_sink_.Reset();  // content that arrives later finds no page
    pending_.clear();
    if (root_) {
      if (auto host = QueryAs<ILWListenerHost>(root_.get())) host->RemoveListener(root_listener_.get());
      root_.Reset();
    }
    scroll_.Reset();
    container_.Reset();
    bar_.Reset();
    if (msg_mgr_) {
      // The style bit lets the rows outlive this control. In both cases the manager's pointer back
      // to this host is cleared before the reference is dropped, as the manager may have other
      // holders.
      if (!(style_ & kStyleKeepItemsOnDestroy)) msg_mgr_->ReleaseAllItems();
      msg_mgr_->SetItemHost(nullptr);
      msg_mgr_.Reset();
    }
    if (loading_mgr_) loading_mgr_->SetOwner(nullptr);
    loading_mgr_.Reset();
    if (fault_mgr_) fault_mgr_->SetOwner(nullptr);
    fault_mgr_.Reset();
    end_prompt_.Reset();
    page_events_.End();
    msg_events_.End();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  // ---- ISkribPageCtrl

  HRESULT GetPageType(ESKPAGE_TYPE* out) override {
    if (out) *out = page_type_;
    return S_OK;
  }
  HRESULT SetPageType(ESKPAGE_TYPE type) override {
    page_type_ = type;
    return S_OK;
  }
  HRESULT GetPageKey(UINT64* out) override {
    if (out) *out = page_key_;
    return S_OK;
  }
  HRESULT SetPageKey(UINT64 key) override {
    page_key_ = key;
    return S_OK;
  }
  HRESULT GetPageTitle(BSTR* out) override {
    if (out) CMVBSTR(title_).CopyTo(out);
    return S_OK;
  }
  HRESULT SetPageTitle(LPCWSTR title) override {
    title_ = title ? title : u"";
    return S_OK;
  }

  // ---- ISkribMsgPageCtrl

  HRESULT BeginItemUpdate(DWORD) override {
    BeginHeadBatch();
    // The container's batch stays open until EndItemUpdate, so the two calls must be paired; the
    // DWORD argument is ignored.
    if (container_) container_->BeginUpdate();
    return S_OK;
  }
  HRESULT EndItemUpdate() override {
    BOOL no_more = FALSE;
    if (auto site = Site()) site->IsAllLoaded(&no_more);
    // Done before the sort and before the container's batch closes, so a prompt row created here
    // is placed and laid out together with the other rows. Without an outer page no_more stays
    // FALSE and the prompt is hidden.
    UpdateEndPrompt(no_more != FALSE);
    EndHeadBatch();
    if (container_) {
      if (auto sorter = QueryAs<ILWSortContainer>(container_.get())) sorter->SortItems();
      container_->EndUpdate();
    }
    // Moving away and back makes the view lay out again at the same place.
    LONG pos = 0;
    // At position 120 the view goes to 119 and back to 120. Positions 0 and 1 are left alone, so
    // the detour never reaches the very top.
    if (bar_ && scroll_ && SUCCEEDED(bar_->GetScrollPos(&pos)) && pos > 1) {
      scroll_->SetScrollPos(0, pos - 1);
      scroll_->SetScrollPos(0, pos);
    }
    return S_OK;
  }
  HRESULT DeleteMsgItems(const std::set<UINT64>& ids) override {
    if (!msg_mgr_) return E_FAIL;
    // The extra reference keeps the manager alive through the loop and the update calls, even if
    // the member is reset meanwhile.
    ComPtr<ISkribMsgItemCtrlMgr> mgr = msg_mgr_;
    BeginItemUpdate(1);
    DWORD removed = 0;
    for (UINT64 id : ids) {
      SKLOG(3, kDeleteLogTag, u"the id of delte: -====== %I64u", id);
      // Ids without a row here are expected, since deletions are announced to every page; rows
      // count as removed when the manager answers S_OK exactly.
      if (mgr->ReleaseItem(id, nullptr) == S_OK) ++removed;
    }
    EndItemUpdate();
    // The page looks at the list as laid out without the rows (its scroll bar, its read tag).
    if (auto site = Site()) site->CheckEmptyState(removed);
    return S_OK;
  }
  HRESULT GetMsgItemCtrlMgr(ISkribMsgItemCtrlMgr** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Created on first request and kept until Destroy. The manager gets a pointer back to this
    // control as its item host, which Destroy must clear. The loading and fault managers below
    // follow the same pattern with SetOwner.
    if (!msg_mgr_) {
      msg_mgr_ = Util::Core::CreateObject<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
      if (!msg_mgr_) return E_FAIL;
      msg_mgr_->SetItemHost(this);
    }
    return msg_mgr_.CopyTo(out);
  }
  HRESULT GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!loading_mgr_) {
      loading_mgr_ = Util::Core::CreateObject<ILoadingItemCtrlMgr>(kLoadingItemCtrlMgrClsid);
      if (!loading_mgr_) return E_FAIL;
      loading_mgr_->SetOwner(this);
    }
    return loading_mgr_.CopyTo(out);
  }
  HRESULT GetFaultItemCtrlMgr(IFaultItemCtrlMgr** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!fault_mgr_) {
      fault_mgr_ = Util::Core::CreateObject<IFaultItemCtrlMgr>(kFaultItemCtrlMgrClsid);
      if (!fault_mgr_) return E_FAIL;
      fault_mgr_->SetOwner(this);
    }
    return fault_mgr_.CopyTo(out);
  }
  HRESULT GetScrollView(ILWScrollView** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!scroll_) return E_FAIL;
    return scroll_.CopyTo(out);
  }
  HRESULT SetStyle(DWORD mask, DWORD value) override {
    // Clears the bits in mask, then sets those in value. With style_ 0x5, mask 0x1 and value 0x2
    // the result is 0x6. SetStyle(0, bit) therefore sets a bit, and SetStyle(bit, 0) clears it.
    style_ = (style_ & ~mask) | value;
    return S_OK;
  }
  HRESULT SetFailPrompt(BYTE kind, BOOL hidden) override {
    // The prompt is built on first use and stored in the member only after it was created and
    // connected, so a failed attempt leaves nothing behind and the next call tries again.
    if (!fail_prompt_) {
      ComPtr<IFailPromptCtrl> prompt;
      if (FAILED(Util::LW::CreateObject(kFailPromptCtrlClsid, IFailPromptCtrl::kIid, prompt.PutVoid())) || !prompt ||
          FAILED(prompt->OnCreate(container_.get(), nullptr))) {
        return E_FAIL;
      }
      AddToContainer(prompt.get());
      events_.Connect(prompt.get(), kFailPromptRetryEvent, &CMsgPageCtrlBase::OnFailPromptEvent);
      fail_prompt_ = prompt;
    }
    fail_prompt_->SetPromptType(kind);
    fail_prompt_->SetHidden(hidden);
    return S_OK;
  }
  HRESULT Reserved(DWORD, DWORD) override { return E_NOTIMPL; }

  // ---- ISkribItemMgrSite

  HRESULT GetItemContainer(ILWPanel** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!container_) return E_FAIL;
    return container_.CopyTo(out);
  }
  HRESULT GetStyle(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = style_;
    return S_OK;
  }
  HRESULT OnItemsLoaded(int) override { return S_OK; }
  HRESULT AttachGapItem(IUnknown* row) override {
    if (auto gap = QueryAs<IFaultItemCtrl>(row)) {
      // Gap rows are made by their manager, so their click event is connected when the row is
      // handed over here. A row of another kind is accepted and ignored.
      events_.Connect(gap.get(), kGapRowClickEvent, &CMsgPageCtrlBase::OnGapClick);
    }
    return S_OK;
  }
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT GetMsgPageType(DWORD* out) override {
    // Answers with the outer page's own type, not with page_type_, which merely stores what
    // SetPageType was given.
    auto site = Site();
    if (!site) return E_FAIL;
    return site->GetPageType(out);
  }
  HRESULT GetMsgPage(ISkribMsgPageCallback** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<ISkribMsgPageCallback> site = Site();
    return site ? site.CopyTo(out) : E_FAIL;
  }

  // ---- events of the message pages and the message manager

  HRESULT OnNewRecvMsgNotify(ESKPAGE_TYPE, DWORD, const std::set<UINT64>*) override { return E_NOTIMPL; }
  HRESULT OnUpdateMsgItem() override {
    if (Visible(false)) {
      if (msg_mgr_) msg_mgr_->RefreshItems();
    } else {
      // A hidden page does not redraw its rows. The owed bit is paid off by kBecameVisibleTask,
      // however many updates came in between.
      SetStyle(0, kStyleRefreshOwed);
    }
    return S_OK;
  }
  HRESULT OnQuickScrollToTop(ESKPAGE_TYPE page) override {
    auto site = Site();
    DWORD own = 0;
    // The event reaches every listening page, so the type is compared with this page's own. A
    // visibility that cannot be read counts as visible here, unlike in the other callers, so the
    // user's request is still served.
    if (!site || FAILED(site->GetPageType(&own)) || own != page || !Visible(true)) return S_OK;
    site->MarkReadAndRefresh();
    ScrollToTopAnimator::GetInstance().Start(scroll_.get());
    return S_OK;
  }
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return E_NOTIMPL; }
  HRESULT OnDeleteMsg(int flag, IMVArray* ids) override {
    if (!ids) return E_INVALIDARG;
    if (ids->GetCount() < 1) return E_FAIL;
    // A timeline that let messages go tells its own page apart; they still stand on every other page.
    if (flag == 0) return S_FALSE;
    std::set<UINT64> set;
    for (DWORD i = 0; i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      // Unreadable entries are skipped and duplicate ids collapse in the set, so a row is released
      // once.
      if (ids->GetAt(i, &id)) set.insert(id);
    }
    const bool notify = style_ & kStyleDeleteNotify;
    // The bit is down while the rows are removed, so code asking GetStyle in that time sees it
    // unset. It is put back only if it was set before.
    if (notify) SetStyle(kStyleDeleteNotify, 0);
    DeleteMsgItems(set);
    if (notify) SetStyle(0, kStyleDeleteNotify);
    return S_OK;
  }
  HRESULT OnCollectMsg(IMVArray*) override { return E_NOTIMPL; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return E_NOTIMPL; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return E_NOTIMPL; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return E_NOTIMPL; }

  // ---- frame events

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // Keys count when they come from this frame or its direct child; deeper descendants are left
    // to the base class. Up gives a step of 30, Down gives -30, and other keys give 0 and fall
    // through to ScrollForPageKey.
    if (event && event->id == FrameEvent::kKeyDown && IsOwnOrChildFrame(sender)) {
      const LONG step = event->x == kVkUp ? kKeyScrollStep : event->x == kVkDown ? -kKeyScrollStep : 0;
      if (step && scroll_) {
        scroll_->SetFocus();
        scroll_->ScrollBy(0, step);
        if (handled) *handled = TRUE;
      } else if (ScrollForPageKey(scroll_.get(), static_cast<DWORD>(event->x))) {
        // A page of rows, or the list's top or bottom, as a list box moves.
        scroll_->SetFocus();
        if (handled) *handled = TRUE;
      }
    }
    // The base class sees the event even when a key was handled above, and it runs before the
    // visibility handling below.
    HRESULT hr = Base::OnEvent(sender, event, handled, result);
    if (event && IsOwnFrame(sender)) {
      if (event->id == FrameEvent::kHiddenChanged) {
        // For this event x is the new hidden state, so 0 means shown. The anchor is released at
        // once, but the task waits for real visibility, since a parent may still be hidden.
        if (event->x == 0) {
          ReleaseContainer();
          if (Visible(false)) PostTask(kBecameVisibleTask);
        } else {
          FreezeContainer();
        }
      } else if (event->id == FrameEvent::kVisibilityChanged) {
        if (event->x != 0) {
          if (Visible(false)) {
            ReleaseContainer();
            PostTask(kBecameVisibleTask);
          }
        } else {
          FreezeContainer();
        }
      }
    }
    return hr;
  }

 private:
  // The page that wraps this base: the outermost object.
  ComPtr<ISkribMsgPageCallback> Site() {
    // The result is null when there is no inner object or when the outermost object does not
    // implement the callback, so callers must test it.
    ComPtr<IUnknown> outer;
    if (inner()) inner()->GetOuter(outer.Put());
    return QueryAs<ISkribMsgPageCallback>(outer.get());
  }

  DWORD SitePageType() {
    DWORD type = 0;
    if (auto site = Site()) site->GetPageType(&type);
    return type;
  }

  // The parameter decides what a failed query means: false defers work to a later show, true goes
  // ahead.
  bool Visible(bool failed_counts_as_visible) {
    BOOL visible = FALSE;
    if (FAILED(IsVisible(&visible))) return failed_counts_as_visible;
    return visible != FALSE;
  }

  bool IsOwnFrame(ILWElement* sender) {
    ILWFrame* self = SelfFrameOf(Identity());
    // Both sides are brought to ILWElement before comparing, because pointers to different
    // interfaces of one object need not be equal.
    return self && sender && QueryAs<ILWElement>(self).get() == QueryAs<ILWElement>(sender).get();
  }

  bool IsOwnOrChildFrame(ILWElement* sender) {
    ILWFrame* self = SelfFrameOf(Identity());
    auto frame = QueryAs<ILWFrame>(sender);
    if (!self || !frame) return false;
    if (QueryAs<ILWElement>(frame.get()).get() == QueryAs<ILWElement>(self).get()) return true;
    ComPtr<ILWFrame> parent;
    return SUCCEEDED(frame->GetParent(parent.Put())) && parent &&
           QueryAs<ILWElement>(parent.get()).get() == QueryAs<ILWElement>(self).get();
  }

  void AddToContainer(ILWElement* row) {
    ComPtr<ILWFrame> parent;
    // A row that already has a parent, for instance because its OnCreate attached it, is not added
    // a second time.
    if (auto frame = QueryAs<ILWFrame>(row); frame && SUCCEEDED(frame->GetParent(parent.Put())) && parent) return;
    if (container_) container_->AddChild(row);
  }

  // ---- deferred tasks

  void PostTask(DWORD id) {
    // Several shows in a row before the task runs collapse into one. If posting fails the work is
    // done synchronously, so callers must be ready for RunTask to run inside this call.
    if (pending_.count(id)) return;
    if (SUCCEEDED(tasks_.Post(id))) {
      pending_.insert(id);
    } else {
      RunTask(id);
    }
  }
  void RunTask(DWORD id) {
    // Removed before the work starts, so that the task can post itself again from within, and also
    // when there is no page to work for.
    pending_.erase(id);
    auto site = Site();
    if (!site) return;
    // The page's calls may drop the last outside reference to this control; this one keeps it
    // alive until the task ends.
    ComPtr<IUnknown> hold(Identity());
    if (id == kFirstShowTask) {
      site->LoadHistoryMsg();
      if (Visible(false)) {
        site->Refresh();
      } else {
        // History is loaded even for a hidden page, but the refresh is put off until the first
        // show.
        SetStyle(0, kStyleUpdateOwed);
      }
    } else if (id == kBecameVisibleTask) {
      if (style_ & kStyleRefreshOwed) {
        SetStyle(kStyleRefreshOwed, 0);
        if (msg_mgr_) msg_mgr_->RefreshItems();
      }
      if (style_ & kStyleUpdateOwed) {
        // A page first created hidden arrives here with the update owed. If the refresh leaves 0
        // rows the bit stays and the next show refreshes again; with 20 rows it is cleared.
        site->Refresh();
        DWORD count = 0;
        if (msg_mgr_) msg_mgr_->GetItemCount(&count);
        // An empty list keeps the update owed for the next show.
        if (count) SetStyle(kStyleUpdateOwed, 0);
      }
      if (!business_checked_ && !business_) {
        // Set before asking, so the page is asked once in this control's lifetime, even if it
        // answers that no business row is wanted or the load brings nothing.
        business_checked_ = true;
        BOOL show = FALSE;
        WORD type = CBusinessDataLoader::kNoType;
        site->GetBusinessAreaInfo(&show, &type);
        if (show) {
          business_loader_.SetDataType(type);
          business_loader_.Start();
        }
      }
    }
  }

  // The operations content of the page's type is there: one row for it at the top.
  HRESULT OnBusinessData(LONG, IMVData* record) {
    auto site = Site();
    // One business row at most: a second delivery, or one that finds no page or container, is
    // refused.
    if (!site || !container_ || business_) return E_FAIL;
    BOOL show = FALSE;
    WORD type = CBusinessDataLoader::kNoType;
    site->GetBusinessAreaInfo(&show, &type);
    ComPtr<ISkribBusinessAreaItemCtrl> row =
        Util::Core::CreateObject<ISkribBusinessAreaItemCtrl>(CLSID_BusinessAreaItemCtrl);
    if (!row || FAILED(row->OnCreate(container_.get(), nullptr))) return E_FAIL;
    AddToContainer(row.get());
    // The row is already in the container when it gets its data, so a failure has to take it out
    // again. The member is set after success, which keeps business_ null for a row that was not
    // filled.
    const HRESULT hr = row->SetBusinessArea(type, record);
    if (FAILED(hr)) {
      if (container_) container_->RemoveChild(row.get());
      return hr;
    }
    business_ = row;
    if (auto sorter = QueryAs<ILWSortContainer>(container_.get())) sorter->SortItems();
    return S_OK;
  }

  // ---- anchoring while hidden

  void FreezeContainer() {
    // The flag makes repeated hide events harmless and records that this pinning, unlike the one
    // during a root resize, lasts until ReleaseContainer.
    if ((state_ & kContainerFrozen) || !container_) return;
    state_ |= kContainerFrozen;
    container_->SetAnchor(u"TOPLEFT");
  }
  void ReleaseContainer() {
    if (!(state_ & kContainerFrozen)) return;
    // The flag is cleared before the container is checked, so the state stays right even when the
    // container is gone.
    state_ &= ~kContainerFrozen;
    if (!container_) return;
    container_->SetAnchor(u"TOPLEFT, RIGHT");
    CycleOpenBatch();
  }
  // The new anchor takes effect inside an open batch.
  void CycleOpenBatch() {
    BOOL in_update = FALSE;
    // Nothing happens outside a batch. Inside one, the batch is closed and reopened at once, so
    // the caller's later EndUpdate still has its partner.
    if (container_ && SUCCEEDED(container_->IsInUpdate(&in_update)) && in_update) {
      container_->EndUpdate();
      container_->BeginUpdate();
    }
  }
  HRESULT OnRootNotify(LWEvent* e) {
    if (!e || !container_) return S_OK;
    if (e->id == FrameEvent::kResizeBegin) {
      // While the root frame is being resized the container does not follow its width. The right
      // anchor comes back at the end, with one layout pass, unless the page is hidden; then
      // ReleaseContainer restores it.
      container_->SetAnchor(u"TOPLEFT");
    } else if (e->id == FrameEvent::kResizeEnd && !(state_ & kContainerFrozen)) {
      container_->SetAnchor(u"TOPLEFT, RIGHT");
      CycleOpenBatch();
      container_->UpdateLayout();
    }
    return S_OK;
  }

  // ---- scrolling

  void OnScrollAtEnd(IMVData*) {
    const DWORD now = ::GetTickCount();
    // Unsigned subtraction keeps this right when the tick count wraps: from 0xFFFFFF00 to
    // 0x00000300 the difference is 0x400, or 1024 ms, which passes the 800 ms gap.
    if (now - last_load_more_ < kLoadMoreGapMs) return;
    // Stamped before CanAddItems is asked, so a refused attempt also starts a new gap.
    last_load_more_ = now;
    BOOL more = FALSE;
    if (!msg_mgr_ || FAILED(msg_mgr_->CanAddItems(&more)) || !more) return;
    state_ |= kScrollReportOwed;
    if (auto site = Site()) site->LoadMoreMsg();
  }
  void OnScrollMoved(IMVData*) {
    // Fired for every movement; the report below needs an earlier load-more request.
    Fire(&ISkribMainTabEvt::OnScrollHappen);
    if (!(state_ & kScrollReportOwed)) return;
    state_ &= ~kScrollReportOwed;
    Report(SitePageType(), &PageReports::scrolled_after_more);
  }

  // ---- prompts and rows

  void UpdateEndPrompt(bool no_more) {
    if (no_more) {
      if (!end_prompt_) {
        ComPtr<ILWControl> prompt = Util::Core::CreateObject<ILWControl>(CLSID_EndPromptCtrl);
        if (prompt && SUCCEEDED(prompt->OnCreate(container_.get(), nullptr))) {
          AddToContainer(prompt.get());
          events_.Connect(prompt.get(), kEndPromptClickEvent, &CMsgPageCtrlBase::OnEndPromptClick);
          end_prompt_ = prompt;
        }
      }
      if (end_prompt_) end_prompt_->SetHidden(FALSE);
      // EndItemUpdate comes here after every batch. Three batches in a row with nothing more to
      // load give one report; once more rows are available the prompt is hidden and the flag
      // cleared, so its next appearance is reported again.
      if (!(state_ & kPromptReported)) Report(SitePageType(), &PageReports::prompt_shown);
      state_ |= kPromptReported;
    } else if (end_prompt_) {
      end_prompt_->SetHidden(TRUE);
      state_ &= ~kPromptReported;
    }
  }

  void OnEndPromptClick(IMVData*) {
    if (auto site = Site()) site->OpenMoreWebPage();
    Report(SitePageType(), &PageReports::prompt_clicked);
  }
  void OnGapClick(IMVData* record) {
    UINT64 id = 0;
    // A click without a fault id is dropped, as both calls below need it to name the gap being
    // filled.
    if (!record || !record->Get(kFaultId, &id)) return;
    if (fault_mgr_) fault_mgr_->GrayOthers(id);
    if (auto site = Site()) site->UpdateFaultMsg(id);
  }
  void OnFailPromptEvent(IMVData* record) {
    if (auto site = Site()) site->OnFailPromptClick(record);
  }

  ESKPAGE_TYPE page_type_{};
  UINT64 page_key_ = 0;
  std::u16string title_;
  ComPtr<ISkribMsgItemCtrlMgr> msg_mgr_;
  ComPtr<ILoadingItemCtrlMgr> loading_mgr_;
  ComPtr<IFaultItemCtrlMgr> fault_mgr_;
  ComPtr<ILWScrollView> scroll_;
  ComPtr<ILWPanel> container_;
  DWORD style_ = 0;
  ComPtr<ILWFrame> root_;
  ComPtr<ILWFrameListener> root_listener_;
  CControlEventSink<CMsgPageCtrlBase> events_{this};
  ComPtr<ILWScrollBar> bar_;
  ComPtr<IFailPromptCtrl> fail_prompt_;
  ComPtr<ILWControl> end_prompt_;
  Subscription page_events_;
  Subscription msg_events_;
  std::set<DWORD> pending_;
  // The first callback does nothing; the second passes the posted id to RunTask.
  MVTimer::CallbackSink tasks_{[](DWORD) {}, [this](DWORD id) { RunTask(id); }};
  DWORD last_load_more_ = 0;
  DWORD state_ = 0;
  ComPtr<ISkribBusinessAreaItemCtrl> business_;
  bool business_checked_ = false;
  CCallbackSinkHolder<ReplySink<CMsgPageCtrlBase>> business_sink_{this};
  // Declared after business_sink_ and therefore destroyed before it, so the loader goes before the
  // sink it was given as owner.
  CBusinessDataLoader business_loader_;
};

SKRIB_OBJECT_ENTRY(CMsgPageCtrlBase);
SKRIB_LW_CLASS_AS(CMsgPageCtrlBase, ISkribMsgPageCtrl::kIid, u"SkribMsgPageCtrl");
