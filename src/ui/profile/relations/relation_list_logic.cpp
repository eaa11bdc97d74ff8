/*
 * Pages through the idols or fans of one user, fetching each page on demand and telling the owner
 * what to show. A move sets the target page; a page already shown is committed at once, another is
 * requested and committed when its answer comes. The owner then reads the user numbers and
 * confirms with OnPageShown, which ends the request and marks the page as cached. When the count
 * is not known at first, user-information and relation events supply it later and start the list
 * at page 0.
 */
#include "ui/profile/relations/relation_list_logic.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "core/users/api/user_singletons.h"
#include "data/api/account_query.h"
#include "platform/com/object.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "platform/services/user_record_service.h"
#include "social/api/relation_mgr.h"

namespace {

constexpr DWORD kSortByTime = 1;
// Lies just before the first page, so GoNext on a list without a current page leads to page 0.
constexpr int kNone = -1;
constexpr DWORD kDisplayFields = 1;
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<BYTE> kListType{u"cRelationListType"};

/// The answer of one page request: it knows which page it asked for, so a late
/// answer is kept for its own page and never shown as another.
class CPageAnswer final : public com::Object<IMVCallbackKey> {
 public:
  using Handler = std::function<void(int page, LONG result, IMVData* reply)>;
  CPageAnswer(int page, Handler handler) : page_(page), handler_(std::move(handler)) {}
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData* reply) override {
    // The handler is moved out before the call. It therefore runs at most once, and a Drop during
    // the call cannot destroy it while it is running.
    if (Handler h = std::exchange(handler_, nullptr)) h(page_, result, reply);
    return S_OK;
  }
  void Drop() { handler_ = nullptr; }

 private:
  int page_;
  Handler handler_;
};

}  // namespace

// Holds the paging state and listens for count changes itself. Page answers capture a plain
// pointer to it, so they must be dropped before it goes.
struct CRelationListLogic::State final : ISkribRelationEvt, ISkribUserInfoEvt {
  explicit State(IRelationListOwner* owner) : owner(owner) {}
  ~State() {
    relation_listening.End();
    info_listening.End();
    DropAnswers();
  }

  IRelationListOwner* owner;
  DWORD uin = 0;
  RelationListKind kind = RelationListKind::kIdols;
  // current is the page committed to the owner, target the page asked for last, previous the page
  // that was current before. current and target differ while a request is under way.
  int current = kNone, target = kNone, previous = kNone;
  DWORD total = 0;
  // Tells the first good answer for a target from further ones: only the first may move previous
  // and current.
  bool committed = false;
  std::map<int, ComPtr<IMVArray>> page_uins;
  // False once a page has been stored, true once the owner has shown it. Only true counts as
  // cached, so a page that was fetched but never shown is requested again.
  std::map<int, bool> page_shown;
  bool requesting = false;
  std::vector<ComPtr<CPageAnswer>> answers;
  Subscription relation_listening, info_listening;

  // Rounds up: one entry more than a full page gives 2 pages, an exact full page gives 1, and a
  // total of 0 gives 0.
  int PageCount() const { return static_cast<int>((total + kRelationPageSize - 1) / kRelationPageSize); }
  bool Own() const { return uin == Util::Contact::GetSelfUin(); }
  bool Cached(int page) const {
    // An empty list has no page to fetch; treating page 0 as cached commits it without a request.
    if (total == 0 && page == 0) return true;
    auto it = page_shown.find(page);
    return it != page_shown.end() && it->second;
  }
  void Cap() {
    // Only fan lists are limited. This has to follow each new total, since the page count is
    // derived from it.
    if (kind == RelationListKind::kFans && total > kFansListCap) total = kFansListCap;
  }
  void DropAnswers() {
    // An answer may still be held by its request after the vector is cleared; dropping the handler
    // first keeps it from calling back into this object.
    for (auto& a : answers) a->Drop();
    answers.clear();
  }

  // A request still open does not stop the move: the owner is told, and the new target replaces
  // the old one. The earlier answer is then stored for its own page by OnPageReply.
  void Navigate(int to) {
    if (requesting) owner->OnPageFault(kFaultPending);
    target = to;
    MoveToTarget();
  }

  void MoveToTarget() {
    committed = false;
    if (Cached(target)) {
      previous = current;
      current = target;
      // The argument is TRUE when the page did not change, as in a reload of the current one.
      owner->OnPageCommitted(previous == current ? TRUE : FALSE);
      return;
    }
    RequestTarget();
  }

