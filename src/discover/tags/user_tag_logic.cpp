/*
 * Keeps the tag id list of one user and answers with the showable tags behind it. GetUserTag takes
 * the ids from the several-users cache or pages them in through UpdateTagId and
 * OnCallbackUpdateId; DoUpdate then fetches missing contents. Calls that find a fetch running join
 * waiters_ and get S_FALSE. Asynchronous paths end in NotifyResult, which makes the object idle
 * again and answers the waiters together.
 */
#include "discover/tags/user_tag_logic.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/log.h"
#include "discover/api/tag_codec.h"
#include "discover/api/tag_mgr.h"
#include "discover/api/tag_users_logic_mgr.h"

namespace {

constexpr char16_t kLogTag[] = u"SKMsg";

void Log(const char16_t* text) { SKLOG(3, kLogTag, u"%s", CMVStringW(text)); }

}  // namespace

CUserTagUpdateLogic::CUserTagUpdateLogic(DWORD uin) : uin_(uin) {
  id_callback_->SetHandler(&CUserTagUpdateLogic::OnCallbackUpdateId);
}

// Lets go of the page callback first, while the ids and waiters that its handler works on still
// exist.
CUserTagUpdateLogic::~CUserTagUpdateLogic() { id_callback_.Reset(); }

BOOL CUserTagUpdateLogic::IsUpdating() {
  SKLOG(3, kLogTag, u"IsUpdating = %d", static_cast<int>(updating_));
  return updating_;
}

// A caller may pass no callback: the fetch still runs and fills the list, but nobody is told.
void CUserTagUpdateLogic::Wait(ISkribReplyCallback* callback) {
  if (callback) waiters_.Add(callback);
}

HRESULT CUserTagUpdateLogic::GetUserTag(IMVArray** list, ISkribReplyCallback* callback) {
  Log(u"进入GetUserTag");
  if (!list) return E_INVALIDARG;
  if (IsUpdating()) {
    Log(u"IsUpdating");
    Wait(callback);
    return S_FALSE;
  }
  // Until a fetch has ended in NotifyResult, the cache is read anew on each idle call; afterwards
  // ids_ itself is the source.
  if (!ids_ready_) {
    ComPtr<ISkribTagUpdateForUsersLogicMgr> users = Util::Core::GetService<ISkribTagUpdateForUsersLogicMgr>();
    ComPtr<IMVArray> cached;
    if (!users || users->GetUserTagIdList(uin_, cached.Put()) != S_OK || !cached) {
      updating_ = TRUE;
      const HRESULT hr = UpdateTagId(0);
      if (hr == S_FALSE) {
        Wait(callback);
      } else {
        updating_ = FALSE;
      }
      return hr;
    }
    // The cached list replaces what an earlier call read, so ids do not pile up.
    ids_.clear();
    for (DWORD i = 0; i < cached->GetCount(); ++i) {
      UINT64 id = 0;
      if (cached->GetAt(i, &id)) ids_.push_back(id);
    }
  }
  updating_ = TRUE;
  // Passed by value on purpose: DoUpdate removes registered ids from its copy, while ids_ must
  // stay whole and in order for BuildTagList.
  const HRESULT hr = DoUpdate(ids_);
  if (hr == S_FALSE) {
    Wait(callback);
    return S_FALSE;
  }
  updating_ = FALSE;
  // Reached with S_OK or with E_FAIL; even after a refusal the list holds the tags whose contents
  // are known.
  BuildTagList(ids_, list);
  ClearUpdatingIds();
  return hr;
}

HRESULT CUserTagUpdateLogic::GetUserNewestTag(ISkribReplyCallback* callback) {
  Log(u"GetUserNewestTag");
  if (IsUpdating()) {
    Log(u"IsUpdating");
    Wait(callback);
    return S_FALSE;
  }
  updating_ = TRUE;
  if (UpdateTagId(0) != S_FALSE) {
    updating_ = FALSE;
    return E_FAIL;
  }
  Log(u"S_FALSE == hr");
  Wait(callback);
  // Dropped once the request is accepted, so a refusal leaves the previous list in use.
  ids_.clear();
  ids_ready_ = FALSE;
  return S_FALSE;
}

