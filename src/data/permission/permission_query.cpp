/*
 * Runs three kinds of request over one job channel: sets of own switches, queries of own switches
 * and batches of other users' gray permissions. Each sends a record with a cookie and then enters
 * the callback in a table under that cookie, which also marks the request as under way. The reply
 * or timeout comes back with the request record, whose sub-command, cookie and kIsUpdateSelf lead
 * to the right table. EndSet, EndSelf and EndBatch clear the state and tell the waiting callers.
 */
#include "data/permission/permission_query.h"

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/text/api/common_text.h"
#include "data/api/data_center.h"
#include "data/api/permission_info.h"
#include "data/permission/permission_codec.h"
#include "data/permission/permission_flags.h"
#include "data/permission/permission_keys.h"
#include "data/permission/uin_lists.h"
#include "net/api/cmd_data.h"
#include "net/api/record_helpers.h"
#include "platform/services/contact.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|CsCmd";
// 120 distinct uins are asked as 50, 50 and 20 when each reply covers all it was asked.
constexpr DWORD kBatchSize = 50;
// Has to equal the fixed width that the codec gives the reserved field of both bodies.
constexpr std::size_t kReservedBytes = 8;
constexpr BYTE kMaskTypes[] = {kPermissionGray, kPermissionPersonal, kPermissionPrivate};

// The own user's entry of a query reply as switches: one record of every type the
// entry carries, each stored too; a type the entry lacks stays as it was.
ComPtr<IMVData> ConvertSelfEntry(IMVData* entry) {
  ComPtr<IMVData> all = Util::Data::CreateMVData();
  if (!all) return nullptr;
  struct Part {
    BYTE type;
    BOOL present;
    DWORD value;
  } parts[] = {
      {kPermissionPrivate, entry->HasField(PermKey::kPrivateValue.name, MVT_DWORD),
       entry->Value(PermKey::kPrivateValue)},
      {kPermissionPersonal, entry->HasField(PermKey::kPersonalValue.name, MVT_DWORD),
       entry->Value(PermKey::kPersonalValue)},
      {kPermissionGray, entry->HasField(PermKey::kGrayValue.name, MVT_BYTE), entry->Value(PermKey::kGrayValue)},
  };
  for (const Part& part : parts) {
    // Presence decides, not the value: a missing private value read as 0 would otherwise store
    // inverted switches such as bIsScoolInfoVisible as TRUE.
    if (!part.present) continue;
    ComPtr<IMVData> flags = FlagsFromValue(part.type, part.value);
    if (!flags) continue;
    // The types' keys differ, so merging them into one record loses nothing.
    all->CopyFrom(flags.get());
    StoreSelfPermission(part.type, flags.get());
  }
  return all;
}

void Answer(const CCallbackKeyTable::Waiters& waiters, LONG result, DWORD cookie, IMVData* data) {
  for (const ComPtr<IMVCallbackKey>& waiter : waiters) {
    // A null waiter stands for a caller who gave no callback.
    if (waiter) waiter->OnCallback(result, cookie, data);
  }
}

}  // namespace

void StoreSelfPermission(BYTE type, IMVData* flags) {
  // A type without a nested key yields null here and nothing is stored.
  const Key<ComPtr<IMVData>>* key = PermissionKey::NestedOf(type);
  ComPtr<IMVDataCenterMgr> center;
  if (!key || !flags || !QueryDataCenterMgr(center.Put())) return;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return;
  record->Set(PermissionKey::kDataType, kPermissionDataSelf);
  record->Set(*key, ComPtr<IMVData>(flags));
  center->SetData(kStorePermission, Util::Contact::GetSelfUin(), record.get());
}

HRESULT CSkribPermissionQuery::GetCodec(ICmdCodec** out) { return CSkribPermissionCodec::Create(out); }

HRESULT CSkribPermissionQuery::SendLogged(IMVData* request) {
  if (SUCCEEDED(Send(request))) return S_OK;
  SKLOG(3, kLogTag, u"%s", u"SendData Fail");
  return E_FAIL;
}

