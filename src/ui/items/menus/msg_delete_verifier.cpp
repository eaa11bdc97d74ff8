/*
 * Sends a message delete and answers a request for verification. DeleteMsg sends the first request
 * with empty proof; OnDeleteReply then either ends the exchange or runs the verification window
 * and sends the same id again through Send. The id, the owner frame and the reply sink stay in the
 * helper between rounds, so one helper carries one exchange at a time.
 */
#include "ui/items/menus/msg_delete_verifier.h"

#include "core/api/core.h"
#include "core/api/guid_evt.h"
#include "platform/corekit/convert.h"
#include "platform/services/host_dialogs.h"
#include "timeline/api/msg_mgr.h"
#include "ui/shell/api/frames.h"

namespace {

constexpr Key<BOOL> kVerified{u"bVarified"};  // the codec reads a BOOL
constexpr Key<MVBuffer> kSign{u"bufSign"};
constexpr Key<MVBuffer> kVerifyData{u"bufVarified"};
constexpr Key<BYTE> kResult{u"cResult"};
constexpr BYTE kVerify = 104;
constexpr BYTE kVerifyAgain = 105;

}  // namespace

CMsgDeleteHelper::CMsgDeleteHelper() { reply_->SetHandler(&CMsgDeleteHelper::OnDeleteReply); }

CMsgDeleteHelper::~CMsgDeleteHelper() { reply_.Reset(); }

void CMsgDeleteHelper::DeleteMsg(UINT64 id, ILWFrame* owner) {
  FireGuidEvent(kMsgDeleteStartEvent, 0);
  ComPtr<IMVData> verify = Util::Data::CreateMVData();
  verify->Set(kVerified, BOOL{FALSE});
  verify->Set(kSign, MVBuffer{});
  verify->Set(kVerifyData, MVBuffer{});
  msg_id_ = id;
  // A null owner keeps the frame of an earlier call; the tab frame steps in only when none is
  // stored.
  if (owner) owner_ = owner;
  Send(verify.get());
}

HRESULT CMsgDeleteHelper::Send(IMVData* verify) {
  auto msgs = Util::Core::GetService<ISkribMsgMgr>();
  if (!msgs) return E_FAIL;
  return msgs->DeleteMsg(verify, msg_id_, reply_.get());
}

HRESULT CMsgDeleteHelper::OnDeleteReply(LONG result, UINT_PTR, IMVData* reply) {
  // A missing reply or field reads as 0xFF, which is neither 104 nor 105, so it ends the exchange
  // below, as a plain success does.
  const BYTE code = reply ? reply->Value(kResult, BYTE{0xFF}) : BYTE{0xFF};
  if (result != CALLBACK_RESULT_SUCCEED || !reply || (code != kVerify && code != kVerifyAgain)) {
    FireGuidEvent(kMsgDeleteEndEvent, 0);
    return S_OK;
  }
  MVBuffer challenge;
  reply->Get(kVerifyData, &challenge);
  const std::u16string text =
      Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(challenge.data()), challenge.size()));
  ComPtr<ILWFrame> owner = owner_ ? owner_ : GetTabFrame();
  auto window = Util::Core::CreateObject<ISkribVerifyWnd>();
  if (!window) return E_FAIL;
  window->Init(text, owner.get());
  if (!window->Run()) return E_FAIL;
  MVBuffer sign, answer;
  window->GetSign(&sign);
  window->GetVerifyData(&answer);
  ComPtr<IMVData> verify = Util::Data::CreateMVData();
  verify->Set(kVerified, BOOL{TRUE});
  verify->Set(kSign, sign);
  verify->Set(kVerifyData, answer);
  return FAILED(Send(verify.get())) ? E_FAIL : S_OK;
}
