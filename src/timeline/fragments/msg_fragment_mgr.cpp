// The fragment sender: one codec per message holds the encoded message; the
// same request record goes out again for every slice the server asks for.

#include "timeline/api/msg_fragment_mgr.h"

#include <map>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/contact.h"
#include "timeline/api/msg_codec.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/fragments/msg_fragment_codec.h"
#include "timeline/msgmgr/publish_request.h"

namespace {

constexpr char16_t kTag[] = u"SKMsg";
constexpr char16_t kOwnTag[] = u"CMVSkribMsgFragmentMgr";

inline constexpr Key<DWORD> kUin{u"dwUin"};

using fragments::MsgFragmentCodec;

// SendMsg sends the first slice; a good reply then either ends the message or leads to another
// slice, until OnFinish tells the waiter. One cookie, stored in the request, finds both the codec
// in mapCodecByCookie_ and the waiter in keys_.
class CMVSkribMsgFragmentMgr final : public Service<ISkribMsgFragmentMgr> {
 public:
  static constexpr CLSID kClsid = "E58C11B0-49E9-49A5-854B-CFC94BDF1C6C"_guid;

  CMVSkribMsgFragmentMgr() {
    cs_->SetReplyHandler(&CMVSkribMsgFragmentMgr::OnFragmentReply);
    cs_->SetTimeOutHandler(&CMVSkribMsgFragmentMgr::OnFragmentTimeOut);
  }
  ~CMVSkribMsgFragmentMgr() override {
    // The sink is given this object's address, so it is dropped before the tables that its
    // handlers use.
    cs_.Reset();
    mapCodecByCookie_.clear();
    keys_.Clear();
  }

  HRESULT SendMsg(IMVData* msg, IMVCallbackKey* key) override;

 private:
  HRESULT SendFragment(MsgFragmentCodec* codec, IMVData* request, bool first);
  HRESULT OnFragmentReply(IMVData* reply, IMVData* request);
  HRESULT OnFragmentTimeOut(IMVData* request);
  void OnFinish(LONG result, DWORD cookie, IMVData* reply, IMVData* request);

  CCallbackSinkHolder<CsCmdCallback<CMVSkribMsgFragmentMgr>> cs_{this};
  CCallbackKeyTable keys_;
  // An entry lives from SendMsg until OnFinish or a failed first send; its absence means the
  // message is over.
  std::map<DWORD, ComPtr<MsgFragmentCodec>> mapCodecByCookie_;
  DWORD last_cookie_ = 0;
};

HRESULT CMVSkribMsgFragmentMgr::SendMsg(IMVData* msg, IMVCallbackKey* key) {
  if (!msg) return E_INVALIDARG;
  // The first cookie is 1. It also goes into the request as the message's sequence id.
  const DWORD cookie = ++last_cookie_;
  ComPtr<IMVData> request;
  if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, MsgFragment::kFirstSub, request.Put(), nullptr)) return E_FAIL;
  request->Set(MsgMgrKey::kCookie, cookie);
  request->Set(kUin, Util::Contact::GetSelfUin());
  request->Set(MsgFragment::kSeqId, cookie);
  msgmgr::SetPublishDefaults(request.get());
  ComPtr<MsgFragmentCodec> codec;
  if (FAILED(fragments::CreateMsgFragmentCodec(codec.Put()))) return E_FAIL;
  // Stored before the send and taken out again if copying or sending fails, so no entry stays
  // behind for a message that did not start.
  mapCodecByCookie_[cookie] = codec;
  if (FAILED(request->CopyFrom(msg)) || FAILED(SendFragment(codec.get(), request.get(), true))) {
    SKLOG(3, kTag, u"%s", u"CMVSkribMsgFragmentMgr::SendMsg 失败");
    mapCodecByCookie_.erase(cookie);
    return E_FAIL;
  }
  SKLOG(3, kTag, u"%s", u"CMVSkribMsgFragmentMgr::SendMsg 成功");
  // The waiter is added after the send has succeeded; on failure the caller learns it from E_FAIL
  // alone and key is not called.
  keys_.Add(cookie, key);
  return S_OK;
}

