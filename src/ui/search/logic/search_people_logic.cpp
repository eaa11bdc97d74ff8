// The people search: a page of uins from the user search, then the users'
// accounts from the host, bound into fifteen people items a panel. Pages and
// users stay cached for the rest of the search; the first page also waits for the
// own named lists, which the items' menus offer.

#include <map>
#include <string>
#include <vector>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/user_record_service.h"
#include "social/api/lists/list_logic_helper.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/search/api/search_logic.h"
#include "ui/search/api/search_people_item.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/shell_evt.h"

namespace {

// A page is put together in up to three steps: the user search gives uins, the record service
// gives the accounts for them, and FillPanel writes both into item slots made once per panel.
// Cookies tie each answer to the latest request, and pages_ and users_ let a page be shown again
// without asking. OnPageStateChanged is the one gate to the view: it shows the result when a page
// is bound and the named lists are loaded, and the error prompt otherwise. Page turns alternate
// between the two panels, with panel_index_ naming the one filled last.
constexpr char16_t kHomeBoxSource[] = u"txt.client_home.a";
constexpr char16_t kFilterSource[] = u"sizer.client_lista.d";

namespace Field {
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kAccount{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<std::u16string> kHeadPath{u"strHeadPath"};
inline constexpr Key<BOOL> kVip{u"bVip"};
inline constexpr Key<BOOL> kStar{u"bStar"};
inline constexpr Key<BOOL> kMember{u"bMember"};
inline constexpr Key<BOOL> kFollow{u"bFollow"};
inline constexpr Key<BOOL> kBlock{u"bBlock"};
}  // namespace Field

// A failed load returns to kNotLoaded, so the next search tries again; kLoaded lasts as long as
// the logic.
enum class ListState : BYTE { kNotLoaded, kLoading, kLoaded };
// Search sets kRequesting, filling a panel sets kBound, and showing the page or an error sets
// kIdle.
enum class PageState : BYTE { kRequesting, kBound, kIdle };

// A uin of 0 marks a free slot, whose item is hidden.
struct PeopleItemSlot {
  DWORD uin = 0;
  ComPtr<ISearchPeopleItemCtrl> item;
};

// What users_ keeps of a user. Following and blocking are not part of it, because FillPanel asks
// for them afresh.
struct UserBriefInfo {
  std::u16string account;
  std::u16string nick;
  BOOL vip = FALSE;
  std::u16string head_path;  // never filled
  BOOL star = FALSE;
  BOOL member = FALSE;
};

// The record's marks; a host record that carries only the account's flags gives them from those.
void ReadMarks(IMVData* record, UserBriefInfo* brief) {
  const CSKAccountInfoRead flags(record);
  // The record's own field wins; the value from the account flags is only the default when the
  // field is missing.
  brief->vip = record->Value(Field::kVip, flags.IsFamous() ? TRUE : FALSE);
  brief->star = record->Value(Field::kStar, flags.IsStar() ? TRUE : FALSE);
  brief->member = record->Value(Field::kMember, flags.IsMember() ? TRUE : FALSE);
}

}  // namespace

class CSearchPeopleLogic final : public CSearchLogicBase {
 public:
  CSearchPeopleLogic() {
    search_sink_->SetHandler(&CSearchPeopleLogic::OnSearchReply);
    records_sink_->SetHandler(&CSearchPeopleLogic::OnUserRecordsReply);
    lists_sink_->SetHandler(&CSearchPeopleLogic::OnMyListsLoaded);
  }
  ~CSearchPeopleLogic() override {
    // The sinks go first, so that no answer can call into the logic while its items are being
    // destroyed.
    search_sink_.Reset();
    records_sink_.Reset();
    lists_sink_.Reset();
    // The items are this logic's, in a panel or taken off it by another kind's tab: each goes with it, so that its
    // relation buttons let go of it and of their listening (an item off the panels is held by nothing else).
    for (auto& slots : slots_) {
      for (PeopleItemSlot& slot : slots) {
        if (ComPtr<ILWElement> item = QueryAs<ILWElement>(slot.item.get())) item->Destroy();
      }
    }
  }

