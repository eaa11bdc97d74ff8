// The home timeline's logic: ids from the id manager, an automatic update when the
// host counts new home messages, a periodic check of those counts, a deadline for
// the first load, and a gate on the user's refreshes.

#include "core/api/environment.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/panel/api/panel_state.h"
#include "platform/com/dispatch.h"
#include "platform/services/contact.h"
#include "platform/services/main_panel_counters.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/page_cache_store.h"
#include "timeline/logic/timeline_page_logic.h"

namespace {

constexpr DWORD kTimerCheck = 1;
constexpr DWORD kTimerFirstLoad = 2;
// 7,200,000 ms is two hours, and the 1,200,000 ms below is twenty minutes. HostTiming falls back
// to them when the host gives no value or 0.
constexpr DWORD kCheckMs = 7200000;
constexpr DWORD kFirstLoadMs = 1200000;
constexpr DWORD kHomeIdType = 123;
constexpr BYTE kAllContent = 0;
constexpr int kReasonShown = 4;
constexpr int kReasonBackground = 1;
constexpr int kReasonClearAtMe = 3;
constexpr DWORD kClearHome = 5;
constexpr BYTE kInitHidden = 1, kInitOtherTab = 2, kInitShown = 3;
constexpr GUID kNewHomeMsgEvent = "E3CCD567-36B4-4551-B16F-53FE81FD97ED"_guid;
constexpr char16_t kAutoUpdateReport[] = u"E79B159B-97A0-41F6-94B7-341F63034108";

ComPtr<IHostMainPanelService> Counters() { return Util::Core::GetService<IHostMainPanelService>(); }

}  // namespace

