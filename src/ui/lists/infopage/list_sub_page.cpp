#include "ui/lists/infopage/list_sub_page.h"

#include "platform/lw/api/factory.h"
#include "ui/lists/common/list_actions.h"

namespace lists_ui {

namespace {
constexpr char16_t kSubPageAnchor[] = u"TOPLEFT,RIGHT";
}  // namespace

void CListInfoSubPage::Init(UINT64 list_id, ILWPanel* panel, ILWScrollView* view, CListInfoSubPageMgr* owner) {
  list_id_ = list_id;
  panel_ = panel;
  view_ = view;
  owner_ = owner;
}

void CListInfoSubPage::SetLoading(DWORD loaded_count) {
  loading_ = true;
  empty_ = error_ = false;
  loaded_count_ = loaded_count;
  Changed();
}

void CListInfoSubPage::SetError() {
  error_ = true;
  loading_ = empty_ = false;
  Changed();
}

void CListInfoSubPage::SetEmpty() {
  empty_ = true;
  loading_ = error_ = false;
  Changed();
}

void CListInfoSubPage::SetNormal() {
  loading_ = empty_ = error_ = false;
  Changed();
}

void CListInfoSubPage::Changed() {
  if (owner_) owner_->OnSubPageState(this);
}

CListInfoSubPageMgr::CListInfoSubPageMgr() {
  list_events_->on_add_user = [this](UINT64 id, IMVArray*) { OnListUserChanged(id); };
  list_events_->on_del_user = [this](UINT64 id, IMVArray*) { OnListUserChanged(id); };
  list_events_->on_follow = [this](IMVArray* ids) { OnListFollowChanged(ids); };
  list_events_->on_unfollow = [this](IMVArray* ids) { OnListFollowChanged(ids); };
  list_events_->Start();
}

CListInfoSubPageMgr::~CListInfoSubPageMgr() {
  list_events_->Stop();
  DestroyAll();
}

void CListInfoSubPageMgr::Init(UINT64 list_id, ILWPanel* container, ILWScrollView* view, IMVCallbackKey* page) {
  list_id_ = list_id;
  container_ = container;
  view_ = view;
  page_ = page;
}

bool CListInfoSubPageMgr::EnsureSubPage(DWORD sub_type) {
  if (auto found = entries_.find(sub_type); found != entries_.end()) {
    current_ = found->second.sub_page.get();
    return true;
  }
  auto panel = Util::LW::Create<ILWPanel>();
  if (!panel || !container_ || FAILED(container_->AddChild(panel.get()))) return false;
  panel->SetAnchor(kSubPageAnchor);
  panel->SetFlow(kFlowColumn);
  std::unique_ptr<CListInfoSubPage> sub_page;
  switch (static_cast<ListSubPage>(sub_type)) {
    case ListSubPage::kMessages:
      sub_page = MakeListMsgSubPage();
      break;
    case ListSubPage::kMembers:
      sub_page = MakeListUserSubPage(list_id_, true);
      break;
    case ListSubPage::kFollowers:
      sub_page = MakeListUserSubPage(list_id_, false);
      break;
    case ListSubPage::kInfo:
      sub_page = MakeListInfoPanel();
      break;
  }
  if (!sub_page) {
    container_->RemoveChild(panel.get());
    return false;
  }
  current_ = sub_page.get();
  Entry& entry = entries_[sub_type];
  entry.sub_page = std::move(sub_page);
  entry.panel = panel;
  current_->Init(list_id_, panel.get(), view_.get(), this);
  current_->Load(TRUE);
  return true;
}

CListInfoSubPageMgr::Entry* CListInfoSubPageMgr::CurrentEntry() {
  for (auto& [type, entry] : entries_)
    if (entry.sub_page.get() == current_) return &entry;
  return nullptr;
}

void CListInfoSubPageMgr::Switch(DWORD sub_type) {
  if (!EnsureSubPage(sub_type)) return;
  for (auto& [type, entry] : entries_) entry.panel->SetHidden(type == sub_type ? FALSE : TRUE);
  if (Entry* entry = CurrentEntry(); entry && (entry->members_changed || entry->followers_changed)) {
    const bool reload = (entry->members_changed && current_->IsReloadOnMemberChange()) ||
                        (entry->followers_changed && current_->IsReloadOnFollowChange());
    entry->members_changed = entry->followers_changed = false;
    if (reload) current_->Load(TRUE);
  }
  if (!current_) return;
  OnSubPageState(current_);
  OnSubPageMore(current_);
}

void CListInfoSubPageMgr::Reload(BOOL reset) {
  Entry* entry = CurrentEntry();
  if (!entry) return;
  entry->members_changed = entry->followers_changed = false;
  current_->Load(reset);
}

void CListInfoSubPageMgr::DestroyAll() {
  current_ = nullptr;
  std::map<DWORD, Entry> entries = std::move(entries_);
  entries_.clear();
  for (auto& [type, entry] : entries) {
    entry.sub_page.reset();
    // Destroyed, not only taken off: its rows go with it (a row's relation buttons hold it until then).
    if (entry.panel) entry.panel->Destroy();
  }
}

void CListInfoSubPageMgr::OnSubPageState(CListInfoSubPage* sub_page) {
  if (!sub_page || sub_page != current_) return;
  BYTE status = SubPageNotice::kNormal;
  if (sub_page->IsLoading()) {
    status = sub_page->GetLoadedCount() > 0 ? SubPageNotice::kLoadingWithItems : SubPageNotice::kLoading;
  } else if (sub_page->IsError()) {
    status = SubPageNotice::kError;
  } else if (sub_page->IsEmpty()) {
    status = SubPageNotice::kEmpty;
  }
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(SubPageNotice::kType, SubPageNotice::kStatus);
  record->Set(SubPageNotice::kPageStatus, status);
  Notify(record.get());
  if (status == SubPageNotice::kNormal) OnSubPageMore(sub_page);
  if (sub_page != current_) return;  // the page may have switched while it heard
  DWORD page = 0, pages = 0;
  const BOOL shown = sub_page->GetPageInfo(&page, &pages);
  record = Util::Data::CreateMVData();
  record->Set(SubPageNotice::kType, SubPageNotice::kPaging);
  record->Set(SubPageNotice::kShowSwitchPage, shown);
  record->Set(SubPageNotice::kPageIndex, page);
  record->Set(SubPageNotice::kTotalPageNum, pages);
  Notify(record.get());
}

void CListInfoSubPageMgr::OnSubPageMore(CListInfoSubPage* sub_page) {
  if (!sub_page || sub_page != current_) return;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(SubPageNotice::kType, SubPageNotice::kMore);
  record->Set(SubPageNotice::kShowMoreCtrl, sub_page->IsShowMore() ? TRUE : FALSE);
  Notify(record.get());
}

void CListInfoSubPageMgr::OnListUserChanged(UINT64 list_id) {
  if (list_id != list_id_) return;
  for (auto& [type, entry] : entries_) entry.members_changed = true;
  if (current_ && current_->IsReloadOnMemberChange() && current_->IsReloadAtOnce()) Reload(TRUE);
}

void CListInfoSubPageMgr::OnListFollowChanged(IMVArray* list_ids) {
  if (!ArrayHoldsListId(list_ids, list_id_)) return;
  for (auto& [type, entry] : entries_) entry.followers_changed = true;
  if (current_ && current_->IsReloadOnFollowChange() && current_->IsReloadAtOnce()) Reload(TRUE);
}

void CListInfoSubPageMgr::Notify(IMVData* record) {
  if (!page_) return;
  ComPtr<IMVCallbackKey> hold = page_;
  hold->OnCallback(CALLBACK_RESULT_SUCCEED, 0, record);
}

}  // namespace lists_ui