  void Search(const std::u16string& text, IMVData* request) override {
    ComPtr<IMVData> announce = Util::Data::CreateMVData();
    announce->Set(SearchRequestKey::kText, text);
    announce->Set(SearchRequestKey::kType, static_cast<INT>(ESearchType::kPeople));
    Fire(&ISkribPageItemEvt::UpdateCurPageData, ESKPAGE_RESULT_SEARCH, UINT64{0}, announce.get());
    // Set before the lists are requested. A list answer that comes now finds no bound page and
    // shows nothing, even if the previous search had left one waiting.
    page_state_ = PageState::kRequesting;
    StartMyListsLoad();
    ResetView();
    // Changes the caller's request itself, before it is copied below, so the first page and the
    // later ones report the same source.
    RewriteReportSource(request);
    requested_page_ = 1;
    SetCurPage(1);
    page_turn_ = FALSE;
    fresh_ = TRUE;
    // With the users gone, AreAllUsersCached is false for the first page and its records are
    // requested again.
    users_.clear();
    pages_.clear();
    // Read before text_ is replaced. After an earlier search the new result refills the current
    // panel; the first search since InitStackPanels moves to the other one.
    refill_ = text_.empty() ? FALSE : TRUE;
    text_ = text;
    request_.Reset();
    // Later pages send this private copy again, so changes the caller makes to its own object do
    // not reach them.
    if (request) {
      request_ = Util::Data::CreateMVData();
      request->CopyTo(request_.get());
    }
    total_ = 0;
    SetTotalCount(0);
    // A cookie of 0 means no request is awaited, so answers to the previous search are dropped
    // from here on.
    search_cookie_ = 0;
    records_cookie_ = 0;
    SendSearch(request);
  }

  void RebindStackPanels(DWORD panel_index) override {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the people search binds its items to the panels again"));
    // The items were taken off the panels but kept in slots_, so the same ones go back with their
    // data.
    AttachPeoplePanelItems(0);
    AttachPeoplePanelItems(1);
    panel_index_ = panel_index;
  }
  void SetCurPanelIndex(DWORD panel_index) override { panel_index_ = panel_index; }
  DWORD GetCurPanelIndex() override { return panel_index_; }

  void ResetView() override {
    HideErrorControl();
    if (panel_index_ == 0) {
      // The second argument names the panel to spare: 1 ^ 1 = 0, so the slots of panel 0 are
      // freed, as FreeSlots(1) does for panel 1.
      HidePeoplePanelItems(0, 1);
    } else if (panel_index_ == 1) {
      FreeSlots(1);
    }
    if (panel_index_ == kNoPanelIndex) panel_index_ = 0;
    ShowStackPanel(panel_index_);
    HideResultControlItem();
    HideTurnPageControl();
  }