HRESULT CMVSkribMsgFragmentMgr::SendFragment(MsgFragmentCodec* codec, IMVData* request, bool first) {
  if (!request) return E_INVALIDARG;
  ComPtr<ICsCmdService> cs = Util::Core::GetService<ICsCmdService>();
  if (!cs) return E_FAIL;
  // The sub-command picks the branch in the codec's CodeBody and, once the request comes back with
  // its reply, passes the check at the top of OnFragmentReply.
  request->Set(CmdKey::kSubCmd, first ? MsgFragment::kFirstSub : MsgFragment::kNextSub);
  return cs->SendCmd(request, codec, cs_.get()) < 0 ? E_FAIL : S_OK;
}

HRESULT CMVSkribMsgFragmentMgr::OnFragmentReply(IMVData* reply, IMVData* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub) ||
      (sub != MsgFragment::kFirstSub && sub != MsgFragment::kNextSub))
    return E_FAIL;
  DWORD cookie = 0;
  // Without a cookie neither codec nor waiter can be found, so OnFinish is not called.
  if (!request->Get(MsgMgrKey::kCookie, &cookie)) {
    SKLOG(3, kTag, u"%s", u"发布消息失败");
    return E_FAIL;
  }
  BYTE result = 0;
  if (!reply || !reply->Get(CmdKey::kResult, &result)) {
    SKLOG(3, kTag, u"%s", u"发布消息失败");
    OnFinish(CALLBACK_RESULT_FAILED, cookie, reply, request);
    return E_FAIL;
  }
  if (result == 0) {
    // A non-zero buffer length means that the codec went on to read the verdict, and since result
    // is 0 that verdict was good: the message is published. A length of 0 asks for the slice at
    // kNextOffset.
    if (reply->Value(MsgFragment::kBufferLen) != 0) {
      OnFinish(CALLBACK_RESULT_SUCCEED, cookie, reply, request);
      return S_OK;
    }
    auto it = mapCodecByCookie_.find(cookie);
    // A message that has finished, say by a time-out, has no codec any more, so a late reply that
    // asks for a slice stops here without calling the waiter again.
    if (it == mapCodecByCookie_.end()) return E_FAIL;
    request->Set(MsgFragment::kNextOffset, reply->Value(MsgFragment::kNextOffset));
    // This reference keeps the codec alive through the send even if its map entry is erased
    // meanwhile.
    ComPtr<MsgFragmentCodec> codec = it->second;
    if (FAILED(SendFragment(codec.get(), request, false))) {
      // Nothing more can go out: the message ends here.
      OnFinish(CALLBACK_RESULT_FAILED, cookie, nullptr, request);
      return E_FAIL;
    }
    return S_OK;
  }
  // A refusal answers as a time-out does; verification is the caller's to judge.
  const bool verify = result == kMsgResultVerify || result == kMsgResultVerifyAgain;
  OnFinish(verify ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_TIMEOUT, cookie, reply, request);
  return S_OK;
}

HRESULT CMVSkribMsgFragmentMgr::OnFragmentTimeOut(IMVData* request) {
  SKLOG(3, kOwnTag, u"发布超时");
  DWORD cookie = 0;
  if (!request || !request->Get(MsgMgrKey::kCookie, &cookie)) return E_FAIL;
  OnFinish(CALLBACK_RESULT_TIMEOUT, cookie, nullptr, request);
  return S_OK;
}

void CMVSkribMsgFragmentMgr::OnFinish(LONG result, DWORD cookie, IMVData* reply, IMVData* request) {
  SKLOG(3, kOwnTag, u"CMVSkribMsgFragmentMgr OnFinish, nResult = [%d]", static_cast<int>(result));
  if (result == CALLBACK_RESULT_SUCCEED) {
    SKLOG(3, kOwnTag, u"发布成功");
    if (reply) {
      FireNamed(u"OnPublishMsg", &ISkribMsgMgrEvt::OnPublishMsg, reply->Value(MsgRecKey::kTweetId),
                reply->Value(MsgRecKey::kTime), request);
    }
  } else {
    SKLOG(3, kOwnTag, u"发布失败");
  }
  // The codec goes before the waiter runs, but the waiter's key after it, since Fire looks the key
  // up by cookie.
  mapCodecByCookie_.erase(cookie);
  keys_.Fire(result, cookie, reply);
  keys_.Remove(cookie);
}

SKRIB_OBJECT_ENTRY(CMVSkribMsgFragmentMgr);

}  // namespace
