#include "ui/lists/members/member_pages.h"

#include <algorithm>
#include <cwctype>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/users/api/user_singletons.h"
#include "data/api/account_query.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/bstr.h"
#include "platform/corekit/spell_code.h"
#include "platform/services/user_record_service.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "social/api/relation_mgr.h"

namespace lists_ui {

namespace {

constexpr DWORD kPageSize = 15;
constexpr DWORD kMemberPageSize = 50;
constexpr DWORD kIdolSort = 1;
constexpr char16_t kLogTag[] = u"Skrib|UserList";

DWORD Pages(DWORD count) { return (count + kPageSize - 1) / kPageSize; }

std::u16string Lower(std::u16string text) {
  for (char16_t& c : text) {
    if (c < 0x80) c = static_cast<char16_t>(std::towlower(c));
  }
  return text;
}

ComPtr<IMVArray> NewArray() { return Util::Data::CreateMVArray(); }

}  // namespace

// ---- the common base --------------------------------------------------------

CListMemberSubPageBase::CListMemberSubPageBase() { accounts_->SetHandler(&CListMemberSubPageBase::OnAccountsReady); }
CListMemberSubPageBase::~CListMemberSubPageBase() { accounts_.Reset(); }

ComPtr<IDefaultLayout> CListMemberSubPageBase::Layout() const {
  ComPtr<IDefaultLayout> panel;
  if (container_) container_->GetLayout(panel.Put());
  return panel;
}

HRESULT CListMemberSubPageBase::Attach(ISKFrame* frame) {
  frame_ = frame;
  state_ = kPageNone;
  OnAttached();
  return S_OK;
}

HRESULT CListMemberSubPageBase::Detach() {
  if (container_) {
    container_->RemoveAll();
    if (auto panel = QueryAs<ILWElement>(Layout().get())) panel->Destroy();
  }
  frame_.Reset();
  data_.Reset();
  container_.Reset();
  return S_OK;
}

HRESULT CListMemberSubPageBase::Show(BOOL show) {
  if (auto panel = Layout()) panel->SetHidden(show ? FALSE : TRUE);
  return S_OK;
}

HRESULT CListMemberSubPageBase::GetState(DWORD* out) {
  if (!out) return E_POINTER;
  *out = state_;
  return S_OK;
}

HRESULT CListMemberSubPageBase::SetDataLogic(IAccountDataLogic* logic) {
  data_ = logic;
  return S_OK;
}

HRESULT CListMemberSubPageBase::SetContainer(IAccountItemContainer* container) {
  container_ = container;
  return S_OK;
}

HRESULT CListMemberSubPageBase::GetDataLogic(IAccountDataLogic** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return data_ ? data_.CopyTo(out) : E_FAIL;
}

HRESULT CListMemberSubPageBase::GetContainer(IAccountItemContainer** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return container_ ? container_.CopyTo(out) : E_FAIL;
}

HRESULT CListMemberSubPageBase::GetErrorText(BSTR* out) {
  if (!out) return E_POINTER;
  *out = CMVBSTR(u"").Detach();
  return S_OK;
}

HRESULT CListMemberSubPageBase::GetEmptyText(BSTR* out) {
  if (!out) return E_POINTER;
  *out = CMVBSTR(EmptyText()).Detach();
  return S_OK;
}

HRESULT CListMemberSubPageBase::SetState(DWORD state) {
  if (state == state_) return S_OK;
  state_ = state;
  Notify();
  return S_OK;
}

void CListMemberSubPageBase::Notify() {
  ComPtr<ISKFramePageNotify> sink;
  if (frame_ && SUCCEEDED(frame_->GetPageNotifySink(sink.Put())) && sink) sink->OnPageStateChanged(this);
}

ComPtr<IMVData> CListMemberSubPageBase::InitData() const {
  ComPtr<IMVData> init;
  if (frame_) frame_->GetInitData(init.Put());
  return init;
}

void CListMemberSubPageBase::ShowBatch(IMVArray* batch) {
  batch_ = batch;
  busy_ = true;
  ComPtr<IUnknown> hold(static_cast<ISKFramePage*>(this));
  if (!batch || batch->GetCount() == 0) {
    state_ = ContainerEmpty() ? kPageEmpty : kPageContent;
    busy_ = false;
    ShowNext(FALSE, batch);
    return;
  }
  if (!data_) {
    SetState(kPageError);
    busy_ = false;
    ShowNext(FALSE, batch);
    return;
  }
  const HRESULT hr = data_->RequestAccounts(batch, accounts_.get(), &cookie_);
  if (hr == S_FALSE) {
    AddRows(batch);
    busy_ = false;
    ShowNext(TRUE, batch);
  } else if (FAILED(hr)) {
    SetState(kPageError);
    busy_ = false;
    ShowNext(FALSE, batch);
  }
}

HRESULT CListMemberSubPageBase::OnAccountsReady(LONG result, UINT_PTR cookie, IMVData*) {
  if (cookie != cookie_ || !busy_) return S_OK;
  ComPtr<IUnknown> hold(static_cast<ISKFramePage*>(this));
  cookie_ = 0;
  ComPtr<IMVArray> batch = batch_;
  const bool ok = result == CALLBACK_RESULT_SUCCEED;
  if (ok) {
    AddRows(batch.get());
  } else {
    SetState(kPageError);
  }
  busy_ = false;
  ShowNext(ok ? TRUE : FALSE, batch.get());
  return S_OK;
}

void CListMemberSubPageBase::AddRows(IMVArray* batch) {
  if (!container_ || FAILED(container_->AddItems(batch, static_cast<DWORD>(KeyKind::k32), TRUE))) {
    state_ = kPageError;
  } else {
    state_ = ContainerEmpty() ? kPageEmpty : kPageContent;
  }
  Notify();
}

HRESULT CListMemberSubPageBase::GetPagerInfo(SKPagerInfo* out) {
  if (!out) return E_POINTER;
  *out = SKPagerInfo{};
  if (!Paged()) return S_OK;
  out->show = 1;
  out->reduced = Reports() && Reports()->first ? 0 : 1;
  out->count = page_count_;
  out->current = page_index_;
  return S_OK;
}

namespace {
void Report(const char16_t* id) {
  if (id) FireReport(id);
}
}  // namespace

HRESULT CListMemberSubPageBase::FirstPage() {
  if (!Paged()) return E_NOTIMPL;
  Report(Reports()->first);
  page_index_ = 0;
  return Refresh(FALSE);
}
HRESULT CListMemberSubPageBase::PrevPage() {
  if (!Paged()) return E_NOTIMPL;
  Report(Reports()->prev);
  if (page_index_ == 0) return S_OK;
  --page_index_;
  return Refresh(FALSE);
}
HRESULT CListMemberSubPageBase::NextPage() {
  if (!Paged()) return E_NOTIMPL;
  Report(Reports()->next);
  if (page_index_ + 1 >= page_count_) return S_OK;
  ++page_index_;
  return Refresh(FALSE);
}
HRESULT CListMemberSubPageBase::LastPage() {
  if (!Paged()) return E_NOTIMPL;
  Report(Reports()->last);
  if (page_count_ == 0) return S_OK;
  page_index_ = page_count_ - 1;
  return Refresh(FALSE);
}
HRESULT CListMemberSubPageBase::GoToPage(DWORD index) {
  if (!Paged()) return E_NOTIMPL;
  Report(Reports()->go);
  if (page_count_ == 0) return S_OK;
  index = std::min(index, page_count_ - 1);
  if (index == page_index_) return S_OK;
  page_index_ = index;
  return Refresh(FALSE);
}

// ---- the users the signed-in user follows ------------------------------------

namespace {

struct Match {
  DWORD uin = 0;
  std::u16string account, nick;
  bool on_account = false;
  int position = -1;
};

class CRelationSubPage final : public CListMemberSubPageBase {
 public:
  static constexpr CLSID kClsid = "0F97AFD4-940C-41FD-BCD7-3F2AE45718B8"_guid;

