/*
 * Unpacks arrays of ids and records into plain vectors that tests can compare, and notes the
 * per-user id event in the same way. A null array counts as an empty one, and an entry that GetAt
 * does not give is left out.
 */
#include "msg_events.h"

#include "timeline/api/id_mgr.h"

namespace timeline_test {

std::vector<UINT64> Ids(IMVArrayRead* ids) {
  std::vector<UINT64> out;
  for (DWORD i = 0; ids && i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    if (ids->GetAt(i, &id)) out.push_back(id);
  }
  return out;
}

ComPtr<IMVArray> IdArray(std::initializer_list<UINT64> ids) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (UINT64 id : ids) out->Append(id);
  return out;
}

std::vector<ComPtr<IMVData>> RecordsOf(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key) {
  std::vector<ComPtr<IMVData>> out;
  ComPtr<IMVArray> items;
  if (!record || !record->Get(key, &items) || !items) return out;
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    if (items->GetAt(i, &item)) out.push_back(item);
  }
  return out;
}

HRESULT CMsgEvents::OnGetTweetIdXForUsers(WORD per_user, DWORD type, IMVArray* users) {
  UsersIds heard{per_user, type, {}};
  for (DWORD i = 0; users && i < users->GetCount(); ++i) {
    ComPtr<IMVData> user;
    if (users->GetAt(i, &user) && user) heard.uins.push_back(user->Value(IdKey::kUin));
  }
  // Noted even when the event brought no users, so that a test can tell an empty event from none.
  users_ids.push_back(std::move(heard));
  return S_OK;
}

}  // namespace timeline_test