HRESULT CSkribPermissionQuery::SetSelfPermission(BYTE type, IMVData* flags, IMVCallbackKey* callback) {
  if (!flags) return E_INVALIDARG;
  // One set per type at a time, because the type is the cookie; a second one could not be told
  // apart from the first.
  if (sets_.Has(type)) return E_PENDING;
  ComPtr<IMVArray> changes = ChangesFromFlags(type, flags);
  // Null comes from a switch held as the wrong kind, and nothing has been sent yet.
  if (!changes) return E_INVALIDARG;
  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, kSubCmdPermissionSet, request.Put(), nullptr)) {
    return E_FAIL;
  }
  request->Set(PermKey::kUin, Util::Contact::GetSelfUin());
  request->Set(PermKey::kPermissionType, type);
  request->Set(PermKey::kPermissionInfo, changes);
  request->Set(PermKey::kReserved8, MVBuffer(kReservedBytes));
  // Kept for OnSetReply, which stores the switches only once the server has accepted them.
  request->Set(PermKey::kSetPermission, ComPtr<IMVData>(flags));
  request->Set(CmdKey::kCookie, DWORD{type});
  if (FAILED(SendLogged(request.get()))) return E_FAIL;
  // Entered only after a successful send; when sending fails, the caller learns it from the return
  // value and not through the callback. A null callback is entered too, since the entry is what
  // blocks a second set.
  sets_.Add(type, callback);
  return S_OK;
}

HRESULT CSkribPermissionQuery::FetchSelfPermission(BYTE mask, IMVCallbackKey* callback, IMVData* scene) {
  // Only an equal mask is shared: while mask 6 is under way, a call for mask 2 sends its own
  // query.
  if (selves_.Has(mask)) {
    selves_.Add(mask, callback);
    return S_OK;
  }
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  ComPtr<IMVArray> types = Util::Data::CreateMVArray();
  if (!uins || !types) return E_FAIL;
  uins->Append(Util::Contact::GetSelfUin());
  for (BYTE type : kMaskTypes) {
    // Mask 6 appends 2 and 4; the codec expects WORD elements.
    if (mask & type) types->Append(WORD{type});
  }
  if (FAILED(SendQuery(uins.get(), types.get(), mask, true, scene))) return E_FAIL;
  selves_.Add(mask, callback);
  return S_OK;
}

HRESULT CSkribPermissionQuery::FetchPermissionList(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) {
  if (!uins) return E_INVALIDARG;
  if (batches_.Has(kBatchCookie)) {
    batches_.Add(kBatchCookie, callback);  // joins the batch under way; its own uins are not asked
    return S_OK;
  }
  ComPtr<IMVArray> distinct;
  if (!SKCommon::API::RemoveRepeatUin(uins, distinct.Put()) || !distinct) return E_FAIL;
  // From 0, 5, 5 only 5 is asked; from 0 alone nothing is left, and S_FALSE is returned without a
  // callback.
  DropZeroUins(distinct.get());
  if (distinct->GetCount() == 0) return S_FALSE;
  // SendBatch reads its uins from this map, so the list has to be in place first, and goes again
  // if the send fails.
  remaining_[kBatchCookie] = distinct;
  if (FAILED(SendBatch(kBatchCookie))) {
    remaining_.erase(kBatchCookie);
    return E_FAIL;
  }
  batches_.Add(kBatchCookie, callback);
  if (cookie) *cookie = kBatchCookie;
  return S_OK;
}

HRESULT CSkribPermissionQuery::SendBatch(DWORD cookie) {
  auto it = remaining_.find(cookie);
  if (it == remaining_.end() || !it->second) return E_FAIL;
  ComPtr<IMVArray> uins = FirstUins(it->second.get(), kBatchSize);
  ComPtr<IMVArray> types = Util::Data::CreateMVArray();
  if (!uins || !types) return E_FAIL;
  types->Append(WORD{kPermissionGray});
  return SendQuery(uins.get(), types.get(), cookie, false, nullptr);
}

