#include "social/lists/home_list_entry_updater.h"

#include <set>

#include "core/api/core.h"
#include "core/api/log.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "social/api/lists/list_keys.h"
#include "social/lists/list_objects.h"

namespace Lists {

namespace {

constexpr DWORD kWaitKey = 1;
constexpr std::size_t kMaxEntries = 20;
constexpr DWORD kPageSize = 50;
constexpr DWORD kInfoFields = ListAttr::kCreateUin | ListAttr::kStatus | ListAttr::kName;

ComPtr<ISkribListArray> OwnArray(HRESULT (ISkribListMgr::*get)(DWORD, ISkribListArray**)) {
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  ComPtr<ISkribListArray> array;
  if (mgr) ((*mgr).*get)(Util::Contact::GetSelfUin(), array.Put());
  return array;
}

bool Succeeded(LONG result, IMVData* data) { return result == CALLBACK_RESULT_SUCCEED && data; }

}  // namespace

CHomeListEntryUpdater::CHomeListEntryUpdater(Sorter sort) : sort_(std::move(sort)) {
  counts_->SetHandler(&CHomeListEntryUpdater::OnCounts);
  created_->SetHandler(&CHomeListEntryUpdater::OnCreatedPage);
  followed_->SetHandler(&CHomeListEntryUpdater::OnFollowedPage);
  info_->SetHandler(&CHomeListEntryUpdater::OnInfo);
  profiles_->SetHandler(&CHomeListEntryUpdater::OnProfiles);
}

HRESULT CHomeListEntryUpdater::Start(IMVCallbackKey* callback) {
  SKLOG(3, u"Skrib|UpdateHomeListEntry", u"%s", CMVStringW(u"启动更新名单主页入口数据"));
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  ComPtr<IMVArray> self = Util::Data::CreateMVArray();
  if (!mgr || !self) return E_FAIL;
  self->Append(Util::Contact::GetSelfUin());
  if (FAILED(mgr->QueryUserListCount(self.get(), ListCount::kAll, counts_.get()))) return E_FAIL;
  Wait(callback);
  return S_OK;
}

void CHomeListEntryUpdater::Wait(IMVCallbackKey* callback) {
  waiters_.Add(kWaitKey, callback);
  running_ = true;
}

HRESULT CHomeListEntryUpdater::OnCounts(LONG result, IMVData* data) {
  if (!Succeeded(result, data)) {
    Finish(false);
    return S_OK;
  }
  ComPtr<ISkribListArray> created = OwnArray(&ISkribListMgr::GetCreateListArray);
  const HRESULT hr = created ? created->RequestPage(0, kPageSize, created_.get()) : E_FAIL;
  if (FAILED(hr)) {
    Finish(false);
    return S_OK;
  }
  entries_.clear();
  if (hr == S_FALSE) return OnCreatedPage(CALLBACK_RESULT_SUCCEED, data);
  return S_OK;
}

HRESULT CHomeListEntryUpdater::OnCreatedPage(LONG result, IMVData* data) {
  if (!Succeeded(result, data)) {
    Finish(false);
    return S_OK;
  }
  ComPtr<ISkribListArray> followed = OwnArray(&ISkribListMgr::GetFollowListArray);
  const HRESULT hr = followed ? followed->RequestPage(0, kPageSize, followed_.get()) : E_FAIL;
  if (FAILED(hr)) {
    Finish(false);
  } else if (hr == S_FALSE) {
    OnFollowedPage(CALLBACK_RESULT_SUCCEED, data);
  }
  return S_OK;
}

HRESULT CHomeListEntryUpdater::OnFollowedPage(LONG result, IMVData* data) {
  if (!Succeeded(result, data)) {
    Finish(false);
    return S_OK;
  }
  ComPtr<ISkribListArray> created = OwnArray(&ISkribListMgr::GetCreateListArray);
  ComPtr<ISkribListArray> followed = OwnArray(&ISkribListMgr::GetFollowListArray);
  ComPtr<IMVArray> mine, theirs;
  if (!created || !followed || FAILED(created->GetPage(0, kPageSize, mine.Put())) ||
      FAILED(followed->GetPage(0, kPageSize, theirs.Put())) || !mine || !theirs) {
    Finish(false);
    return S_OK;
  }
  ComPtr<IMVArray> candidates = Util::Data::CreateMVArray();
  mine->AppendTo(candidates.get());
  theirs->AppendTo(candidates.get());
  if (candidates->GetCount() == 0) {
    Finish(true);
    return S_OK;
  }
  ComPtr<IMVArray> sorted = sort_(candidates.get());
  for (DWORD i = 0; sorted && i < sorted->GetCount() && entries_.size() < kMaxEntries; ++i) {
    ComPtr<IMVData> record;
    if (!sorted->GetAt(i, &record) || !record) continue;
    entries_.push_back({record->Value(ListKey::kListId), record->Value(ListKey::kTime), false});
  }
  AskInfo();
  return S_OK;
}

void CHomeListEntryUpdater::AskInfo() {
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  for (const Entry& e : entries_) {
    if (!e.loaded) ids->Append(e.id);
  }
  if (ids->GetCount() == 0) {
    AskProfiles();
    return;
  }
  ComPtr<ISkribListMgr> mgr = GetListMgr();
  if (!mgr || FAILED(mgr->QueryListInfo(ids.get(), kInfoFields, info_.get()))) Finish(false);
}

// A reply without list records means the rest will not come: those entries go.
HRESULT CHomeListEntryUpdater::OnInfo(LONG result, IMVData* data) {
  if (!Succeeded(result, data)) {
    Finish(false);
    return S_OK;
  }
  ComPtr<IMVArray> infos;
  if (!data->Get(ListKey::kListInfo, &infos) || !infos) {
    std::erase_if(entries_, [](const Entry& e) { return !e.loaded; });
    Finish(true);
    return S_OK;
  }
  std::set<UINT64> came;
  for (DWORD i = 0; i < infos->GetCount(); ++i) {
    ComPtr<IMVData> info;
    if (infos->GetAt(i, &info) && info) came.insert(info->Value(ListKey::kListId));
  }
  bool changed = false;
  for (Entry& e : entries_) {
    if (!e.loaded && came.count(e.id)) e.loaded = changed = true;
  }
  if (!changed) {
    Finish(false);
    return S_OK;
  }
  AskInfo();
  return S_OK;
}

void CHomeListEntryUpdater::AskProfiles() {
  const DWORD self = Util::Contact::GetSelfUin();
  ComPtr<IMVArray> creators = Util::Data::CreateMVArray();
  for (const Entry& e : entries_) {
    ComPtr<ISkribList> list = FindList(e.id, FALSE);
    DWORD creator = 0;
    if (list && SUCCEEDED(list->GetCreateUin(&creator)) && creator != 0 && creator != self) creators->Append(creator);
  }
  if (creators->GetCount() == 0) {
    Finish(true);
    return;
  }
  ComPtr<IUserRecordService> records = Util::Core::GetService<IUserRecordService>();
  const HRESULT hr = records ? records->FetchUserRecords(creators.get(), profiles_.get(), nullptr, 0) : E_FAIL;
  if (FAILED(hr)) {
    Finish(false);
  } else if (hr == S_FALSE) {
    Finish(true);
  }
}

HRESULT CHomeListEntryUpdater::OnProfiles(LONG result, UINT_PTR, IMVData*) {
  Finish(result == CALLBACK_RESULT_SUCCEED);
  return S_OK;
}

void CHomeListEntryUpdater::Finish(bool success) {
  last_success_ = success ? GetTickCount() : 0;
  running_ = false;
  for (const ComPtr<IMVCallbackKey>& waiter : waiters_.Take(kWaitKey)) {
    if (waiter) waiter->OnCallback(success ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, kWaitKey, nullptr);
  }
}

HRESULT CHomeListEntryUpdater::GetEntries(IMVArray** ids) {
  if (!ids) return E_POINTER;
  const DWORD self = Util::Contact::GetSelfUin();
  ComPtr<IMVArray> kept = Util::Data::CreateMVArray();
  for (const Entry& e : entries_) {
    if (ComPtr<ISkribList> list = FindList(e.id, FALSE)) {
      DWORD creator = 0, status = 0;
      if (SUCCEEDED(list->GetCreateUin(&creator)) && creator != self && SUCCEEDED(list->GetStatus(&status)) &&
          (status & kListStatusPrivate)) {
        continue;
      }
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(ListKey::kListId, e.id);
    record->Set(ListKey::kTime, e.time);
    kept->Append(record);
  }
  ComPtr<IMVArray> sorted = sort_(kept.get());
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (DWORD i = 0; sorted && i < sorted->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (sorted->GetAt(i, &record) && record) out->Append(record->Value(ListKey::kListId));
  }
  *ids = out.Detach();
  return S_OK;
}

}  // namespace Lists
