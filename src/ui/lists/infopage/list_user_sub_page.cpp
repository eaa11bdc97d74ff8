// The members or the followers of a named list, fifteen user cards a page, paged
// with the page's pager; each page change is counted.

#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "social/api/lists/list_keys.h"
#include "ui/base/api/user_item_mgr_logic.h"
#include "ui/lists/common/list_actions.h"
#include "ui/lists/common/list_pager.h"
#include "ui/lists/infopage/list_sub_page.h"

namespace lists_ui {
namespace {

constexpr DWORD kPageSize = 15;
constexpr BYTE kMemberCards = 2, kFollowerCards = 3;
constexpr DWORD kDisplayFields = 1;
// A reset asks for these again because the user counts and the status decide whether there is a
// page to show at all.
constexpr DWORD kRecountFields = ListAttr::kUserCount | ListAttr::kFansCount | ListAttr::kStatus;

// The page-change reports by pager control: members, followers.
constexpr const char16_t* kPagingReports[][2] = {
    {u"0x8001ae7", u"0x8001af2"},  // first
    {u"0x8001ae6", u"0x8001af1"},  // previous
    {u"0x8001ae4", u"0x8001aef"},  // next
    {u"0x8001ae5", u"0x8001af0"},  // last
    {u"0x8001ae8", u"0x8001af3"},  // typed number
};

class CListUserSubPage;

// What the card manager calls: the sub page while it lives.
class CUserCardsLink final : public com::Object<CUserItemMgrSiteBase> {
 public:
  // The link keeps a plain pointer to the page, not a reference, so the page has to call Detach
  // before it goes.
  explicit CUserCardsLink(CListUserSubPage* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  HRESULT GetItemContainer(ILWPanel** out) override;
  HRESULT GetStyle(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kUserItemShowAccount;
    return S_OK;
  }
  HRESULT OnItemsLoaded(int state) override;

 private:
  // Null after Detach: GetItemContainer then fails and OnItemsLoaded does nothing.
  CListUserSubPage* owner_;
};

// A first load runs in steps: Load, FetchUserCount, OnUserCount, FetchUserPage, OnUserPage,
// ShowUserPage. The card manager then reports through the link to OnItemsResult, which sets the
// normal state. A step that fails ends in SetError, and a list with nobody to show ends in
// SetEmpty with fresh texts. Later page changes skip the count.
class CListUserSubPage final : public CListInfoSubPage {
 public:
  CListUserSubPage(UINT64 list_id, bool members) : members_(members), link_(com::Make<CUserCardsLink>(this)) {
    count_->SetHandler(&CListUserSubPage::OnUserCount);
    page_->SetHandler(&CListUserSubPage::OnUserPage);
    // When the list or its array cannot be had, users_ stays null and the fetches turn that into
    // the error state.
    if (ComPtr<ISkribList> list = FindList(list_id, TRUE))
      members ? list->GetUserArray(users_.Put()) : list->GetFollowArray(users_.Put());
    if (CreateObjectByIid(CLSID_UserItemMgrLogic, ISkribUserItemMgrLogic::kIid, cards_.PutVoid()) && cards_)
      cards_->SetItemPageType(members ? kMemberCards : kFollowerCards);
  }
  ~CListUserSubPage() override {
    // The cards are found through the link, so they go before it.
    if (cards_) cards_->ClearItems(nullptr);
    link_->Detach();
  }

  void Init(UINT64 list_id, ILWPanel* panel, ILWScrollView* view, CListInfoSubPageMgr* owner) override {
    CListInfoSubPage::Init(list_id, panel, view, owner);
    // The link answers GetItemContainer with panel_, so the base class is given the panel before
    // the cards are given the link.
    if (cards_) cards_->Init(link_.get());
  }

