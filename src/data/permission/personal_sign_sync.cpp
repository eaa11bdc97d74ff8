#include "data/permission/personal_sign_sync.h"

#include "core/api/log.h"
#include "core/api/settings.h"
#include "data/api/data_center.h"
#include "data/api/permission_info.h"
#include "data/permission/permission_keys.h"
#include "data/permission/sync_sign_codec.h"
#include "net/api/request_keys.h"
#include "platform/services/contact.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|CsCmd";
constexpr BYTE kServiceType = 1;
constexpr BYTE kRead = 0;
constexpr BYTE kChange = 1;
/// The run's value that holds the service's pass; the host sets it from its configuration.
constexpr char16_t kServicePassKey[] = u"dwServicePass";

void StoreSyncValue(BYTE value) {
  ComPtr<IMVDataCenterMgr> center;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record || !QueryDataCenterMgr(center.Put())) return;
  record->Set(PermissionKey::kSyncValue, value);
  record->Set(PermissionKey::kDataType, kPermissionDataSync);
  center->SetData(kStorePermission, Util::Contact::GetSelfUin(), record.get());
}

}  // namespace

HRESULT CSkribPersonalSignSync::GetCodec(ICmdCodec** out) { return CSkribSyncSignCodec::Create(out); }

HRESULT CSkribPersonalSignSync::Send(BYTE operation, BYTE value) {
  // Without a pass the service would refuse the request: it is not sent.
  const DWORD pass = SKCommon::API::GetTempDWord(kServicePassKey, 0);
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  if (pass == 0 || !request) {
    SKLOG(3, kLogTag, u"%s", u"SendData Fail");
    return E_FAIL;
  }
  request->Set(kCsCmdNo, kCsCmdSignSync);
  request->Set(SignKey::kSubCmd, kSubCmdSignSync);
  request->Set(SignKey::kServiceType, kServiceType);
  request->Set(SignKey::kServicePass, pass);
  request->Set(SignKey::kOperation, operation);
  request->Set(SignKey::kSyncValue, value);
  request->Set(PermKey::kUin, Util::Contact::GetSelfUin());
  if (FAILED(CSKCsJobChannel::Send(request.get()))) {
    SKLOG(3, kLogTag, u"%s", u"SendData Fail");
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CSkribPersonalSignSync::SetWhetherSyncPersonalSign(DWORD value, ISkribReplyCallback* callback) {
  if (sets_.IsBusy()) return E_PENDING;
  if (FAILED(Send(kChange, value != 0 ? 1 : 0))) return E_FAIL;
  sets_.Add(callback);
  return S_OK;
}

HRESULT CSkribPersonalSignSync::FetchWhetherSyncPersonalSign(ISkribReplyCallback* callback) {
  if (!fetches_.IsBusy()) {
    if (FAILED(Send(kRead, 0))) return E_FAIL;
  }
  fetches_.Add(callback);
  return S_OK;
}

CCallbackKeyList* CSkribPersonalSignSync::ListOf(BYTE operation) {
  if (operation == kRead) return &fetches_;
  if (operation == kChange) return &sets_;
  return nullptr;
}

HRESULT CSkribPersonalSignSync::HandleReply(IMVData* reply, IMVData* request) {
  BYTE sub = 0, operation = 0xFF;
  if (!request || !request->Get(SignKey::kSubCmd, &sub) || sub != kSubCmdSignSync) return E_FAIL;
  request->Get(SignKey::kOperation, &operation);
  CCallbackKeyList* list = ListOf(operation);
  if (!reply) {
    if (list) list->Answer(CALLBACK_RESULT_FAILED, nullptr);
    return S_OK;
  }
  const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
  SKLOG(3, kLogTag, u"调用wSubCmd=0x10协议 个签同步设置, OnRecvReply.cResult=%d", INT{result});
  if (result != 0) {
    if (list) list->Answer(CALLBACK_RESULT_FAILED, reply);
    return S_OK;
  }
  IMVData* source = operation == kRead ? reply : request;
  StoreSyncValue(source->Value(SignKey::kSyncValue));
  if (list) list->Answer(CALLBACK_RESULT_SUCCEED, reply);
  return S_OK;
}

HRESULT CSkribPersonalSignSync::HandleTimeOut(IMVData* request) {
  SKLOG(3, kLogTag, u"%s", u"调用0x67协议设置个性签名是否同步，没有收到回包，超时.");
  BYTE operation = 0;
  if (!request || !request->Get(SignKey::kOperation, &operation)) return E_FAIL;
  if (CCallbackKeyList* list = ListOf(operation)) list->Answer(CALLBACK_RESULT_TIMEOUT, nullptr);
  return S_OK;
}