// Returns S_FALSE when a reply is to come and E_FAIL otherwise, never S_OK. Index 0 starts from
// the beginning; later pages use the index sent with the page before.
HRESULT CUserTagUpdateLogic::UpdateTagId(WORD from_index) {
  ComPtr<ISkribTagMgr> manager = Util::Core::GetService<ISkribTagMgr>();
  if (!manager || FAILED(manager->GetTagList(uin_, from_index, id_callback_.get()))) return E_FAIL;
  return S_FALSE;
}

// A page of ids: the next page, or the contents once the last one came. A failed
// page ends the fetch with the ids gathered so far.
HRESULT CUserTagUpdateLogic::OnCallbackUpdateId(LONG result, UINT_PTR, IMVData* data) {
  Log(u"进入OnCallback_UpdateId");
  ComPtr<IMVArray> items;
  // An empty page is handled like a failed one and ends the paging.
  if (result != CALLBACK_RESULT_SUCCEED || !data || !data->Get(TagKey::kListItems, &items) || !items ||
      items->GetCount() == 0) {
    if (!ids_.empty() && DoUpdate(ids_) == S_FALSE) return S_OK;
    Log(u"m_setUserTagId.empty() || (S_FALSE != DoUpdate(m_setUserTagId))");
    NotifyResult();
    return S_OK;
  }
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    UINT64 id = 0;
    if (items->GetAt(i, &item) && item && item->Get(TagKey::kTagId, &id) && id != 0) ids_.push_back(id);
  }
  // A page without the flag counts as the last, so paging cannot run on for lack of it. Page {11,
  // 12} with flag 0 and then page {13} with flag 1 give {11, 12, 13}, and only then are contents
  // fetched.
  if (data->Value(TagKey::kIsOver, BYTE{1}) == 0) {
    Log(u"还需要拉下一批的tagid");
    if (UpdateTagId(data->Value(TagKey::kFromIndex)) == S_FALSE) return S_OK;
    Log(u"S_FALSE != UpdateTagId(wFromIndex)");
    // With the next page refused, the waiters get those gathered ids whose contents are already
    // registered; no content fetch is started.
    NotifyResult();
    return S_OK;
  }
  if (DoUpdate(ids_) == S_FALSE) return S_OK;
  Log(u"S_FALSE != DoUpdate(m_setUserTagId)");
  NotifyResult();
  return S_OK;
}

void CUserTagUpdateLogic::NotifyResult() {
  Log(u"进入NotifyResult");
  ComPtr<IMVArray> list;
  BuildTagList(ids_, list.Put());
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(TagLogicKey::kTagContent, list);
  // Idle before the waiters hear, off their list: a caller may ask again from its callback.
  ClearUpdatingIds();
  updating_ = FALSE;
  ids_ready_ = TRUE;
  // Waiters hear success even after a failed page; the list is then just shorter or empty.
  waiters_.Answer(CALLBACK_RESULT_SUCCEED, record.get());
}

void CUserTagUpdateLogic::AddTagId(UINT64 tag_id) {
  if (IsUpdating()) {
    Log(u"正在更新，不往列表插入新加的tagid");
    return;
  }
  Log(u"没在更新，往列表插入新加的tagid");
  ids_.push_back(tag_id);
}

// Works during a fetch too: the tag is left out of the answer, though the base still waits for its
// content.
void CUserTagUpdateLogic::RemoveTagId(UINT64 tag_id) {
  Log(u"从列表删除tagid");
  auto it = std::find(ids_.begin(), ids_.end(), tag_id);
  if (it != ids_.end()) ids_.erase(it);
}