  CRelationSubPage() {
    idols_->SetHandler(&CRelationSubPage::OnIdolsReply);
    records_->SetHandler(&CRelationSubPage::OnRecordsReply);
  }
  ~CRelationSubPage() override {
    idols_.Reset();
    records_.Reset();
  }

 protected:
  bool Paged() const override { return true; }
  const PagerReports* Reports() const override {
    static constexpr PagerReports kReports{u"0x8001b03", u"0x8001b02", u"0x8001b00", u"0x8001b01", u"0x8001b04"};
    return &kReports;
  }
  std::u16string EmptyText() override {
    return std::u16string(LoadPluginString(no_relations_ ? u"Skrib_ListMemberMgr_RelationEmptyTips"
                                                         : u"Skrib_ListMemberMgr_RelationNoResultTips"));
  }

  HRESULT Refresh(BOOL reset) override {
    const DWORD state = State();
    const bool loading = state == kPageLoading || state == kPageLoadingWithRows;
    if (!reset) {
      EmptyContainer();
      // A retry after a failed load asks for the relations again.
      if (state == kPageError) {
        LoadRelations();
      } else {
        ShowMatches();
      }
      return S_OK;
    }
    ComPtr<IMVData> init = InitData();
    const std::u16string text = init ? init->Value(MemberPageKey::kSearchText) : std::u16string();
    // The same text again keeps the page shown and its pager.
    if (text == text_ && state != kPageNone) return S_OK;
    text_ = text;
    page_index_ = page_count_ = 0;
    if (loading) return S_OK;
    EmptyContainer();
    LoadRelations();
    return S_OK;
  }

