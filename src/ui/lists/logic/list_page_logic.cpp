// The two kinds of a lists tab: the user's own and followed lists, merged into one id
// array fetched whole, and the lists containing the user, paged by the server.

#include "ui/lists/logic/list_page_logic.h"

#include <algorithm>
#include <utility>

#include "core/api/events.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"

namespace lists_ui {

namespace {

/// The own created and followed lists come whole, this many of each.
constexpr DWORD kOwnFetchSize = 50;

// Set in answer_bits_ when the request in question succeeded. Both give 0x3; a failed created
// request beside a good followed one gives 0x2, and the tab then holds the followed lists alone.
constexpr BYTE kCreatedAnswered = 0x1;
constexpr BYTE kFollowedAnswered = 0x2;

// Null when the array cannot be made. An empty vector still gives an array, so a caller can tell
// "no ids" from a failure.
ComPtr<IMVArray> ToArray(const std::vector<UINT64>& ids) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (UINT64 id : ids)
    if (out) out->Append(id);
  return out;
}

bool HasUin(IMVArray* uins, DWORD uin) {
  // The null test stands in the loop condition, so a missing array counts as not holding the uin.
  for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
    DWORD u = 0;
    if (uins->GetAt(i, &u) && u == uin) return true;
  }
  return false;
}

