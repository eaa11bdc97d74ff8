// The logic of the page of messages that mention the user: ids from its own
// request, new messages announced by the host's unread counts, a gate on the
// user's refreshes, and its own history section.

#include "core/api/environment.h"
#include "core/api/guid_evt.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/openers/api/page_openers.h"
#include "core/panel/api/panel_state.h"
#include "net/api/msgids/cs_0xf106.h"
#include "platform/com/dispatch.h"
#include "platform/services/main_panel_counters.h"
#include "timeline/api/page_cache_store.h"
#include "timeline/logic/timeline_page_logic.h"

namespace {

// Value of nSkribSelectedPage at which a count notification may load new messages at once.
constexpr DWORD kAtMePage = 3;
constexpr DWORD kClearAtMe = 6;
constexpr int kReasonShown = 4;
constexpr GUID kNewAtMeMsgEvent = "2C63E942-6BBF-463F-B5B7-3DE4295DEF1D"_guid;
constexpr char16_t kRefreshReport[] = u"A686F800-EFF3-4c2b-9B58-F3698D6B5D17";
constexpr char16_t kAutoUpdateReport[] = u"771105D2-ADB4-49BB-9AAC-F16B6225B9B6";

bool NotEmptyOnly() { return SKCommon::API::GetSettingBool(u"bAtMeNotEmptyMsg", FALSE) != 0; }
// The same setting also picks the content byte in RequestMsgIds, so the counts watched and the ids
// requested follow one choice.
DWORD AtMeCountType() { return NotEmptyOnly() ? kCountAtMeNotEmpty : kCountAtMeNew; }
ComPtr<IHostMainPanelService> Counters() { return Util::Core::GetService<IHostMainPanelService>(); }

}  // namespace

