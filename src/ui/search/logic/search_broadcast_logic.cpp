// The broadcast search: pages of the full-text search of messages, shown as message
// rows by one row manager a panel, with the related searches and the suggested
// word of the first page. A deleted message leaves the shown panel and the cache.

#include <map>
#include <set>
#include <string>

#include "core/api/events.h"
#include "core/api/log.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/object.h"
#include "timeline/api/full_context_search_logic_mgr.h"
#include "timeline/api/msg_mgr_evt.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/item_data.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/search/api/search_logic.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/shell_evt.h"

// Search resets the state and asks the search manager for a page; the answer arrives in
// OnSearchReply, later through the sink or at once from SendSearch, is cached by page number and
// is bound into one of two panels. A page turn binds into the panel not shown and then flips
// panel_index_, so the shown rows are left alone while the new ones load. The row managers ask the
// site object for their target panel, and the site asks back through ItemContainer, which must
// name the same panel as ShowBroadcastPage chose. The site also passes deletions on and orders the
// rows.
class CSearchBroadcastLogic;

namespace {

inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
constexpr CLSID kFullTextSearchClsid = "C2CD7E4C-4C7B-4D28-A409-50F6CAC371F6"_guid;
constexpr DWORD kRowOptions = 1;

// What the row managers and the message manager call: the panel that receives
// the page being bound, the page type, the deleted messages and the rows' order.
class CBroadcastSite final : public com::Object<ISkribItemMgrSite, ISkribMsgMgrEvt, ILWCompareSink> {
 public:
  explicit CBroadcastSite(CSearchBroadcastLogic* logic) : logic_(logic) {}
  // The site is reference counted and can outlive the logic; after this GetItemContainer fails and
  // OnDeleteMsg does nothing.
  void Detach() { logic_ = nullptr; }

  HRESULT GetItemContainer(ILWPanel** out) override;
  HRESULT GetStyle(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kRowOptions;
    return S_OK;
  }
  HRESULT OnItemsLoaded(int) override { return S_OK; }
  // The search shows no gap rows.
  HRESULT AttachGapItem(IUnknown*) override { return E_NOTIMPL; }
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT GetMsgPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = static_cast<DWORD>(ESKPAGE_RESULT_SEARCH);
    return S_OK;
  }
  HRESULT GetMsgPage(ISkribMsgPageCallback**) override { return E_NOTIMPL; }
  HRESULT GetScrollView(ILWScrollView**) override { return E_NOTIMPL; }
  HRESULT GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr**) override { return E_NOTIMPL; }
  HRESULT GetFaultItemCtrlMgr(IFaultItemCtrlMgr**) override { return E_NOTIMPL; }

  // Of the message events only the deletion has an effect here; the others report success and
  // leave rows and cached pages as they are.
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  HRESULT OnDeleteMsg(int flag, IMVArray* ids) override;
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }

  // The rows stay in descending order of their sort values.
  HRESULT Compare(ILWElement* first, ILWElement* second, BOOL* first_before) override {
    // Equal sort values give FALSE in both directions, so neither row claims to come before the
    // other.
    if (!first || !second || !first_before) return E_FAIL;
    *first_before = SortValue(first) > SortValue(second) ? TRUE : FALSE;
    return S_OK;
  }

 private:
  // A row without an item or item data keeps the value 0. The value is unsigned, so such a row
  // sorts behind the others: 30, 0 and 20 end up as 30, 20, 0.
  static DWORD SortValue(ILWElement* row) {
    auto item = QueryAs<ISkribItemCtrl>(row);
    ComPtr<ISkribItemData> data;
    DWORD value = 0;
    if (item && SUCCEEDED(item->GetItemData(data.Put())) && data) data->GetSortValue(&value);
    return value;
  }

  // Not owned: the logic holds the site and clears this pointer through Detach in its destructor.
  CSearchBroadcastLogic* logic_;
};

}  // namespace

