// A user's own page: the profile header, the search bar and the user's messages,
// loaded page by page by the page's message search. The same page serves the
// signed-in user's page (the own header and title) and any other user's.

#include <string>

#include "core/api/core.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/openers/api/web_openers.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/services/contact.h"
#include "timeline/api/page_msg_search_logic.h"
#include "ui/base/api/msg_page_on_base.h"
#include "ui/guest/api/guest_page.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/profile/api/info_items.h"
#include "ui/shell/api/page_types.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|GuestPage";
constexpr DWORD kItemLimit = 120;
// Compared with the signed-in user's own contact status; it decides which prompt a failed search
// shows and whether a click on the prompt tries again.
constexpr DWORD kOfflineStatus = 20;
// These values pick the prompt in SetFailPrompt, whose second argument is TRUE to hide it and
// FALSE to show it.
constexpr BYTE kFailOffline = 0;
constexpr BYTE kFailNoResult = 2;
constexpr GUID kFirstReplyEvent = "7BCD4020-89C2-4E5D-9B4E-9E17D4FA4AA9"_guid;
constexpr char16_t kQcClickReport[] = u"0x8002185";
constexpr WORD kBusinessArea = 18;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kPageType{u"dwPageType"};
inline constexpr Key<std::u16string> kQc{u"strQC"};
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};

}  // namespace