 private:
  void LoadRelations() {
    auto relations = Util::Core::GetService<ISkribRelationMgr>();
    const HRESULT hr = relations ? relations->UpdateMyIdols(kIdolSort, idols_.get(), nullptr) : E_FAIL;
    if (hr == S_FALSE) {
      OnIdolListReady();
    } else if (hr == S_OK || hr == E_PENDING) {
      SetState(kPageLoading);
    } else {
      SetState(kPageError);
    }
  }

  HRESULT OnIdolsReply(LONG result, IMVData*) {
    ComPtr<IUnknown> hold(static_cast<ISKFramePage*>(this));
    if (result == CALLBACK_RESULT_SUCCEED) {
      OnIdolListReady();
    } else {
      SetState(kPageError);
    }
    return S_OK;
  }

  void OnIdolListReady() {
    ComPtr<IIdolList> idols = UserObject(&GetIdolListSingleton);
    ComPtr<IMVArray> uins;
    if (!idols || FAILED(idols->GetIdols(uins.Put())) || !uins) {
      SetState(kPageError);
      return;
    }
    relation_uins_ = NewArray();
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (uins->GetAt(i, &uin)) relation_uins_->Append(uin);
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    DWORD cookie = 0;
    const HRESULT hr = !records ? E_FAIL
                       : relation_uins_->GetCount() == 0
                           ? S_FALSE
                           : records->FetchUserRecords(relation_uins_.get(), records_.get(), &cookie, 0);
    if (hr == S_FALSE) {
      ShowMatches();
    } else if (hr == S_OK) {
      SetState(kPageLoading);
    } else {
      SetState(kPageError);
    }
  }

  HRESULT OnRecordsReply(LONG result, UINT_PTR, IMVData*) {
    ComPtr<IUnknown> hold(static_cast<ISKFramePage*>(this));
    if (result == CALLBACK_RESULT_SUCCEED) {
      ShowMatches();
    } else {
      SetState(kPageError);
    }
    return S_OK;
  }

