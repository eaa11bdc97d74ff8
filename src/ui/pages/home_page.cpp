// The home timeline: the user's and the followed users' messages, newest on top.
// The home logic fetches and keeps the list; the page base shows the rows.

#include <vector>

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/singleton.h"
#include "core/openers/api/web_openers.h"
#include "net/api/reply_callback.h"
#include "platform/corekit/mv_data.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "platform/services/idol_count_store.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/msg_page_evt.h"
#include "timeline/api/msg_page_logic.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/base/api/no_result_ctrl.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/shell/api/manual_update.h"

namespace {

/// The home page's own interface: its identity for the parts it holds.
struct ISkribHomePageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "03EB4A0B-9BF6-4FD8-9789-0014FBF5D431"_guid;

 protected:
  ~ISkribHomePageCtrl() = default;
};

constexpr DWORD kItemLimit = 300;
enum Timer : DWORD { kTimeTextTimer = 1, kIdleEventTimer = 2, kLoadingEndTimer = 4 };
constexpr DWORD kTimeTextMs = 60000, kIdleEventMs = 300000, kLoadingEndMs = 2000;
constexpr GUID kIdleEvent = "3086DB4E-89C2-4E5D-9B4E-9E17D4FA4AA9"_guid;
constexpr GUID kFirstUpdateEvent = "F29FE579-2E06-4FB5-9514-418BA7C49797"_guid;
constexpr GUID kFirstReplyEvent = "D615A403-0EDE-428D-ACA6-BA6831A37534"_guid;
constexpr DWORD kGapShown = 1;

inline constexpr Key<DWORD> kUpdatingType{u"dwEUpdatingType"};
inline constexpr Key<DWORD> kBlockId{u"dwBlockId"};
inline constexpr Key<DWORD> kFaultOperation{u"dwEFaultOperateType"};

}  // namespace