// Wraps the common message page and adds the header, the search bar and the correction prompt.
// Searches from Refresh, the bar and the offline prompt go through StartSearch, and their answers
// arrive in OnPageLogicCallback. Older messages come through LoadMoreMsg, which continues with the
// same logic_.
class CGuestPageCtrl final : public CMsgPageOnBase<ISkribGuestPageCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_GuestPageCtrl;

  CGuestPageCtrl() { update_sink_->SetHandler(&CGuestPageCtrl::OnPageLogicCallback); }

  // Needs a record with the uin. Failures up to the inner page's own creation just return; from
  // then on they go through Undo, so that a half-made page is not left behind.
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!init || !init->Get(kUin, &uin_)) return E_INVALIDARG;
    ComPtr<ISkribMsgItemFactory> factory;
    if (FAILED(CreateObjectByIid(CLSID_GuestMsgItemFactory, ISkribMsgItemFactory::kIid, factory.PutVoid())) || !factory)
      return E_FAIL;
    if (!logic_ && !CreateObjectByIid(kPageMsgSearchLogicClsid, ISkribPageMsgSearchLogic::kIid, logic_.PutVoid()))
      return E_FAIL;
    // The logic must know whose messages to search before the first Refresh or search reaches it.
    logic_->SetUin(uin_);
    if (FAILED(inner()->OnCreate(parent, init))) return E_FAIL;
    auto rows = Rows();
    if (!rows) return Undo();
    // The factory has to be in place before messages are loaded, since it decides how their rows
    // look.
    rows->SetItemFactory(factory.get());
    rows->SetItemLimit(kItemLimit);
    rows->EnableUserInfoRefresh();
    ComPtr<ILWElement> container = ItemContainer();
    if (!container) return Undo();
    ComPtr<IMVData> item_init = Util::Data::CreateMVData();
    item_init->Set(kUin, uin_);
    // The signed-in user gets a different header control; the rest of the page is put together the
    // same way.
    const bool own = uin_ == Util::Contact::GetSelfUin();
    ComPtr<ILWElement> header;
    if (FAILED(CreateObjectByIid(own ? CLSID_MyInfoItemCtrl : CLSID_GuestInfoItemCtrl, ILWElement::kIid,
                                 header.PutVoid())) ||
        !header || FAILED(header->OnCreate(container.get(), item_init.get())))
      return Undo();
    ComPtr<IMVData> bar_init = Util::Data::CreateMVData();
    bar_init->Set(kUin, uin_);
    bar_init->Set(kPageType, DWORD{ESKPAGE_GUEST});
    ComPtr<ISkribGuestSearchBar> bar;
    if (FAILED(CreateObjectByIid(ISkribGuestSearchBar::kIid, ISkribGuestSearchBar::kIid, bar.PutVoid())) || !bar ||
        FAILED(bar->OnCreate(container.get(), bar_init.get())))
      return Undo();
    events_.Connect(bar.get(), kGuestSearchEvent, &CGuestPageCtrl::OnSearch);
    search_bar_ = bar;
    return S_OK;
  }

  // Events are cut first, so the bar and the prompt cannot start a search while the page is taken
  // down. With logic_ gone, a late LoadMoreMsg returns E_FAIL.
  HRESULT Destroy() override {
    events_.DisconnectAll();
    logic_.Reset();
    last_search_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT GetUin(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = uin_;
    return S_OK;
  }

  HRESULT GetPageTitle(BSTR* out) override {
    // Only the signed-in user's page has its own title; Detach hands the string to the caller, who
    // must free it. Other users, and a null out, go to the base page.
    if (out && uin_ == Util::Contact::GetSelfUin()) {
      *out = CMVBSTR(LoadPluginString(u"SKBaner_AllMenuBtnTips")).Detach();
      return S_OK;
    }
    return FwdMsgPageCtrl::GetPageTitle(out);
  }

  // ISkribMsgPageCallback
  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = ESKPAGE_GUEST;
    return S_OK;
  }
  HRESULT LoadHistoryMsg() override { return E_NOTIMPL; }
  // Shows the user's messages from the start: a search with empty words and the type "AllMsg". It
  // also replaces last_search_, so a retry after a failure repeats this search and not an older
  // one.
  HRESULT Refresh() override {
    ComPtr<IMVData> search = Util::Data::CreateMVData();
    if (!search) return E_FAIL;
    search->Set(PageSearchKey::kWords, std::u16string());
    search->Set(PageSearchKey::kType, std::u16string(u"AllMsg"));
    const HRESULT hr = StartSearch(search.get());
    if (logic_) logic_->SetForceSearch(FALSE);
    SKCommon::API::SetTempDWord(u"PAGE_TYPE", ESKPAGE_GUEST);
    SKCommon::API::SetTempDWord(u"PAGE_PARAM", uin_);
    return hr;
  }
  // Asks for the next older messages. S_FALSE means the answer is still to come, so the bottom
  // loading line is shown until OnPageLogicCallback hides it.
  HRESULT LoadMoreMsg() override {
    auto loading = Loading();
    if (loading) {
      loading->ShowTopLoading(FALSE, FALSE);
      loading->ShowBottomLoading(FALSE);
    }
    HideFailPrompt();
    SKLOG(3, kTag, u"UpdateNormalMsg");
    if (!logic_) return E_FAIL;
    const HRESULT hr = logic_->GetNormalMsg(0);
    if (FAILED(hr)) {
      // The prompt appears only on an empty page; with rows on screen, a failed load leaves them
      // as they are.
      if (Empty()) PageBase()->SetFailPrompt(kFailNoResult, FALSE);
    } else if (hr == S_FALSE && loading) {
      loading->ShowBottomLoading(TRUE);
    }
    return hr;
  }
  HRESULT OpenMoreWebPage() override {
    Skrib::URL::OpenMoreWebPage(ESKPAGE_GUEST, uin_);
    return S_OK;
  }
  HRESULT CheckEmptyState(DWORD) override {
    ComPtr<ILWScrollView> view;
    ComPtr<ILWScrollBar> bar;
    // Stays FALSE when the view or its scroll bar cannot be had, which then counts as no bar.
    BOOL visible = FALSE;
    if (SUCCEEDED(PageBase()->GetScrollView(view.Put())) && view &&
        SUCCEEDED(view->GetScrollBar(kScrollVertical, bar.Put())) && bar)
      bar->IsVisible(&visible);
    // A list that became shorter than the view is filled from below.
    if (bar_visible_ && !visible) LoadMoreMsg();
    // Remembered so that only the change from visible to hidden loads more: TRUE then FALSE loads
    // once, and a following FALSE does not load again.
    bar_visible_ = visible;
    return S_OK;
  }
  HRESULT ManualUpdate(BOOL, BOOL) override { return E_NOTIMPL; }
  /// Online again, a click on the offline prompt's link runs the search that failed once more.
  HRESULT OnFailPromptClick(IMVData*) override {
    // Still offline, the click is taken as handled and the prompt stays.
    if (Offline()) return S_OK;
    if (!last_search_) return Refresh();
    HideFailPrompt();
    // Holds the record during the call, as StartSearch assigns last_search_ again from the pointer
    // it is given.
    ComPtr<IMVData> search = last_search_;
    // Forced for this one search and switched off right after, so that later searches run
    // normally.
    if (logic_) logic_->SetForceSearch(TRUE);
    const HRESULT hr = StartSearch(search.get());
    if (logic_) logic_->SetForceSearch(FALSE);
    return hr;
  }
  HRESULT GetBusinessAreaInfo(BOOL* show, WORD* area) override {
    if (!show || !area) return E_FAIL;
    *show = TRUE;
    *area = kBusinessArea;
    return S_OK;
  }

 private:
  bool Empty() { return RowCount() == 0; }
  static bool Offline() { return Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == kOfflineStatus; }
  // Destroys the inner page and gives the E_FAIL that OnCreate returns.
  HRESULT Undo() {
    inner()->Destroy();
    return E_FAIL;
  }
  // Hides both prompts, since the caller does not know which one is showing.
  void HideFailPrompt() {
    if (auto base = QueryAs<ISkribMsgPageCtrl>(inner())) {
      base->SetFailPrompt(kFailNoResult, TRUE);
      base->SetFailPrompt(kFailOffline, TRUE);
    }
  }

  // Empties the list and starts a search whose answer comes to OnPageLogicCallback. Needs the
  // page, its rows and its loading lines; if one is missing, neither the list nor last_search_
  // changes.
  HRESULT StartSearch(IMVData* search) {
    if (!search) return E_INVALIDARG;
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    auto rows = Rows();
    auto loading = Loading();
    if (!base || !rows || !loading) return E_FAIL;
    // Kept before the search runs, so that one that fails offline can be repeated from the prompt.
    last_search_ = search;
    // The rows go inside one update, so the list is refreshed once and not for each row removed.
    base->BeginItemUpdate(0);
    rows->ReleaseAllItems();
    loading->RemoveAll();
    base->EndItemUpdate();
    const HRESULT hr = logic_ ? logic_->SearchMsg(search, update_sink_.get()) : E_FAIL;
    // S_OK means an answer is awaited, and the top loading line shows until it comes. On failure
    // the list has just been emptied, so the prompt says whether being offline or no result is the
    // cause.
    if (hr == S_OK) {
      loading->ShowTopLoading(TRUE, FALSE);
    } else if (FAILED(hr) && Empty()) {
      base->SetFailPrompt(Offline() ? kFailOffline : kFailNoResult, FALSE);
    }
    return hr;
  }

  // The old correction belongs to the previous words, so it is hidden until the new answer offers
  // one.
  void OnSearch(IMVData* record) {
    HideFailPrompt();
    if (qc_) qc_->SetHidden(TRUE);
    StartSearch(record);
  }

  // Serves new searches and older messages alike. The loading lines are hidden before the result
  // is looked at, so a failed answer does not leave them on screen.
  HRESULT OnPageLogicCallback(LONG result, IMVData* reply) {
    SKLOG(3, kTag, u"OnPageLogicCallback");
    if (auto loading = Loading()) {
      loading->ShowTopLoading(FALSE, FALSE);
      loading->ShowBottomLoading(FALSE);
    }
    if (result == CALLBACK_RESULT_FAILED || !reply) return E_INVALIDARG;
    std::u16string qc;
    // A reply without the field leaves the prompt as it is, while an empty string hides it.
    if (reply->Get(kQc, &qc)) ShowCorrection(qc);
    ComPtr<IMVArray> msgs;
    if (!reply->Get(kMsgList, &msgs)) return E_FAIL;
    auto base = QueryAs<ISkribMsgPageCtrl>(inner());
    if (msgs && msgs->GetCount() > 0) {
      base->BeginItemUpdate(0);
      int above = 0;
      if (auto rows = Rows()) rows->LoadMsgs(msgs.get(), &above, nullptr);
      // An empty answer to a request for older messages leaves the rows alone; the no-result
      // prompt is for a page that has none.
      base->EndItemUpdate();
    } else if (Empty()) {
      base->SetFailPrompt(kFailNoResult, FALSE);
    }
    // Raised once per page, at the first reply that carries a message list; failed answers return
    // earlier and leave it for a later one.
    if (first_reply_) {
      first_reply_ = false;
      FireGuidEvent(kFirstReplyEvent, 0, 0);
    }
    return S_OK;
  }

  // The prompt is created when first needed and then reused, hidden or shown with new words. If it
  // cannot be made, the page goes on without it and tries again at the next correction.
  void ShowCorrection(const std::u16string& qc) {
    if (qc.empty()) {
      if (qc_) qc_->SetHidden(TRUE);
      return;
    }
    if (!qc_) {
      ComPtr<ILWElement> container = ItemContainer();
      ComPtr<ISkribQcPrompt> prompt;
      if (!container || FAILED(CreateObjectByIid(ISkribQcPrompt::kIid, ISkribQcPrompt::kIid, prompt.PutVoid())) ||
          !prompt || FAILED(prompt->OnCreate(container.get(), nullptr)))
        return;
      events_.Connect(prompt.get(), kGuestSearchEvent, &CGuestPageCtrl::OnQcPromptClick);
      qc_ = prompt;
    }
    qc_->SetCorrection(qc.c_str());
    qc_->SetHidden(FALSE);
  }

  // The search goes through the bar, which knows the kind of search shown, and not straight to
  // StartSearch. The click is reported only if the bar takes corrections and there is a record.
  void OnQcPromptClick(IMVData* record) {
    auto correction = QueryAs<ISkribSearchCorrection>(search_bar_.get());
    if (!correction || !record) return;
    correction->SearchCorrected(ESKPAGE_GUEST, record);
    FireReport(kQcClickReport);
  }

  DWORD uin_ = 0;
  // The scroll bar's state at the last CheckEmptyState.
  BOOL bar_visible_ = FALSE;
  ComPtr<ISkribGuestSearchBar> search_bar_;
  ComPtr<IMVData> last_search_;  // what the offline prompt's link asks for again
  ComPtr<ISkribPageMsgSearchLogic> logic_;
  CCallbackSinkHolder<ReplySink<CGuestPageCtrl>> update_sink_{this};
  CControlEventSink<CGuestPageCtrl> events_{this};
  ComPtr<ISkribQcPrompt> qc_;
  bool first_reply_ = true;
};
SKRIB_OBJECT_ENTRY(CGuestPageCtrl);
// Registers the page under its interface id too, so it can be made by either id.
SKRIB_OBJECT_ALIAS(CGuestPageCtrl, ISkribGuestPageCtrl::kIid);