/// The ids of a collection's page records, zero ids skipped.
std::vector<UINT64> RecordIds(ISkribListArray* array, DWORD index, DWORD size) {
  // A refused page gives an empty vector and an unreadable record is skipped, so fewer than `size`
  // ids can come back: 20 records, one of them without an id, leave 19.
  std::vector<UINT64> ids;
  ComPtr<IMVArray> page;
  if (!array || FAILED(array->GetPage(index, size, page.Put())) || !page) return ids;
  for (DWORD i = 0; i < page->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (!page->GetAt(i, &entry) || !entry) continue;
    const UINT64 id = entry->Value(ListKey::kListId, UINT64{0});
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

}  // namespace

/// The membership events of the lists, for as long as the logic lives.
class CListPageLogic::CEvents final : public com::Object<ISkribListEvt> {
 public:
  explicit CEvents(CListPageLogic* owner) : owner_(owner) {}
  // A reference held elsewhere can outlast the logic, so the back pointer is cleared as well as
  // the subscription ended. Users then answers S_OK and does nothing.
  void Detach() {
    owner_ = nullptr;
    listening_.End();
  }

  HRESULT OnListAddUser(UINT64 list_id, IMVArray* uins) override { return Users(list_id, uins, true); }
  HRESULT OnListDelUser(UINT64 list_id, IMVArray* uins) override { return Users(list_id, uins, false); }
  // A list created, deleted or followed changes nothing here; the own tab's ids are rebuilt by the
  // next Refresh.
  HRESULT OnCreateList(UINT64) override { return S_OK; }
  HRESULT OnDeleteList(UINT64) override { return S_OK; }
  HRESULT OnFollowList(IMVArray*) override { return S_OK; }
  HRESULT OnUnFollowList(IMVArray*) override { return S_OK; }
  HRESULT OnUserInfoChanged(IMVArray*) override { return S_OK; }
  HRESULT OnListInfoChanged(UINT64) override { return S_OK; }

 private:
  HRESULT Users(UINT64 list_id, IMVArray* uins, bool added) {
    if (!uins) return E_FAIL;
    if (owner_) owner_->OnUsers(list_id, uins, added);
    return S_OK;
  }

  CListPageLogic* owner_;
  // Declared after owner_, so the back pointer is set before the first event can arrive.
  Subscription listening_ = Listen<ISkribListEvt>(this);
};

// The logic is still under construction when CEvents gets its address, which the constructor there
// merely stores.
CListPageLogic::CListPageLogic() : events_(com::Make<CEvents>(this)) {
  membership_sink_->SetHandler(&CListPageLogic::OnMembership);
  info_sink_->SetHandler(&CListPageLogic::OnInfo);
}

CListPageLogic::~CListPageLogic() {
  if (events_) events_->Detach();
}

// On 0 `*info` is left as it was; on 1 the caller owns the record. The set gathers ids over the
// pages fetched so far, not just the current one, and an empty set still gives a record.
int CListPageLogic::GetMembershipInfo(IMVData** info) {
  if (!info) return 0;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return 0;
  record->Set(ListKey::kListIds, ToArray({membership_.begin(), membership_.end()}));
  *info = record.Detach();
  return 1;
}

void CListPageLogic::Answer(Waiters& list, LONG result) {
  // The list is swapped for a fresh one before firing, so a waiter that calls Refresh or FetchPage
  // from its callback joins the new list and not the one being fired.
  Waiters done = std::exchange(list, NewWaiters());
  done->Fire(result, nullptr);
}

void CListPageLogic::FinishPage(HRESULT step) {
  // Both non-failing steps would pass SUCCEEDED, 0 for preparing and 1 for ready, hence the
  // comparison with the constants. While the page is preparing the waiters stay, and a later
  // answer ends it.
  if (step == kPagePreparing) return;
  Answer(page_waiters_, step == kPageReady ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED);
}

// The first showing of a page asks every field, later ones just what each list reports missing. Of
// three lists shown before, two with nothing missing give asked = 1 and kPagePreparing. When
// nothing is missing in any of them, kPageReady comes back and no answer follows. A page with no
// list to ask about gives E_FAIL.
HRESULT CListPageLogic::InfoStep() {
  const bool shown_before = shown_pages_.count(page_index_) != 0;
  // The page is marked here and not when it is asked for, so a page whose membership question
  // failed has that question put again next time.
  shown_pages_.insert(page_index_);
  outstanding_ = 0;
  info_succeeded_ = false;
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  DWORD asked = 0;
  bool complete = false;
  for (UINT64 id : PageIds(page_index_, page_size_)) {
    ComPtr<ISkribList> list;
    if (!mgr || FAILED(mgr->GetList(id, TRUE, list.Put())) || !list) continue;
    DWORD fields = ListAttr::kAll;
    if (shown_before) {
      DWORD missing = ListAttr::kAll;
      // A list that cannot tell what it lacks is treated as lacking everything.
      if (FAILED(list->GetMissingInfoFlag(&missing))) missing = ListAttr::kAll;
      if (missing == 0) {
        complete = true;
        continue;
      }
      fields = missing;
    }
    if (SUCCEEDED(list->QueryListInfo(fields, info_sink_.get()))) ++asked;
  }
  if (asked > 0) {
    outstanding_ = asked;
    return kPagePreparing;
  }
  return complete ? kPageReady : E_FAIL;
}

HRESULT CListPageLogic::AskMembership(const std::vector<UINT64>& ids) {
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  ComPtr<IMVArray> array = ToArray(ids);
  if (!mgr || !array) return E_FAIL;
  // The question is about the signed-in user, not about owner_, whose page this may be.
  if (FAILED(mgr->QueryUserInLists(Util::Contact::GetSelfUin(), array.get(), membership_sink_.get()))) return E_FAIL;
  return kPagePreparing;
}

HRESULT CListPageLogic::OnMembership(LONG result, IMVData* record) {
  if (!record || (result != CALLBACK_RESULT_SUCCEED && result != CALLBACK_RESULT_TIMEOUT)) {
    Answer(page_waiters_, CALLBACK_RESULT_FAILED);
    return S_OK;
  }
  // A time-out brings no ids: the page is shown with none counted as containing the user.
  ComPtr<IMVArray> ids = record->Value(ListKey::kListIds);
  // Ids are added and none taken out: a list absent from the answer keeps the state it had in the
  // set.
  for (DWORD i = 0; ids && i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    if (ids->GetAt(i, &id) && id != 0) membership_.insert(id);
  }
  FinishPage(InfoStep());
  return S_OK;
}

HRESULT CListPageLogic::OnInfo(LONG result, IMVData* record) {
  ComPtr<IMVArray> asked = record ? record->Value(ListKey::kRequestArray) : nullptr;
  UINT64 id = 0;
  // Each request was for one list, so an answer that does not name exactly one non-zero id is not
  // counted.
  if (!asked || asked->GetCount() != 1 || !asked->GetAt(0, &id) || id == 0) return S_OK;
  if (outstanding_ == 0) return S_OK;  // an answer of a page given up already
  if (result == CALLBACK_RESULT_SUCCEED) info_succeeded_ = true;
  // One success is enough: three requests with two failures still end in success, and the page
  // fails when all three do. The zero test above also keeps the unsigned counter from wrapping.
  if (--outstanding_ == 0) Answer(page_waiters_, info_succeeded_ ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED);
  return S_OK;
}

// The list need not be on a shown page; its id enters or leaves the set all the same.
void CListPageLogic::OnUsers(UINT64 list_id, IMVArray* uins, bool added) {
  if (!FollowsMembership() || !HasUin(uins, Util::Contact::GetSelfUin())) return;
  if (added)
    membership_.insert(list_id);
  else
    membership_.erase(list_id);
}

namespace {

/// The lists the owner created, followed by those the owner follows; a list both
/// created and followed is there twice.
class CMyListPageLogic final : public CListPageLogic {
 public:
  CMyListPageLogic() {
    created_sink_->SetHandler(&CMyListPageLogic::OnCreated);
    followed_sink_->SetHandler(&CMyListPageLogic::OnFollowed);
  }

  // Sends two requests, created and followed, and OnAnswer rebuilds the tab once both are in. ids_
  // is emptied at once, so until then GetCount gives 0 and FetchPage fails.
  HRESULT Refresh(ISkribReplyCallback* sink) override {
    if (owner_ == 0) return E_FAIL;
    if (refresh_waiters_->IsBusy()) {
      refresh_waiters_->Add(sink);
      return E_PENDING;
    }
    ComPtr<ISkribListArray> created = Collection(&ISkribListMgr::GetCreateListArray);
    ComPtr<ISkribListArray> followed = Collection(&ISkribListMgr::GetFollowListArray);
    if (!created || !followed) return E_FAIL;
    created->Reset();
    if (FAILED(created->RequestPage(0, kOwnFetchSize, created_sink_.get()))) return E_FAIL;
    followed->Reset();
    if (FAILED(followed->RequestPage(0, kOwnFetchSize, followed_sink_.get()))) return E_FAIL;
    answer_bits_ = 0;
    answers_ = 0;
    ids_.clear();
    refresh_waiters_->Add(sink);
    return S_OK;
  }

  // A page not shown since the last refresh goes through the membership question, whose answer
  // runs InfoStep; one shown before goes to InfoStep directly. While another page is in
  // preparation the caller gets E_PENDING and the sink is not kept.
  HRESULT FetchPage(DWORD index, DWORD size, ISkribReplyCallback* sink) override {
    if (!HoldsPage(index, size)) return E_FAIL;
    if (page_waiters_->IsBusy()) return E_PENDING;
    if (shown_pages_.count(index) == 0) {
      if (FAILED(AskMembership(PageIds(index, size)))) return E_FAIL;
      page_waiters_->Add(sink);
      Remember(index, size);
      return kPagePreparing;
    }
    page_waiters_->Add(sink);
    Remember(index, size);
    const HRESULT step = InfoStep();
    // The return value already tells the caller how it went, so the sink just added is dropped
    // without being called.
    if (step != kPagePreparing) page_waiters_ = NewWaiters();
    return step;
  }

  HRESULT GetIdArray(IMVArray** ids) override {
    if (!ids) return E_FAIL;
    *ids = ToArray(ids_).Detach();
    return *ids ? S_OK : E_FAIL;
  }

  /// The ids from the page on to the end; the caller takes one page of them.
  HRESULT GetPage(DWORD index, DWORD size, IMVArray** ids) override {
    if (!ids || !HoldsPage(index, size)) return E_FAIL;
    *ids = ToArray({ids_.begin() + index * size, ids_.end()}).Detach();
    return *ids ? S_OK : E_FAIL;
  }

  DWORD GetCount() override { return static_cast<DWORD>(ids_.size()); }

 protected:
  std::vector<UINT64> PageIds(DWORD index, DWORD size) override {
    // The check guarantees that `from` lies inside ids_. With 45 ids and a size of 20, index 2
    // runs from 40 to min(45, 60) and gives 5 ids.
    if (!HoldsPage(index, size)) return {};
    const size_t from = static_cast<size_t>(index) * size;
    return {ids_.begin() + from, ids_.begin() + std::min(ids_.size(), from + size)};
  }

 private:
  using Getter = HRESULT (ISkribListMgr::*)(DWORD, ISkribListArray**);

  // Fetched from the list manager on each call and not stored, so a changed owner_ takes effect
  // with the next call.
  ComPtr<ISkribListArray> Collection(Getter get) const {
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<ISkribListArray> array;
    if (!mgr || FAILED(((*mgr).*get)(owner_, array.Put()))) return nullptr;
    return array;
  }

  bool HoldsPage(DWORD index, DWORD size) const {
    // The page's first entry, counted from 1, must exist: with 40 ids and a size of 20, index 1
    // needs entry 21 and passes, index 2 needs entry 41 and fails. The product is taken in 64 bits
    // so that a large index cannot wrap into range.
    return size != 0 && !ids_.empty() && static_cast<UINT64>(index) * size + 1 <= ids_.size();
  }

  HRESULT OnCreated(LONG result, IMVData*) { return OnAnswer(result, kCreatedAnswered); }
  HRESULT OnFollowed(LONG result, IMVData*) { return OnAnswer(result, kFollowedAnswered); }

  // The two answers can come in either order, so nothing is read until both are in; the created
  // lists then go first. A failed answer counts as an answer too.
  HRESULT OnAnswer(LONG result, BYTE bit) {
    ++answers_;
    if (result == CALLBACK_RESULT_SUCCEED) answer_bits_ |= bit;
    if (answers_ < 2) return S_OK;
    answers_ = 0;
    if (answer_bits_ == 0) Answer(refresh_waiters_, CALLBACK_RESULT_FAILED);
    ids_.clear();
    const DWORD kAllOfThem = kOwnFetchSize;
    if (answer_bits_ & kCreatedAnswered) Append(&ISkribListMgr::GetCreateListArray, kAllOfThem);
    if (answer_bits_ & kFollowedAnswered) Append(&ISkribListMgr::GetFollowListArray, kAllOfThem);
    // Forgetting the shown pages makes the next FetchPage ask membership and all fields anew. Both
    // sets are cleared before the waiters hear, since a waiter may call FetchPage at once.
    membership_.clear();
    shown_pages_.clear();
    Answer(refresh_waiters_, CALLBACK_RESULT_SUCCEED);
    return S_OK;
  }

  void Append(Getter get, DWORD size) {
    ComPtr<ISkribListArray> array = Collection(get);
    // Reads the range that Refresh requested, from the first record on.
    for (UINT64 id : RecordIds(array.get(), 0, size)) ids_.push_back(id);
  }

  std::vector<UINT64> ids_;
  BYTE answer_bits_ = 0;
  int answers_ = 0;
  // One sink for each request: which handler runs tells which collection answered.
  CCallbackSinkHolder<ReplySink<CMyListPageLogic>> created_sink_{this};
  CCallbackSinkHolder<ReplySink<CMyListPageLogic>> followed_sink_{this};
};

/// The lists that contain the owner, paged by the server.
class CInListPageLogic final : public CListPageLogic {
 public:
  CInListPageLogic() {
    count_sink_->SetHandler(&CInListPageLogic::OnCount);
    page_sink_->SetHandler(&CInListPageLogic::OnPage);
  }

  // Asks just the number of lists; the ids come page by page through FetchPage. GetCount gives 0
  // until OnCount has run.
  HRESULT Refresh(ISkribReplyCallback* sink) override {
    if (owner_ == 0) return E_FAIL;
    if (refresh_waiters_->IsBusy()) {
      refresh_waiters_->Add(sink);
      return E_PENDING;
    }
    ComPtr<ISkribListArray> array = Collection();
    if (!array) return E_FAIL;
    array->Reset();
    if (FAILED(array->RequestCount(count_sink_.get()))) return E_FAIL;
    refresh_waiters_->Add(sink);
    total_ = 0;
    return S_OK;
  }

  HRESULT FetchPage(DWORD index, DWORD size, ISkribReplyCallback* sink) override {
    if (size == 0) return E_FAIL;
    if (page_waiters_->IsBusy()) {
      // The sink joins the page in preparation whatever index it came with; the remembered page
      // does not change.
      page_waiters_->Add(sink);
      return E_PENDING;
    }
    ComPtr<ISkribListArray> array = Collection();
    if (!array) return E_FAIL;
    const HRESULT asked = array->RequestPage(index, size, page_sink_.get());
    if (FAILED(asked)) return E_FAIL;
    page_waiters_->Add(sink);
    Remember(index, size);
    if (asked != S_FALSE) return kPagePreparing;  // the page handler goes on
    // S_FALSE means that no page answer will follow, so the next step runs here. Unless that step
    // leaves something to wait for, the sink is dropped and the return value is the answer.
    const HRESULT step = MembershipStep();
    if (step != kPagePreparing) page_waiters_ = NewWaiters();
    return step;
  }

  HRESULT GetIdArray(IMVArray**) override { return E_NOTIMPL; }

  /// The page of the last FetchPage, whatever is asked.
  HRESULT GetPage(DWORD, DWORD, IMVArray** ids) override {
    if (!ids) return E_FAIL;
    const std::vector<UINT64> page = PageIds(page_index_, page_size_);
    if (page.empty()) return E_FAIL;
    *ids = ToArray(page).Detach();
    return *ids ? S_OK : E_FAIL;
  }

  DWORD GetCount() override { return total_; }

 protected:
  std::vector<UINT64> PageIds(DWORD index, DWORD size) override {
    ComPtr<ISkribListArray> array = Collection();
    return RecordIds(array.get(), index, size);
  }
  // While the owner is the signed-in user, membership is neither asked nor followed, so this tab
  // adds nothing to the set.
  bool FollowsMembership() const override { return owner_ != Util::Contact::GetSelfUin(); }

 private:
  ComPtr<ISkribListArray> Collection() const {
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<ISkribListArray> array;
    if (!mgr || FAILED(mgr->GetInListArray(owner_, array.Put()))) return nullptr;
    return array;
  }

  /// Every list of the own tab contains the signed-in user; another user's page asks.
  HRESULT MembershipStep() {
    if (owner_ == Util::Contact::GetSelfUin()) return InfoStep();
    // A page shown since the last count has had its membership asked, and the events keep the set
    // current from then on.
    if (shown_pages_.count(page_index_) != 0) return InfoStep();
    return AskMembership(PageIds(page_index_, page_size_));
  }

  // The count is read from the collection whatever the result, with 0 when it cannot be had. The
  // waiters get the result unchanged, a time-out included.
  HRESULT OnCount(LONG result, IMVData*) {
    DWORD total = 0;
    ComPtr<ISkribListArray> array = Collection();
    if (!array || FAILED(array->GetCount(&total))) total = 0;
    total_ = total;
    shown_pages_.clear();
    Answer(refresh_waiters_, result);
    return S_OK;
  }

  // When the step puts a membership question, the waiters stay in place and OnMembership carries
  // the page on.
  HRESULT OnPage(LONG result, IMVData*) {
    if (result == CALLBACK_RESULT_SUCCEED)
      FinishPage(MembershipStep());
    else
      Answer(page_waiters_, result);
    return S_OK;
  }

  DWORD total_ = 0;
  CCallbackSinkHolder<ReplySink<CInListPageLogic>> count_sink_{this};
  CCallbackSinkHolder<ReplySink<CInListPageLogic>> page_sink_{this};
};

}  // namespace

// The logic starts without an owner: Refresh fails until SetOwnerUin has given it a non-zero uin.
std::unique_ptr<CListPageLogic> MakeListPageLogic(ListTabType type) {
  switch (type) {
    case ListTabType::kOwnLists:
      return std::make_unique<CMyListPageLogic>();
    case ListTabType::kInLists:
      return std::make_unique<CInListPageLogic>();
  }
  return nullptr;
}

}  // namespace lists_ui