  // The typed text is searched in lower case, as the account and the nick are.
  bool MatchUser(DWORD uin, Match& match) {
    match = Match{uin};
    if (text_.empty()) {
      match.on_account = true;
      match.position = 0;
      return true;
    }
    SKLOG(3, kLogTag, u"下面对uin:%lu进行匹配", static_cast<unsigned long>(uin));
    SKLOG(3, kLogTag, u"输入框要匹配的字符为:%s", text_.c_str());
    CMVStringW account, nick;
    UtilSkrib::Account::QueryAccountId(uin, account);
    UtilSkrib::Account::QueryAccountNick(uin, nick);
    match.account = std::u16string(account);
    match.nick = std::u16string(nick);
    SKLOG(3, kLogTag, u"该UIn的帐号为:%s", match.account.c_str());
    const std::u16string key = Lower(text_), lower_account = Lower(match.account), lower_nick = Lower(match.nick);
    std::size_t at = lower_account.find(key);
    if (at != std::u16string::npos) {
      SKLOG(3, kLogTag, u"帐号已经匹配");
      match.on_account = true;
      match.position = static_cast<int>(at);
    } else {
      SKLOG(3, kLogTag, u"帐号没有匹配，开始匹配昵称");
      SKLOG(3, kLogTag, u"该UIn的昵称为:%s", match.nick.c_str());
      at = lower_nick.find(key);
      match.position = at == std::u16string::npos ? -1 : static_cast<int>(at);
      if (match.position < 0) {
        SKLOG(3, kLogTag, u"昵称没有匹配");
        int position = -1, length = 0;
        Util::ZimoSearch::Search(key, lower_nick, &position, &length);
        match.position = position;
      }
    }
    SKLOG(3, kLogTag, match.position >= 0 ? u"最后结果为匹配" : u"最后结果为没匹配");
    return match.position >= 0;
  }

  static bool CompareMatch(const Match& a, const Match& b) {
    if (a.on_account != b.on_account) return a.on_account;
    if ((a.position == 0) != (b.position == 0)) return a.position == 0;
    return a.on_account ? Lower(a.account) < Lower(b.account) : Lower(a.nick) < Lower(b.nick);
  }

  void ShowMatches() {
    std::vector<Match> matches;
    if (relation_uins_) {
      for (DWORD i = 0; i < relation_uins_->GetCount(); ++i) {
        DWORD uin = 0;
        Match m;
        if (relation_uins_->GetAt(i, &uin) && MatchUser(uin, m)) matches.push_back(std::move(m));
      }
    }
    no_relations_ = false;
    if (text_.empty()) {
      if (matches.empty()) {
        no_relations_ = true;
        SetState(kPageEmpty);
        Notify();
        return;
      }
    } else {
      std::stable_sort(matches.begin(), matches.end(), CompareMatch);
      matches.erase(std::unique(matches.begin(), matches.end(),
                                [](const Match& a, const Match& b) { return a.account == b.account; }),
                    matches.end());
    }
    page_count_ = Pages(static_cast<DWORD>(matches.size()));
    ComPtr<IMVArray> batch = NewArray();
    for (std::size_t i = page_index_ * kPageSize; i < matches.size() && i < (page_index_ + 1) * kPageSize; ++i) {
      batch->Append(matches[i].uin);
    }
    ShowBatch(batch.get());
    Notify();
  }

  std::u16string text_;
  bool no_relations_ = true;
  ComPtr<IMVArray> relation_uins_;
  CCallbackSinkHolder<ReplySink<CRelationSubPage>> idols_{this};
  CCallbackSinkHolder<CallbackKeySink<CRelationSubPage>> records_{this};
};

// ---- the people search --------------------------------------------------------

class CSearchSubPage final : public CListMemberSubPageBase {
 public:
  static constexpr CLSID kClsid = "04B42D19-5919-47A3-A109-2032A90A1108"_guid;

  CSearchSubPage() { search_->SetHandler(&CSearchSubPage::OnSearchReply); }
  ~CSearchSubPage() override { search_.Reset(); }

 protected:
  bool Paged() const override { return true; }
  const PagerReports* Reports() const override {
    static constexpr PagerReports kReports{nullptr, u"0x8001b0a", u"0x8001b09", nullptr, nullptr};
    return &kReports;
  }
  std::u16string EmptyText() override {
    return std::u16string(LoadPluginString(u"Skrib_ListMemberMgr_SearchNoResultTips"));
  }

  HRESULT Refresh(BOOL reset) override {
    if (!reset) {
      Search();
      return S_OK;
    }
    ComPtr<IMVData> init = InitData();
    const std::u16string text = init ? init->Value(MemberPageKey::kSearchText) : std::u16string();
    // The same text again keeps the page shown and its pager.
    if (text == text_ || text.empty()) return S_OK;
    text_ = text;
    page_index_ = page_count_ = 0;
    Search();
    return S_OK;
  }