class CSearchBroadcastLogic final : public CSearchLogicBase {
 public:
  CSearchBroadcastLogic() {
    search_sink_->SetHandler(&CSearchBroadcastLogic::OnSearchReply);
    for (auto& m : managers_) {
      // A manager that could not be made stays null, which is why the later uses of managers_ test
      // it first.
      if (CreateObjectByIid(kMsgItemCtrlMgrClsid, ISkribMsgItemCtrlMgr::kIid, m.PutVoid()) && m) m->EnableAddIdolMode();
    }
    CreateObjectByIid(kFullTextSearchClsid, ISkribFullContextSearchLogicMgr::kIid, searches_.PutVoid());
  }
  // The order matters: the rows are released while the managers still have their host, then the
  // managers let go of the site, then the deletion events stop, and last the site loses its
  // pointer to this object.
  ~CSearchBroadcastLogic() override {
    for (DWORD i = 0; i < 2; ++i) ClearPanel(i);
    for (auto& m : managers_)
      if (m) m->SetItemHost(nullptr);
    deletions_.End();
    site_->Detach();
  }

  void Search(const std::u16string& text, IMVData* request) override {
    requested_page_ = 1;
    SetCurPage(1);
    page_turn_ = FALSE;
    fresh_ = TRUE;
    ResetView();
    // text_ still holds the previous words here. The first search after InitStackPanels, which
    // empties text_, therefore announces nothing, while a later one announces the new words.
    if (!text_.empty()) {
      ComPtr<IMVData> announce = Util::Data::CreateMVData();
      announce->Set(SearchRequestKey::kText, text);
      announce->Set(SearchRequestKey::kType, static_cast<INT>(ESearchType::kBroadcast));
      Fire(&ISkribPageItemEvt::UpdateCurPageData, ESKPAGE_RESULT_SEARCH, UINT64{0}, announce.get());
    }
    pages_.clear();
    // A late answer for the old words must not be taken for the new ones.
    if (searches_ && text_ != text) searches_->RemoveSearch(CMVBSTR(text_).get());
    text_ = text;
    request_ = request;
    total_ = 0;
    SetTotalCount(0);
    // Repeating the same words skips the removal above, so this call is the one that drops the
    // earlier search; with different words both calls run, one for each text.
    if (searches_) searches_->RemoveSearch(CMVBSTR(text_).get());
    SendSearch();
  }

  // Only the index is taken over. UnbindStackPanel released the rows, so there are no items to put
  // back as there are in the people search.
  void RebindStackPanels(DWORD panel_index) override {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the broadcast search takes its panels again"));
    panel_index_ = panel_index;
  }
  void SetCurPanelIndex(DWORD panel_index) override { panel_index_ = panel_index; }
  DWORD GetCurPanelIndex() override { return panel_index_; }

  void ResetView() override {
    HideErrorControl();
    // An index that is not set counts as panel 0, here and in the call that shows the panel.
    ClearPanel(panel_index_ == 1 ? 1 : 0);
    ShowStackPanel(panel_index_ == kNoPanelIndex ? 0 : panel_index_);
    HideResultControlItem();
    HideTurnPageControl();
  }

  // GoToPage has already called MarkPageTurn, so both the cached page and a fetched one go into
  // the other panel.
  void LoadPage(DWORD page) override {
    requested_page_ = page;
    auto found = pages_.find(page);
    SKLOG(3, kSearchLogTag, u"broadcast key %s, page %lu, in the local cache: %d", CMVStringW(text_).c_str(), page,
          static_cast<int>(found != pages_.end()));
    if (found != pages_.end()) {
      // An answer still coming for another page must not be shown over this one.
      if (searches_) searches_->RemoveSearch(CMVBSTR(text_).get());
      ShowBroadcastPage(found->second.get());
      return;
    }
    SendSearch();
  }

  void MarkPageTurn() override { page_turn_ = TRUE; }

  void InitStackPanels(ILWPanel* first, ILWPanel* second) override {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the broadcast search takes its panels the first time"));
    panels_[0] = first;
    panels_[1] = second;
    for (auto& panel : panels_) {
      auto sorted = QueryAs<ILWSortContainer>(panel.get());
      // The compare sink must be on both panels before rows are bound, because BindMessages and
      // RemoveDeletedFromPanel rely on SortItems to order them. A panel that cannot sort ends the
      // setup here, before the managers get their host.
      if (!sorted) return;
      sorted->SetCompareSink(site_.get());
    }
    for (auto& m : managers_)
      if (!m || FAILED(m->SetItemHost(site_.get()))) return;
    // Forgetting the words makes the next Search count as the first one for these panels.
    text_.clear();
    request_.Reset();
  }

