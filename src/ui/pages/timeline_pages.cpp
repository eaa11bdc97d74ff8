// The two timelines of the tab: home (the user's and the followed users'
// messages) and @me (the messages that mention the user), newest on top. Each
// page's logic fetches and keeps its list; the page base shows the rows.

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/scene_data.h"
#include "core/api/settings.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_openers.h"
#include "core/panel/api/panel_state.h"
#include "core/roaming/api/roaming_items.h"
#include "data/api/msg_keys.h"
#include "data/api/msg_query.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/flags/cs_user_flags.h"
#include "net/api/pages/cs_0x108d.h"
#include "net/api/reply_callback.h"
#include "net/api/report_events.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/os/clock.h"
#include "platform/services/adv_config.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "platform/services/idol_count_store.h"
#include "platform/services/main_panel_counters.h"
#include "platform/taskline/callback_sink.h"
#include "timeline/api/msg_page_evt.h"
#include "timeline/api/msg_page_logic.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/base/api/no_result_ctrl.h"
#include "ui/base/api/page_msg_filter_ctrl.h"
#include "ui/base/api/read_tag_ctrl.h"
#include "ui/base/api/scroll_to_top_animator.h"
#include "ui/items/api/fault_item.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_data.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/items/api/operate_area_item.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/pages/api/at_me_page_ctrl.h"
#include "ui/pages/home_embed_input.h"
#include "ui/search/api/home_search_row.h"
#include "ui/shell/api/manual_update.h"

namespace {

/// The home page's own interface: its identity for the parts it holds.
struct ISkribHomePageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "03EB4A0B-9BF6-4FD8-9789-0014FBF5D431"_guid;

 protected:
  ~ISkribHomePageCtrl() = default;
};

// The @me page's own operation, answered from the list of its page base.
struct AtMePageOps : ISkribAtMePageCtrl {
  HRESULT IsListAtTop(BOOL* out) override {
    if (!out) return E_FAIL;
    *out = TRUE;
    auto base = QueryAs<ISkribMsgPageCtrl>(this);
    ComPtr<ILWScrollView> view;
    ComPtr<ILWScrollBar> bar;
    BOOL shown = FALSE;
    if (base && SUCCEEDED(base->GetScrollView(view.Put())) && view &&
        SUCCEEDED(view->GetScrollBar(kScrollVertical, bar.Put())) && bar && SUCCEEDED(bar->IsVisible(&shown)) &&
        shown) {
      LONG pos = 0;
      bar->GetScrollPos(&pos);
      *out = pos == 0 ? TRUE : FALSE;
    }
    return S_OK;
  }

 protected:
  ~AtMePageOps() = default;
};

/// What differs between the two timelines.
struct HomePage {
  using Own = ISkribHomePageCtrl;
  using Logic = ISkribHomePageLogic;
  static constexpr CLSID kClsid = "A1707CFB-0424-4266-89D0-998798A9B565"_guid;
  // Created by its interface id, the logic is the one the tab extension holds.
  static constexpr CLSID kLogic = ISkribHomePageLogic::kIid;
  static constexpr ESKPAGE_TYPE kType = ESKPAGE_HOME;
  static constexpr WORD kArea = 1;
  static constexpr const char16_t* kAutoUpdate = u"bHomePageAutoUpdate";
  static constexpr LONG kExtraScroll = 0;
  // The first update shows the newest rows at the top.
  static constexpr bool kKeepsPlaceOnFirstUpdate = false;
  static constexpr DWORD kLoadingEndMs = 2000;
  static constexpr bool kEmptyNeedsNoIdols = true;
  static constexpr NoResultKind kEmpty = NoResultKind::kNobodyFound;  // and where to find people to follow
  static constexpr bool kHasFilter = false;
  static constexpr bool kHasEmbedBox = true;     // the publishing row heads the list
  static constexpr bool kHasOperateArea = true;  // the server's operations content, when it has some
  // The minute's refresh of every page's relative times, and the idle event, run from here.
  static constexpr bool kRunsClockTimers = true;
  static constexpr bool kOffersFollow = false;
  // The page's empty text leaves its loading rows alone.
  static constexpr bool kEmptyEndsLoading = false;
  // The read mark comes a little after the page; clicked and shown are reported.
  static constexpr DWORD kReadTagMs = 600;
  static constexpr const char16_t* kReadTagReports[2] = {u"0x80019a0", u"0x800199f"};
  // The page's own events and usage reports.
  static constexpr GUID kCreatedEvent = GUID_NULL;
  static constexpr GUID kFirstUpdateEvent = "F29FE579-2E06-4FB5-9514-418BA7C49797"_guid;
  static constexpr GUID kFirstReplyEvent = "D615A403-0EDE-428D-ACA6-BA6831A37534"_guid;
  static constexpr DWORD kEventFlag = 1;
  // The first update went out: with the microblog tab first, or not.
  static constexpr const char16_t* kFirstUpdateReports[2] = {u"D9B80DA9-C0B5-423e-B918-E8894E02BA4E",
                                                             u"AC5971F2-30DB-44ec-9861-7ADE16BB03DB"};
  static constexpr const char16_t* kGapClickReport = u"340AF447-3BA7-4E30-8159-7AE9843BD9ED";
  static constexpr const char16_t* kRefreshSentReport = u"EF993E36-9959-415D-A795-BD9208670CA2";
  static constexpr const char16_t* kUpdateLog =
      u"CHomePageCtrl::UpdatePage----dwUpdatingType = %lu ;dwFaultId = %lu; dwFaultOperteType = %lu";
  static constexpr const char16_t* kGapLog = u"CHomePageCtrl::UpdateFaultMsg----hr = %ld; dwfaultID =%I64u";
  static constexpr const char16_t* kGapShownReport = u"16FED00C-D156-443A-9234-E974A76A7FAB";
};
struct AtMePage {
  using Own = AtMePageOps;
  using Logic = ISkribAtMePageLogic;
  static constexpr CLSID kClsid = "F898F1C0-4C06-4145-8710-182D05368526"_guid;
  static constexpr CLSID kLogic = kAtMePageLogicClsid;
  static constexpr ESKPAGE_TYPE kType = ESKPAGE_ATME;
  static constexpr WORD kArea = 2;
  static constexpr const char16_t* kAutoUpdate = u"bAtMePageAutoUpdate";
  static constexpr LONG kExtraScroll = 11;  // the filter line above the list
  // The first update, the page's only automatic one, leaves the saved mentions where the user finds them.
  static constexpr bool kKeepsPlaceOnFirstUpdate = true;
  static constexpr DWORD kLoadingEndMs = 2000;
  static constexpr bool kEmptyNeedsNoIdols = false;
  static constexpr NoResultKind kEmpty = NoResultKind::kNoAtMeMsgs;
  static constexpr bool kHasFilter = true;  // the not-empty filter line and the user's flags
  static constexpr bool kHasEmbedBox = false;
  static constexpr bool kHasOperateArea = false;
  static constexpr bool kRunsClockTimers = false;
  static constexpr bool kOffersFollow = true;  // mentions come from anybody: their rows offer a follow
  // Saying there are no mentions ends the loading rows.
  static constexpr bool kEmptyEndsLoading = true;
  static constexpr DWORD kReadTagMs = 0;  // made with the page, which fails without it
  static constexpr const char16_t* kReadTagReports[2] = {u"0x80019a3", u"0x80019a2"};
  static constexpr GUID kCreatedEvent = "A0F5C6B9-1751-4F5C-8B79-7AF575B4425F"_guid;
  static constexpr GUID kFirstUpdateEvent = "90624679-DAE9-46AE-8B41-CABB2FE83C0C"_guid;
  static constexpr GUID kFirstReplyEvent = "313348B2-D901-49FB-B038-63F126D98CFA"_guid;
  static constexpr DWORD kEventFlag = 0;
  static constexpr const char16_t* kFirstUpdateReports[2] = {u"514E8540-C7D5-45d3-B4FE-F725C3155E42",
                                                             u"9C45C08F-A103-42b6-BAD6-906C3D76F51C"};
  static constexpr const char16_t* kGapClickReport = u"842B9B28-693A-41B1-BD26-13826A78AFFA";
  static constexpr const char16_t* kRefreshSentReport = u"179BE457-FD7D-4DFD-AEDC-C48BC745482B";
  static constexpr const char16_t* kUpdateLog =
      u"AtMePageCtrl::UpdatePage----dwUpdatingType = %lu ;dwFaultId = %lu; dwFaultOperteType = %lu";
  static constexpr const char16_t* kGapLog = u"CAtMePageCtrl::UpdateFaultMsg----hr = %ld, FaultID=%I64u";
  static constexpr const char16_t* kGapShownReport = u"6FB9AA32-59E6-448E-BD90-B7B3BDA03545";
};

