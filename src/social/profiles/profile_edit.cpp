#include "social/profiles/profile_edit.h"

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/singleton.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "net/api/cmd_data.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "social/api/contact_info_mgr.h"
#include "social/profiles/contact_info_codec.h"
#include "social/profiles/user_records.h"

namespace ContactInfo {

namespace {

constexpr char16_t kLogTag[] = u"Skrib|CsCmd";
constexpr BYTE kServerVerify104 = 104;
constexpr BYTE kServerVerify105 = 105;
constexpr DWORD kRefreshConstellation = 0x200000;

}  // namespace

HRESULT CProfileEdit::GetCodec(ICmdCodec** out) { return CContactInfoCodec::Create(out); }

HRESULT CProfileEdit::Modify(BYTE verified, const MVBuffer* sign, const MVBuffer* verify, IMVData* user,
                             ISkribReplyCallback* sink) {
  if (!user) return E_INVALIDARG;
  if (waiters_.IsBusy()) return E_PENDING;
  edited_.Reset();
  const DWORD flags = user->Value(ContactKey::kUserInfoFlags);
  ComPtr<IMVArray> tlvs = EncodeUserFields(user);
  if (!tlvs) return E_FAIL;
  bool as_verified = verified != 0;
  user->Get(ContactKey::kVerified, &as_verified);
  if (tlvs->GetCount() == 0) return E_FAIL;
  ComPtr<IMVData> request;
  if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, kSubCmdModify, request.Put(), nullptr)) return E_FAIL;
  request->Set(ContactKey::kVerified, as_verified);
  request->Set(kVerifyBuf, verify ? *verify : MVBuffer());
  request->Set(SubKey::kUin, Util::Contact::GetSelfUin());
  request->Set(ContactKey::kTlvInfo, tlvs);
  request->Set(ContactKey::kUserInfoFlags, flags);
  request->Set(kSign, sign ? *sign : MVBuffer());
  request->Set(kExt, MVBuffer());
  request->Set(kReserved, DWORD{0});
  if (FAILED(Send(request.get()))) {
    SKLOG(3, kLogTag, u"%s", u"CMVSkribContactInfoMgr send 0xf7a4 failed");
    return E_FAIL;
  }
  SKLOG(3, kLogTag, u"%s", u"CMVSkribContactInfoMgr send 0xf7a4");
  waiters_.Add(sink);
  edited_ = user;
  return S_OK;
}

HRESULT CProfileEdit::HandleReply(IMVData* reply, IMVData* request) {
  if (!request) return E_FAIL;
  if (!reply) {
    Finish(CALLBACK_RESULT_FAILED, nullptr);
    return S_OK;
  }
  const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
  SKLOG(3, kLogTag, u"CMVSkribContactInfoMgr 0xf7a4 cResult = %lu", DWORD{result});
  ComPtr<IMVData> answer = Util::Data::CreateMVData();
  if (result == 0) {
    const DWORD flags = request->Value(ContactKey::kUserInfoFlags);
    const DWORD self = Util::Contact::GetSelfUin();
    if (ComPtr<IHostAccountStore> store = Util::Core::GetSingleton<IHostAccountStore>()) {
      if (edited_) store->SaveRecord(self, kUserInfoRecord, edited_.get());
      const UserInfoChangeMap changes{{self, flags}};
      FireNamed(u"OnUserInfoChanged", &ISkribUserInfoEvt::OnUserInfoChanged, changes);
    }
    if (flags & UserInfoMask::kBirthday) {
      if (ComPtr<IUserRecordService> users = Util::Core::GetService<IUserRecordService>()) {
        users->RefreshUserInfo(TRUE, self, kRefreshConstellation, 0, 0, 0);
      }
    }
    if (answer) answer->Set(CmdKey::kResult, BYTE{0});
    Finish(CALLBACK_RESULT_SUCCEED, answer.get());
  } else if (result == kServerVerify104 || result == kServerVerify105) {
    // The two verification codes reach the callers exchanged, as they always have.
    if (answer) {
      answer->Set(CmdKey::kResult, result == kServerVerify104 ? kServerVerify105 : kServerVerify104);
      answer->CopyField(reply, ContactKey::kVerifyUrl.name);
    }
    Finish(CALLBACK_RESULT_SUCCEED, answer.get());
  } else {
    Finish(CALLBACK_RESULT_FAILED, nullptr);
  }
  return S_OK;
}

HRESULT CProfileEdit::HandleTimeOut(IMVData*) {
  SKLOG(3, kLogTag, u"%s", u"CMVSkribContactInfoMgr 0xf7a4 time-out");
  Finish(CALLBACK_RESULT_TIMEOUT, nullptr);
  return S_OK;
}

// The list is cleared only after the sinks returned, so an edit started from a sink is refused.
void CProfileEdit::Finish(LONG result, IMVData* record) {
  waiters_.Fire(result, record);
  waiters_.Clear();
  edited_.Reset();
}

}  // namespace ContactInfo
