#include "data/api/msg_query.h"

#include <algorithm>

#include "core/api/log.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "data/api/data_center.h"
#include "data/api/msg_keys.h"
#include "data/stores/msg_file.h"
#include "platform/os/clock.h"

namespace {

constexpr char16_t kTag[] = u"SKMsg";
constexpr char16_t kCountTag[] = u"COUNT_TIME_FORTEST";
constexpr char16_t kFriendFile[] = u"FriendMsg.db";

ComPtr<IMVDataCenterMgr> Center() {
  ComPtr<IMVDataCenterMgr> center;
  QueryDataCenterMgr(center.Put());
  return center;
}

// The sender's nick, account id and marks, from the account store.
void DressWithSender(IMVData* msg) {
  DWORD uin = msg->Value(MsgKey::kSenderUin);
  ComPtr<IMVData> account;
  SKUser::API::QueryAccountInfo(uin, account.Put());
  CSKAccountInfoRead reader(account.get());
  CMVStringW id = reader.GetAccount();
  CMVStringW nick = reader.GetNick();
  if (!id.empty() && !nick.empty()) {
    msg->Set(MsgKey::kNick, std::u16string(nick));
    msg->Set(MsgKey::kAccountId, std::u16string(id));
  }
  msg->Set(MsgKey::kFamous, reader.IsFamous() != 0);
  msg->Set(MsgKey::kStar, reader.IsStar() != 0);
  msg->Set(MsgKey::kMember, reader.IsMember() != 0);
}

constexpr char16_t kNotFound[] = u"ID = [%I64u]的nRefCount调用异常，没有Query到消息";

}  // namespace

UINT64 RelatedMsgId(IMVDataRead* msg) {
  if (!msg) return 0;
  switch (msg->Value(MsgKey::kType)) {
    case kMsgTypeRebroadcast:
    case kMsgTypeRootReply:
    case kMsgTypeRootQuote:
      return msg->Value(MsgKey::kRootId);
    case kMsgTypeComment:
      return msg->Value(MsgKey::kParentId);
    default:
      return 0;
  }
}

namespace UtilSkrib::Msg {

int HasThisMsg(UINT64 id) {
  ComPtr<IMVDataCenterMgr> center = Center();
  ComPtr<IMVData> record;
  return center && SUCCEEDED(center->QueryData(kStoreMsg, id, record.Put())) && record ? TRUE : FALSE;
}

int QueryMsgUnAddRef(UINT64 id, int origin, IMVData** out) {
  if (!id || !out) return FALSE;
  ComPtr<IMVDataCenterMgr> center = Center();
  if (!center || FAILED(center->QueryData(kStoreMsg, id, out)) || !*out) return FALSE;
  IMVData* msg = *out;
  DressWithSender(msg);
  if (origin) {
    if (UINT64 related = RelatedMsgId(msg)) {
      ComPtr<IMVData> origin_msg;
      if (!QueryMsgUnAddRef(related, FALSE, origin_msg.Put())) return FALSE;
      msg->Set(MsgKey::kOriginMsg, origin_msg);
    }
  }
  return TRUE;
}

int QueryMsg(UINT64 id, int origin, IMVData** out) {
  if (!QueryMsgUnAddRef(id, origin, out) || !out || !*out) return FALSE;
  AddMsgRef(id, origin);
  return TRUE;
}

void AddMsgRef(UINT64 id, int origin) {
  ComPtr<IMVData> record;
  if (!id || !QueryMsgUnAddRef(id, FALSE, record.Put())) {
    SKLOG(3, kTag, kNotFound, id);
    return;
  }
  INT count = record->Value(MsgKey::kRefCount) + 1;
  SKLOG(3, kTag, u"ID = [%I64u], nRefCount = [%d], 增加引用计数", id, count);
  record->Set(MsgKey::kRefCount, count);
  if (origin) {
    if (UINT64 related = RelatedMsgId(record.get())) AddMsgRef(related, FALSE);
  }
}

void ReleaseMsg(UINT64 id, int origin) {
  ComPtr<IMVData> record;
  if (!id || !QueryMsgUnAddRef(id, FALSE, record.Put())) {
    SKLOG(3, kTag, kNotFound, id);
    return;
  }
  INT count = record->Value(MsgKey::kRefCount);
  if (count == 0) {
    // Nobody counted it: it stays, and so does its origin.
    SKLOG(3, kTag, u"ID = [%I64u]的nRefCount居然查不到，肯定是哪里AddRef异常了，这里就不删除这条消息了", id);
    return;
  }
  count = std::max(count - 1, 0);
  if (count == 0) {
    SKLOG(3, kTag, u"ID = [%I64u], nRefCount = [%d], 从消息池删除", id, 0);
    if (ComPtr<IMVDataCenterMgr> center = Center()) center->RemoveData(kStoreMsg, id);
  } else {
    SKLOG(3, kTag, u"ID = [%I64u], nRefCount = [%d], 减少引用计数", id, count);
    record->Set(MsgKey::kRefCount, count);
  }
  if (origin) {
    if (UINT64 related = RelatedMsgId(record.get())) ReleaseMsg(related, FALSE);
  }
}

void LoadMsg() {
  ComPtr<IMVDataCenterMgr> center = Center();
  if (!center) return;
  center->LoadData(kStoreMsg);
  SKLOG(3, u"COUNT_TIME", u"LoadMsg   end:%lu", GetTickCount());
}

void SaveMsg194() {
  if (ComPtr<IMVDataCenterMgr> center = Center()) center->SaveData(kStoreMsg);
}

long LoadZimoFriendMsg() {
  SKLOG(3, kCountTag, u"LoadZimoFriendMsg   Begin:%lu", GetTickCount());
  SKLOG(3, kTag, u"%s", u"开始加载本地消息");
  ComPtr<IMVArray> records;
  if (FAILED(msgfile::Read(kFriendFile, &records))) return E_FAIL;
  if (!records) return S_OK;
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (!records->GetAt(i, &record) || !record || !record->Value(MsgKey::kTweetId)) continue;
    MVBuffer bytes;
    record->Get(MsgKey::kMsgPackBytes, &bytes);
    record->Remove(MsgKey::kMsgPackBytes.name);
    if (bytes.empty()) continue;
    ComPtr<IMVMsgPack> pack = Util::Msg::CreateMsgPack();
    if (SUCCEEDED(pack->LoadFromBuffer(bytes.data(), bytes.size()))) {
      record->SetObject<IMVMsgPack>(MsgKey::kMsgPack, pack.get());
    }
  }
  // Known ids only take their status; the count object is not told.
  if (ComPtr<IMVDataCenterMgr> center = Center()) center->SetArray(kStoreMsg, records.get(), TRUE);
  SKLOG(3, kCountTag, u"LoadZimoFriendMsg   end:%lu", GetTickCount());
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    if (!records->GetAt(i, &record) || !record) continue;
    SKLOG(3, kCountTag, u"friendmsg.db的数据是uin = %lu,msgid=%I64u", record->Value(MsgKey::kSenderUin),
          record->Value(MsgKey::kTweetId));
  }
  return S_OK;
}

}  // namespace UtilSkrib::Msg
