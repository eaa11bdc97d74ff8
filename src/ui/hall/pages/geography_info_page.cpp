// The broadcasts of one area, under the head that shows the area and lets the user
// pick another; a new area empties the list and loads it from the newest.

#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "net/api/cs_callback_sink.h"
#include "timeline/api/area_page_logic.h"
#include "ui/hall/api/geography_pages.h"
#include "ui/hall/pages/area_texts.h"
#include "ui/hall/pages/hall_msg_page.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/shell/api/page_types.h"

namespace {

constexpr DWORD kPageKind = 5;
constexpr int kRefreshId = 5;
constexpr char16_t kTag[] = u"Skrib|PageGeography";
constexpr char16_t kManualUpdateReport[] = u"C10225FE-D774-4E46-B0B8-E55C64402B9A";
// Record key under which the opener may hand over a callback to be told when messages have been
// added.
constexpr char16_t kOpenerCallback[] = u"pCallback";
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};

}  // namespace

// A new area arrives either from the head's picker, through area_changed_, or from a page event,
// through UpdateSkribPage; both end in OnAreaChanged. That empties the list, stores the new codes
// and calls Refresh, whose answer comes back through reply_ to OnMsgListCallback.
class CGeographyInfoPageCtrl final : public hall::HallMsgPage<ISkribGeographyInfoPageCtrl, ISkribPageEvt> {
 public:
  static constexpr CLSID kClsid = "307BDA64-2AE3-405F-A8BA-97F1BB4286A6"_guid;