  void LoadPage(DWORD page) override {
    requested_page_ = page;
    // Both cookies are cleared even for a cached page; otherwise an answer still on its way for
    // another page could be bound over this one.
    search_cookie_ = 0;
    records_cookie_ = 0;
    auto found = pages_.find(page);
    SKLOG(3, kSearchLogTag, u"people key %s, page %lu, in the local cache: %d", CMVStringW(text_).c_str(), page,
          static_cast<int>(found != pages_.end()));
    if (found != pages_.end()) {
      ShowPeoplePage(found->second.get());
      return;
    }
    if (!GetSearchMgr()) return;
    if (!SendSearch(request_.get())) SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"sending the user search failed"));
  }

  void MarkPageTurn() override { page_turn_ = TRUE; }

  void InitStackPanels(ILWPanel* first, ILWPanel* second) override {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the people search makes its panels' items"));
    panels_[0] = first;
    panels_[1] = second;
    panel_index_ = 0;
    // An empty text_ makes the next Search leave refill_ FALSE.
    text_.clear();
    request_.Reset();
  }

  void CreateItemCtrl(ILWPanel* panel, DWORD panel_index, DWORD) override {
    if (panel_index > 1) return;
    auto item = Util::Core::CreateObject<ISearchPeopleItemCtrl>();
    if (!item) return;
    ComPtr<ILWImage> background;
    if (SUCCEEDED(CShareResourceMgr::GetInstance().GetImage(ShareRes::kMsgItemBG, background.Put())) && background)
      item->OnCreate(QueryAs<ILWElement>(panel).get(), nullptr);
    item->SetBackgroundImage(CShareResourceMgr::GetInstance().GetImageRef(ShareRes::kMsgItemBG));
    // An item starts hidden with uin 0 and appears only when FillPanel gives it a user.
    item->SetHidden(TRUE);
    slots_[panel_index].push_back({0, item});
  }

  // Takes the items off the panel without destroying them; slots_ keeps them for
  // RebindStackPanels.
  void UnbindStackPanel(ILWPanel* panel, DWORD panel_index) override {
    if (!panel || panel_index > 1) return;
    panel->BeginUpdate();
    for (auto& slot : slots_[panel_index]) panel->RemoveChild(QueryAs<ILWElement>(slot.item.get()).get());
    panel->EndUpdate();
  }

 private:
  static ComPtr<ISkribSearchMgr> GetSearchMgr() { return Util::Core::GetService<ISkribSearchMgr>(); }

  // Sends the page `requested_page_`; false when nothing went out.
  bool SendSearch(IMVData* request) {
    auto searches = GetSearchMgr();
    if (!searches) return true;
    DWORD cookie = 0;
    const HRESULT hr = searches->AdvancedSearchUserByName(CMVBSTR(text_).get(), requested_page_, kSearchPageSize,
                                                          request, search_sink_.get(), &cookie);
    if (FAILED(hr)) {
      report_flag_ = page_turn_;
      OnPageStateChanged(FALSE);
      return false;
    }
    search_cookie_ = cookie;
    return true;
  }

  void StartMyListsLoad() {
    if (list_state_ != ListState::kNotLoaded) return;
    // Set before the request, so that a list answer arriving during the call is not overwritten by
    // kLoading afterwards.
    list_state_ = ListState::kLoading;
    auto lists = GetListLogicHelper();
    if (!lists || FAILED(lists->UpdateMyListNames(lists_sink_.get()))) list_state_ = ListState::kNotLoaded;
  }

  // The home box's and the filter's sources have their people-page forms.
  static void RewriteReportSource(IMVData* request) {
    if (!request) return;
    std::u16string source = request->Value(SearchRequestKey::kReportSource);
    if (source == kHomeBoxSource) {
      source = kEntrancePeopleBox.source;
    } else if (source == kFilterSource) {
      source = kEntrancePeopleFilter.source;
    }
    request->Set(SearchRequestKey::kReportSource, source);
  }

  HRESULT OnSearchReply(LONG result, UINT_PTR cookie, IMVData* reply) {
    // Only the answer to the latest request counts; Search and LoadPage reset the cookie to 0.
    if (search_cookie_ == 0 || cookie != search_cookie_) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"a people reply for an earlier request is dropped"));
      return S_OK;
    }
    if (GetViewSearchType() != static_cast<INT>(ESearchType::kPeople)) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the page shows another kind than people: the reply is dropped"));
      return S_OK;
    }
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      report_flag_ = page_turn_;
      OnPageStateChanged(FALSE);
      return S_OK;
    }
    ComPtr<IMVData> page = reply->Value(SearchResultKey::kReplyData);
    if (!page) return S_OK;
    if (fresh_) {
      total_ = page->Value(SearchKey::kTotal);
      SetTotalCount(total_);
      if (total_ == 0) {
        SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the current search found nobody"));
        report_flag_ = page_turn_;
        OnPageStateChanged(FALSE);
        return S_OK;
      }
      // For the first page the server's page number is taken when it gives one, and the cache key
      // below follows it.
      requested_page_ = page->Value(SearchKey::kPageId, requested_page_);
    }
    SKLOG(3, kSearchLogTag, u"the people of page %lu go into the local cache", requested_page_);
    // Must be stored before ShowPeoplePage, because FillPanel looks the uins up again under
    // requested_page_.
    pages_[requested_page_] = page;
    ShowPeoplePage(page.get());
    return S_OK;
  }

  void ShowPeoplePage(IMVData* page) {
    DWORD panel = kNoPanelIndex, index = panel_index_;
    if (!page_turn_ && panel_index_ <= 1) {
      panel = panel_index_;
    } else if (page_turn_ && panel_index_ == 0) {
      panel = 1;
    } else if (page_turn_ && (panel_index_ == 1 || panel_index_ == kNoPanelIndex)) {
      panel = 0;
    }
    if (panel != kNoPanelIndex && panels_[panel]) {
      // In a page turn this empties the receiving panel: with 0 shown, index ^ 1 is 1. Without it,
      // a page of 4 users after one of 15 would leave 11 old users visible.
      if (!fresh_) HidePeoplePanelItems(panel, index);
      LoadPageUsers(page);
    }
    std::u16string qc;
    if (page->Get(SearchKey::kQc, &qc)) {
      ComPtr<IMVArray> words = Util::Data::CreateMVArray();
      words->Append(qc);
      ShowQC(words.get());
    }
  }

  void LoadPageUsers(IMVData* page) {
    ComPtr<IMVArray> uins = page->Value(SearchKey::kUins);
    if (!uins) return;
    SKLOG(3, kSearchLogTag, u"page %lu: the server gave %lu uins", requested_page_, uins->GetCount());
    if (uins->GetCount() == 0) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the server gave no uin for the page"));
      report_flag_ = page_turn_;
      OnPageStateChanged(FALSE);
      return;
    }
    // The cache serves the page only as a whole; one unknown uin sends all the page's uins to the
    // record service.
    if (AreAllUsersCached(uins.get())) {
      BindPageFromCache();
      return;
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records) return;
    DWORD cookie = 0;
    const HRESULT hr = records->FetchAccountInfo(uins.get(), records_sink_.get(), &cookie, nullptr);
    if (FAILED(hr)) {
      report_flag_ = page_turn_;
      OnPageStateChanged(FALSE);
      return;
    }
    if (hr == S_FALSE) {
      // Every record was held and no call follows: the held accounts stand for the reply.
      ComPtr<IMVArray> held = HeldAccounts(uins.get());
      // Caching and binding run in the same order as in OnUserRecordsReply, so a page answered at
      // once ends in the same state. No cookie is kept, since no answer follows.
      CacheUserBriefs(held.get());
      BindPageFromReply(held.get());
      return;
    }
    // Kept only when an answer is still to come; OnUserRecordsReply compares against it.
    records_cookie_ = cookie;
  }

  // Builds records with the field names of a server reply, so the same code can read both. A uin
  // without a held account is left out, and its slot then stays hidden.
  static ComPtr<IMVArray> HeldAccounts(IMVArray* uins) {
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!uins->GetAt(i, &uin)) continue;
      ComPtr<IMVData> account;
      if (!SKUser::API::QueryAccountInfo(uin, account.Put()) || !account) continue;
      CSKAccountInfoRead read(account.get());
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      record->Set(Field::kUin, uin);
      record->Set(Field::kAccount, std::u16string(read.GetAccount()));
      record->Set(Field::kNick, std::u16string(read.GetNick()));
      record->Set(Field::kVip, read.IsFamous() ? TRUE : FALSE);
      record->Set(Field::kStar, read.IsStar() ? TRUE : FALSE);
      record->Set(Field::kMember, read.IsMember() ? TRUE : FALSE);
      out->Append(record);
    }
    return out;
  }

  bool AreAllUsersCached(IMVArray* uins) const {
    if (users_.empty()) return false;
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!uins->GetAt(i, &uin) || !users_.count(uin)) return false;
    }
    return true;
  }

  HRESULT OnUserRecordsReply(LONG result, UINT_PTR cookie, IMVData* reply) {
    if (records_cookie_ == 0 || cookie != records_cookie_) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"user records for an earlier request are dropped"));
      return S_OK;
    }
    if (GetViewSearchType() != static_cast<INT>(ESearchType::kPeople)) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the page shows another kind than people: the records are dropped"));
      return S_OK;
    }
    ComPtr<IMVArray> records = reply ? reply->Value(kUinInfoList) : nullptr;
    if (result != CALLBACK_RESULT_SUCCEED || !records) {
      report_flag_ = page_turn_;
      OnPageStateChanged(FALSE);
      return S_OK;
    }
    CacheUserBriefs(records.get());
    BindPageFromReply(records.get());
    return S_OK;
  }

  void CacheUserBriefs(IMVArray* records) {
    SKLOG(3, kSearchLogTag, u"page %lu: %lu user records came", requested_page_, records->GetCount());
    for (DWORD i = 0; i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      records->GetAt(i, &record);
      if (!record) continue;
      const DWORD uin = record->Value(Field::kUin);
      // The first record of a user wins for the rest of the search. The panel filled from this
      // reply still uses the new record.
      if (users_.count(uin)) continue;
      UserBriefInfo& brief = users_[uin];
      brief.account = record->Value(Field::kAccount);
      brief.nick = record->Value(Field::kNick);
      ReadMarks(record.get(), &brief);
    }
  }

  // Chooses the panel by refill_: with panel 0 current, a refill writes into 0 and reports the
  // same panel, otherwise it writes into 1 and reports a change. Panel 1 works the other way
  // round. refill_ then drops to FALSE, so the next page alternates.
  void BindPageFromReply(IMVArray* records) {
    DWORD fill = kNoPanelIndex, after = panel_index_;
    BOOL same = FALSE;
    if (panel_index_ == 0) {
      fill = refill_ ? 0 : 1;
      after = fill;
      same = refill_;
    } else if (panel_index_ == 1) {
      fill = refill_ ? 1 : 0;
      after = fill;
      same = refill_;
    } else if (panel_index_ == kNoPanelIndex) {
      fill = refill_ ? 1 : 0;
      after = refill_ ? panel_index_ : 0;
      same = TRUE;
    }
    if (fill == kNoPanelIndex) {
      report_flag_ = FALSE;
    } else {
      // On failure FillPanel has already reported the error; the index and refill_ stay as they
      // were.
      if (!FillPanel(fill, records)) return;
      panel_index_ = after;
      report_flag_ = same;
      refill_ = FALSE;
    }
    // The state must be kBound before the gate is called, or the call would be ignored as one for
    // a page still requested.
    page_state_ = PageState::kBound;
    OnPageStateChanged(TRUE);
  }

  void BindPageFromCache() {
    if (page_turn_) {
      if (panel_index_ == 0 || panel_index_ == 1) {
        // The XOR swaps the panels: 0 becomes 1 and 1 becomes 0. The index is moved only once the
        // filling has succeeded.
        const DWORD fill = panel_index_ ^ 1;
        if (!FillPanel(fill, nullptr)) return;
        panel_index_ = fill;
      }
      report_flag_ = FALSE;
    } else {
      if (panel_index_ == 0 || panel_index_ == 1) {
        if (!FillPanel(panel_index_, nullptr)) return;
      }
      report_flag_ = TRUE;
      refill_ = FALSE;
    }
    page_state_ = PageState::kBound;
    OnPageStateChanged(TRUE);
  }

  // Fills the panel's slots in the order of the page's uins, from the records when
  // given, else from the user cache; false when the page's uins are gone.
  bool FillPanel(DWORD panel_index, IMVArray* records) {
    auto found = pages_.find(requested_page_);
    if (found == pages_.end()) {
      SKLOG(3, kSearchLogTag, u"the cached uins of page %lu are gone", requested_page_);
      report_flag_ = TRUE;
      OnPageStateChanged(FALSE);
      return false;
    }
    ComPtr<IMVArray> uins = found->second->Value(SearchKey::kUins);
    if (!uins) {
      SKLOG(3, kSearchLogTag, u"the cached page %lu holds no uins", requested_page_);
      report_flag_ = TRUE;
      OnPageStateChanged(FALSE);
      return false;
    }
    auto heads = GetHeadCtrlUpdateMgr();
    // From here to the end there is no early return, so the batch mode and the panel's update
    // bracket are always closed.
    if (heads) heads->SetBatchMode(TRUE);
    ILWPanel* panel = panels_[panel_index].get();
    panel->BeginUpdate();
    auto& slots = slots_[panel_index];
    // Runs to the shorter of the two: 15 slots and 9 uins fill 9 slots, and uins beyond the slots
    // are ignored.
    for (DWORD i = 0; i < slots.size() && i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!uins->GetAt(i, &uin)) continue;
      UserBriefInfo brief;
      if (records) {
        ComPtr<IMVData> record = FindRecord(records, uin);
        if (!record) continue;
        brief.account = record->Value(Field::kAccount);
        brief.nick = record->Value(Field::kNick);
        ReadMarks(record.get(), &brief);
      } else {
        auto cached = users_.find(uin);
        if (cached == users_.end()) continue;
        brief = cached->second;
      }
      // A user without an account or nick is skipped and the slot keeps its place, so later users
      // do not move up.
      if (brief.account.empty() || brief.nick.empty()) continue;
      slots[i].uin = uin;
      ComPtr<IMVData> user = Util::Data::CreateMVData();
      user->Set(Field::kUin, uin);
      user->Set(Field::kHeadPath, brief.head_path);
      user->Set(Field::kAccount, brief.account);
      user->Set(Field::kNick, brief.nick);
      user->Set(Field::kVip, brief.vip);
      // Read at each filling rather than cached, so a page shown again reflects follows and blocks
      // made since.
      user->Set(Field::kFollow, SKUser::API::IsMyIdol(uin) ? TRUE : FALSE);
      user->Set(Field::kBlock, SKUser::API::IsMyBlock(uin) ? TRUE : FALSE);
      user->Set(Field::kStar, brief.star);
      user->Set(Field::kMember, brief.member);
      slots[i].item->SetItemData(user.get());
      slots[i].item->SetHidden(FALSE);
    }
    panel->EndUpdate();
    if (heads) heads->SetBatchMode(FALSE);
    return true;
  }

  static ComPtr<IMVData> FindRecord(IMVArray* records, DWORD uin) {
    for (DWORD i = 0; i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      records->GetAt(i, &record);
      if (record && record->Value(Field::kUin) == uin) return record;
    }
    return nullptr;
  }

  HRESULT OnMyListsLoaded(LONG result, UINT_PTR, IMVData*) {
    list_state_ = result == CALLBACK_RESULT_SUCCEED ? ListState::kLoaded : ListState::kNotLoaded;
    // TRUE is passed even when the lists failed; list_state_ carries the result. A bound page then
    // shows the error prompt, and a page still requested is unaffected.
    OnPageStateChanged(TRUE);
    return S_OK;
  }

  // A page is shown once it is bound and the named lists are there.
  void OnPageStateChanged(BOOL ok) {
    if (ok && page_state_ == PageState::kBound) {
      // The page stays kBound, and OnMyListsLoaded calls this method again when the lists have
      // arrived.
      if (list_state_ == ListState::kLoading) return;
      if (list_state_ == ListState::kLoaded) {
        page_state_ = PageState::kIdle;
        if (GetViewSearchType() != static_cast<INT>(ESearchType::kPeople)) return;
        if (fresh_) {
          // The count is shown with the first page of a search only.
          ShowResultControlItem(total_);
          fresh_ = FALSE;
        }
        ShowFullResult(report_flag_);
        return;
      }
    } else if (ok) {
      return;
    }
    // Reached by a failure and also by a bound page whose lists could not be loaded.
    page_state_ = PageState::kIdle;
    if (GetViewSearchType() == static_cast<INT>(ESearchType::kPeople)) ShowError(report_flag_);
  }

  void AttachPeoplePanelItems(DWORD panel_index) {
    ILWPanel* panel = panels_[panel_index].get();
    if (!panel) return;
    SKLOG(3, kSearchLogTag, u"the people items go back into panel %lu", panel_index);
    AttachSlotItems(panel, slots_[panel_index]);
  }

  // Frees and hides the slots of the panel other than `index`, inside `panel`'s bracket.
  void HidePeoplePanelItems(DWORD panel, DWORD index) {
    if (index > 1 || !panels_[panel]) return;
    panels_[panel]->BeginUpdate();
    for (auto& slot : slots_[index ^ 1]) {
      slot.uin = 0;
      slot.item->SetHidden(TRUE);
    }
    panels_[panel]->EndUpdate();
  }

  // Hides the slots of the panel it is given, whereas HidePeoplePanelItems takes the index of the
  // panel to leave alone.
  void FreeSlots(DWORD index) {
    if (!panels_[index]) return;
    panels_[index]->BeginUpdate();
    for (auto& slot : slots_[index]) {
      slot.uin = 0;
      slot.item->SetHidden(TRUE);
    }
    panels_[index]->EndUpdate();
  }

  BOOL fresh_ = FALSE;
  BOOL refill_ = FALSE;
  DWORD requested_page_ = 1;
  DWORD total_ = 0;
  DWORD panel_index_ = 0;
  std::u16string text_;
  BOOL page_turn_ = FALSE;
  ComPtr<IMVData> request_;
  ComPtr<ILWPanel> panels_[2];
  std::vector<PeopleItemSlot> slots_[2];
  std::map<DWORD, UserBriefInfo> users_;
  std::map<DWORD, ComPtr<IMVData>> pages_;
  // The request each kind of answer must match; 0 when none is awaited.
  DWORD search_cookie_ = 0, records_cookie_ = 0;
  ListState list_state_ = ListState::kNotLoaded;
  PageState page_state_ = PageState::kIdle;
  // Has two meanings: for ShowFullResult whether the same panel is shown again, for a failed
  // request whether it was a page turn. It must be set before each call of OnPageStateChanged that
  // may reach the view.
  BOOL report_flag_ = FALSE;
  CCallbackSinkHolder<CallbackKeySink<CSearchPeopleLogic>> search_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSearchPeopleLogic>> records_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CSearchPeopleLogic>> lists_sink_{this};
};

namespace {

const SearchLogicRegistrar kPeople(ESearchType::kPeople, []() -> std::unique_ptr<CSearchLogicBase> {
  return std::make_unique<CSearchPeopleLogic>();
});

}  // namespace