HRESULT CSkribPermissionQuery::SendQuery(IMVArray* uins, IMVArray* types, DWORD cookie, bool self, IMVData* scene) {
  ComPtr<IMVData> request;
  if (!uins || !types ||
      !Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, kSubCmdPermissionQuery, request.Put(), scene)) {
    return E_FAIL;
  }
  request->Set(PermKey::kUins, ComPtr<IMVArray>(uins));
  request->Set(PermKey::kMaskTypes, ComPtr<IMVArray>(types));
  request->Set(PermKey::kReserved8, MVBuffer(kReservedBytes));
  request->Set(CmdKey::kCookie, cookie);
  // The cookie alone is ambiguous: an own query for mask 1 and the batch both use 1. This flag
  // separates them when the reply or timeout arrives.
  request->Set(PermKey::kIsUpdateSelf, self);
  return SendLogged(request.get());
}

HRESULT CSkribPermissionQuery::HandleReply(IMVData* reply, IMVData* request) {
  WORD sub = 0;
  // Routing goes by the request, because the reply may be null.
  if (!request || !request->Get(CmdKey::kSubCmd, &sub)) return E_FAIL;
  if (sub == kSubCmdPermissionSet) return OnSetReply(reply, request);
  if (sub == kSubCmdPermissionQuery) return OnQueryReply(reply, request);
  return E_FAIL;
}

HRESULT CSkribPermissionQuery::HandleTimeOut(IMVData* request) {
  WORD sub = 0;
  DWORD cookie = 0;
  bool self = false;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub) || !request->Get(CmdKey::kCookie, &cookie)) return E_FAIL;
  if (sub == kSubCmdPermissionSet) {
    EndSet(sets_, cookie, CALLBACK_RESULT_TIMEOUT, nullptr);
    return S_OK;
  }
  if (sub != kSubCmdPermissionQuery || !request->Get(PermKey::kIsUpdateSelf, &self)) return E_FAIL;
  SKLOG(3, kLogTag, u"CS wSubCmd=0xf7e8 || wSubCmd=0xf760,UpdatePermission OnTimeOut.dwCookie=%lu", cookie);
  if (self) {
    EndSelf(cookie, CALLBACK_RESULT_TIMEOUT, nullptr);
  } else {
    EndBatch(cookie, CALLBACK_RESULT_TIMEOUT);
  }
  return S_OK;
}

HRESULT CSkribPermissionQuery::OnQueryReply(IMVData* reply, IMVData* request) {
  DWORD cookie = 0;
  bool self = false;
  if (!request->Get(CmdKey::kCookie, &cookie) || !request->Get(PermKey::kIsUpdateSelf, &self)) return E_FAIL;
  // Every failed query ends through here, so the callers are told and the cookie is free for a new
  // request.
  auto fail = [&] {
    if (self) {
      EndSelf(cookie, CALLBACK_RESULT_FAILED, nullptr);
    } else {
      EndBatch(cookie, CALLBACK_RESULT_FAILED);
    }
  };
  if (!reply) {
    fail();
    return E_FAIL;
  }
  // A reply without a result counts as failed, since only 0 is success.
  const BYTE result = reply->Value(CmdKey::kResult, BYTE{1});
  SKLOG(3, kLogTag, u"CS CmdNo=0x165, wSubCmd=0xf7e8(个人资料中用户权限查询), OnRecvReply.dwCookie=%lu,cResult=%lu",
        cookie, DWORD{result});
  ComPtr<IMVArray> list;
  if (result != 0 || !reply->Get(PermKey::kUpdateList, &list) || !list) {
    fail();
    return S_OK;
  }
  if (self) {
    ComPtr<IMVData> entry;
    ComPtr<IMVData> flags;
    // An own query asks for a single uin, so its entry is the first one.
    if (list->GetAt(0, &entry) && entry) flags = ConvertSelfEntry(entry.get());
    if (!flags) {
      fail();
      return S_OK;
    }
    EndSelf(cookie, CALLBACK_RESULT_SUCCEED, flags.get());
    return S_OK;
  }
  // Entries pile up over all replies of the batch; the callers hear nothing until the last one.
  ComPtr<IMVArray>& gathered = gathered_[cookie];
  if (!gathered) gathered = Util::Data::CreateMVArray();
  if (gathered) list->AppendTo(gathered.get());
  ComPtr<IMVArray> remaining = remaining_[cookie];
  if (remaining) Util::SkribCommon::RemoveArrayDataFromOldArray(remaining.get(), list.get());
  // The next part goes out only if this reply brought entries and uins are left. A reply naming
  // nobody makes no progress, so it ends the batch instead of repeating the question.
  if (list->GetCount() > 0 && remaining && remaining->GetCount() > 0) {
    // The callers stay in the table between parts, which lets later calls join until the batch
    // ends.
    if (FAILED(SendBatch(cookie))) EndBatch(cookie, CALLBACK_RESULT_FAILED);
    return S_OK;
  }
  SKLOG(3, kLogTag, u"CS 个人资料中用户权限查询协议（wSubCmd=0xf7e8）, 此次批量拉取完成. dwCookie=%lu", cookie);
  EndBatch(cookie, CALLBACK_RESULT_SUCCEED);
  return S_OK;
}