constexpr DWORD kItemLimit = 300;
enum Timer : DWORD {
  kTimeTextTimer = 1,
  kIdleEventTimer = 2,
  kPendingTimer = 3,
  kLoadingEndTimer = 4,
  kEmbedBoxTimer = 5,
  kReadTagTimer = 6,
  kResetLoadEndTimer = 1985
};
constexpr DWORD kTimeTextMs = 60000, kIdleEventMs = 300000, kPendingMs = 200, kEmbedBoxMs = 300;
// A refused @me refresh shows its loading row for a shorter time.
constexpr DWORD kRefusedLoadingMs = 1000;
// The load-time record of a page.
constexpr BYTE kLoadTimeAttrType = 2;
constexpr DWORD kLoadTimeAttrId = 1001;
// Where the host's counts were seen, as the home timeline tells it.
constexpr DWORD kClearSeenOnHome = 5;
constexpr GUID kIdleEvent = "3086DB4E-89C2-4E5D-9B4E-9E17D4FA4AA9"_guid;
constexpr DWORD kGapShown = 1;
// The server's switch for the home timeline's operations content.
constexpr DWORD kBitOperateArea = 190;

inline constexpr Key<DWORD> kUpdatingType{u"dwEUpdatingType"};
inline constexpr Key<DWORD> kBlockId{u"dwBlockId"};
inline constexpr Key<DWORD> kFaultOperation{u"dwEFaultOperateType"};
inline constexpr Key<bool> kChecked{u"bChecked"};  // as the check box writes it

// The user's flags the @me page reads when it opens; the first means the filter is off.
constexpr DWORD kNotEmptyOffFlag = CsFlags::kAtMeFilterFlag;
struct FlagSetting {
  DWORD flag;
  const char16_t* setting;
};
constexpr FlagSetting kFlagSettings[] = {
    {3120, u"bSpecialListen"}, {3121, u"bRecommend"}, {3123, u"bAIOIcon"}, {3144, u"bSquare"}};
constexpr char16_t kNotEmptySetting[] = u"bAtMeNotEmptyMsg";

}  // namespace

