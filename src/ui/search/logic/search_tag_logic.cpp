// The tag search: pages of the users who carry a tag, shown as user cards by one
// card manager a panel, which fetches what the cards need and tells when a page
// is ready. Pages of uins stay cached for the rest of the search.

#include <map>
#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/object.h"
#include "ui/base/api/user_item_mgr_logic.h"
#include "ui/search/api/search_logic.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/shell_evt.h"

// Sends a tag and a page number to the search service and gets back a page of uins, which one of
// two card managers turns into cards. Manager 0 serves panel 0 and manager 1 serves panel 1; on a
// page turn the panel not in view is filled, and it becomes the current one once its cards are
// ready. The managers report back through a small owner object, which is cut off from the logic
// before the logic goes. A reply has to match the page and words now awaited before it changes the
// cache or the panels. Cached pages skip the service and go straight to a manager.
class CSearchTagLogic;

namespace {

constexpr WORD kTagSearchType = 1;
constexpr BYTE kTagSortType = 1;
constexpr char16_t kTagLogTag[] = u"Skrib|Tag";
// Accounts, tags, the latest broadcast with its source, and places.
constexpr DWORD kCardOptions =
    kUserItemShowAccount | kUserItemShowTag | kUserItemShowRecentMsg | kUserItemShowMsgSource | kUserItemShowLocation;

// The site that both managers call back on. It is an object apart from the logic, so a manager
// that still holds it after the logic has gone reaches a detached owner and not a dead pointer.
class CTagCardsOwner final : public com::Object<CUserItemMgrSiteBase> {
 public:
  explicit CTagCardsOwner(CSearchTagLogic* logic) : logic_(logic) {}
  void Detach() { logic_ = nullptr; }
  HRESULT GetItemContainer(ILWPanel** out) override;
  HRESULT GetStyle(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kCardOptions;
    return S_OK;
  }
  HRESULT OnItemsLoaded(int state) override;

 private:
  // Not owned. It is null after Detach, so test it before each use.
  CSearchTagLogic* logic_;
};

}  // namespace

class CSearchTagLogic final : public CSearchLogicBase {
 public:
  CSearchTagLogic() {
    search_sink_->SetHandler(&CSearchTagLogic::OnSearchReply);
    // Creation may leave a slot null, which is why later uses test the manager first.
    for (auto& m : managers_) CreateObjectByIid(CLSID_UserItemMgrLogic, ISkribUserItemMgrLogic::kIid, m.PutVoid());
    if (managers_[0]) managers_[0]->SetNeedListData(TRUE);
  }
  // The body runs before the members are destroyed, so a callback made while the managers are
  // released no longer reaches this object.
  ~CSearchTagLogic() override { owner_->Detach(); }

  void Search(const std::u16string& text, IMVData* request) override {
    // Must come first: it clears the panel of the previous search and still needs the old text_ to
    // know whether there was one.
    ResetView();
    requested_page_ = 1;
    SetCurPage(1);
    page_turn_ = FALSE;
    fresh_ = TRUE;
    ComPtr<IMVData> announce = Util::Data::CreateMVData();
    announce->Set(SearchRequestKey::kText, text);
    announce->Set(SearchRequestKey::kType, static_cast<INT>(ESearchType::kTag));
    Fire(&ISkribPageItemEvt::UpdateCurPageData, ESKPAGE_RESULT_SEARCH, UINT64{0}, announce.get());
    // Reads the old text_, so it has to stay above the assignment of the new one.
    first_search_ = text_.empty() ? TRUE : FALSE;
    // The keys are page numbers alone, so page 1 of the old tag would otherwise be served as page
    // 1 of the new one.
    pages_.clear();
    text_ = text;
    total_ = 0;
    SetTotalCount(0);
    for (auto& m : managers_)
      if (m) m->SetTagKeyword(text_.c_str());
    SendSearch(request);
  }

  void RebindStackPanels(DWORD panel_index) override {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the tag search takes its panels again"));
    panel_index_ = panel_index;
  }
  void SetCurPanelIndex(DWORD panel_index) override { panel_index_ = panel_index; }
  DWORD GetCurPanelIndex() override { return panel_index_; }

  void ResetView() override {
    HideErrorControl();
    if (text_.empty()) return;
    // An index other than 1 clears panel 0, in step with the next line, which turns "no panel"
    // into panel 0.
    ClearPanelUsers(panel_index_ == 1 ? 1 : 0);
    if (panel_index_ == kNoPanelIndex) panel_index_ = 0;
    ShowStackPanel(panel_index_);
    HideResultControlItem();
    HideTurnPageControl();
  }

