#include "social/relations/special_follow_jobs.h"

#include <set>
#include <vector>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/com/object.h"
#include "platform/services/idol_list.h"
#include "social/api/special_follow_jobs.h"

namespace SpecialFollow {

namespace {

using codec::Field;
using codec::Head;
using codec::Num;

constexpr char16_t kCreateTag[] = u"Skrib|0xf7a8";
inline constexpr Key<MVBuffer> kBufExt{u"bufExt"};

constexpr Field kResult[] = {Num(CmdKey::kResult)};
constexpr Field kGroupIdField[] = {Num(kGroupId)};
constexpr Field kCreateRequest[] = {Num(kGroupId), codec::Str(kGroupName, Head::kByte)};
constexpr Field kCheckRequest[] = {codec::Nums(kCheckUins.name, Head::kWord, MVT_DWORD)};
constexpr Field kResultCountField[] = {Num(kResultCount)};

// Ids of records under `key` (each holding `id`), as a WORD count and the ids.
void CodeIds(CMVCommPack& pack, IMVDataRead* request, const Key<ComPtr<IMVArray>>& key, const Key<WORD>& id) {
  ComPtr<IMVArray> items;
  request->Get(key, &items);
  const DWORD count = items ? items->GetCount() : 0;
  pack.AddWord(static_cast<WORD>(count));
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMVData> item;
    items->GetAt(i, &item);
    pack.AddWord(item ? item->Value(id) : 0);
  }
}

ComPtr<IMVData> NewRequest(WORD command, WORD sub, IMVData* scene = nullptr) {
  ComPtr<IMVData> request;
  if (!SKNetwork::API::CreateCmdData(command, sub, request.Put(), scene)) return nullptr;
  return request;
}

HRESULT ResultOfReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) {
  if (!reply || !request) return E_INVALIDARG;
  *result = reply->Value(CmdKey::kResult, kResultMissing) == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED;
  reply->AddRef();
  *record = reply;
  return S_OK;
}

}  // namespace

void CreateSpecialGroupCodec::CodeBody() {
  EnableUnicodeString(TRUE);
  Code(kCreateRequest);
}

void CreateSpecialGroupCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult, kResultMissing);
  switch (result) {
    case 0:
      Decode(kGroupIdField);
      break;
    case 17:
      SKLOG(3, kCreateTag, u"the request body was malformed");
      break;
    case 18:
      SKLOG(3, kCreateTag, u"adding the relation group failed");
      break;
    case 19:
      SKLOG(3, kCreateTag, u"wrong service type");
      break;
    case 21:
      SKLOG(3, kCreateTag, u"the account has the most relation groups already");
      break;
    default:
      break;
  }
}

void SpecialFriendCodec::CodeBody() {
  Pack().AddWord(CodeRecord()->Value(kFriendNum));
  Pack().AddDWord(CodeRecord()->Value(kFriendUin));
  CodeIds(Pack(), CodeRecord(), kLeaveGroups, kLeaveId);
  CodeIds(Pack(), CodeRecord(), kJoinGroups, kJoinId);
}

void SpecialFriendCodec::DecodeBody(IMVData*) { Decode(kResult); }

void RelationCheckCodec::CodeBody() { Code(kCheckRequest); }

void RelationCheckCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult, kResultMissing) != 0 || !Decode(kResultCountField)) return;
  ComPtr<IMVArray> users = Util::Data::CreateMVArray();
  if (!users) {
    BrokenCodec(kResultData.name);
    return;
  }
  DecodeRecord()->Set(kResultData, users);
  const WORD count = Decoded(kResultCount);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    ComPtr<IMVArray> groups = Util::Data::CreateMVArray();
    DWORD uin = 0;
    WORD group_count = 0;
    if (!user || !groups || !Pack().GetDWord(&uin) || !Pack().GetWord(&group_count)) {
      BrokenCodec(kResultData.name);
      return;
    }
    for (WORD g = 0; g < group_count; ++g) {
      WORD id = 0;
      if (!Pack().GetWord(&id)) {
        BrokenCodec(kResultData.name);
        return;
      }
      groups->Append(id);
    }
    user->Set(SubKey::kUin, uin);
    user->Set(kLeaveGroups, groups);
    users->Append(user);
  }
}

HRESULT CreateSpecialGroupJob::SendCreateSpecailGroup(IMVCallbackKey* callback, DWORD* cookie) {
  if (IsWorking()) return E_FAIL;
  ComPtr<IMVData> request = NewRequest(kCsCmdMicroblog, kSubCreateGroup);
  if (!request) return E_FAIL;
  request->Set(kGroupId, kSpecialGroupId);
  request->Set(kGroupName, std::u16string(LoadPluginString(u"Skrib_SpecailGroupName")));
  return SendData(request.get(), callback, cookie);
}

HRESULT CreateSpecialGroupJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CreateSpecialGroupCodec>(out); }

HRESULT CreateSpecialGroupJob::OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) {
  return ResultOfReply(reply, request, result, record);
}

HRESULT SpecialFriendJob::AddSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) {
  return Send(uin, true, callback, cookie);
}

HRESULT SpecialFriendJob::RemoveSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) {
  return Send(uin, false, callback, cookie);
}

HRESULT SpecialFriendJob::Send(DWORD uin, bool join, IMVCallbackKey* callback, DWORD* cookie) {
  if (IsWorking()) return E_FAIL;
  ComPtr<IMVData> request = NewRequest(kCsCmdMicroblog, kSubSpecialFriend);
  ComPtr<IMVArray> leave = Util::Data::CreateMVArray(), joined = Util::Data::CreateMVArray();
  ComPtr<IMVData> group = Util::Data::CreateMVData();
  if (!request || !leave || !joined || !group) return E_FAIL;
  request->Set(kFriendNum, WORD{1});
  request->Set(kFriendUin, uin);
  if (join) {
    group->Set(kJoinId, kSpecialGroupId);
    joined->Append(group);
  } else {
    group->Set(kLeaveId, kSpecialGroupId);
    leave->Append(group);
  }
  request->Set(kLeaveGroups, leave);
  request->Set(kJoinGroups, joined);
  return SendData(request.get(), callback, cookie);
}