 private:
  void Search() {
    EmptyContainer();
    auto search = Util::Core::GetService<ISkribSearchMgr>();
    const HRESULT hr = search ? search->AdvancedSearchUserByName(CMVBSTR(text_).get(), page_index_ + 1, kPageSize,
                                                                 nullptr, search_.get(), &cookie_)
                              : E_FAIL;
    if (FAILED(hr)) {
      cookie_ = 0;
      SetState(kPageError);
    } else {
      SetState(kPageLoading);
    }
    Notify();
  }

  HRESULT OnSearchReply(LONG result, UINT_PTR cookie, IMVData* record) {
    if (cookie != cookie_) return S_OK;
    ComPtr<IUnknown> hold(static_cast<ISKFramePage*>(this));
    ComPtr<IMVData> reply = record ? record->Value(SearchResultKey::kReplyData) : nullptr;
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      SetState(kPageError);
      return S_OK;
    }
    page_count_ = Pages(reply->Value(SearchKey::kTotal));
    ComPtr<IMVArray> uins = reply->Value(SearchKey::kUins);
    if (!uins || uins->GetCount() == 0) {
      SetState(kPageEmpty);
      Notify();
      return S_OK;
    }
    ShowBatch(uins.get());
    return S_OK;
  }

  std::u16string text_;
  DWORD cookie_ = 0;
  CCallbackSinkHolder<CallbackKeySink<CSearchSubPage>> search_{this};
};

// ---- the members of a list ------------------------------------------------------

// Both right pages show their pending uins fifteen at a time; the page stays
// loading until the last batch is in, so that nothing acts on half a list.
class CRightPageBase : public CListMemberSubPageBase {
 public:
  HRESULT GetMemberArray(IMVArray** out) override {
    if (!out) return E_POINTER;
    return members_.CopyTo(out);
  }

  HRESULT ShowNext(BOOL shown, IMVArray* batch) override {
    if (!shown || !batch) return S_OK;
    for (DWORD i = 0; i < batch->GetCount(); ++i) {
      DWORD uin = 0;
      if (!batch->GetAt(i, &uin)) continue;
      if (auto it = std::find(pending_.begin(), pending_.end(), uin); it != pending_.end()) pending_.erase(it);
    }
    if (!pending_.empty() && State() != kPageError) SetState(kPageLoadingWithRows);
    ShowPending();
    return S_OK;
  }

 protected:
  // E_FAIL while a load or a batch runs; otherwise the rows go.
  bool Precondition() {
    const DWORD state = State();
    if (state == kPageLoading || state == kPageLoadingWithRows || busy_) return false;
    EmptyContainer();
    return true;
  }

  void ShowPending() {
    if (pending_.empty()) {
      if (ContainerEmpty()) {
        SetState(kPageEmpty);
        Notify();
      } else {
        SetState(kPageContent);
      }
      return;
    }
    ComPtr<IMVArray> batch = NewArray();
    for (std::size_t i = 0; i < pending_.size() && i < kPageSize; ++i) batch->Append(pending_[i]);
    ShowBatch(batch.get());
  }

  ComPtr<IMVArray> members_ = NewArray();
  std::deque<DWORD> pending_;
};

// The right pages share one class id, which makes the page of an existing list.
inline constexpr CLSID kRightSubPageClsid = "F43079E6-1ECB-465E-95CA-30B6843ECFE6"_guid;

class CRightSubPage final : public CRightPageBase {
 public:
  static constexpr CLSID kClsid = kRightSubPageClsid;

  CRightSubPage() { fetched_->SetHandler(&CRightSubPage::OnMemberPage); }
  ~CRightSubPage() override { fetched_.Reset(); }

 protected:
  void OnAttached() override {
    ComPtr<IMVData> init = InitData();
    const UINT64 id = init ? init->Value(MemberPageKey::kListId) : 0;
    auto mgr = GetListMgr();
    ComPtr<ISkribList> list;
    if (id != 0 && mgr && SUCCEEDED(mgr->GetList(id, TRUE, list.Put())) && list) list->GetUserArray(users_.Put());
    members_ = NewArray();
  }