  void RequestTarget() {
    if (target == current) owner->OnLoadCurrentPage();
    // Pages count from 0 and the last one may be short. With two full pages and 3 more entries,
    // target 2 starts at twice the page size and asks for 3. An exact multiple has no remainder
    // and asks for the full size.
    const DWORD start = static_cast<DWORD>(target) * kRelationPageSize;
    WORD count = static_cast<WORD>(kRelationPageSize);
    if (target == PageCount() - 1 && total % kRelationPageSize != 0)
      count = static_cast<WORD>(total % kRelationPageSize);
    requesting = true;
    auto answer = com::Make<CPageAnswer>(
        target, [this](int page, LONG result, IMVData* reply) { OnPageReply(page, result, reply); });
    // Kept so that DropAnswers can reach it; entries stay here after their reply, until Reset or
    // destruction.
    answers.push_back(answer);
    auto relations = Util::Core::GetService<ISkribRelationMgr>();
    HRESULT hr = E_FAIL;
    if (relations) {
      hr = kind == RelationListKind::kIdols
               ? relations->GetIdolList(uin, kSortByTime, start, count, answer.get(), nullptr)
               : relations->GetFansList(uin, kSortByTime, start, count, answer.get());
    }
    // A request that cannot go out fails as an answer would, so the page offers its retry.
    if (FAILED(hr)) Fail(answer.get());
  }

  void Fail(CPageAnswer* answer) {
    // Without this, a reply that still came for the failed request would be treated as a good one.
    // requesting is cleared before the owner is told, so a retry from inside the callback does not
    // look like a second pending request.
    answer->Drop();
    requesting = false;
    owner->OnPageFault(kFaultFailed);
  }

  void OnPageReply(int page, LONG result, IMVData* reply) {
    ComPtr<IMVArray> friends;
    if (result == CALLBACK_RESULT_SUCCEED && reply) reply->Get(Key<ComPtr<IMVArray>>{RelationKey::kFriends}, &friends);
    // Compared with the latest target, not with the current page. requesting is left alone here
    // because it belongs to the newer move.
    if (page != target) {
      // Asked for before the user went on: kept for its page, not shown.
      if (friends && friends->GetCount() > 0) Store(page, friends.get());
      return;
    }
    // An empty answer for the wanted page is a fault like a failed one: a page is requested only
    // where entries are expected.
    if (!friends || friends->GetCount() == 0) {
      requesting = false;
      owner->OnPageFault(kFaultFailed);
      return;
    }
    ComPtr<IMVArray> uins = Store(page, friends.get());
    if (auto users = Util::Core::GetService<IUserRelationService>())
      users->FetchUserInfo(uins.get(), kDisplayFields, 0, nullptr);
    if (!committed) {
      previous = current;
      current = target;
      committed = true;
      owner->OnPageCommitted(previous == current ? TRUE : FALSE);
    } else {
      // Another answer for the same target, for instance after Reload was called twice, refreshes
      // the page and leaves previous as it was.
      owner->OnPageCommitted(TRUE);
    }
  }