class CHomePageCtrl final
    : public CMsgPageWrapper<ISkribHomePageCtrl, ISkribMsgPageCallback, ISkribReplyCallback, ISkribMsgPageLogicEvt> {
 public:
  static constexpr CLSID kClsid = "A1707CFB-0424-4266-89D0-998798A9B565"_guid;
  using Base = CMsgPageWrapper<ISkribHomePageCtrl, ISkribMsgPageCallback, ISkribReplyCallback, ISkribMsgPageLogicEvt>;

  CHomePageCtrl() : Base(kMsgPageBaseKind) {}

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!logic_ && !CreateObjectByIid(kHomePageLogicClsid, ISkribHomePageLogic::kIid, logic_.PutVoid())) return E_FAIL;
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    if (!base) return E_FAIL;
    base->SetStyle(kStyleKeepItemsOnDestroy | kStyleDeleteNotify, kStyleKeepItemsOnDestroy | kStyleDeleteNotify);
    if (FAILED(inner()->OnCreate(parent, init))) return E_FAIL;
    SKLOG(3, u"Skrib|FirstMsgLoad", u"home page created, time= %lu", GetTickCount());
    if (auto rows = Rows()) {
      rows->SetItemLimit(kItemLimit);
      rows->EnableUserInfoRefresh();
    }
    if (init) scene_ = init->GetObject<IMVData>(u"pDataScene");
    logic_events_ = Listen<ISkribMsgPageLogicEvt>(this);
    return S_OK;
  }

  HRESULT Destroy() override {
    logic_events_.End();
    timer_.Reset();
    HRESULT hr = inner() ? inner()->Destroy() : E_FAIL;
    logic_.Reset();
    return hr;
  }

  // ISkribMsgPageCallback
  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = ESKPAGE_HOME;
    return S_OK;
  }
  HRESULT LoadHistoryMsg() override {
    SKLOG(3, u"Skrib|FirstMsgLoad", u"home page reads its history, time= %lu", GetTickCount());
    if (!logic_) return E_FAIL;
    ComPtr<IMVArray> history;
    logic_->GetHistoryMsg(history.Put(), scene_.get());
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    base->SetStyle(kStyleDeleteNotify, 0);
    const DWORD n = history ? history->GetCount() : 0;
    SKLOG(3, u"Skrib", u"the number of history msg in home page is:%d", static_cast<int>(n));
    if (n > 0) {
      auto rows = Rows();
      if (!rows) return E_FAIL;
      base->BeginItemUpdate(0);
      int above = 0;
      rows->LoadMsgs(history.get(), &above, nullptr);
      base->EndItemUpdate();
    }
    base->SetStyle(kStyleDeleteNotify, kStyleDeleteNotify);
    timer_.SetInterval(kTimeTextMs, kTimeTextTimer);
    timer_.SetTimeout(kIdleEventMs, kIdleEventTimer);
    return S_OK;
  }
  HRESULT Refresh() override {
    if (!logic_) return E_FAIL;
    BOOL started = FALSE;
    logic_->IsGotNewMsgFirst(&started);
    if (started) return S_OK;
    init_refresh_pending_ = true;
    FireGuidEvent(kFirstUpdateEvent, 0, 1);
    SKCommon::API::SetTempBool(u"bHomePageAutoUpdate", TRUE);
    update_start_ = GetTickCount();
    if (logic_->GetNewMsgFirst(static_cast<ISkribReplyCallback*>(this), scene_.get()) == S_FALSE) {
      if (auto loading = Loading()) loading->ShowTopLoading(TRUE, FALSE);
    }
    return S_OK;
  }
  HRESULT LoadMoreMsg() override {
    if (!logic_) return E_FAIL;
    ComPtr<IMVArray> older;
    HRESULT hr = logic_->GetOldMsg(older.Put(), static_cast<ISkribReplyCallback*>(this));
    if (hr == S_OK && older) UpdatePage(kUpdatingOlder, older.get(), 0, 0);
    return hr;
  }
  HRESULT UpdateFaultMsg(UINT64 gap_id) override {
    if (!logic_) return E_FAIL;
    ComPtr<IMVArray> msgs;
    HRESULT hr = logic_->GetFaultMsg(static_cast<DWORD>(gap_id), msgs.Put(), static_cast<ISkribReplyCallback*>(this));
    if (hr == S_OK && msgs) UpdatePage(kUpdatingGap, msgs.get(), static_cast<DWORD>(gap_id), 2);
    return hr;
  }
  HRESULT OpenMoreWebPage() override {
    Skrib::URL::OpenMoreWebPage(ESKPAGE_HOME, 0);
    return S_OK;
  }
  HRESULT OnFailPromptClick(IMVData*) override { return E_NOTIMPL; }
  HRESULT CheckEmptyState(DWORD) override {
    ShowEmptyState(0);
    return S_OK;
  }
  HRESULT ManualUpdate(BOOL show_loading, BOOL start_if_idle) override {
    if (!logic_) return E_FAIL;
    BOOL started = FALSE;
    logic_->IsGotNewMsgFirst(&started);
    if (!started) return start_if_idle ? Refresh() : S_OK;
    SKCommon::API::SetTempBool(u"bHomePageNewRecvMsg", FALSE);
    DWORD reason = 0;
    if (auto info = Util::Core::GetService<ISkribManualUpdateInfo>()) info->GetTriggerUpdateReason(&reason);
    update_start_ = GetTickCount();
    HRESULT hr = logic_->RefreshMsg(static_cast<ISkribReplyCallback*>(this), static_cast<int>(reason));
    if (FAILED(hr)) return hr;
    if (show_loading) {
      if (auto loading = Loading()) loading->ShowTopLoading(TRUE, TRUE);
      timer_.SetTimeout(kLoadingEndMs, kLoadingEndTimer);
    }
    return S_OK;
  }
  HRESULT UpdatePage(DWORD type, IMVArray* msgs, DWORD block, DWORD fault_operation) override {
    const bool was_auto = SKCommon::API::GetTempBool(u"bHomePageAutoUpdate", FALSE) != 0;
    if (!msgs) return E_INVALIDARG;
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    base->BeginItemUpdate(0);
    const DWORD n = msgs->GetCount();
    SKLOG(3, u"Skrib", u"the number of new msg in home page is:%d", static_cast<int>(n));
    if (!(n == 0 && !init_refresh_pending_ && type == kUpdatingTop)) {
      if (init_refresh_pending_) {
        init_refresh_pending_ = false;
        FireGuidEvent(kFirstReplyEvent, 0, 1);
      }
      if (auto loading = Loading()) loading->RemoveAll();
      timer_.Erase(kLoadingEndTimer);
    }
    auto rows = Rows();
    if (!rows) {
      base->EndItemUpdate();
      return E_FAIL;
    }
    int above = 0;
    std::set<UINT64> newer;
    rows->UpdateItems(type, msgs, block, fault_operation, &above, &newer);
    if (fault_operation == kGapShown) FireReport(u"16FED00C-D156-443A-9234-E974A76A7FAB");
    if (was_auto) SKCommon::API::SetTempBool(u"bHomePageAutoUpdate", FALSE);
    // The rows on screen keep their place while new ones come in above them.
    if (!first_update_ && was_auto && above != 0) {
      ComPtr<ILWScrollView> view;
      if (SUCCEEDED(base->GetScrollView(view.Put())) && view) view->ScrollBy(0, -above);
    }
    base->EndItemUpdate();
    first_update_ = false;
    ShowEmptyState(n);
    if (!was_auto && update_start_ != 0) {
      SKLOG(3, u"CAL_TIME", u"home page manual load done in %lu ms", GetTickCount() - update_start_);
      update_start_ = 0;
    }
    return S_OK;
  }
  HRESULT MarkReadAndRefresh() override { return Refresh(); }
  HRESULT IsAllLoaded(BOOL* out) override {
    auto rows = Rows();
    if (!out || !rows) return S_OK;
    BOOL more = TRUE;
    rows->CanAddItems(&more);
    *out = more ? FALSE : TRUE;
    return S_OK;
  }
  HRESULT GetBusinessAreaInfo(BOOL* show, WORD* area) override {
    if (!show || !area) return E_FAIL;
    *show = TRUE;
    *area = 1;
    return S_OK;
  }

  // ISkribReplyCallback: every answer of the logic.
  HRESULT OnReply(LONG, IMVData* reply) override {
    if (!reply) return E_FAIL;
    ComPtr<IMVArray> msgs = reply->GetObject<IMVArray>(u"arrMsgList");
    return UpdatePage(reply->Value(kUpdatingType), msgs.get(), reply->Value(kBlockId), reply->Value(kFaultOperation));
  }

  // ISkribMsgPageLogicEvt: what the logic finds without being asked.
  HRESULT OnDeleteFault(ESKPAGE_TYPE page, DWORD fault_id, BOOL refresh) override {
    if (page != ESKPAGE_HOME) return S_OK;
    ComPtr<IMVArray> none = Util::Data::CreateMVArray();
    if (none) UpdatePage(kUpdatingTop, none.get(), fault_id, 2);
    if (refresh) ManualUpdate(FALSE, TRUE);
    return S_OK;
  }
  HRESULT OnNewMsgUpdae(ESKPAGE_TYPE page, IMVArray* msgs, DWORD block, DWORD fault_operation) override {
    return page == ESKPAGE_HOME ? UpdatePage(kUpdatingTop, msgs, block, fault_operation) : S_OK;
  }
  HRESULT OnScattedMsgUpdae(ESKPAGE_TYPE page, IMVArray* msgs) override {
    return page == ESKPAGE_HOME ? UpdatePage(kUpdatingTop, msgs, 0, 0) : S_OK;
  }
  HRESULT OnReserved(ESKPAGE_TYPE) override { return S_OK; }
  HRESULT OnInitCompleted(ESKPAGE_TYPE page) override { return page == ESKPAGE_HOME ? Refresh() : S_OK; }

 private:
  ~CHomePageCtrl() override { timer_.Reset(); }

  ComPtr<ISkribMsgItemCtrlMgr> Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    if (auto base = QueryAs<ISkribMsgPageCtrl>(inner())) base->GetMsgItemCtrlMgr(rows.Put());
    return rows;
  }
  ComPtr<ILoadingItemCtrlMgr> Loading() {
    ComPtr<ILoadingItemCtrlMgr> loading;
    if (auto base = QueryAs<ISkribMsgPageCtrl>(inner())) base->GetLoadingItemCtrlMgr(loading.Put());
    return loading;
  }

  // Nothing to read and nobody followed: the page says where to find people.
  void ShowEmptyState(DWORD arrived) {
    auto rows = Rows();
    DWORD count = 0;
    if (rows) rows->GetItemCount(&count);
    DWORD idols = 0;
    if (auto counts = Util::Core::GetSingleton<IIdolCountStore>())
      counts->GetCount(Util::Contact::GetSelfUin(), &idols);
    const bool empty = count == 0 && arrived == 0 && idols == 0;
    if (!empty) {
      if (no_result_) QueryAs<ILWFrame>(no_result_.get())->SetHidden(TRUE);
      return;
    }
    if (!no_result_) {
      auto site = QueryAs<ISkribItemMgrSite>(inner());
      ComPtr<ILWPanel> container;
      if (!site || FAILED(site->GetItemContainer(container.Put())) || !container) return;
      ComPtr<ISkribNoResultCtrl> made;
      if (!CreateObjectByIid(CLSID_NoResultCtrl, ISkribNoResultCtrl::kIid, made.PutVoid()) || !made) return;
      if (FAILED(made->OnCreate(QueryAs<ILWElement>(container.get()).get(), nullptr))) return;
      no_result_ = made;
    }
    no_result_->SetNoResultKind(static_cast<DWORD>(NoResultKind::kNoFriendsMsgs));
    QueryAs<ILWFrame>(no_result_.get())->SetHidden(FALSE);
  }

  void OnTimer(DWORD id) {
    if (!logic_) return;
    if (id == kTimeTextTimer) {
      CShareResourceMgr::GetInstance().RefreshNowTime();
      FireNamed(u"OnUpdateMsgItem", &ISkribMsgPageEvt::OnUpdateMsgItem);
    } else if (id == kIdleEventTimer) {
      FireGuidEvent(kIdleEvent, 0, 1);
    } else if (id == kLoadingEndTimer) {
      auto base = QueryAs<ISkribMsgPageCtrl>(inner());
      base->BeginItemUpdate(0);
      if (auto loading = Loading()) loading->RemoveAll();
      base->EndItemUpdate();
    }
  }

  ComPtr<ISkribHomePageLogic> logic_;
  ComPtr<IMVData> scene_;
  ComPtr<ISkribNoResultCtrl> no_result_;
  bool init_refresh_pending_ = false;
  bool first_update_ = true;
  DWORD update_start_ = 0;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  Subscription logic_events_;
};

SKRIB_OBJECT_ENTRY(CHomePageCtrl);

namespace {
// The page manager makes pages by their own interface's id.
struct PageIdEntry {
  PageIdEntry() {
    core::AddToObjectMap({u"CHomePageCtrl", ISkribHomePageCtrl::kIid, &core::CreateClassInstance<CHomePageCtrl>});
  }
} const kByPageId;
}  // namespace