  HRESULT Refresh(BOOL) override {
    if (!Precondition()) return E_FAIL;
    SetState(kPageLoading);
    if (users_) users_->Reset();
    next_page_ = 0;
    pending_.clear();
    // The right panel reads the same array: a retry starts it afresh.
    members_->Clear();
    FetchMembers();
    return S_OK;
  }

 private:
  void FetchMembers() {
    while (true) {
      const DWORD page = next_page_++;
      const HRESULT hr = users_ ? users_->RequestPage(page, kMemberPageSize, fetched_.get()) : E_FAIL;
      if (hr == S_FALSE) {
        if (AppendMemberPage(page)) continue;
        ShowPending();
        return;
      }
      if (FAILED(hr)) {
        SetState(kPageError);
        Notify();
        return;
      }
      return;  // the answer goes on
    }
  }

  // TRUE when the page had members.
  bool AppendMemberPage(DWORD page) {
    ComPtr<IMVArray> records;
    if (!users_ || FAILED(users_->GetPage(page, kMemberPageSize, records.Put())) || !records) return false;
    for (DWORD i = 0; i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      if (!records->GetAt(i, &record) || !record) continue;
      const DWORD uin = record->Value(ListKey::kUin);
      pending_.push_back(uin);
      members_->Append(uin);
    }
    return records->GetCount() > 0;
  }

  HRESULT OnMemberPage(LONG result, IMVData*) {
    ComPtr<IUnknown> hold(static_cast<ISKFramePage*>(this));
    if (result != CALLBACK_RESULT_SUCCEED) {
      SetState(kPageError);
      Notify();
      return S_OK;
    }
    if (AppendMemberPage(next_page_ - 1)) {
      FetchMembers();
    } else {
      ShowPending();
    }
    return S_OK;
  }

  ComPtr<ISkribListArray> users_;
  DWORD next_page_ = 0;
  CCallbackSinkHolder<ReplySink<CRightSubPage>> fetched_{this};
};

class CListWndRightSubPage final : public CRightPageBase {
 public:
  static constexpr CLSID kClsid = kRightSubPageClsid;

 protected:
  void OnAttached() override {
    ComPtr<IMVData> init = InitData();
    ComPtr<IMVArray> given = init ? init->Value(MemberPageKey::kUins) : nullptr;
    members_ = given ? given : NewArray();
    FillPending();
  }

  HRESULT Refresh(BOOL) override {
    if (!Precondition()) return E_FAIL;
    // A retry shows the whole list again, not only what a failed batch left.
    FillPending();
    SetState(kPageContent);
    Notify();
    ShowPending();
    return S_OK;
  }

 private:
  void FillPending() {
    pending_.clear();
    for (DWORD i = 0; i < members_->GetCount(); ++i) {
      DWORD uin = 0;
      if (members_->GetAt(i, &uin) && uin != 0) pending_.push_back(uin);
    }
  }
};

template <class T>
ComPtr<CListMemberSubPageBase> Make() {
  try {
    return com::Make<T>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

SKRIB_OBJECT_ENTRY(CRelationSubPage);
SKRIB_OBJECT_ENTRY(CSearchSubPage);
SKRIB_OBJECT_ENTRY(CRightSubPage);
SKRIB_OBJECT_ENTRY(CListWndRightSubPage);
// The member show page is the right page of an existing list under another name.
const core::ObjectEntry<CRightSubPage> kMemberShowSubPage(u"CMemberShowSubPage");

}  // namespace

ComPtr<CListMemberSubPageBase> MakeRelationSubPage() { return Make<CRelationSubPage>(); }
ComPtr<CListMemberSubPageBase> MakeSearchSubPage() { return Make<CSearchSubPage>(); }
ComPtr<CListMemberSubPageBase> MakeRightSubPage() { return Make<CRightSubPage>(); }
ComPtr<CListMemberSubPageBase> MakeListWndRightSubPage() { return Make<CListWndRightSubPage>(); }

}  // namespace lists_ui