  void LoadPage(DWORD page) override {
    // Set before the cache is tried, because IsAwaited compares with it. If page 2 is still under
    // way when cached page 1 is opened, the late reply naming page 2 no longer matches and is
    // dropped.
    requested_page_ = page;
    auto found = pages_.find(page);
    SKLOG(3, kSearchLogTag, u"tag key %s, page %lu, in the local cache: %d", CMVStringW(text_).c_str(), page,
          static_cast<int>(found != pages_.end()));
    if (found != pages_.end()) {
      ShowTagPage(found->second.get(), true);
      return;
    }
    // SendSearch has already shown the error; this adds the log line.
    if (!SendSearch(nullptr)) SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"sending the tag search failed"));
  }

  // The flag stays set until the next Search, so page after page changes panels.
  void MarkPageTurn() override { page_turn_ = TRUE; }

  void InitStackPanels(ILWPanel* first, ILWPanel* second) override {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the tag search takes its panels the first time"));
    // The panels are stored before Init gets the owner, so a manager that asks for its container
    // during Init can find one.
    panels_[0] = first;
    panels_[1] = second;
    for (auto& m : managers_)
      if (m) m->SetShowLoading(FALSE);
    for (auto& m : managers_)
      if (!m || FAILED(m->Init(owner_.get()))) return;
    // With no text the next Search counts as a first search, and ResetView leaves the panels
    // alone.
    text_.clear();
  }

  // Nothing to create: the card managers make the cards.
  void CreateItemCtrl(ILWPanel*, DWORD, DWORD) override {}

  // Goes by the panel pointer and not by the index. The pointer stays in panels_, so a later
  // rebind needs just the index.
  void UnbindStackPanel(ILWPanel* panel, DWORD) override {
    for (DWORD i = 0; i < 2; ++i)
      if (panel && panels_[i].get() == panel) ClearPanelUsers(i);
  }

  // Names the panel that the cards go into: the current one, or the other one on a page turn. With
  // panel_index_ 0 and page_turn_ set it gives panels_[1]. The answer turns round once
  // ShowTagResult has moved panel_index_.
  HRESULT ItemParent(ILWPanel** out) {
    if (!out) return E_INVALIDARG;
    DWORD index = kNoPanelIndex;
    if (!page_turn_) {
      if (panel_index_ == 0 || panel_index_ == 1) index = panel_index_;
      if (panel_index_ == kNoPanelIndex) {
        SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the panel asked for is not set yet"));
        index = 0;
      }
    } else if (panel_index_ == 0) {
      index = 1;
    } else if (panel_index_ == 1 || panel_index_ == kNoPanelIndex) {
      index = 0;
    } else {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the panel asked for is not right"));
    }
    if (index > 1 || !panels_[index]) return E_FAIL;
    return panels_[index].CopyTo(out);
  }

  // Ends the wait begun by SetUsers, or by ShowUsers when it gave S_FALSE. Whatever the result,
  // the first search is over, and from here page_turn_ alone decides which panel receives.
  void OnItemsLoaded(int result) {
    first_search_ = FALSE;
    if (result == kUserItemsBuilt) {
      HideErrorControl();
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the tag page's cards are ready"));
      ShowTagResult();
    } else if (result == kUserItemsFailed) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the tag page's cards could not be fetched"));
      ShowError(page_turn_);
    } else if (result == 0) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the card manager gave a result it should not"));
    }
  }

 private:
  bool SendSearch(IMVData* request) {
    auto searches = Util::Core::GetService<ISkribSearchMgr>();
    if (!searches) return true;
    if (FAILED(searches->TagAggregateSearch(CMVBSTR(text_).get(), requested_page_, kTagSearchType, kTagSortType,
                                            search_sink_.get(), request))) {
      ShowError(page_turn_);
      return false;
    }
    return true;
  }

  // Does nothing for an index above 1 or for a missing manager or panel, so callers need not check
  // first.
  void ClearPanelUsers(DWORD index) {
    if (index <= 1 && managers_[index] && panels_[index])
      managers_[index]->ClearItems(QueryAs<ILWElement>(panels_[index].get()).get());
  }

  // A reply that names another page or other words than those now awaited is an earlier request's.
  bool IsAwaited(IMVData* reply) const {
    ComPtr<IMVData> sent = reply ? reply->Value(SearchResultKey::kSendData) : nullptr;
    // Without the sent data the reply cannot be told apart and passes. A null reply passes too, so
    // that OnSearchReply can show the error.
    if (!sent) return true;
    // Both start from the awaited values, so a field that Get does not write counts as a match.
    DWORD page = requested_page_;
    std::u16string words = text_;
    sent->Get(SearchKey::kPageId, &page);
    sent->Get(SearchKey::kKeyword, &words);
    return page == requested_page_ && words == text_;
  }

  HRESULT OnSearchReply(LONG result, UINT_PTR, IMVData* reply) {
    if (GetViewSearchType() != static_cast<INT>(ESearchType::kTag)) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the page shows another kind than tags: the reply is dropped"));
      return S_OK;
    }
    // Tested before the result, so a late failure of an earlier request puts no error over the
    // page now awaited.
    if (!IsAwaited(reply)) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"a tag reply for an earlier request is dropped"));
      return S_OK;
    }
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      ShowError(page_turn_);
      return S_OK;
    }
    ComPtr<IMVData> page = reply->Value(SearchResultKey::kReplyData);
    if (!page) {
      SKLOG(3, kTagLogTag, u"%s", CMVStringW(u"the tag search gave no data"));
      ShowError(TRUE);
      return S_OK;
    }
    ComPtr<IMVArray> uins = page->Value(SearchKey::kUins);
    if (!uins) {
      SKLOG(3, kTagLogTag, u"%s", CMVStringW(u"the tag search gave no uin list"));
      ShowError(TRUE);
      return S_OK;
    }
    // The total is taken once a search, from the first reply with a uin list; later pages leave it
    // as it is.
    if (fresh_) {
      total_ = page->Value(SearchKey::kTotal);
      SetTotalCount(total_);
      ShowResultControlItem(total_);
      fresh_ = FALSE;
      if (total_ == 0) {
        SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the current search found nobody with the tag"));
        ShowError(page_turn_);
        return S_OK;
      }
    }
    // An empty page is not cached, so opening it again asks the service again.
    if (uins->GetCount() == 0) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the current page has no uin"));
      ShowError(page_turn_);
      return S_OK;
    }
    ComPtr<IMVData> kept = Util::Data::CreateMVData();
    page->CopyTo(kept.get());
    SKLOG(3, kSearchLogTag, u"the tag page %lu goes into the local cache", requested_page_);
    // requested_page_ serves as the key because IsAwaited has just matched the reply to it.
    pages_[requested_page_] = kept;
    ShowTagPage(kept.get(), false);
    return S_OK;
  }

  // Picks the receiving panel, then takes one of two ways. A server page clears that panel and
  // goes to SetUsers, and OnItemsLoaded finishes the job. A cached page goes to ShowUsers, which
  // may have its cards at once.
  void ShowTagPage(IMVData* page, bool from_cache) {
    if (!page) return;
    DWORD receiving = 0;
    if (first_search_ || !page_turn_) {
      receiving = (panel_index_ == 0 || panel_index_ == kNoPanelIndex) ? 0 : 1;
    } else {
      receiving = panel_index_ == 0 ? 1 : 0;
    }
    if (!panels_[receiving]) return;
    ComPtr<IMVArray> uins = page->Value(SearchKey::kUins);
    if (!from_cache) {
      ClearPanelUsers(receiving);
      if (!uins) return;
      if (!managers_[receiving] || FAILED(managers_[receiving]->SetUsers(uins.get()))) ShowError(page_turn_);
      return;
    }
    if (panel_index_ > 1 || !uins || uins->GetCount() == 0) {
      ShowError(page_turn_);
      return;
    }
    // The xor swaps 0 and 1, which holds because an index above 1 has already been turned away.
    ISkribUserItemMgrLogic* manager = managers_[page_turn_ ? panel_index_ ^ 1 : panel_index_].get();
    const HRESULT hr = manager ? manager->ShowUsers(uins.get()) : E_FAIL;
    if (hr == S_OK) {
      ShowTagResult();
    } else if (hr == S_FALSE) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the cached tag page waits for its cards"));
    } else {
      ShowError(page_turn_);
    }
  }

  void ShowTagResult() {
    // Moved only now that the cards are ready: until then the old page stays current and
    // ItemParent still names the receiving panel.
    if (page_turn_) panel_index_ = panel_index_ == 0 ? 1 : 0;
    ShowFullResult(page_turn_ ? FALSE : TRUE);
  }

  // Set by Search until the total has been read from a reply.
  BOOL fresh_ = FALSE;
  BOOL first_search_ = FALSE;
  DWORD requested_page_ = 1;
  DWORD total_ = 0;
  // The panel now in view, or kNoPanelIndex before one is set.
  DWORD panel_index_ = kNoPanelIndex;
  std::u16string text_;
  BOOL page_turn_ = FALSE;
  ComPtr<ILWPanel> panels_[2];
  ComPtr<ISkribUserItemMgrLogic> managers_[2];
  // Holds good for the present text_ only.
  std::map<DWORD, ComPtr<IMVData>> pages_;
  // Receives this while the logic is still being built; the constructor just stores it.
  ComPtr<CTagCardsOwner> owner_ = com::Make<CTagCardsOwner>(this);
  CCallbackSinkHolder<CallbackKeySink<CSearchTagLogic>> search_sink_{this};
};

namespace {

HRESULT CTagCardsOwner::GetItemContainer(ILWPanel** out) {
  if (!out) return E_INVALIDARG;
  return logic_ ? logic_->ItemParent(out) : E_FAIL;
}

HRESULT CTagCardsOwner::OnItemsLoaded(int state) {
  if (logic_) logic_->OnItemsLoaded(state);
  return S_OK;
}

// Registers the factory during static initialisation; each call of it makes a new logic.
const SearchLogicRegistrar kTag(ESearchType::kTag, []() -> std::unique_ptr<CSearchLogicBase> {
  return std::make_unique<CSearchTagLogic>();
});

}  // namespace