  void CreateItemCtrl(ILWPanel*, DWORD, DWORD) override {}

  void UnbindStackPanel(ILWPanel*, DWORD panel_index) override {
    // The rows go but pages_ stays, so a cached page can be bound again without a new request.
    if (panel_index <= 1) ClearPanel(panel_index);
  }

  // The panel the rows of the page being bound go into.
  HRESULT ItemContainer(ILWPanel** out) {
    if (!out) return E_INVALIDARG;
    DWORD index = kNoPanelIndex;
    if (page_turn_) {
      // Asked while a page is being bound, so panel_index_ still names the old panel: with 0 shown
      // the rows go to 1, with 1 shown they go to 0.
      index = panel_index_ == 0 ? 1 : 0;
    } else if (panel_index_ == 0 || panel_index_ == 1) {
      index = panel_index_;
    } else if (panel_index_ == kNoPanelIndex) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the panel asked for is not set yet"));
      index = 0;
    }
    // The caller receives a reference of its own: the temporary pointer adds one and Detach hands
    // it over.
    if (index > 1 || !panels_[index]) return E_FAIL;
    *out = ComPtr<ILWPanel>(panels_[index]).Detach();
    return S_OK;
  }

  // Takes the messages out of the shown panel's rows first and then out of the cached pages. The
  // cache part runs even when the panel or its manager is missing. An empty list is answered with
  // E_FAIL.
  HRESULT RemoveDeletedFromPanel(IMVArray* ids) {
    if (!ids) return E_INVALIDARG;
    if (ids->GetCount() == 0) return E_FAIL;
    // The first panel shows while the index is 0 or not set yet; any other index shows the second.
    const DWORD index = panel_index_ == 0 || panel_index_ == kNoPanelIndex ? 0 : 1;
    ILWPanel* panel = panels_[index].get();
    ISkribMsgItemCtrlMgr* manager = managers_[index].get();
    if (panel && manager) {
      panel->BeginUpdate();
      bool removed = false;
      for (DWORD i = 0; i < ids->GetCount(); ++i) {
        UINT64 id = 0;
        // An id that cannot be read or is 0 is skipped. ReleaseItem fails for the ids it does not
        // release, and the panel is sorted again only when at least one row really went.
        if (ids->GetAt(i, &id) && id != 0 && SUCCEEDED(manager->ReleaseItem(id, nullptr))) removed = true;
      }
      if (removed)
        if (auto sorted = QueryAs<ILWSortContainer>(panel)) sorted->SortItems();
      panel->EndUpdate();
    }
    for (DWORD i = 0; i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      if (ids->GetAt(i, &id) && id != 0) RemoveFromCachedPage(id);
    }
    return S_OK;
  }

 private:
  // There are three outcomes. A failure shows the error prompt; S_OK means the messages are
  // already in `held`; any other success code means the answer will come through search_sink_.
  void SendSearch() {
    if (!searches_) return;
    ComPtr<IMVArray> held;
    const HRESULT hr =
        searches_->Search(CMVBSTR(text_).get(), requested_page_, held.Put(), search_sink_.get(), request_.get(), TRUE);
    if (FAILED(hr)) {
      ShowError(page_turn_);
    } else if (hr == S_OK) {
      // Every message was held: the page is there at once.
      ComPtr<IMVData> reply = Util::Data::CreateMVData();
      reply->Set(FullSearchKey::kMsgs, held);
      // The made-up reply takes the normal path, so the view check, the totals and the caching
      // apply to it too. It carries messages only, hence no related searches and no suggested
      // word.
      OnSearchReply(CALLBACK_RESULT_SUCCEED, 0, reply.get());
    }
  }

  // Releases the rows through their manager inside the panel's update bracket. An index above 1, a
  // missing panel or a missing manager makes it a no-op, so callers need not check.
  void ClearPanel(DWORD index) {
    if (index > 1 || !panels_[index] || !managers_[index]) return;
    panels_[index]->BeginUpdate();
    managers_[index]->ReleaseAllItems();
    panels_[index]->EndUpdate();
  }

  HRESULT OnSearchReply(LONG result, UINT_PTR, IMVData* reply) {
    // The logic lives on while another tab is shown, so an answer can arrive when the view
    // displays a different kind. It is dropped before anything is cached.
    if (GetViewSearchType() != static_cast<INT>(ESearchType::kBroadcast)) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the page shows another kind than broadcasts: the reply is dropped"));
      return S_OK;
    }
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      ShowError(page_turn_);
      return S_OK;
    }
    // The totals are read with the first page of a search only; later pages keep the values.
    if (fresh_) {
      total_ = 0;
      if (searches_) searches_->GetSearchTotalNum(CMVBSTR(text_).get(), &total_);
      SetTotalCount(total_);
      before_dup_ = 0;
      // Two counts are kept apart: total_ goes to the base for the pager, and before_dup_, the
      // number before duplicates were taken out, is the one shown to the user.
      if (searches_) searches_->GetTotalNumBeforDup(CMVBSTR(text_).get(), &before_dup_);
      if (total_ == 0) {
        SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the current search found no broadcast"));
        ShowError(page_turn_);
        return S_OK;
      }
    }
    SKLOG(3, kSearchLogTag, u"the broadcasts of page %lu go into the local cache", requested_page_);
    ComPtr<IMVArray> msgs = reply->Value(FullSearchKey::kMsgs);
    if (!msgs || msgs->GetCount() == 0) {
      ShowError(page_turn_);
      return S_OK;
    }
    // Stored under the page asked for, not under a number from the reply, so requested_page_ must
    // still belong to this answer. LoadPage and Search remove the older search for that reason.
    pages_[requested_page_] = reply;
    ShowBroadcastPage(reply);
    return S_OK;
  }

  // Without a page turn the shown panel receives the page; with one the other panel does. If the
  // index is not set during a turn, it becomes 0 first, so the rows go to 1 and ItemContainer
  // agrees.
  void ShowBroadcastPage(IMVData* reply) {
    DWORD receiving = kNoPanelIndex;
    if (!page_turn_) {
      receiving = (panel_index_ == 0 || panel_index_ == kNoPanelIndex) ? 0 : 1;
    } else if (panel_index_ == 0) {
      receiving = 1;
    } else if (panel_index_ == 1) {
      receiving = 0;
    } else if (panel_index_ == kNoPanelIndex) {
      panel_index_ = 0;
      receiving = 1;
    }
    const bool shown = receiving == kNoPanelIndex || BindPageAndFlip(reply, receiving);
    ComPtr<IMVArray> related = reply->Value(FullSearchKey::kRelated);
    // Related searches and the suggested word belong to the first page; a later page passes null
    // for both.
    if (!fresh_) {
      ShowRelatedSearch(nullptr);
      ShowQC(nullptr);
    } else {
      ShowResultControlItem64(before_dup_);
      ShowRelatedSearch(related.get());
      std::u16string qc;
      if (reply->Get(FullSearchKey::kQc, &qc)) {
        ComPtr<IMVArray> words = Util::Data::CreateMVArray();
        words->Append(qc);
        ShowQC(words.get());
      }
      // Cleared only after the binding above, because BindPageAndFlip still needs to know whether
      // this is the first page of the search.
      fresh_ = FALSE;
    }
    // The view is told whether the same panel is shown again (TRUE) or the other one takes over
    // after a page turn (FALSE). Nothing is shown when binding failed.
    if (shown) ShowFullResult(page_turn_ ? FALSE : TRUE);
  }

  bool BindPageAndFlip(IMVData* reply, DWORD receiving) {
    if (!panels_[receiving]) return false;
    // The receiving panel can still hold the rows of the page before last. Pages 1, 2 and 3 go to
    // panels 0, 1 and 0, so page 1's rows must leave before page 3 comes in. On a fresh search
    // ResetView has cleared the shown panel already.
    if (!fresh_ && panel_index_ <= 1) ClearPanel(receiving);
    if (!BindMessages(reply, receiving)) return false;
    // The flip must follow BindMessages: ItemContainer works out the target from the old index
    // while the messages load, and an earlier flip would send the rows into the shown panel.
    if (page_turn_) panel_index_ = panel_index_ == 0 ? 1 : 0;
    return true;
  }

  bool BindMessages(IMVData* reply, DWORD receiving) {
    ComPtr<IMVArray> msgs = reply->Value(FullSearchKey::kMsgs);
    if (!msgs || msgs->GetCount() == 0) return false;
    ILWPanel* panel = panels_[receiving].get();
    panel->BeginUpdate();
    auto heads = GetHeadCtrlUpdateMgr();
    // Head updates are batched for the whole load. No path leaves the function between the two
    // calls, so the mode is switched off again each time.
    if (heads) heads->SetBatchMode(TRUE);
    if (ISkribMsgItemCtrlMgr* manager = managers_[receiving].get()) {
      int height = 0;
      manager->LoadMsgs(msgs.get(), &height, nullptr);
    }
    if (heads) heads->SetBatchMode(FALSE);
    // Sorted before EndUpdate, so that loading and ordering fall into one update of the panel.
    if (auto sorted = QueryAs<ILWSortContainer>(panel)) sorted->SortItems();
    panel->EndUpdate();
    return true;
  }

  // A deleted message leaves every cached page, so that no page shows it again.
  void RemoveFromCachedPage(UINT64 id) {
    for (auto& [page, reply] : pages_) {
      ComPtr<IMVArray> msgs = reply->Value(FullSearchKey::kMsgs);
      if (!msgs) continue;
      for (DWORD i = 0; i < msgs->GetCount(); ++i) {
        ComPtr<IMVData> msg;
        if (msgs->GetAt(i, &msg) && msg && msg->Value(kTweetId) == id) {
          // The loop stops right after the removal, so the shifted positions are not walked; one
          // entry per page is removed.
          msgs->RemoveAt(i);
          break;
        }
      }
    }
  }

  BOOL fresh_ = FALSE;
  DWORD requested_page_ = 1;
  DWORD total_ = 0;
  UINT64 before_dup_ = 0;
  // The panel now shown: 0, 1 or kNoPanelIndex until one is set.
  DWORD panel_index_ = kNoPanelIndex;
  std::u16string text_;
  // Set by MarkPageTurn and reset only by Search, so it stays TRUE for each further page of the
  // same search.
  BOOL page_turn_ = FALSE;
  ComPtr<IMVData> request_;
  ComPtr<ILWPanel> panels_[2];
  ComPtr<ISkribMsgItemCtrlMgr> managers_[2];
  ComPtr<ISkribFullContextSearchLogicMgr> searches_;
  std::map<DWORD, ComPtr<IMVData>> pages_;
  ComPtr<CBroadcastSite> site_ = com::Make<CBroadcastSite>(this);
  // Declared after site_ because its initializer uses site_; members are initialized in the order
  // of declaration.
  Subscription deletions_ = Subscription(ISkribMsgMgrEvt::kIid, static_cast<ISkribMsgMgrEvt*>(site_.get()));
  CCallbackSinkHolder<CallbackKeySink<CSearchBroadcastLogic>> search_sink_{this};
};

namespace {

HRESULT CBroadcastSite::GetItemContainer(ILWPanel** out) {
  if (!out) return E_INVALIDARG;
  return logic_ ? logic_->ItemContainer(out) : E_FAIL;
}

HRESULT CBroadcastSite::OnDeleteMsg(int flag, IMVArray* ids) {
  // Messages that only left a timeline still match the search.
  return logic_ && flag != 0 ? logic_->RemoveDeletedFromPanel(ids) : S_OK;
}

// The lambda captures nothing, so it converts to the plain function pointer the registrar stores.
const SearchLogicRegistrar kBroadcast(ESearchType::kBroadcast, []() -> std::unique_ptr<CSearchLogicBase> {
  return std::make_unique<CSearchBroadcastLogic>();
});

}  // namespace