HRESULT CSkribPermissionQuery::OnSetReply(IMVData* reply, IMVData* request) {
  DWORD cookie = 0;
  if (!request->Get(CmdKey::kCookie, &cookie)) return E_FAIL;
  if (!reply) {
    EndSet(sets_, cookie, CALLBACK_RESULT_FAILED, nullptr);
    return E_FAIL;
  }
  BYTE type = 0;
  ComPtr<IMVData> flags;
  if (!request->Get(PermKey::kPermissionType, &type) || !request->Get(PermKey::kSetPermission, &flags) || !flags) {
    return E_FAIL;
  }
  const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
  SKLOG(3, kLogTag, u"调用wSubCmd=0xf763协议修改用户资料中的权限信息, OnRecvReply.cResult=%d", INT{result});
  if (result != 0) {
    EndSet(sets_, cookie, CALLBACK_RESULT_FAILED, nullptr);
    return E_FAIL;
  }
  // Store first, then event, then callbacks: whoever is told can already read the new switches
  // from the store. Until EndSet the type still counts as under way, so a listener that sets it
  // again from the event gets E_PENDING.
  StoreSelfPermission(type, flags.get());
  if (ComPtr<IMVArray> types = Util::Data::CreateMVArray()) {
    types->Append(type);
    Fire(&ISkribPermissionEvt::OnSelfPermissionInfoUpdateEvt, types.get());
  }
  ComPtr<IMVData> done = Util::Data::CreateMVData();
  if (done) done->Set(CmdKey::kResult, BYTE{0});
  EndSet(sets_, cookie, CALLBACK_RESULT_SUCCEED, done.get());
  return S_OK;
}

// Each ending takes the waiting callers first, so that a caller may start the next request while it is told.
void CSkribPermissionQuery::EndSet(CCallbackKeyTable& table, DWORD cookie, LONG result, IMVData* data) {
  Answer(table.Take(cookie), result, cookie, data);
}

void CSkribPermissionQuery::EndSelf(DWORD cookie, LONG result, IMVData* flags) {
  Answer(selves_.Take(cookie), result, cookie, flags);
}

void CSkribPermissionQuery::EndBatch(DWORD cookie, LONG result) {
  // Both maps are emptied before anybody is told. Every batch uses the same cookie, so leftovers
  // would mix into a batch that a callback starts.
  remaining_.erase(cookie);
  ComPtr<IMVArray> gathered;
  if (auto it = gathered_.find(cookie); it != gathered_.end()) {
    gathered = it->second;
    gathered_.erase(it);
  }
  ComPtr<IMVData> record;
  // The record is made for success only; after a failure the callers get null, and entries
  // gathered from earlier parts are dropped.
  if (result == CALLBACK_RESULT_SUCCEED && (record = Util::Data::CreateMVData())) {
    record->Set(PermKey::kUpdateList, gathered ? gathered : Util::Data::CreateMVArray());
  }
  Answer(batches_.Take(cookie), result, cookie, record.get());
}
