#include "social/lists/user_list_count_cache.h"

#include "core/api/events.h"
#include "net/api/request_keys.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"

namespace Lists {

BOOL CUserListCountCache::QueryUserListCount(IMVArray* uins, DWORD kinds, ISkribReplyCallback* sink) {
  if (!uins || kinds == 0) return FALSE;
  ComPtr<IMVData> request = NewListRequest(kSubUserCounts);
  ComPtr<IMVArray> wide = Util::Data::CreateMVArray();
  ComPtr<IMVArray> fields = Util::Data::CreateMVArray();
  if (!request || !wide || !fields) return FALSE;
  for (DWORD i = 0; i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    if (uins->GetAt(i, &uin)) wide->Append(UINT64{uin});
  }
  for (const FieldDef& field : kUserFields) {
    if (kinds & field.bit) fields->Append(field.id);
  }
  request->Set(ListKey::kUins, wide);
  request->Set(ListKey::kFields, fields);
  request->Set(ListKey::kAttrFlag, kinds);
  SetSink(request.get(), sink);
  return SUCCEEDED(SendListCmd(request.get()));
}

void CUserListCountCache::ClearUserListCount(DWORD uin, DWORD kinds) {
  if (kinds & ListCount::kCreated) created_.erase(uin);
  if (kinds & ListCount::kFollowed) followed_.erase(uin);
  if (kinds & ListCount::kMemberOf) member_of_.erase(uin);
}

BOOL CUserListCountCache::Find(const std::map<DWORD, DWORD>& counts, DWORD uin, DWORD* count) {
  auto it = counts.find(uin);
  if (it == counts.end()) return FALSE;
  if (count) *count = it->second;
  return TRUE;
}

void CUserListCountCache::OnListReply(WORD sub, IMVData* reply, IMVData* request) {
  if (sub != kSubUserCounts) return;
  const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
  ComPtr<IMVArray> users = reply->Value(ListKey::kUsers);
  if (result == 0 && users) {
    ComPtr<IMVArray> changed = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < users->GetCount(); ++i) {
      ComPtr<IMVData> user;
      DWORD uin = 0;
      if (!users->GetAt(i, &user) || !user || !user->Get(ListKey::kUin, &uin) || uin == 0) continue;
      DWORD value = 0;
      if (user->Get(ListKey::kUserCreateCount, &value)) created_[uin] = value;
      if (user->Get(ListKey::kUserFollowCount, &value)) followed_[uin] = value;
      if (user->Get(ListKey::kUserInCount, &value)) member_of_[uin] = value;
      changed->Append(uin);
    }
    FireNamed(u"OnUserInfoChanged", &ISkribListEvt::OnUserInfoChanged, changed.get());
  }
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return;
  record->Set(CmdKey::kResult, result);
  record->Set(ListKey::kAttrFlag, request->Value(ListKey::kAttrFlag));
  record->Set(ListKey::kRequestArray, request->Value(ListKey::kUins));
  Answer(SinkOf(request).get(), result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, record.get());
}

void CUserListCountCache::OnListTimeOut(WORD sub, IMVData* request) {
  if (sub != kSubUserCounts) return;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return;
  record->Set(ListKey::kAttrFlag, request->Value(ListKey::kAttrFlag));
  record->Set(ListKey::kRequestArray, request->Value(ListKey::kUins));
  Answer(SinkOf(request).get(), CALLBACK_RESULT_TIMEOUT, record.get());
}

}  // namespace Lists