HRESULT SpecialFriendJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<SpecialFriendCodec>(out); }

HRESULT SpecialFriendJob::OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) {
  return ResultOfReply(reply, request, result, record);
}

HRESULT RelationCheckJob::CheckRelations(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) {
  if (!uins) return E_INVALIDARG;
  for (DWORD i = 0; i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    if (uins->GetAt(i, &uin)) pending_.push_back(uin);
  }
  ComPtr<IMVData> result = Util::Data::CreateMVData();
  ComPtr<IMVArray> none = Util::Data::CreateMVArray();
  if (!result || !none) return E_FAIL;
  result->Set(kResultData, none);
  const HRESULT sent = SendBatch(scene);
  if (FAILED(sent)) return E_FAIL;
  SaveCallbackPtr(callback, result.get(), cookie);
  return sent;
}

HRESULT RelationCheckJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<RelationCheckCodec>(out); }

HRESULT RelationCheckJob::SendBatch(IMVData* scene) {
  if (pending_.empty()) return E_FAIL;
  ComPtr<IMVData> request = NewRequest(kCsCmdRelationCheck, kSubRelationCheck, scene);
  ComPtr<IMVArray> batch = Util::Data::CreateMVArray();
  if (!request || !batch) return E_FAIL;
  request->Set(kBufExt, MVBuffer{});
  const std::size_t n = std::min<std::size_t>(pending_.size(), kCheckBatch);
  for (std::size_t i = 0; i < n; ++i) batch->Append(pending_[i]);
  request->Set(kCheckUins, batch);
  if (FAILED(InternalSendData(request.get()))) return E_FAIL;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
  return S_OK;
}

HRESULT RelationCheckJob::OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) {
  if (!reply || !request) return E_INVALIDARG;
  if (reply->Value(CmdKey::kResult, kResultMissing) != 0) {
    *result = kCheckRefused;
    return S_OK;
  }
  ApplyToIdols(reply, request);
  ComPtr<IMVData> scene;
  request->Get(CmdKey::kDataScene, &scene);
  if (!pending_.empty() && SUCCEEDED(SendBatch(scene.get()))) {
    *done = FALSE;
  } else {
    *result = CALLBACK_RESULT_SUCCEED;
  }
  SetResultRecord(reply);
  return S_OK;
}

// Who is listed is followed; who was asked and is not listed is not.
void RelationCheckJob::ApplyToIdols(IMVData* reply, IMVData* request) {
  ComPtr<IIdolList> idols = Util::Core::GetSingleton<IIdolList>();
  ComPtr<IMVArray> users, asked;
  reply->Get(kResultData, &users);
  request->Get(kCheckUins, &asked);
  ComPtr<IMVArray> followed = Util::Data::CreateMVArray(), not_followed = Util::Data::CreateMVArray();
  if (!followed || !not_followed) return;
  std::set<DWORD> listed;
  for (DWORD i = 0; users && i < users->GetCount(); ++i) {
    ComPtr<IMVData> user;
    const DWORD uin = users->GetAt(i, &user) && user ? user->Value(SubKey::kUin) : 0;
    followed->Append(uin);
    listed.insert(uin);
  }
  for (DWORD i = 0; asked && i < asked->GetCount(); ++i) {
    DWORD uin = 0;
    if (asked->GetAt(i, &uin) && !listed.count(uin)) not_followed->Append(uin);
  }
  if (!idols) return;
  if (followed->GetCount() > 0) idols->AddIdols(followed.get(), 1);
  if (not_followed->GetCount() > 0) idols->RemoveIdols(not_followed.get(), 1);
}

}  // namespace SpecialFollow

namespace {

// The jobs as objects of their interfaces, made new for each owner.

class CCreateSpecialGroupJobObject final : public com::Object<ISkribCreateSpecialGroupJob> {
 public:
  static constexpr CLSID kClsid = ISkribCreateSpecialGroupJob::kIid;
  HRESULT SendCreateSpecailGroup(IMVCallbackKey* callback, DWORD* cookie) override {
    return job_.SendCreateSpecailGroup(callback, cookie);
  }

 private:
  SpecialFollow::CreateSpecialGroupJob job_;
};

class CSpecialFriendJobObject final : public com::Object<ISkribSpecialFriendJob> {
 public:
  static constexpr CLSID kClsid = ISkribSpecialFriendJob::kIid;
  HRESULT AddSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) override {
    return job_.AddSpecialFriend(uin, callback, cookie);
  }
  HRESULT RemoveSpecialFriend(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) override {
    return job_.RemoveSpecialFriend(uin, callback, cookie);
  }

 private:
  SpecialFollow::SpecialFriendJob job_;
};

class CRelationCheckJobObject final : public com::Object<ISkribRelationCheckJob> {
 public:
  static constexpr CLSID kClsid = ISkribRelationCheckJob::kIid;
  HRESULT CheckRelations(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) override {
    return job_.CheckRelations(uins, callback, cookie, scene);
  }

 private:
  SpecialFollow::RelationCheckJob job_;
};

SKRIB_OBJECT_ENTRY(CCreateSpecialGroupJobObject);
SKRIB_OBJECT_ENTRY(CSpecialFriendJobObject);
SKRIB_OBJECT_ENTRY(CRelationCheckJobObject);

}  // namespace