  // Reduces the answer to its user numbers and keeps them under the page. Entries without a number
  // are left out, so a stored page can be shorter than the answer.
  ComPtr<IMVArray> Store(int page, IMVArray* friends) {
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < friends->GetCount(); ++i) {
      ComPtr<IMVData> user;
      DWORD id = 0;
      if (friends->GetAt(i, &user) && user && user->Get(kUin, &id)) uins->Append(id);
    }
    // The logged-in user's own lists also feed the shared idol and fan lists; those of other users
    // must not be mixed into them.
    if (Own()) {
      if (kind == RelationListKind::kFans) {
        if (auto fans = UserObject(&GetFansListSingleton)) fans->AddFans(uins.get(), 1, 1);
      } else if (auto idols = UserObject(&GetIdolListSingleton)) {
        idols->AddIdols(uins.get(), 1);
      }
    }
    page_uins[page] = uins;
    // Also takes the mark from a page that was shown before, until the owner confirms the new
    // content.
    page_shown[page] = false;
    return uins;
  }

  // Leaves total at 0 when the count is not known. For fans, and for the idols of others, a
  // refresh is then requested, and OnUserInfoChanged starts the list once the count arrives.
  void ReadCount() {
    total = 0;
    auto records = Util::Core::GetService<IUserRecordService>();
    if (kind == RelationListKind::kIdols) {
      const int known = SKUser::API::QueryIdolCount(uin, &total);
      if (!known && !Own() && records) records->RefreshUserInfo(FALSE, uin, UserInfoMask::kIdolCount, 0, 0, 0);
    } else {
      if (!SKUser::API::QueryFansCount(uin, &total) && records)
        records->RefreshUserInfo(FALSE, uin, UserInfoMask::kFansCount, 0, 0, 0);
    }
    Cap();
  }

  // ISkribRelationEvt
  HRESULT OnRelationCountUpdated(IMVArray* uins) override {
    // Acts only while an idol list has no count yet; a list with a count is not thrown back to its
    // first page by this event.
    if (kind != RelationListKind::kIdols || total != 0 || !Holds(uins)) return S_OK;
    DWORD count = 0;
    SKUser::API::QueryIdolCount(uin, &count);
    if (count != total) {
      total = count;
      Navigate(0);
    }
    return S_OK;
  }
  HRESULT OnRelationChanged(const std::map<DWORD, DWORD>&) override { return S_OK; }
  HRESULT OnUpdateMyIdolsFinish(DWORD, IMVArray*) override { return S_OK; }
  HRESULT OnIdolsAdded(IUnknown*) override { return S_OK; }
  HRESULT OnIdolsRemoved(IUnknown*) override { return S_OK; }

  // ISkribUserInfoEvt
  HRESULT OnAccountInfoChanged(const AccountInfoMap& accounts) override {
    if (!accounts.count(uin)) return S_OK;
    Cap();
    owner->OnListInfoChanged();
    return S_OK;
  }
  // A count that came later starts the list at its first page.
  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    auto it = changes.find(uin);
    const bool fans = kind == RelationListKind::kFans;
    const DWORD bit = fans ? UserInfoMask::kFansCount : UserInfoMask::kIdolCount;
    // Requires a missing count and a change of the very count this list uses: a new idol count
    // does not start a fan list.
    if (total != 0 || it == changes.end() || !(it->second & bit)) return S_OK;
    DWORD count = 0;
    if ((fans ? SKUser::API::QueryFansCount(uin, &count) : SKUser::API::QueryIdolCount(uin, &count)) &&
        count != total) {
      total = count;
      Cap();
      Navigate(0);
    }
    return S_OK;
  }
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }

  // The listeners are members of their list, which holds the references.
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Both bases derive from IUnknown, so a request for it must be answered through the same one
    // each time; COM compares objects by that pointer.
    if (iid == ISkribRelationEvt::kIid || iid == IUnknown::kIid) *out = static_cast<ISkribRelationEvt*>(this);
    if (iid == ISkribUserInfoEvt::kIid) *out = static_cast<ISkribUserInfoEvt*>(this);
    return *out ? S_OK : E_NOINTERFACE;
  }
  // The counts are constants because s_ owns the object; Release must never delete it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  bool Holds(IMVArray* uins) const {
    for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
      DWORD id = 0;
      if (uins->GetAt(i, &id) && id == uin) return true;
    }
    return false;
  }
};

CRelationListLogic::CRelationListLogic(IRelationListOwner* owner) : s_(std::make_unique<State>(owner)) {}
CRelationListLogic::~CRelationListLogic() = default;

// Returns TRUE only when the list really changes; an incomplete record and the list already set
// both give FALSE. Stored pages and positions are not touched here, Reset clears those.
BOOL CRelationListLogic::SetListData(IMVData* init) {
  DWORD uin = 0;
  BYTE kind = 0;
  if (!init || !init->Get(kUin, &uin) || !init->Get(kListType, &kind)) return FALSE;
  const auto as_kind = kind == 0 ? RelationListKind::kIdols : RelationListKind::kFans;
  if (uin == s_->uin && as_kind == s_->kind) return FALSE;
  s_->uin = uin;
  s_->kind = as_kind;
  int famous = 0;
  // When the account data is not known yet it is requested without a callback;
  // OnAccountInfoChanged passes its arrival on to the owner.
  if (!UtilSkrib::Account::QueryAccountIsFamous(uin, &famous)) {
    ComPtr<IMVArray> owner = Util::Data::CreateMVArray();
    owner->Append(uin);
    if (auto records = Util::Core::GetService<IUserRecordService>())
      records->UpdateAccountInfo(owner.get(), nullptr, nullptr, 0);
  }
  s_->ReadCount();
  return TRUE;
}

