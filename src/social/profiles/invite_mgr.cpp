// The invitation manager: a caller's recipients go 80 a request, each request
// after the reply to the one before, and the caller hears once.

#include "social/api/invite_mgr.h"

#include <map>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"
#include "net/api/request_keys.h"
#include "platform/services/contact.h"
#include "social/profiles/invite_codec.h"

namespace {

using namespace Invite;

constexpr char16_t kTag[] = u"Skrib|CsCmd";

class CMVSkribInviteMgr final : public Service<ISkribInviteMgr>, protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "4EF59315-810D-4ED2-B3D9-8E1DA15D7098"_guid;

  HRESULT OnInit() override {
    next_cookie_ = 1;
    return S_OK;
  }

  // The caller's own array is the list of those still to send.
  HRESULT SendInvitation(IMVArray* recipients, IMVCallbackKey* callback, DWORD) override {
    if (!recipients) return E_INVALIDARG;
    const DWORD cookie = next_cookie_;
    pending_[cookie] = ComPtr<IMVArray>(recipients);
    if (FAILED(SendNext(cookie))) {
      pending_.erase(cookie);
      return E_FAIL;
    }
    waiters_.Add(cookie, callback);
    next_cookie_ = cookie + 1 == 0 ? 1 : cookie + 1;
    SKLOG(3, kTag, u"SendInvitation::SendData succed");
    return S_OK;
  }

 private:
  HRESULT SendNext(DWORD cookie) {
    auto found = pending_.find(cookie);
    if (found == pending_.end() || !found->second || found->second->GetCount() == 0) return E_FAIL;
    IMVArray* pending = found->second.get();
    ComPtr<IMVArray> batch = Util::Data::CreateMVArray();
    ComPtr<IMVData> request;
    if (!batch || !Util::SkribCommon::CreateCmdData(kCsCmdInvite, kSubCmd, request.Put(), nullptr)) return E_FAIL;
    while (batch->GetCount() < kInvitesPerRequest && pending->GetCount() > 0) {
      ComPtr<IMVData> recipient;
      pending->GetAt(0, &recipient);
      pending->RemoveAt(0);
      if (!recipient) continue;
      recipient->Set(kResv, DWORD{0});
      batch->Append(recipient);
    }
    request->Set(kSendUin, Util::Contact::GetSelfUin());
    request->Set(kRecipients, batch);
    request->Set(kResv, DWORD{0});
    request->Set(CmdKey::kCookie, cookie);
    if (FAILED(Send(request.get()))) {
      SKLOG(3, kTag, u"SendInvitation::SendData Fail");
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT GetCodec(ICmdCodec** out) override { return CInviteCodec::Create(out); }

  HRESULT HandleReply(IMVData* reply, IMVData* request) override {
    if (!request || request->Value(CmdKey::kSubCmd, WORD{0}) != kSubCmd) return E_FAIL;
    const DWORD cookie = request->Value(CmdKey::kCookie);
    if (!reply) return Finish(cookie, CALLBACK_RESULT_FAILED, nullptr);
    const BYTE result = reply->Value(InviteKey::kResult, kResultMissing);
    SKLOG(3, kTag, u"SendInvitation result %u", DWORD{result});
    if (result != 0) return Finish(cookie, CALLBACK_RESULT_FAILED, reply);
    auto found = pending_.find(cookie);
    if (found == pending_.end() || !found->second || found->second->GetCount() == 0) {
      return Finish(cookie, CALLBACK_RESULT_SUCCEED, reply);
    }
    if (FAILED(SendNext(cookie))) return Finish(cookie, CALLBACK_RESULT_FAILED, reply);
    return S_OK;
  }

  HRESULT HandleTimeOut(IMVData* request) override {
    if (!request || request->Value(CmdKey::kSubCmd, WORD{0}) != kSubCmd) return E_FAIL;
    SKLOG(3, kTag, u"SendInvitation timed out");
    return Finish(request->Value(CmdKey::kCookie), CALLBACK_RESULT_TIMEOUT, nullptr);
  }

  HRESULT Finish(DWORD cookie, LONG result, IMVData* record) {
    pending_.erase(cookie);
    for (const ComPtr<IMVCallbackKey>& waiter : waiters_.Take(cookie)) {
      if (waiter) waiter->OnCallback(result, cookie, record);
    }
    return S_OK;
  }

  DWORD next_cookie_ = 1;
  CCallbackKeyTable waiters_;
  std::map<DWORD, ComPtr<IMVArray>> pending_;
};

SKRIB_OBJECT_ENTRY(CMVSkribInviteMgr);

}  // namespace