// The timers, the host's count events and the callers' requests drive this class.
// CTimelinePageLogic does the paging and calls back through RequestMsgIds, SaveHistoryToCache and
// LoadHistoryFromCache. The temporary flag bHomePageNewRecvMsg ties the paths together: AutoUpdate
// raises it, and ClearHomeCounts lowers it after a refresh has started.
class CMVSkribHomePageLogicMgr final : public com::Object<ISkribHomePageLogic, ISkribCountNotifyEvt, com::NoClassInfo>,
                                       public CTimelinePageLogic {
 public:
  static constexpr CLSID kClsid = kHomePageLogicClsid;

  CMVSkribHomePageLogicMgr() : CTimelinePageLogic(ESKPAGE_HOME) {
    ArmTimer(kTimerCheck, 0);
    ArmTimer(kTimerFirstLoad, 0);
  }

  // shared_ goes first so that CreateShared can't hand out an object being destroyed; timers and
  // count events are taken down before the history is saved. SaveHistoryMsg belongs in this body:
  // virtual calls made from here still reach this class's cache overrides, while from the base
  // destructor they would not.
  ~CMVSkribHomePageLogicMgr() override {
    if (shared_ == this) shared_ = nullptr;
    MVTimer::EraseTimerCallback(timers_.get(), 0);
    counts_.End();
    SaveHistoryMsg();
  }

  /// Created by the interface id, the home timeline has one logic while anybody holds it: the tab extension holds
  /// it from start-up and the home page takes the same. Two would each follow the counts with blocks of their own,
  /// and each save its own history over the other's.
  static HRESULT CreateShared(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    // shared_ holds no reference of its own, so QueryInterface gives each caller one and the
    // object dies with the last.
    if (shared_) return shared_->QueryInterface(iid, out);
    ComPtr<CMVSkribHomePageLogicMgr> made = com::Make<CMVSkribHomePageLogicMgr>();
    const HRESULT hr = made->QueryInterface(iid, out);
    // Recorded only on success. When the interface is refused, made drops the new object on return
    // and shared_ stays null, so the next call builds afresh.
    if (SUCCEEDED(hr)) shared_ = made.get();
    return hr;
  }

  HRESULT GetHistoryMsg(IMVArray** msgs, IMVData* scene) override { return PageHistory(msgs, scene); }
  HRESULT GetNewMsgFirst(IUnknown* callback, IMVData*) override {
    MVTimer::EraseTimerCallback(timers_.get(), kTimerFirstLoad);
    return PageNewFirst(callback, nullptr);
  }
  HRESULT GetOldMsg(IMVArray** msgs, IUnknown* callback) override { return PageOld(msgs, callback); }
  HRESULT GetFaultMsg(DWORD fault_id, IMVArray** msgs, IUnknown* callback) override {
    return PageFault(fault_id, msgs, callback);
  }
  HRESULT IsGotNewMsgFirst(BOOL* got) override { return PageGotNewFirst(got); }

  // S_FALSE is the answer for a request that has started, as in RequestMsgIds. Only then are the
  // deadline dropped, the refresh time stored and the counts cleared; any other result, S_OK
  // included, goes back to the caller without these steps.
  HRESULT RefreshMsg(IUnknown* callback, int reason) override {
    if (!SKMsg::API::IsAllowHomePageRefresh(nullptr)) return E_FAIL;
    const HRESULT hr = RefreshMsgInternal(callback, reason);
    if (hr != S_FALSE) return hr;
    MVTimer::EraseTimerCallback(timers_.get(), kTimerFirstLoad);
    SKCommon::API::SetTempInt64(u"i64HomePageTime", GetRegulatedTime());
    ClearHomeCounts(reason);
    return S_FALSE;
  }

  // Other count types are skipped, an absent type counts as 0, and a type that appears twice keeps
  // its last value. With fresh = 0 and sent = 2 the update is forced; with fresh = 3 and sent = 0
  // it has to pass the flag in AutoUpdate.
  HRESULT OnCountNotify(IMVArray* counts, IMVData* scene) override {
    if (!counts) return E_INVALIDARG;
    DWORD fresh = 0, sent = 0;
    for (DWORD i = 0; i < counts->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      if (!counts->GetAt(i, &rec) || !rec) continue;
      const WORD type = rec->Value(CountKey::kType);
      if (type == kCountHomeNew) fresh = rec->Value(CountKey::kCount);
      if (type == kCountMySent) sent = rec->Value(CountKey::kCount);
    }
    if (fresh == 0 && sent == 0) {
      NotifyNewRecvMsg(Skrib::MsgPage::ENEWRECVMSG_READ);
      return S_OK;
    }
    AutoUpdate(sent != 0, scene);
    NotifyNewRecvMsg(Skrib::MsgPage::ENEWRECVMSG_UNREAD);
    return S_OK;
  }

  HRESULT OnRefreshElapseNotify(IMVArray* elapses) override {
    if (!elapses) return E_INVALIDARG;
    for (DWORD i = 0; i < elapses->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      if (!elapses->GetAt(i, &rec) || !rec) continue;
      const WORD type = rec->Value(CountKey::kElapseType);
      const DWORD elapse = rec->Value(CountKey::kElapse);
      // A new elapse restarts the timer from now: 60000 for kValueCheckInterval gives a check each
      // minute. An elapse of 0 sends ArmTimer back to the host's value or the preset.
      if (type == kValueFirstLoadDeadline) ArmTimer(kTimerFirstLoad, elapse);
      if (type == kValueCheckInterval) ArmTimer(kTimerCheck, elapse);
    }
    return S_OK;
  }

  HRESULT OnTimer(DWORD id) {
    if (id == kTimerCheck) CheckNewMsg();
    if (id == kTimerFirstLoad) {
      if (!got_new_msg_first_) FireNamed(u"OnInitCompleted", &ISkribMsgPageLogicEvt::OnInitCompleted, ESKPAGE_HOME);
      // A hidden frame outranks the tab: frame hidden gives 1 even if the tab is selected, frame
      // visible gives 3 with the tab selected and 2 without.
      BYTE status = kInitOtherTab;
      if (!SKCommon::API::GetTempBool(u"bZimoMainFrameVisible", FALSE)) {
        status = kInitHidden;
      } else if (SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE)) {
        status = kInitShown;
      }
      SKCommon::API::SetTempByte(u"cInitMsgStatus", status);
    }
    return S_OK;
  }

 private:
  // S_FALSE means that the request was accepted and the answer is left to sink. A missing id
  // manager and any failure code both end as E_FAIL.
  HRESULT RequestMsgIds(UINT64 tweet_id, DWORD time, BOOL has_pos, WORD count, IMVCallbackKey* sink, int reason,
                        IMVData* scene) override {
    ComPtr<ISkribIdMgr> ids = GetIdMgr();
    const HRESULT hr =
        ids ? ids->UpdateTweetIdForHomePage(tweet_id, time, has_pos ? kPageOlder : kPageNewest, count, sink,
                                            static_cast<BYTE>(reason), kHomeIdType, kAllContent, scene)
            : E_FAIL;
    if (FAILED(hr)) {
      SKLOG(3, u"SKMsg", u"发起UpdateTweetIdForHomePage失败");
      return E_FAIL;
    }
    SKLOG(3, u"SKMsg", u"发起UpdateTweetIdForHomePage成功");
    return S_FALSE;
  }

  void SaveHistoryToCache(IMVArray* entries) override {
    if (CSkribPageCacheStore* store = CSkribPageCacheStore::GetInstance(); entries && store) store->SaveHome(entries);
  }
  void LoadHistoryFromCache(IMVArray** entries) override {
    if (CSkribPageCacheStore* store = CSkribPageCacheStore::GetInstance()) store->LoadHome(entries);
  }

  void ArmTimer(DWORD id, DWORD elapse) {
    // Erasing first leaves one timer per id however often it is armed. The check repeats through
    // SetInterval; the first-load deadline fires once through SetTimeout.
    MVTimer::EraseTimerCallback(timers_.get(), id);
    if (id == kTimerCheck) {
      MVTimer::SetInterval(elapse ? elapse : HostTiming(kValueCheckInterval, kCheckMs), timers_.get(), id);
    } else if (id == kTimerFirstLoad) {
      MVTimer::SetTimeout(elapse ? elapse : HostTiming(kValueFirstLoadDeadline, kFirstLoadMs), timers_.get(), id);
    }
  }

  // A host without a value, or with 0, leaves the default: a zero period would check without pause.
  static DWORD HostTiming(DWORD value_id, DWORD preset) {
    DWORD configured = 0;
    if (ComPtr<IHostMainPanelService> counters = Counters()) counters->GetValue(value_id, &configured);
    return configured ? configured : preset;
  }

  // Asks the host for the count that OnCountNotify is told of, and ends in the same two notices.
  // Nothing happens before the first load or while the user is offline. The count of sent messages
  // isn't looked at here, so the update is not forced.
  void CheckNewMsg() {
    if (!got_new_msg_first_ || !Util::Contact::IsOnline(Util::Contact::GetSelfUin())) return;
    DWORD fresh = 0;
    if (ComPtr<IHostMainPanelService> counters = Counters()) counters->GetCount(kCountHomeNew, &fresh);
    if (fresh == 0) {
      NotifyNewRecvMsg(Skrib::MsgPage::ENEWRECVMSG_READ);
      return;
    }
    AutoUpdate(FALSE, nullptr);
    NotifyNewRecvMsg(Skrib::MsgPage::ENEWRECVMSG_UNREAD);
  }

  // The event is fired before any check. Unless forced, a raised bHomePageNewRecvMsg stops the
  // rest: counts of 3 and then 5 start one update, and the next waits for ClearHomeCounts. force
  // passes that flag but not the home page check.
  void AutoUpdate(BOOL force, IMVData* scene) {
    FireGuidEvent(kNewHomeMsgEvent, 0, 1);
    if (!force && SKCommon::API::GetTempBool(u"bHomePageNewRecvMsg", FALSE)) return;
    // Leaving before the flags are set lets a later count try again once the home page is current.
    if (!SKCommon::API::IsInHomePage()) return;
    SKCommon::API::SetTempBool(u"bHomePageNewRecvMsg", TRUE);
    SKCommon::API::SetTempBool(u"bHomePageAutoUpdate", TRUE);
    const int reason = SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE) ? kReasonShown : kReasonBackground;
    if (FAILED(UpdateNewMsg(nullptr, reason, scene))) return;
    SKLOG(3, u"SKMsg", u"HomePage_auto updates new msg!");
    FireReport(kAutoUpdateReport);
  }

  // Only reason 3 reaches ClearCounts as it is; any other becomes 5, so reason 4 also clears with
  // 5. The flag is lowered even without a counters service, which lets AutoUpdate run again.
  void ClearHomeCounts(int reason) {
    if (ComPtr<IHostMainPanelService> counters = Counters()) {
      ComPtr<IMVArray> kinds = Util::Data::CreateMVArray();
      kinds->Append(static_cast<WORD>(kCountHomeNew));
      kinds->Append(static_cast<WORD>(kCountMySent));
      counters->ResetCounts(kinds.get());
      counters->ClearCounts(kinds.get(), reason == kReasonClearAtMe ? kReasonClearAtMe : kClearHome);
    }
    SKCommon::API::SetTempBool(u"bHomePageNewRecvMsg", FALSE);
  }

  CCallbackSinkHolder<TimerSink<CMVSkribHomePageLogicMgr>> timers_{this};
  Subscription counts_ = Listen<ISkribCountNotifyEvt>(this);
  static inline CMVSkribHomePageLogicMgr* shared_ = nullptr;
};

SKRIB_OBJECT_ENTRY(CMVSkribHomePageLogicMgr);
// The tab extension and the home page make it by the interface id, and so share it.
static const bool kSharedHomeLogic = (core::AddToObjectMap({u"CMVSkribHomePageLogicMgr", ISkribHomePageLogic::kIid,
                                                            &CMVSkribHomePageLogicMgr::CreateShared, true}),
                                      true);