template <class Page>
class CTimelinePageCtrl final
    : public CMsgPageWrapper<typename Page::Own, ISkribMsgPageCallback, ISkribReplyCallback, ISkribMsgPageLogicEvt> {
 public:
  static constexpr CLSID kClsid = Page::kClsid;
  using Base = CMsgPageWrapper<typename Page::Own, ISkribMsgPageCallback, ISkribReplyCallback, ISkribMsgPageLogicEvt>;
  using Base::inner;

  CTimelinePageCtrl() : Base(kMsgPageBaseKind) { replies_->SetHandler(&CTimelinePageCtrl::OnReply); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if constexpr (Page::kCreatedEvent != GUID_NULL) FireGuidEvent(Page::kCreatedEvent, 0, 1);
    if (!logic_ && !CreateObjectByIid(Page::kLogic, Page::Logic::kIid, logic_.PutVoid())) return E_FAIL;
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    if (!base) return E_FAIL;
    base->SetStyle(kStyleKeepItemsOnDestroy | kStyleDeleteNotify, kStyleKeepItemsOnDestroy | kStyleDeleteNotify);
    if (FAILED(inner()->OnCreate(parent, init))) return E_FAIL;
    SKLOG(3, u"Skrib|FirstMsgLoad", u"page %lu created, time= %lu", DWORD{Page::kType}, GetTickCount());
    if (auto rows = Rows()) {
      rows->SetItemLimit(kItemLimit);
      rows->EnableUserInfoRefresh();
      if constexpr (Page::kOffersFollow) rows->EnableAddIdolMode();
    }
    if (!panel_switch_) {
      panel_switch_ = AdvConfig::API::MakeValueChangeRelay(
          [this](WORD id, const void* value) { return OnAdvConfigChanged(id, value); });
      const WORD items[] = {AdvConfig::EntryId::ShowSkribPanel};
      if (panel_switch_) AdvConfig::API::RegisterExtension(GUID_NULL, items, 1, panel_switch_.get());
    }
    if (init) scene_ = init->GetObject<IMVData>(u"pDataScene");
    if constexpr (Page::kHasFilter) {
      if (FAILED(CreateFilterCtrl())) {
        inner()->Destroy();
        return E_FAIL;
      }
      flag_sink_->SetHandler(&CTimelinePageCtrl::OnFlagIdsReply);
      flag_reader_.FetchFlags(flag_sink_.get(), nullptr, scene_.get());
    }
    if constexpr (Page::kReadTagMs == 0) {
      if (!CreateReadTagCtrl()) {
        inner()->Destroy();
        return E_FAIL;
      }
    } else {
      timer_.SetTimeout(Page::kReadTagMs, kReadTagTimer);
    }
    logic_events_ = Listen<ISkribMsgPageLogicEvt>(this);
    if constexpr (Page::kHasEmbedBox) timer_.SetTimeout(kEmbedBoxMs, kEmbedBoxTimer);
    if constexpr (Page::kHasOperateArea) {
      if (Util::Misc::IsServerControlBitOn(kBitOperateArea)) {
        operate_sink_->SetHandler(&CTimelinePageCtrl::OnOperateAreaReply);
        DWORD cookie = 0;
        operate_job_.SendSubCmd0x108d(Cs0x108d::kAllPages, operate_sink_.get(), &cookie, scene_.get());
      }
    }
    return S_OK;
  }

  HRESULT Destroy() override {
    replies_.Reset();
    logic_events_.End();
    StopListeningToPanelSwitch();
    timer_.Reset();
    events_.DisconnectAll();
    filter_.Reset();
    pending_.clear();
    embed_box_.Reset();
    search_row_.Reset();
    if (read_tag_) read_tag_->Destroy();
    read_tag_.Reset();
    operate_sink_.Reset();
    operate_area_.Reset();
    HRESULT hr = inner() ? inner()->Destroy() : E_FAIL;
    logic_.Reset();
    return hr;
  }

  // ISkribMsgPageCallback; the page control's own GetPageType (by page type) stays visible beside it.
  using FwdMsgPageCtrl::GetPageType;
  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = Page::kType;
    return S_OK;
  }
  HRESULT LoadHistoryMsg() override {
    SKLOG(3, u"Skrib|FirstMsgLoad", u"page %lu reads its history, time= %lu", DWORD{Page::kType}, GetTickCount());
    if (!logic_) return E_FAIL;
    ComPtr<IMVArray> history;
    logic_->GetHistoryMsg(history.Put(), scene_.get());
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    base->SetStyle(kStyleDeleteNotify, 0);
    const DWORD n = history ? history->GetCount() : 0;
    history_count_ = n;
    if constexpr (Page::kType == ESKPAGE_HOME) {
      SKLOG(3, u"Skrib|FirstMsgLoad", u"history read, time= %lu, count= %lu", GetTickCount(), n);
      SKLOG(3, u"Skrib", u"the number of history msg in home page is:%d", static_cast<int>(n));
    }
    if (n > 0) {
      auto rows = Rows();
      if (!rows) return E_FAIL;
      base->BeginItemUpdate(0);
      int above = 0;
      if constexpr (Page::kType == ESKPAGE_HOME) SKLOG(3, u"Skrib|FirstMsgLoad", u"%s", u"history display starts");
      rows->LoadMsgs(history.get(), &above, nullptr);
      base->EndItemUpdate();
      if constexpr (Page::kType == ESKPAGE_HOME) {
        SKLOG(3, u"Skrib|FirstMsgLoad", u"history displayed, time= %lu", GetTickCount());
      }
    }
    base->SetStyle(kStyleDeleteNotify, kStyleDeleteNotify);
    if constexpr (Page::kRunsClockTimers) {
      timer_.SetInterval(kTimeTextMs, kTimeTextTimer);
      timer_.SetTimeout(kIdleEventMs, kIdleEventTimer);
    }
    return S_OK;
  }
  HRESULT Refresh() override {
    if (!logic_) return E_FAIL;
    BOOL started = FALSE;
    logic_->IsGotNewMsgFirst(&started);
    if (started) return S_OK;
    init_refresh_pending_ = true;
    FireGuidEvent(Page::kFirstUpdateEvent, 0, Page::kEventFlag);
    SKCommon::API::SetTempBool(Page::kAutoUpdate, TRUE);
    if constexpr (Page::kType == ESKPAGE_HOME) {
      update_start_ = GetTickCount();
    } else {
      // The first update may only follow the saved rows: anything newer came another way.
      DWORD count = 0;
      if (auto rows = Rows()) rows->GetItemCount(&count);
      if (count > history_count_) return E_FAIL;
    }
    if (logic_->GetNewMsgFirst(replies_.get(), scene_.get()) == S_FALSE) {
      FireReport(Page::kFirstUpdateReports[::QueryFirstTabStatus() ? 0 : 1]);
      if (auto loading = Loading()) loading->ShowTopLoading(TRUE, FALSE);
    }
    return S_OK;
  }
  HRESULT LoadMoreMsg() override {
    if (!logic_) return E_FAIL;
    // The home timeline times how long the user waits for its older rows.
    if constexpr (Page::kType == ESKPAGE_HOME) update_start_ = GetTickCount();
    ComPtr<IMVArray> older;
    HRESULT hr = logic_->GetOldMsg(older.Put(), replies_.get());
    if (hr == S_OK && older) {
      UpdatePage(kUpdatingOlder, older.get(), 0, 0);
    } else if (hr == S_FALSE) {
      // Older rows are on their way: the foot of the list says so until the reply.
      if (auto loading = Loading()) loading->ShowBottomLoading(TRUE);
    }
    return hr;
  }
  HRESULT UpdateFaultMsg(UINT64 gap_id) override {
    if (!logic_) return E_FAIL;
    FireReport(Page::kGapClickReport);
    if constexpr (Page::kType == ESKPAGE_HOME) update_start_ = GetTickCount();
    const DWORD block = static_cast<DWORD>(gap_id);
    ComPtr<IMVArray> msgs;
    const HRESULT hr = logic_->GetFaultMsg(block, msgs.Put(), replies_.get());
    SKLOG(3, u"Skrib|ManualUpdate", Page::kGapLog, static_cast<LONG>(hr), gap_id);
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    ComPtr<IFaultItemCtrlMgr> gaps;
    if (base) base->GetFaultItemCtrlMgr(gaps.Put());
    if (hr == S_OK) {
      // The logic had the gap's messages: they come in as a reply would bring them.
      ComPtr<IMVData> reply = Util::Data::CreateMVData();
      if (!reply) return S_OK;
      reply->Set(kUpdatingType, DWORD{kUpdatingGap});
      if (msgs) reply->SetObject(u"arrMsgList", msgs.get());
      reply->Set(kFaultOperation, DWORD{0});
      reply->Set(kBlockId, block);
      OnReply(CALLBACK_RESULT_SUCCEED, reply.get());
    } else if (hr == S_FALSE) {
      if (!base) return S_OK;
      base->BeginItemUpdate(0);
      if (gaps) gaps->StartLoading(gap_id);
      base->EndItemUpdate();
    } else if (gaps) {
      gaps->ShowFailed(gap_id);
    }
    return S_OK;
  }
  HRESULT OpenMoreWebPage() override {
    Skrib::URL::OpenMoreWebPage(Page::kType, 0);
    return S_OK;
  }
  HRESULT OnFailPromptClick(IMVData*) override { return E_NOTIMPL; }
  HRESULT CheckEmptyState(DWORD) override {
    // Rows went: the read mark follows its row, and an emptied list says so.
    if constexpr (Page::kType == ESKPAGE_HOME) CreateReadTagCtrl();
    if (read_tag_) read_tag_->UpdateTagPosition();
    ShowEmptyState(0);
    return S_OK;
  }
  HRESULT ManualUpdate(BOOL show_loading, BOOL start_if_idle) override {
    if (!logic_) return E_FAIL;
    update_start_ = GetTickCount();
    if constexpr (Page::kType == ESKPAGE_HOME) SKLOG(3, u"CAL_TIME", u"manual load starts, time= %lu", update_start_);
    BOOL started = FALSE;
    logic_->IsGotNewMsgFirst(&started);
    const bool tab_first = ::QueryFirstTabStatus() != 0;
    if (!started && !start_if_idle) return S_OK;
    if constexpr (Page::kType == ESKPAGE_HOME) {
      if (!started) {
        FireReport(tab_first ? u"F5070BFC-0298-43a7-BEF5-B9F7E41E0A3F" : u"C7074DC7-1EBD-44b5-B813-2D698C323A7B");
        ClearNewMsgMarks();
        return Refresh();
      }
      // Where the user was reading before the new rows push it down.
      CreateReadTagCtrl();
    }
    if (show_loading && read_tag_) read_tag_->MarkReadPosition(TRUE);
    if constexpr (Page::kType == ESKPAGE_HOME) {
      if (tab_first) FireReport(u"F5070BFC-0298-43a7-BEF5-B9F7E41E0A3F");
      SKLOG(3, u"Skrib|ManualUpdate", u"CHomePageCtrl::ManualUpdate bShowLoadingCtrl = %d", show_loading ? 1 : 0);
    }
    DWORD reason = 0;
    if (auto info = Util::Core::GetService<ISkribManualUpdateInfo>()) info->GetTriggerUpdateReason(&reason);
    if constexpr (Page::kType == ESKPAGE_HOME) {
      SKLOG(3, u"Skrib|ManualUpdate", u"Get Trigger Update Reason : %d", static_cast<int>(reason));
      FireReport(u"A45328D0-A07E-4EF7-B476-CA34D4838794");
    }
    const HRESULT hr = logic_->RefreshMsg(replies_.get(), static_cast<int>(reason));
    // A refresh that went out to the server, and one shown with its loading row.
    if (hr == S_FALSE) {
      if constexpr (Page::kType == ESKPAGE_HOME) {
        SKLOG(3, u"CAL_TIME", u"%s", u"a refresh that pulls no data is not timed");
      }
      FireReport(Page::kRefreshSentReport);
    }
    // The loading row shows also when the refresh was refused: the user sees the click was taken.
    if (show_loading) {
      DWORD shown_ms = Page::kLoadingEndMs;
      if constexpr (Page::kType == ESKPAGE_ATME) {
        FireReport(u"B82FBAEC-69A3-402B-96F2-38F75016389F");
        if (!SKMsg::API::IsAllowAtMePageRefresh(nullptr)) shown_ms = kRefusedLoadingMs;
      }
      if (auto loading = Loading()) loading->ShowTopLoading(TRUE, TRUE);
      if constexpr (Page::kType == ESKPAGE_ATME) {
        if (no_result_) QueryAs<ILWFrame>(no_result_.get())->SetHidden(TRUE);
      }
      timer_.SetTimeout(shown_ms, kLoadingEndTimer);
      MarkUpdating(TRUE);
    }
    return hr;
  }
  HRESULT UpdatePage(DWORD type, IMVArray* msgs, DWORD block, DWORD fault_operation) override {
    Trace(u" UpdatePage");
    const bool was_auto = SKCommon::API::GetTempBool(Page::kAutoUpdate, FALSE) != 0;
    if (!msgs) {
      Trace(u" parrMsg != NULL");
      return E_INVALIDARG;
    }
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    Trace(u" UpdatePage ======1===========");
    base->BeginItemUpdate(0);
    const DWORD n = msgs->GetCount();
    if constexpr (Page::kType == ESKPAGE_HOME) {
      SKLOG(3, u"Skrib", u"the number of new msg in home page is:%d", static_cast<int>(n));
    }
    SKLOG(3, u"Skrib|ManualUpdate", Page::kUpdateLog, type, block, fault_operation);
    if (!(n == 0 && !init_refresh_pending_ && type == kUpdatingTop)) {
      if (init_refresh_pending_) {
        init_refresh_pending_ = false;
        FireGuidEvent(Page::kFirstReplyEvent, 0, Page::kEventFlag);
      }
      if (auto loading = Loading()) loading->RemoveAll();
      timer_.Erase(kLoadingEndTimer);
      timer_.Erase(kResetLoadEndTimer);
      MarkUpdating(FALSE);
    }
    Trace(u" UpdatePage ======2===========");
    auto rows = Rows();
    if (!rows) {
      base->EndItemUpdate();
      return E_FAIL;
    }
    // The list holds still while the user writes at its head: the rows that came meanwhile wait,
    // and the reply is done with all the same.
    bool held = false;
    if constexpr (Page::kHasEmbedBox) held = EmbedBoxBusy();
    Trace(u" UpdatePage ======3===========");
    const bool at_head = ListAtHead();
    int above = 0;
    std::set<UINT64> newer;
    bool kept = false;
    if (held) {
      pending_.push_back({type, ComPtr<IMVArray>(msgs), block, fault_operation});
      timer_.SetInterval(kPendingMs, kPendingTimer);
    } else {
      // What waited goes in first, in the order it came; one height counts all rows put above.
      ApplyPending(rows.get(), &above, &newer);
      ApplyUpdate(rows.get(), {type, ComPtr<IMVArray>(msgs), block, fault_operation}, &above, &newer);
      if (was_auto) SKCommon::API::SetTempBool(Page::kAutoUpdate, FALSE);
      // The rows on screen keep their place while new ones come in above them; but the
      // user's own new message, just published at the head of the list, shows there.
      kept =
          (Page::kKeepsPlaceOnFirstUpdate || !first_update_) && was_auto && above != 0 && !(at_head && HasOwn(newer));
      if (kept) {
        ComPtr<ILWScrollView> view;
        if (SUCCEEDED(base->GetScrollView(view.Put())) && view) view->ScrollBy(0, -(Page::kExtraScroll + above));
      }
    }
    base->EndItemUpdate();
    if (kept) UncutNewRows(newer);
    Trace(u" UpdatePage ======4===========");
    first_update_ = false;
    CreateReadTagCtrl();
    if (read_tag_) read_tag_->UpdateTagPosition();
    // The home page counts what just came (it may wait above); the @me page only its rows.
    ShowEmptyState(Page::kEmptyNeedsNoIdols ? n : 0);
    if (!was_auto && update_start_ != 0) {
      const DWORD elapsed = GetTickCount() - update_start_;
      SKLOG(3, u"CAL_TIME", u"page %lu: manual load done in %lu ms", DWORD{Page::kType}, elapsed);
      ReportLoadTime(elapsed);
      update_start_ = 0;
    }
    return S_OK;
  }
  HRESULT MarkReadAndRefresh() override {
    if (read_tag_) read_tag_->MarkReadPosition(TRUE);
    return Refresh();
  }
  HRESULT IsAllLoaded(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    auto rows = Rows();
    if (!rows) return S_OK;
    BOOL more = TRUE;
    rows->CanAddItems(&more);
    *out = more ? FALSE : TRUE;
    return S_OK;
  }
  HRESULT GetBusinessAreaInfo(BOOL* show, WORD* area) override {
    if (!show || !area) return E_FAIL;
    *show = TRUE;
    *area = Page::kArea;
    return S_OK;
  }

  // ISkribReplyCallback: every answer of the logic.
  HRESULT OnReply(LONG, IMVData* reply) override {
    if constexpr (Page::kType == ESKPAGE_HOME) {
      SKLOG(3, u"CAL_TIME", u"%s", CMVStringW(u" CHomePageCtrl::OnCallback_UpdateMsg"));
    }
    if (!reply) return Page::kType == ESKPAGE_HOME ? E_FAIL : E_INVALIDARG;
    if constexpr (Page::kType == ESKPAGE_HOME) {
      // The first home timeline of the run: from now on the service follows the host's window.
      static bool replied = false;
      if (!replied) {
        replied = true;
        SKLOG(3, u"Skrib|ManualUpdate", u"CHomePageCtrl::OnCallback_UpdateMsg(int nResult, IMVData* pDataCallback)");
        ComPtr<ISkribManualUpdateInfo> info;
        if (GetManualUpdateInfo(info.Put()) && info) info->AttachMainFrame();
      }
    }
    ComPtr<IMVArray> msgs = reply->GetObject<IMVArray>(u"arrMsgList");
    return UpdatePage(reply->Value(kUpdatingType), msgs.get(), reply->Value(kBlockId), reply->Value(kFaultOperation));
  }

  // ISkribMsgPageLogicEvt: what the logic finds without being asked.
  HRESULT OnDeleteFault(ESKPAGE_TYPE page, DWORD fault_id, BOOL refresh) override {
    if (page != Page::kType) return S_OK;
    ComPtr<IMVArray> none = Util::Data::CreateMVArray();
    if (none) UpdatePage(kUpdatingTop, none.get(), fault_id, 2);
    if (refresh) ManualUpdate(FALSE, TRUE);
    return S_OK;
  }
  HRESULT OnNewMsgUpdae(ESKPAGE_TYPE page, IMVArray* msgs, DWORD block, DWORD fault_operation) override {
    return page == Page::kType ? UpdatePage(kUpdatingTop, msgs, block, fault_operation) : S_OK;
  }
  HRESULT OnScattedMsgUpdae(ESKPAGE_TYPE page, IMVArray* msgs) override {
    return page == Page::kType ? UpdatePage(kUpdatingTop, msgs, 0, 0) : S_OK;
  }
  HRESULT OnReserved(ESKPAGE_TYPE) override { return S_OK; }
  HRESULT OnInitCompleted(ESKPAGE_TYPE page) override { return page == Page::kType ? Refresh() : S_OK; }
  HRESULT OnMsgsDropped(ESKPAGE_TYPE page, IMVArray* ids) override {
    if (page != Page::kType || !ids) return S_OK;
    std::set<UINT64> gone;
    for (DWORD i = 0; i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      if (ids->GetAt(i, &id)) gone.insert(id);
    }
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    return gone.empty() || !base ? S_OK : base->DeleteMsgItems(gone);
  }

 private:
  // A reply that waits while the user writes at the head of the list.
  struct PendingUpdate {
    DWORD type;
    ComPtr<IMVArray> msgs;
    DWORD block;
    DWORD fault;
  };

  // The host must not call a page that is gone, even one never torn down.
  ~CTimelinePageCtrl() override {
    timer_.Reset();
    StopListeningToPanelSwitch();
  }

  ComPtr<ISkribMsgItemCtrlMgr> Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    if (auto base = QueryAs<ISkribMsgPageCtrl>(inner())) base->GetMsgItemCtrlMgr(rows.Put());
    return rows;
  }
  bool ListAtHead() {
    ComPtr<ILWScrollView> view;
    POINT at{};
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    return base && SUCCEEDED(base->GetScrollView(view.Put())) && view && SUCCEEDED(view->GetScrollPos(&at)) &&
           at.y == 0;
  }
  static bool HasOwn(const std::set<UINT64>& newer) {
    const DWORD self = Util::Contact::GetSelfUin();
    for (UINT64 id : newer) {
      ComPtr<IMVData> msg;
      if (UtilSkrib::Msg::QueryMsgUnAddRef(id, 0, msg.Put()) && msg && msg->Value(MsgKey::kSenderUin) == self)
        return true;
    }
    return false;
  }
  // Kept in place, the rows shown stay where they were; a new row that the view's top
  // would cut goes wholly above it, one wheel turn away, so that no part of a row shows there.
  void UncutNewRows(const std::set<UINT64>& newer) {
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    auto rows = Rows();
    ComPtr<ILWScrollView> view;
    if (newer.empty() || !rows || FAILED(base->GetScrollView(view.Put())) || !view) return;
    RECT shown{};
    QueryAs<ILWFrame>(view.get())->GetRect(&shown);
    std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
    rows->GetSortedItems(&sorted);
    for (const auto& row : sorted) {
      ComPtr<ISkribMsgItemData> data;
      UINT64 id = 0;
      if (FAILED(row->GetMsgItemData(data.Put())) || !data || FAILED(data->GetMsgId(&id)) || !newer.count(id)) continue;
      RECT r{};
      QueryAs<ILWFrame>(row.get())->GetRect(&r);
      if (r.top < shown.top && r.bottom > shown.top) {
        view->ScrollBy(0, -(r.bottom - shown.top));
        return;
      }
    }
  }
  ComPtr<ILoadingItemCtrlMgr> Loading() {
    ComPtr<ILoadingItemCtrlMgr> loading;
    if (auto base = QueryAs<ISkribMsgPageCtrl>(inner())) base->GetLoadingItemCtrlMgr(loading.Put());
    return loading;
  }

  // The home timeline's timing trace.
  static void Trace(const char16_t* text) {
    if constexpr (Page::kType == ESKPAGE_HOME) SKLOG(3, u"CAL_TIME", u"%s", CMVStringW(text));
  }

  // How long the user waited for rows: one record a load the user started.
  static void ReportLoadTime(DWORD elapsed) {
    const std::u16string page = DecimalText(Page::kType), value = DecimalText(elapsed);
    ComPtr<IMVData> record;
    if (!Util::Skrib::CreateReportData(record.Put(), page.c_str(), kLoadTimeAttrType, kLoadTimeAttrId, value.c_str()))
      return;
    FireNamed(u"ReportData(pReportData)", &ISkribReportDataEvt::ReportData, record.get());
  }
  static std::u16string DecimalText(DWORD value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
  }

  // While a refresh the user asked for shows its loading row, the banner's title refreshes nothing.
  static void MarkUpdating(BOOL updating) {
    ComPtr<ISkribManualUpdateInfo> info;
    if (GetManualUpdateInfo(info.Put()) && info) info->MarkPage(Page::kType, updating);
  }

  // The host's marks of new home messages (and of the user's own) go: the user asked for the timeline.
  static void ClearNewMsgMarks() {
    auto panel = Util::Core::GetService<IHostMainPanelService>();
    if (!panel) return;
    ComPtr<IMVArray> kinds = Util::Data::CreateMVArray();
    if (!kinds) return;
    kinds->Append(static_cast<WORD>(kCountHomeNew));
    kinds->Append(static_cast<WORD>(kCountMySent));
    panel->ResetCounts(kinds.get());
    panel->ClearCounts(kinds.get(), kClearSeenOnHome);
    SKCommon::API::SetTempBool(u"bHomePageNewRecvMsg", FALSE);
  }

  // Nothing to read (and on the home page nobody followed): the page says so and where to look.
  void ShowEmptyState(DWORD arrived) {
    auto rows = Rows();
    DWORD count = 0;
    if (rows) rows->GetItemCount(&count);
    DWORD idols = 0;
    if (auto counts = Util::Core::GetSingleton<IIdolCountStore>())
      counts->GetCount(Util::Contact::GetSelfUin(), &idols);
    const bool empty = count == 0 && arrived == 0 && (!Page::kEmptyNeedsNoIdols || idols == 0);
    if (!empty) {
      if (no_result_) QueryAs<ILWFrame>(no_result_.get())->SetHidden(TRUE);
      return;
    }
    if constexpr (Page::kEmptyEndsLoading) {
      // Nothing is coming any more: the text stands alone.
      if (auto loading = Loading(); loading && !loading->IsEmpty()) {
        auto base = QueryAs<ISkribMsgPageCtrl>(inner());
        base->BeginItemUpdate(0);
        loading->RemoveAll();
        base->EndItemUpdate();
      }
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
    no_result_->SetNoResultKind(static_cast<DWORD>(Page::kEmpty));
    QueryAs<ILWFrame>(no_result_.get())->SetHidden(FALSE);
  }

  void OnTimer(DWORD id) {
    if (!logic_) return;
    if (id == kTimeTextTimer) {
      CShareResourceMgr::GetInstance().RefreshNowTime();
      FireNamed(u"OnUpdateMsgItem", &ISkribMsgPageEvt::OnUpdateMsgItem);
    } else if (id == kIdleEventTimer) {
      FireGuidEvent(kIdleEvent, 0, 1);
    } else if (id == kEmbedBoxTimer) {
      CreateEmbedBroadcastCtrl();
    } else if (id == kReadTagTimer) {
      CreateReadTagCtrl();
    } else if (id == kPendingTimer) {
      if (pending_.empty()) {
        timer_.Erase(kPendingTimer);
      } else if (!EmbedBoxBusy()) {
        auto base = QueryAs<ISkribMsgPageCtrl>(inner());
        auto rows = Rows();
        if (!rows) return;
        base->BeginItemUpdate(0);
        int above = 0;
        std::set<UINT64> newer;
        ApplyPending(rows.get(), &above, &newer);
        FireNamed(u"OnQuickScrollToTop(ESKPAGE_HOME)", &ISkribMsgPageEvt::OnQuickScrollToTop, ESKPAGE_HOME);
        base->EndItemUpdate();
        timer_.Erase(kPendingTimer);
      }
    } else if (id == kLoadingEndTimer || id == kResetLoadEndTimer) {
      auto base = QueryAs<ISkribMsgPageCtrl>(inner());
      base->BeginItemUpdate(0);
      if (auto loading = Loading()) loading->RemoveAll();
      base->EndItemUpdate();
      if (id == kLoadingEndTimer) {
        if constexpr (Page::kType == ESKPAGE_HOME) {
          SKLOG(3, u"CAL_TIME", u"the loading row ended by its time, time= %lu", GetTickCount());
        }
        MarkUpdating(FALSE);
        // Nothing came in the time: the @me page says it has no mentions rather than stay blank.
        if constexpr (Page::kType == ESKPAGE_ATME) ShowEmptyState(0);
      }
    }
  }

  // The operations content: made once from the reply, hidden until it has something to show.
  HRESULT OnOperateAreaReply(LONG, UINT_PTR, IMVData* reply) {
    if (!reply) return E_INVALIDARG;
    auto site = QueryAs<ISkribItemMgrSite>(inner());
    ComPtr<ILWPanel> container;
    if (!site || FAILED(site->GetItemContainer(container.Put())) || !container) return E_FAIL;
    if (!operate_area_) {
      ComPtr<ISkribItemCtrl> area;
      if (!CreateObjectByIid(CLSID_OperateAreaItemCtrl, ISkribItemCtrl::kIid, area.PutVoid()) || !area) {
        return E_FAIL;
      }
      if (FAILED(area->OnCreate(QueryAs<ILWElement>(container.get()).get(), nullptr))) {
        area->Destroy();
        return E_FAIL;
      }
      operate_area_ = area;
    }
    operate_area_->SetHidden(TRUE);
    operate_area_->SetData(reply);
    if (auto relayout = QueryAs<ILWFrame>(container.get())) relayout->UpdateLayout();
    return S_OK;
  }

  // The mark of where the user was reading; a failed try is made again at the next need.
  bool CreateReadTagCtrl() {
    if (read_tag_) return true;
    ComPtr<ISkribReadTagCtrl> tag;
    if (!CreateObjectByIid(CLSID_SkribReadTagCtrl, ISkribReadTagCtrl::kIid, tag.PutVoid()) || !tag ||
        FAILED(tag->SetMsgPage(this->Identity())) || FAILED(tag->OnCreate(nullptr, nullptr))) {
      return false;
    }
    events_.Connect(tag.get(), kReadTagClicked, &CTimelinePageCtrl::OnReadTagEvent);
    events_.Connect(tag.get(), kReadTagShown, &CTimelinePageCtrl::OnReadTagEvent);
    read_tag_ = tag;
    return true;
  }
  void OnReadTagEvent(IMVData* record) {
    const int id = record ? record->Value(Key<int>{u"nEvtId"}, -1) : -1;
    if (id == static_cast<int>(kReadTagClicked)) FireReport(Page::kReadTagReports[0]);
    if (id == static_cast<int>(kReadTagShown)) FireReport(Page::kReadTagReports[1]);
  }

  // The publishing row, made once; a failed try is made again at the next need.
  void CreateEmbedBroadcastCtrl() {
    if (embed_box_) return;
    auto site = QueryAs<ISkribItemMgrSite>(inner());
    ComPtr<ILWPanel> container;
    if (!site || FAILED(site->GetItemContainer(container.Put())) || !container) return;
    CreateSearchRow(container.get());
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    ComPtr<ILWControl> made;
    if (!init || !CreateObjectByIid(CLSID_SkribEmbededBroadcastCtrl, ILWControl::kIid, made.PutVoid()) || !made) {
      return;
    }
    init->SetObject<ILWControl>(u"pHomePageCtrl", QueryAs<ILWControl>(this->Identity()).get());
    if (FAILED(made->OnCreate(QueryAs<ILWElement>(container.get()).get(), init.get()))) {
      made->Destroy();
      return;
    }
    embed_box_ = QueryAs<ISkribEmbededBroadcastCtrl>(made.get());
    if (auto relayout = QueryAs<ILWFrame>(container.get())) relayout->UpdateLayout();
  }

  // The search row heads the list, above the publishing row (rows of one sort value keep
  // the order they came in). Made once; without it the list simply starts with the box.
  void CreateSearchRow(ILWPanel* container) {
    if (search_row_tried_) return;
    search_row_tried_ = true;
    ComPtr<ILWControl> row;
    if (!CreateObjectByIid(CLSID_SkribHomeSearchRow, ILWControl::kIid, row.PutVoid()) || !row) return;
    if (FAILED(row->OnCreate(QueryAs<ILWElement>(container).get(), nullptr))) {
      row->Destroy();
      return;
    }
    search_row_ = row;
  }

  bool EmbedBoxBusy() {
    CreateEmbedBroadcastCtrl();
    BOOL busy = FALSE;
    return embed_box_ && SUCCEEDED(embed_box_->GetInputState(&busy)) && busy;
  }

  // The updates that waited, in the order they came.
  void ApplyPending(ISkribMsgItemCtrlMgr* rows, int* above, std::set<UINT64>* newer) {
    std::deque<PendingUpdate> waiting = std::move(pending_);
    pending_.clear();
    for (const PendingUpdate& update : waiting) ApplyUpdate(rows, update, above, newer);
  }
  void ApplyUpdate(ISkribMsgItemCtrlMgr* rows, const PendingUpdate& update, int* above, std::set<UINT64>* newer) {
    rows->UpdateItems(update.type, update.msgs.get(), update.block, update.fault, above, newer);
    if (update.fault == kGapShown) FireReport(Page::kGapShownReport);
  }

  // The filter line starts clear and the setting off until the user's flags say otherwise.
  HRESULT CreateFilterCtrl() {
    SKCommon::API::SetSettingBool(kNotEmptySetting, FALSE);
    auto site = QueryAs<ISkribItemMgrSite>(inner());
    ComPtr<ILWPanel> container;
    if (!site || FAILED(site->GetItemContainer(container.Put())) || !container) return E_FAIL;
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    if (!init) return E_FAIL;
    init->Set(kNotEmptyText, std::u16string(LoadPluginString(u"Skrib_AtMePage_UpdateNotEmpty")));
    init->Set(kNotEmptyChecked, BOOL{FALSE});
    ComPtr<ISkribPageMsgFilterCtrl> filter;
    if (!CreateObjectByIid(CLSID_PageMsgFilterCtrl, ISkribPageMsgFilterCtrl::kIid, filter.PutVoid()) || !filter ||
        FAILED(filter->OnCreate(QueryAs<ILWElement>(container.get()).get(), init.get()))) {
      return E_FAIL;
    }
    events_.Connect(filter.get(), kPageMsgFilterEvent, &CTimelinePageCtrl::OnNotEmptyChanged);
    filter_ = filter;
    return S_OK;
  }

  HRESULT OnFlagIdsReply(LONG result, UINT_PTR, IMVData* reply) {
    if (result != CALLBACK_RESULT_SUCCEED) return S_OK;
    ComPtr<IMVArray> flags = reply ? reply->GetObject<IMVArray>(u"adwFlagIds") : nullptr;
    if (!flags) return E_FAIL;
    bool not_empty = true;
    bool preferences[std::size(kFlagSettings)] = {};
    for (DWORD i = 0; i < flags->GetCount(); ++i) {
      DWORD flag = 0;
      if (!flags->GetAt(i, &flag)) continue;
      if (flag == kNotEmptyOffFlag) not_empty = false;
      for (std::size_t k = 0; k < std::size(kFlagSettings); ++k) {
        if (flag == kFlagSettings[k].flag) preferences[k] = true;
      }
    }
    if (not_empty) {
      SKCommon::API::SetSettingBool(kNotEmptySetting, TRUE);
      if (filter_) {
        // The box may tell of a change made here: that is no choice of the user's.
        setting_filter_ = true;
        filter_->SetNotEmptyChecked(TRUE);
        setting_filter_ = false;
      }
      ResetAndUpdate();
    }
    for (std::size_t k = 0; k < std::size(kFlagSettings); ++k) {
      SKCommon::API::SetSettingBool(kFlagSettings[k].setting, preferences[k] ? TRUE : FALSE);
    }
    return S_OK;
  }

  void OnNotEmptyChanged(IMVData* record) {
    if (!record || setting_filter_) return;
    // The list starts again: the place the user was reading is gone with it.
    if (read_tag_) {
      read_tag_->MarkReadPosition(FALSE);
      read_tag_->HideReadTag();
    }
    const BOOL checked = record->Value(kChecked, false) ? TRUE : FALSE;
    FireReport(checked ? u"0x800231d" : u"0x800231e");
    flag_writer_.SendSubCmd0x138(kNotEmptyOffFlag, checked ? Cs0x138::kFilterTicked : BYTE{0}, nullptr, nullptr);
    SKCommon::API::SetSettingBool(kNotEmptySetting, checked);
    ResetAndUpdate();
  }

  // The microblog panel switched on again: the list glides back to its newest row.
  HRESULT OnAdvConfigChanged(WORD id, const void* value) {
    if (id != AdvConfig::EntryId::ShowSkribPanel || !value || *static_cast<const BOOL*>(value) == FALSE) return S_OK;
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    ComPtr<ILWScrollView> view;
    if (base && SUCCEEDED(base->GetScrollView(view.Put())) && view)
      ScrollToTopAnimator::GetInstance().Start(view.get());
    return S_OK;
  }
  void StopListeningToPanelSwitch() {
    if (panel_switch_) AdvConfig::API::RemoveExtension(panel_switch_.get());
    panel_switch_.Reset();
  }

  // The list starts again from the newest messages, as the filter now says.
  void ResetAndUpdate() {
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    if (!base || !logic_) return;
    base->BeginItemUpdate(0);
    if (auto rows = Rows()) rows->RemoveAllItems();
    if (auto loading = Loading()) loading->RemoveAll();
    ComPtr<IFaultItemCtrlMgr> gaps;
    if (SUCCEEDED(base->GetFaultItemCtrlMgr(gaps.Put())) && gaps) gaps->RemoveAll();
    base->EndItemUpdate();
    if constexpr (Page::kHasFilter) logic_->ClearMsgList();
    if (logic_->GetNewMsgFirst(replies_.get(), scene_.get()) == S_FALSE) {
      if (auto loading = Loading()) loading->ShowTopLoading(TRUE, FALSE);
      timer_.SetTimeout(Page::kLoadingEndMs, kResetLoadEndTimer);
    }
  }

  ComPtr<typename Page::Logic> logic_;
  // The logic answers through this: the home logic is shared and outlives the page, and an update the page asked
  // for may come back after the page has gone.
  CCallbackSinkHolder<ReplySink<CTimelinePageCtrl>> replies_{this};
  ComPtr<IMVData> scene_;
  ComPtr<ISkribPageMsgFilterCtrl> filter_;
  bool setting_filter_ = false;
  Cs0x187::CCsJob flag_reader_;
  Cs0x138::CCsJob flag_writer_;
  CCallbackSinkHolder<CallbackKeySink<CTimelinePageCtrl>> flag_sink_{this};
  CControlEventSink<CTimelinePageCtrl> events_{this};
  ComPtr<ISkribNoResultCtrl> no_result_;
  std::deque<PendingUpdate> pending_;
  ComPtr<ISkribEmbededBroadcastCtrl> embed_box_;
  ComPtr<ILWControl> search_row_;
  bool search_row_tried_ = false;
  ComPtr<ISkribReadTagCtrl> read_tag_;
  ComPtr<ISkribItemCtrl> operate_area_;
  Cs0x108d::CCsJob operate_job_;
  CCallbackSinkHolder<CallbackKeySink<CTimelinePageCtrl>> operate_sink_{this};
  bool init_refresh_pending_ = false;
  DWORD history_count_ = 0;
  bool first_update_ = true;
  DWORD update_start_ = 0;
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  Subscription logic_events_;
  ComPtr<IMVAdvConfigExt> panel_switch_;
};

using CHomePageCtrl = CTimelinePageCtrl<HomePage>;
using CAtMePageCtrl = CTimelinePageCtrl<AtMePage>;
SKRIB_OBJECT_ENTRY(CHomePageCtrl);
SKRIB_OBJECT_ENTRY(CAtMePageCtrl);
// The page manager makes pages by their own interface's id.
SKRIB_OBJECT_ALIAS(CHomePageCtrl, ISkribHomePageCtrl::kIid);
SKRIB_OBJECT_ALIAS(CAtMePageCtrl, ISkribAtMePageCtrl::kIid);