// The same comparison as in SetListData, without changing anything. A record that lacks the user
// or the kind is not taken for another list.
BOOL CRelationListLogic::IsOtherList(IMVData* record) const {
  DWORD uin = 0;
  BYTE kind = 0;
  if (!record || !record->Get(kUin, &uin) || !record->Get(kListType, &kind)) return FALSE;
  const auto as_kind = kind == 0 ? RelationListKind::kIdols : RelationListKind::kFans;
  return uin != s_->uin || as_kind != s_->kind ? TRUE : FALSE;
}

void CRelationListLogic::GoFirst() {
  if (s_->requesting) s_->owner->OnPageFault(kFaultPending);
  s_->target = 0;
  // Makes the first load count as a load of the current page. With current -1 and an uncached page
  // 0, current becomes 0, the owner gets OnLoadCurrentPage, and the answer commits with TRUE.
  if (s_->current == kNone) s_->current = 0;
  s_->MoveToTarget();
}
void CRelationListLogic::GoPrev() { s_->Navigate(s_->current - 1); }
void CRelationListLogic::GoNext() { s_->Navigate(s_->current + 1); }
void CRelationListLogic::GoLast() { s_->Navigate(s_->PageCount() - 1); }
void CRelationListLogic::GoToPage(int page) {
  // Only a current page that has been shown is skipped; one that failed or was never confirmed is
  // requested again.
  if (page == s_->current && s_->Cached(page)) return;
  s_->Navigate(page);
}
// Goes back to the target and not to the current page, so a retry after a fault asks for the page
// that failed.
void CRelationListLogic::Reload() { s_->Navigate(s_->target); }

int CRelationListLogic::PageCount() const { return s_->PageCount(); }
// An empty list is first and last page at once, so neither direction is open.
bool CRelationListLogic::IsFirstPage() const { return s_->current == 0 || s_->PageCount() == 0; }
bool CRelationListLogic::IsLastPage() const { return s_->current == s_->PageCount() - 1 || s_->PageCount() == 0; }
int CRelationListLogic::CurrentPage() const { return s_->current; }
int CRelationListLogic::PreviousPage() const { return s_->previous; }
int CRelationListLogic::TargetPage() const { return s_->target; }
DWORD CRelationListLogic::Owner() const { return s_->uin; }
RelationListKind CRelationListLogic::Kind() const { return s_->kind; }
bool CRelationListLogic::Requesting() const { return s_->requesting; }
DWORD CRelationListLogic::TotalCount() const { return s_->total; }
bool CRelationListLogic::TargetCached() const { return s_->Cached(s_->target); }

// Returns a copy, so the caller can change it without touching the stored page. Gives null when
// nothing is stored for the current page, as for an empty list.
ComPtr<IMVArray> CRelationListLogic::GetPageUins() const {
  auto it = s_->page_uins.find(s_->current);
  if (it == s_->page_uins.end() || !it->second) return nullptr;
  ComPtr<IMVArray> copy = Util::Data::CreateMVArray();
  it->second->AppendTo(copy.get());
  return copy;
}

// The owner's confirmation after OnPageCommitted. requesting stays true from the request up to
// here, and without success the page remains uncached and is fetched again on the next visit.
void CRelationListLogic::OnPageShown(BOOL success) {
  s_->requesting = false;
  if (success) s_->page_shown[s_->current] = true;
}

void CRelationListLogic::Search(std::u16string_view) {}

void CRelationListLogic::Reset() {
  s_->current = s_->target = s_->previous = kNone;
  s_->requesting = false;
  // With the user at 0, SetListData accepts the same list again instead of finding it unchanged.
  s_->uin = 0;
  s_->kind = RelationListKind::kIdols;
  s_->page_uins.clear();
  s_->page_shown.clear();
  s_->total = 0;
  // Answers under way belong to the old list; kept, they would store their entries under the pages
  // of the next one.
  s_->DropAnswers();
}

void CRelationListLogic::RegisterListeners() {
  // Each listener is registered only when it is not yet active, so repeated calls do not make
  // events arrive twice. Reset leaves both running.
  if (!s_->relation_listening) s_->relation_listening = Listen<ISkribRelationEvt>(s_.get());
  if (!s_->info_listening) s_->info_listening = Listen<ISkribUserInfoEvt>(s_.get());
}