  CGeographyInfoPageCtrl() {
    reply_->SetHandler(&CGeographyInfoPageCtrl::OnMsgListCallback);
    area_changed_->SetHandler(&CGeographyInfoPageCtrl::OnHeadAreaChanged);
  }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    SKLOG(3, hall::kPageLogTag, u"%s", u"the same-city page is made");
    logic_ = Util::Core::CreateObject<ISkribAreaPageLogic>();
    // The area comes from the record, so creation cannot go on without one.
    if (!logic_ || !init) return E_FAIL;
    area_ = hall::AreaCodes::From(init);
    // May be null; the reply handler tests it before use.
    opener_ = init->GetObject<IMVCallbackKey>(kOpenerCallback);
    if (!CreateBase(parent, init, hall::kAddIdolMode)) return E_FAIL;
    auto site = QueryAs<ISkribItemMgrSite>(inner());
    ComPtr<ILWPanel> container;
    head_ = Util::Core::CreateObject<IGeographyPageHeadCtrl>(CLSID_GeographyPageHeadCtrl);
    if (!site || FAILED(site->GetItemContainer(container.Put())) || !container || !head_ ||
        FAILED(head_->OnCreate(container.get(), init))) {
      // The base page already exists at this point, so it is destroyed here before the failure is
      // reported.
      head_.Reset();
      inner()->Destroy();
      return E_FAIL;
    }
    head_->AddAreaChangedCallback(area_changed_.get());
    // Subscribed last, so a creation that fails above leaves no subscription behind and page
    // events find the head in place.
    page_events_ = Subscription(ISkribPageEvt::kIid, static_cast<ISkribPageEvt*>(this));
    return S_OK;
  }
  HRESULT Destroy() override {
    // Assigning an empty subscription ends the page events first, before the logic and head that
    // their handler uses are taken down.
    page_events_ = Subscription();
    if (logic_) Forget();
    logic_.Reset();
    if (head_) head_->Destroy();
    head_.Reset();
    reply_.Reset();
    area_changed_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }
  // The area picker floats over the page; it goes when the page is hidden.
  HRESULT OnEvent(ILWElement* sender, LWEvent* e, BOOL* handled, LRESULT* result) override {
    // A nonzero x means the frame has just become hidden; becoming visible leaves the picker
    // alone.
    if (e && e->id == FrameEvent::kHiddenChanged && e->x != 0 && head_) head_->ClosePicker();
    return HallMsgPage::OnEvent(sender, e, handled, result);
  }

  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kPageKind;
    return S_OK;
  }
  HRESULT LoadHistoryMsg() override { return E_NOTIMPL; }
  HRESULT GetBusinessAreaInfo(BOOL* show, WORD*) override {
    if (show) *show = FALSE;
    return S_OK;
  }

  HRESULT Refresh() override {
    if (Offline()) {
      ShowOfflinePrompt(true);
      return E_FAIL;
    }
    if (!logic_) return E_FAIL;
    ComPtr<IMVArray> msgs;
    const HRESULT hr = Fetch(TRUE, msgs.Put());
    // S_FALSE means the request is under way and its answer will reach OnMsgListCallback, so the
    // loading row appears only then.
    if (hr == S_FALSE) {
      ShowTopLoading(true);
      SKLOG(3, kTag, u"%s", u"the area's newest messages asked for");
    } else {
      SKLOG(3, kTag, u"the area's newest messages not asked for: %ld", static_cast<LONG>(hr));
    }
    return hr;
  }

  HRESULT LoadMoreMsg() override {
    SKLOG(3, kTag, u"%s", u"the list reached its end");
    if (!logic_) return E_FAIL;
    // An empty first answer clears this flag, and it stays false until an answer brings messages,
    // so reaching the end of an empty list sends no request.
    if (!older_allowed_) {
      SKLOG(3, kTag, u"%s", u"older messages skipped: the area has none");
      return S_OK;
    }
    ComPtr<IMVArray> msgs;
    return ShowOlder(Fetch(FALSE, msgs.Put()), msgs.get());
  }

  HRESULT OpenMoreWebPage() override {
    hall::OpenAreaWebPage();
    return S_OK;
  }

  HRESULT ManualUpdate(BOOL do_update, BOOL) override {
    if (!do_update) return S_OK;
    FireReport(kManualUpdateReport);
    if (!ClearForReload()) return S_OK;
    // The area stays the same here. RestartAreaFetch only tests that the record is not null and
    // reads nothing from it, so an empty one will do.
    ComPtr<IMVData> same = Util::Data::CreateMVData();
    RestartAreaFetch(same.get());
    MarkRefresh(kRefreshId, true);
    return S_OK;
  }

  // ISkribPageEvt: the page opened again, perhaps for another area.
  HRESULT UpdateSkribPage(ESKPAGE_TYPE type, UINT64, BOOL, IMVData* init) override {
    if (type != ESKPAGE_MSGHALL_SAMECITY) return S_OK;
    if (!init) {
      // Opening without an area keeps the current one and only clears the mark that an update is
      // owed.
      if (auto base = PageBase()) base->SetStyle(kStyleUpdateOwed, 0);
      return S_OK;
    }
    // Opening the page again for the area it already shows keeps the list and its position. If
    // only the city text differs, that is enough to reload.
    if (area_.DiffersFrom(init)) OnAreaChanged(init);
    return S_OK;
  }

  HRESULT OnReply(LONG result, IMVData* record) override { return OnMsgListCallback(result, record); }

 private:
  static CMVBSTR Bstr(const std::u16string& s) { return CMVBSTR(s); }
  void Forget() { logic_->RemoveLogic(Bstr(area_.country), Bstr(area_.province), Bstr(area_.city)); }
  HRESULT Fetch(BOOL newest, IMVArray** msgs) {
    return logic_->UpdateMsg(Bstr(area_.country), Bstr(area_.province), Bstr(area_.city), newest, msgs,
                             static_cast<ISkribReplyCallback*>(reply_.get()));
  }

  HRESULT OnMsgListCallback(LONG result, IMVData* record) {
    // Keeps the page alive through the handler, which calls out to the head and the opener.
    ComPtr<IUnknown> hold(Identity());
    SKLOG(3, kTag, u"%s", u"the area's messages came");
    if (!record) return S_OK;
    if (!Rows()) {
      SKLOG(3, kTag, u"%s", u"the same-city page has no rows");
      return E_FAIL;
    }
    // Opens a batch of row changes; both ways out below close it with EndRows.
    PageBase()->BeginItemUpdate(1);
    ShowTopLoading(false);
    ShowBottomLoading(false);
    ComPtr<IMVArray> list = MsgList(record);
    if (list && list->GetCount() == 0 && first_load_) {
      // The argument says whether to hide, so FALSE brings the notice up.
      if (head_) head_->HideNoMessageNotice(FALSE);
      EndRows();
      first_load_ = false;
      older_allowed_ = false;
      return S_OK;
    }
    // A list with messages opens the older ones again, even after an empty area.
    if (list && list->GetCount() > 0) older_allowed_ = true;
    SKLOG(3, u"SKMsg", u"same-city messages: %u", list ? list->GetCount() : 0u);
    // Only writes the message ids to the log; the list may be null, which the loop condition
    // allows for.
    for (DWORD i = 0; list && i < list->GetCount(); ++i) {
      ComPtr<IMVData> msg;
      if (list->GetAt(i, &msg) && msg) SKLOG(3, u"SKMsg", u"same-city message %I64u", msg->Value(kTweetId));
    }
    first_load_ = false;
    AddMsgItems(list.get(), true);
    EndRows();
    PageBase()->SetStyle(kStyleUpdateOwed, 0);
    MarkRefresh(kRefreshId, false);
    // Called after EndRows, so the opener finds the new rows in place.
    if (opener_) opener_->OnCallback(result, 0, nullptr);
    return S_OK;
  }

  void ClearPageMsgs() {
    SKLOG(3, u"SKMsg", u"%s", u"the same-city list is emptied");
    // The rows and the logic's record of the area go together within one batch. Forget uses area_,
    // so callers must still have the old codes stored when they call this.
    BeginRows();
    if (auto rows = Rows()) rows->ReleaseAllItems();
    if (logic_) Forget();
    EndRows();
  }
  void HideNotice() {
    BOOL shown = FALSE;
    // The head is asked first, so a notice that is not showing is left alone.
    if (head_ && SUCCEEDED(head_->IsNoMessageNoticeShown(&shown)) && shown) head_->HideNoMessageNotice(TRUE);
  }

  void OnAreaChanged(IMVData* record) {
    // Must come before area_ is replaced: going from area A to area B, Forget has to remove A, and
    // after the assignment it would name B.
    ClearPageMsgs();
    area_ = hall::AreaCodes::From(record);
    if (head_) head_->SetArea(area_.country, area_.province, area_.city);
    HideNotice();
    // The new area has had no answer yet, so an empty one must count as a first answer again and
    // bring up the notice.
    first_load_ = true;
    Refresh();
  }
  void RestartAreaFetch(IMVData* record) {
    if (!record) return;
    ClearPageMsgs();
    HideNotice();
    // Treats the next answer as a first one, so an area that is still empty shows its notice again
    // after HideNotice took it down.
    first_load_ = true;
    Refresh();
  }
  HRESULT OnHeadAreaChanged(LONG result, UINT_PTR, IMVData* codes) {
    // Only result 0 with a record of codes counts as a pick; anything else leaves the area and
    // list unchanged.
    if (result == 0 && codes) OnAreaChanged(codes);
    return S_OK;
  }

  ComPtr<ISkribAreaPageLogic> logic_;
  ComPtr<IGeographyPageHeadCtrl> head_;
  ComPtr<IMVCallbackKey> opener_;
  hall::AreaCodes area_;
  // True until an answer for the current area has been handled; a change of area or a manual
  // reload sets it again.
  bool first_load_ = true;
  bool older_allowed_ = true;
  Subscription page_events_;
  CCallbackSinkHolder<ReplySink<CGeographyInfoPageCtrl>> reply_{this};
  CCallbackSinkHolder<CallbackKeySink<CGeographyInfoPageCtrl>> area_changed_{this};
};

SKRIB_OBJECT_ENTRY(CGeographyInfoPageCtrl);
SKRIB_OBJECT_ALIAS(CGeographyInfoPageCtrl, ISkribGeographyInfoPageCtrl::kIid);