  BOOL GetPageInfo(DWORD* page, DWORD* pages) override {
    DWORD count = 0;
    if (!users_ || FAILED(users_->GetCount(&count))) count = 0;
    if (page) *page = current_page_;
    // Rounds up: 30 users make 2 pages, 31 make (31 + 14) / 15 = 3, and none make 0.
    if (pages) *pages = (count + kPageSize - 1) / kPageSize;
    // The pager shows only once the cards of a load were built; a reset hides it again until the
    // next success.
    return paging_ ? TRUE : FALSE;
  }
  bool IsReloadOnMemberChange() const override { return members_; }
  bool IsReloadOnFollowChange() const override { return !members_; }
  // A member taken off or added while the members show would leave the rows saying otherwise than the tab's count:
  // they load again at once, on the page they were on. The followers wait for the next switch.
  bool IsReloadAtOnce() const override { return members_; }
  CMVStringW GetEmptyTips1() const override { return tips1_; }
  CMVStringW GetEmptyTips2() const override { return tips2_; }
  EmptyLink GetEmptyLinkType() const override { return link_type_; }

  // Does nothing while a load is under way. A reset drops the held users and clears paging_, so
  // the count is asked first, but current_page_ stays: a reload returns to the page that was
  // showing.
  void Load(BOOL reset) override {
    if (IsLoading()) return;
    ComPtr<ISkribList> list = FindList(list_id_, TRUE);
    if (reset) {
      if (list) list->QueryListInfo(kRecountFields, nullptr);
      if (users_) users_->Reset();
      paging_ = false;
    }
    const DWORD status = StatusOf(list.get());
    if (status & kListStatusDeleted) {
      MakeEmptyTips();
      SetEmpty();
      return;
    }
    // The creator may see the users whatever the privacy or audit status; anyone else gets the
    // empty text when either flag is set.
    if (CreatorOf(list.get()) == Util::Contact::GetSelfUin() ||
        (status & (kListStatusPrivate | kListStatusAuditFailed)) == 0) {
      SetLoading(0);
      // paging_ is set only after cards were built, so the count is known by then and the page can
      // be asked for directly.
      paging_ ? FetchUserPage() : FetchUserCount();
      return;
    }
    MakeEmptyTips();
    SetEmpty();
  }

  void GotoPage(DWORD page, DWORD how) override {
    if (page != current_page_) {
      // Set before Load, since Index() reads it when the request is made.
      current_page_ = page;
      Load(FALSE);
    }
    // Reported even when the page stays the same; a control beyond the five rows of the table
    // reports nothing.
    if (how < std::size(kPagingReports)) FireReport(kPagingReports[how][members_ ? 0 : 1]);
  }

  ILWPanel* panel() const { return panel_.get(); }

  void OnItemsResult(int result) {
    if (result == kUserItemsBuilt) {
      paging_ = true;
      SetNormal();
    } else {
      SetError();
    }
  }

 private:
  DWORD TotalCount() {
    DWORD count = 0;
    if (!users_ || FAILED(users_->GetCount(&count))) return 0;
    return count;
  }
  // The pager counts from 1 and the array from 0: page 3 is index 2. Page 0 also gives index 0, so
  // the subtraction cannot wrap round.
  DWORD Index() const { return current_page_ == 0 ? 0 : current_page_ - 1; }

  void FetchUserCount() {
    const HRESULT hr = users_ ? users_->RequestCount(count_.get()) : E_FAIL;
    if (FAILED(hr)) {
      SetError();
    } else {
      SetLoading(0);
    }
  }

  HRESULT OnUserCount(LONG result, IMVData*) {
    if (result != CALLBACK_RESULT_SUCCEED) {
      SetError();
      return S_OK;
    }
    const DWORD count = TotalCount();
    if (count == 0) {
      MakeEmptyTips();
      SetEmpty();
      return S_OK;
    }
    // A page past the end after the list shrank shows the last one instead of an empty list.
    const DWORD pages = (count + kPageSize - 1) / kPageSize;
    // With 31 users left, page 4 becomes page 3. The count is not zero here, so pages is at least
    // 1 and the current page never drops to 0.
    if (current_page_ > pages) current_page_ = pages;
    FetchUserPage();
    return S_OK;
  }

  void FetchUserPage() {
    const HRESULT hr = users_ ? users_->RequestPage(Index(), kPageSize, page_.get()) : E_FAIL;
    if (FAILED(hr)) {
      SetError();
    } else if (hr == S_FALSE) {
      ShowUserPage();  // the page is held: no answer comes
    } else {
      SetLoading(0);
    }
  }

  HRESULT OnUserPage(LONG result, IMVData* record) {
    // The record only has to be there; the users themselves are read back from users_ in
    // ShowUserPage.
    if (result == CALLBACK_RESULT_SUCCEED && record) {
      ShowUserPage();
    } else {
      SetError();
    }
    return S_OK;
  }

