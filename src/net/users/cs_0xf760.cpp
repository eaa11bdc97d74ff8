#include "net/api/users/cs_0xf760.h"

#include "data/api/data_center.h"
#include "data/api/permission_info.h"
#include "platform/services/contact.h"

namespace Cs0xf760 {

namespace {

using codec::Head;

inline constexpr Key<DWORD> kDwExt{u"dwExt"};

constexpr codec::Field kRequestBody[] = {codec::Num(SubKey::kSelfUin), codec::Num(CmdKey::kFrom)};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kWho[] = {codec::Num(SubKey::kSelfUin), codec::Num(CmdKey::kFrom)};
constexpr codec::Field kReason[] = {codec::Num(LoginPermissionKey::kLimitReason), codec::Num(kDwExt),
                                    codec::Str(LoginPermissionKey::kError, Head::kWord)};
constexpr codec::Field kLimit[] = {codec::Num(kLimitOptType), codec::Num(kLimitOpt)};
constexpr codec::Field kLimits[] = {codec::Records(kLimitData.name, Head::kWord, kLimit)};
constexpr codec::Field kOther[] = {codec::Str(SubKey::kError, Head::kByte)};

/// The login permission record of a valid answer.
ComPtr<IMVData> PermissionRecord(IMVData* reply, BYTE type) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return nullptr;
  record->Set(LoginPermissionKey::kPermissionType, type);
  record->Set(PermissionKey::kDataType, kPermissionDataLogin);
  if (type == kLimitedForReason) {
    record->CopyField(reply, LoginPermissionKey::kLimitReason.name);
    record->CopyField(reply, LoginPermissionKey::kError.name);
  } else if (type == kLimitedOperations) {
    record->CopyField(reply, kLimitData.name);
  }
  return record;
}

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  switch (Decoded(CmdKey::kResult)) {
    case kNotLimited:
      Decode(kWho);
      break;
    case kLimitedForReason:
      if (Decode(kWho)) Decode(kReason);
      break;
    case kLimitedOperations:
      if (Decode(kWho)) Decode(kLimits);
      break;
    default:
      Decode(kOther);
      break;
  }
}

HRESULT CCsJob::SendSubCmd0xf760(IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(
      kSubCmd, callback, cookie, [&](IMVData* r) { r->Set(SubKey::kSelfUin, Util::Contact::GetSelfUin()); }, scene());
}

HRESULT CCsJob::OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) {
  if (!reply || !request || !record) return E_INVALIDARG;
  const BYTE type = SKNetwork::ReplyResult(reply);
  if (type > kLimitedOperations) {
    *result = CALLBACK_RESULT_FAILED;
  } else {
    ComPtr<IMVData> permission = PermissionRecord(reply, type);
    ComPtr<IMVDataCenterMgr> center;
    if (permission && QueryDataCenterMgr(center.Put()) && center) {
      center->SetData(kStorePermission, Util::Contact::GetSelfUin(), permission.get());
    }
    *result = CALLBACK_RESULT_SUCCEED;
  }
  return ComPtr<IMVData>(reply).CopyTo(record);
}

}  // namespace Cs0xf760