// Supplies the parts of the shared timeline logic that differ for this page: which request fetches
// ids, which cache section keeps the history and which counts mean unread. The updates themselves
// run in the base, which calls back into the private overrides below.
class CMVSkribAtMePageLogicMgr final
    : public com::Containable<com::Object<ISkribAtMePageLogic, ISkribCountNotifyEvt, com::NoClassInfo>>,
      public CTimelinePageLogic {
 public:
  static constexpr CLSID kClsid = kAtMePageLogicClsid;

  CMVSkribAtMePageLogicMgr() : CTimelinePageLogic(ESKPAGE_ATME) {}
  ~CMVSkribAtMePageLogicMgr() override {
    // Ending the subscription first keeps count notifications out of the teardown. The history has
    // to be saved here and not in a base destructor, because SaveHistoryMsg calls the virtual
    // SaveHistoryToCache, and this class's override is out of reach once its own destructor has
    // finished.
    counts_.End();
    SaveHistoryMsg();
  }

  HRESULT GetHistoryMsg(IMVArray** msgs, IMVData* scene) override { return PageHistory(msgs, scene); }
  HRESULT GetNewMsgFirst(IUnknown* callback, IMVData* scene) override { return PageNewFirst(callback, scene); }
  HRESULT GetOldMsg(IMVArray** msgs, IUnknown* callback) override { return PageOld(msgs, callback); }
  HRESULT GetFaultMsg(DWORD fault_id, IMVArray** msgs, IUnknown* callback) override {
    return PageFault(fault_id, msgs, callback);
  }
  HRESULT IsGotNewMsgFirst(BOOL* got) override { return PageGotNewFirst(got); }

  // The report goes out before the gate, so a refused refresh is reported too. S_FALSE means the
  // id request was sent and the rows will follow through the callback; only then are the time
  // stored and the host's counts reset, without waiting for the reply.
  HRESULT RefreshMsg(IUnknown* callback, int reason) override {
    if (QueryFirstTabStatus()) FireReport(kRefreshReport);
    if (!SKMsg::API::IsAllowAtMePageRefresh(nullptr)) return E_FAIL;
    const HRESULT hr = RefreshMsgInternal(callback, reason);
    if (hr != S_FALSE) return hr;
    SKCommon::API::SetTempInt64(u"i64AtMePageTime", GetRegulatedTime());
    if (ComPtr<IHostMainPanelService> counters = Counters()) {
      ComPtr<IMVArray> kinds = Util::Data::CreateMVArray();
      for (DWORD kind : {DWORD{kCountAtMeNew}, DWORD{kCountAtMeNotEmpty}, DWORD{kCountAtMeExtra}}) {
        kinds->Append(static_cast<WORD>(kind));
      }
      counters->ResetCounts(kinds.get());
      counters->ClearCounts(kinds.get(), kClearAtMe);
    }
    return S_FALSE;
  }

  HRESULT ClearMsgList() override {
    ClearAll();
    return S_OK;
  }

  // The wanted type takes the value of its last record, while the extra counts add up: a wanted 2
  // with extras 1 and 1 gives 4. A total of zero announces the page as read and stops there, with
  // no event and no update.
  HRESULT OnCountNotify(IMVArray* counts, IMVData*) override {
    if (!counts) return E_INVALIDARG;
    const DWORD wanted = AtMeCountType();
    DWORD at_me = 0, extra = 0;
    for (DWORD i = 0; i < counts->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      if (!counts->GetAt(i, &rec) || !rec) continue;
      const WORD type = rec->Value(CountKey::kType);
      if (type == wanted) at_me = rec->Value(CountKey::kCount);
      if (type == kCountAtMeExtra) extra += rec->Value(CountKey::kCount);
    }
    if (at_me + extra == 0) {
      NotifyNewRecvMsg(Skrib::MsgPage::ENEWRECVMSG_READ);
      return S_OK;
    }
    NotifyNewRecvMsg(Skrib::MsgPage::ENEWRECVMSG_UNREAD);
    SKCommon::API::SetTempBool(u"bAtMePageAutoUpdate", TRUE);
    FireGuidEvent(kNewAtMeMsgEvent, 0, 1);
    // With the page in view the update starts without a callback, so its rows reach the pages
    // through OnNewMsgUpdae. It goes straight to UpdateNewMsg, past the gate in RefreshMsg. A
    // running update makes the call fail, and then no report is sent.
    if (SKCommon::API::GetTempBool(u"bSkribTabSelected", FALSE) &&
        SKCommon::API::GetSettingDWord(u"nSkribSelectedPage", 0) == kAtMePage &&
        SUCCEEDED(UpdateNewMsg(nullptr, kReasonShown, nullptr))) {
      FireReport(kAutoUpdateReport);
    }
    return S_OK;
  }

  HRESULT OnRefreshElapseNotify(IMVArray*) override { return S_OK; }

 private:
  // Success is S_FALSE, never S_OK, since the ids only arrive later at the sink. The position
  // counts only with has_pos; callers pass zeros without it. The reason is narrowed to one byte.
  HRESULT RequestMsgIds(UINT64 tweet_id, DWORD time, BOOL has_pos, WORD count, IMVCallbackKey* sink, int reason,
                        IMVData* scene) override {
    const BYTE content = NotEmptyOnly() ? Cs0xf106::kNotEmptyOnly : BYTE{0};
    const HRESULT hr = job_.SendSubCmd0xf106(tweet_id, time, has_pos ? 1 : 0, count, content, static_cast<BYTE>(reason),
                                             sink, nullptr, scene);
    return FAILED(hr) ? E_FAIL : S_FALSE;
  }

  void SaveHistoryToCache(IMVArray* entries) override {
    if (CSkribPageCacheStore* store = CSkribPageCacheStore::GetInstance(); entries && store) {
      store->SaveAboutMe(entries);
    }
  }
  // Without a store `entries` is left untouched, so the caller must start with a null pointer, as
  // GetHistoryMsg does, and reads that as no history.
  void LoadHistoryFromCache(IMVArray** entries) override {
    if (CSkribPageCacheStore* store = CSkribPageCacheStore::GetInstance()) store->LoadAboutMe(entries);
  }

  BOOL ShouldShowTabRedPoint() override {
    ComPtr<IHostMainPanelService> counters = Counters();
    if (!counters) return FALSE;
    DWORD at_me = 0, extra = 0;
    counters->GetCount(AtMeCountType(), &at_me);
    counters->GetCount(kCountAtMeExtra, &extra);
    return at_me + extra != 0 ? TRUE : FALSE;
  }

  Cs0xf106::CCsJob job_;
  // Declared last, so it starts listening after job_ is built and is destroyed before it.
  Subscription counts_ = Listen<ISkribCountNotifyEvt>(this);
};

SKRIB_OBJECT_ENTRY(CMVSkribAtMePageLogicMgr);

// The page makes a fresh logic by the interface id too.
static const bool kAtMeByInterfaceId =
    (core::AddToObjectMap({u"CMVSkribAtMePageLogicMgr", ISkribAtMePageLogic::kIid,
                           &core::CreateClassInstance<CMVSkribAtMePageLogicMgr>, true}),
     true);