  // Leaves the normal state to OnItemsResult, which runs when the card manager reports that the
  // cards are built.
  void ShowUserPage() {
    ComPtr<IMVArray> page;
    if (!users_ || FAILED(users_->GetPage(Index(), kPageSize, page.Put())) || !page) {
      SetError();
      return;
    }
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < page->GetCount(); ++i) {
      ComPtr<IMVData> user;
      if (page->GetAt(i, &user) && user) uins->Append(user->Value(ListKey::kUin));
    }
    if (uins->GetCount() == 0) {
      MakeEmptyTips();
      SetEmpty();
    }
    if (cards_) {
      // The old cards go even when the new page has no users, so none stay behind the empty text.
      cards_->ClearItems(nullptr);
      if (uins->GetCount() > 0 && FAILED(cards_->SetUsers(uins.get()))) SetError();
    }
    if (auto info = Util::Core::GetService<IUserRelationService>())
      info->FetchUserInfo(uins.get(), kDisplayFields, 0, nullptr);
  }

  // The first matching case wins: deleted, then the creator's own texts, then private, then failed
  // audit. The creator of a private list without followers thus gets the text for their own
  // private list, not the one telling strangers it is private.
  void MakeEmptyTips() {
    ComPtr<ISkribList> list = FindList(list_id_, TRUE);
    const DWORD status = StatusOf(list.get());
    const bool mine = CreatorOf(list.get()) == Util::Contact::GetSelfUin();
    tips2_.clear();
    link_type_ = EmptyLink::kNone;
    const char16_t* key = nullptr;
    if (status & kListStatusDeleted) {
      key = u"Skrib_List_ErrorTips_Deleted";
    } else if (mine && members_) {
      key = u"Skrib_ListInfoPage_NoUserTips1";
    } else if (mine) {
      key = (status & kListStatusPrivate) ? u"Skrib_ListInfoPage_NoFollowTipsInMyPrivateList"
                                          : u"Skrib_ListInfoPage_NoFollowTips1";
    } else if (status & kListStatusPrivate) {
      key = u"Skrib_List_ErrorTips_Privated";
    } else if (status & kListStatusAuditFailed) {
      key = u"Skrib_List_ErrorTips_Aduit_Fail";
    } else {
      key = members_ ? u"Skrib_ListInfoPage_NoUserTips2" : u"Skrib_ListInfoPage_NoFollowTips2";
    }
    tips1_ = LoadPluginString(key);
    // Sharing is offered only for followers, on a list neither deleted nor private; a failed audit
    // rules it out for everyone but the creator.
    const bool share = !members_ && !(status & kListStatusDeleted) && !(status & kListStatusPrivate) &&
                       (mine || !(status & kListStatusAuditFailed));
    if (share) {
      tips2_ = LoadPluginString(u"Skrib_ListInfoPage_ToFans");
      link_type_ = EmptyLink::kShare;
    }
  }

  const bool members_;
  ComPtr<CUserCardsLink> link_;
  ComPtr<ISkribListArray> users_;
  ComPtr<ISkribUserItemMgrLogic> cards_;
  DWORD current_page_ = 1;
  bool paging_ = false;
  CMVStringW tips1_, tips2_;
  EmptyLink link_type_ = EmptyLink::kNone;
  CCallbackSinkHolder<ReplySink<CListUserSubPage>> count_{this};
  CCallbackSinkHolder<ReplySink<CListUserSubPage>> page_{this};
};

HRESULT CUserCardsLink::GetItemContainer(ILWPanel** out) {
  if (!out) return E_INVALIDARG;
  if (!owner_ || !owner_->panel()) return E_FAIL;
  return ComPtr<ILWPanel>(owner_->panel()).CopyTo(out);
}

HRESULT CUserCardsLink::OnItemsLoaded(int state) {
  if (owner_) owner_->OnItemsResult(state);
  return S_OK;
}

}  // namespace

std::unique_ptr<CListInfoSubPage> MakeListUserSubPage(UINT64 list_id, bool members) {
  return std::make_unique<CListUserSubPage>(list_id, members);
}

}  // namespace lists_ui
