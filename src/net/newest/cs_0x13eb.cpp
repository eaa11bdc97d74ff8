#include "net/api/newest/cs_0x13eb.h"

#include "core/api/log.h"
#include "core/api/singleton.h"
#include "net/api/cs_sub_job.h"
#include "platform/os/clock.h"
#include "platform/services/cs_frame.h"
#include "platform/services/newest_msg_recorder.h"
#include "timeline/api/skrib_for_group_mgr.h"
#include "timeline/api/skrib_for_zimo_mgr.h"

namespace HttpCs0x13eb {

namespace {

using codec::Head;

constexpr char16_t kTag[] = u"Skrib|NewestTime";
constexpr char16_t kCodecTag[] = u"Skrib|HttpCs0x13eb";
constexpr int kLogLevel = 3;
constexpr std::size_t kResvBytes = 16;
constexpr WORD kTweetsPerUser = 1;
constexpr DWORD kResultFlag = 2;

inline constexpr Key<WORD> kVersion{u"wVersion"};
inline constexpr Key<signed char> kWireReason{u"cReason"};
inline constexpr Key<WORD> kReqTwtNum{u"wReqTwtNum"};
inline constexpr Key<DWORD> kResultFlagKey{u"dwResultFlag"};
inline constexpr Key<ComPtr<IMVArray>> kReqInfo{u"arrReqInfo"};
inline constexpr Key<DWORD> kResvTime{u"dwResvTime"};
inline constexpr Key<WORD> kTlvNum{u"wTlvNum"};
inline constexpr Key<MVBuffer> kResv{u"cResv"};
inline constexpr Key<WORD> kStrBuff{u"strBuff"};
inline constexpr Key<DWORD> kResv1{u"dwResv1"};
inline constexpr Key<DWORD> kResv2{u"dwResv2"};
inline constexpr Key<DWORD> kResv3{u"dwResv3"};

constexpr codec::Field kReqItem[] = {codec::Num(SubKey::kUin), codec::Num(kResvTime), codec::Num(SubKey::kExt),
                                     codec::Num(kTlvNum)};
constexpr codec::Field kRequestBody[] = {
    codec::Num(kVersion),
    codec::Num(kWireReason),
    codec::Num(kSceneFlag),
    codec::Num(kReqTwtNum),
    codec::Num(kResultFlagKey),
    codec::Records(kReqInfo.name, Head::kWord, kReqItem),
    codec::BufFixed(kResv.name, kResvBytes),
    codec::Num(kStrBuff),
};

constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kReplyHead[] = {codec::Num(kResv1), codec::Num(kUinCount)};
constexpr codec::Field kUserHead[] = {codec::Num(SubKey::kUin), codec::Num(kOpType), codec::Num(kResv2),
                                      codec::Num(kSceneCount)};
constexpr codec::Field kMessage[] = {codec::Num(kTweetId), codec::Num(SubKey::kTime), codec::Num(kSceneFlag),
                                     codec::Num(kResv3)};
constexpr codec::Field kReplyTail[] = {codec::Str(kStrBuf, Head::kWord)};
constexpr codec::Field kRefusal[] = {codec::Str(kErrInfo, Head::kByte)};

ComPtr<INewestMsgRecorder> Recorder() { return Util::Core::GetSingleton<INewestMsgRecorder>(); }

/// Tells the recorder, when there is one, before and after a fetch starts.
template <class Start>
HRESULT Observed(BYTE reason, Start&& start) {
  const BOOL local = reason == kReasonHeld ? TRUE : FALSE;
  ComPtr<INewestMsgRecorder> recorder = Recorder();
  if (recorder) recorder->OnFetchBegin(local);
  const HRESULT hr = start();
  if (recorder) recorder->OnFetchEnd(local, hr);
  return hr;
}

void Filter(BYTE reason, UinTimeMap* pending) {
  if (ComPtr<INewestMsgRecorder> recorder = Recorder()) {
    recorder->FilterPending(reason == kReasonHeld ? TRUE : FALSE, pending);
  }
}

}  // namespace

void CHttpCsCodec::CodeBody() { Code(kRequestBody); }

void CHttpCsCodec::DecodeBody(IMVData*) {
  SKLOG(kLogLevel, kCodecTag, u"收到回包!----decode start");
  if (!Decode(kResult)) return;
  if (Decoded(CmdKey::kResult) != 0) {
    Decode(kRefusal);
    return;
  }
  if (!Decode(kReplyHead)) return;
  ComPtr<IMVArray> users = Util::Data::CreateMVArray();
  if (!users) {
    BrokenCodec(kUinInfo.name);
    return;
  }
  DecodeRecord()->Set(kUinInfo, users);
  const WORD count = Decoded(kUinCount);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    if (!user) {
      BrokenCodec(kUinInfo.name);
      return;
    }
    users->Append(user);
    if (!DecodeUser(user.get())) return;
  }
  if (Decode(kReplyTail)) SKLOG(kLogLevel, kCodecTag, u"收到回包!----decode end");
}

bool CHttpCsCodec::DecodeUser(IMVData* user) {
  if (!Decode(kUserHead, Pack(), user)) return false;
  ComPtr<IMVArray> messages = Util::Data::CreateMVArray();
  if (!messages) return BrokenCodec(kMsgInfo.name);
  user->Set(kMsgInfo, messages);
  const WORD count = user->Value(kSceneCount);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> message = Util::Data::CreateMVData();
    if (!message) return BrokenCodec(kMsgInfo.name);
    messages->Append(message);
    if (!Decode(kMessage, Pack(), message.get())) return false;
  }
  return true;
}

CHttpCsJob::CHttpCsJob(IMVData* scene) : results_(Util::Data::CreateMVArray()) { SetSceneData(scene); }

HRESULT CHttpCsJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CHttpCsCodec>(out); }

HRESULT CHttpCsJob::FetchMsg(BYTE reason, WORD scene_flag, IMVCallbackKey* callback, DWORD* cookie) {
  SKLOG(kLogLevel, kTag, u"0x13eb 拉取消息 id ,HttpCs0x13eb::CHttpCsJob::FetchMsg 方法 %lu ", GetTickCount());
  return Observed(reason, [&] { return InternalFetch(reason, scene_flag, callback, cookie); });
}

HRESULT CHttpCsJob::FetchGroupMsg(BYTE reason, WORD scene_flag, DWORD group_id, IMVArray* members,
                                  IMVCallbackKey* callback, DWORD* cookie) {
  return Observed(reason, [&] { return InternalFetchGroup(reason, scene_flag, group_id, members, callback, cookie); });
}

ComPtr<IMVData> CHttpCsJob::StartFetch(BYTE reason, WORD scene_flag) {
  pending_.clear();
  // Each fetch hands on only its own entries.
  results_ = Util::Data::CreateMVArray();
  ComPtr<IMVData> context = Util::Data::CreateMVData();
  if (!context || !results_) return nullptr;
  context->Set(kReason, reason);
  context->Set(kContextSceneFlag, static_cast<BYTE>(scene_flag));
  return context;
}

HRESULT CHttpCsJob::InternalFetch(BYTE reason, WORD scene_flag, IMVCallbackKey* callback, DWORD* cookie) {
  if (!callback) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  ComPtr<IMVData> context = StartFetch(reason, scene_flag);
  ComPtr<ISkribForZimoMgr> manager;
  if (!context || !QuerySkribForZimoMgr(manager.Put()) || !manager) return E_FAIL;
  HRESULT listed = E_FAIL;
  if (reason == kReasonHeld) {
    listed = manager->GetNewestTimeMap(&pending_);
  } else if (reason == kReasonNew) {
    listed = manager->CollectNewUsers(&pending_);
  }
  if (FAILED(listed)) return E_FAIL;
  Filter(reason, &pending_);
  const HRESULT hr = SendUinBatch(reason, scene_flag);
  if (SUCCEEDED(hr)) SaveCallbackPtr(callback, context.get(), cookie);
  return hr;
}

HRESULT CHttpCsJob::InternalFetchGroup(BYTE reason, WORD scene_flag, DWORD group_id, IMVArray* members,
                                       IMVCallbackKey* callback, DWORD* cookie) {
  if (!callback) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  ComPtr<IMVData> context = StartFetch(reason, scene_flag);
  ComPtr<ISkribForGroupMgr> manager;
  if (!context || !QuerySkribForGroupMgr(manager.Put()) || !manager) return E_FAIL;
  if (reason == kReasonHeld) {
    // Every member is asked for; those the manager holds with their newest time.
    UinTimeMap held;
    manager->GetNewestTimeMap(&held);
    for (DWORD i = 0; members && i < members->GetCount(); ++i) {
      ComPtr<IMVData> member;
      if (members->GetAt(i, &member) && member) pending_[member->Value(SubKey::kUin)] = 0;
    }
    for (auto& [uin, time] : pending_) {
      if (auto it = held.find(uin); it != held.end()) time = it->second;
    }
  } else if (reason != kReasonNew || FAILED(manager->CollectNewUsers(&pending_))) {
    return E_FAIL;
  }
  Filter(reason, &pending_);
  const HRESULT hr = SendGroupBatch(reason, scene_flag, group_id);
  if (SUCCEEDED(hr)) SaveCallbackPtr(callback, context.get(), cookie);
  return hr;
}

HRESULT CHttpCsJob::SendBatch(BYTE reason, WORD scene_flag, const DWORD* group_id) {
  if (pending_.empty()) return E_FAIL;
  ComPtr<IMVData> r;
  ComPtr<IMVData> scene;
  GetSceneData(scene.Put());
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  if (!SKNetwork::API::CreateCmdData(cs::kBigDataCmdNo, kSubCmd, r.Put(), scene.get()) || !r || !items) return E_FAIL;
  r->Set(kVersion, WORD{0});
  r->Set(kWireReason, static_cast<signed char>(reason));
  r->Set(kSceneFlag, scene_flag);
  r->Set(kReqTwtNum, kTweetsPerUser);
  r->Set(kResultFlagKey, kResultFlag);
  DWORD index = 0;
  // The uins stay pending until a reply answers them.
  for (const auto& [uin, time] : pending_) {
    if (index == kUinsPerRequest) break;
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    if (!item) return E_FAIL;
    item->Set(SubKey::kUin, uin);
    item->Set(kResvTime, DWORD{0});
    item->Set(SubKey::kExt, DWORD{0});
    item->Set(kTlvNum, WORD{0});
    items->Append(item);
    SKLOG(kLogLevel, kTag, u"0x13eb--->uin[%u]=%u ", index, uin);
    ++index;
  }
  r->Set(kReqInfo, items);
  r->Set(kResv, Util::Data::CreateMVBuffer(kResvBytes));
  r->Set(kStrBuff, WORD{0});
  r->Set(kZimoGroup, group_id != nullptr);
  if (group_id) r->Set(kGroupId, *group_id);
  return InternalSendData(r.get());
}

void CHttpCsJob::CollectReturnedUins(IMVArray* users) {
  for (DWORD i = 0; i < users->GetCount(); ++i) {
    ComPtr<IMVData> user;
    if (!users->GetAt(i, &user) || !user) continue;
    results_->Append(user);
    const DWORD uin = user->Value(SubKey::kUin);
    pending_.erase(uin);
    SKLOG(kLogLevel, kTag, u"0x13eb---> 返回 uin=%u ", uin);
  }
}

HRESULT CHttpCsJob::OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) {
  SKLOG(kLogLevel, kTag, u"0x13eb 返回!!!!!!!!!");
  SKLOG(kLogLevel, kCodecTag, u" 收到回包！http 0x13eb HandleReplyData");
  // Without a readable reply the fetch ends with the preset failure.
  if (!reply || !request) return E_FAIL;
  *done = TRUE;
  const BYTE code = SKNetwork::ReplyResult(reply);
  *result = code;
  if (code != 0) {
    SKLOG(kLogLevel, kCodecTag, u"收到回包！http 0x13eb HandleReplyData result = %d", static_cast<int>(code));
    results_ = Util::Data::CreateMVArray();  // the users of earlier batches, and their replies, go
    return S_OK;
  }
  IMVData* context = ResultRecord();
  const bool group = request->Value(kZimoGroup);
  if (group && context) context->CopyField(request, kGroupId.name);
  ComPtr<IMVArray> users;
  if (reply->Get(kUinInfo, &users) && users) {
    const DWORD answered = users->GetCount();
    if (answered > 0) CollectReturnedUins(users.get());
    SKLOG(kLogLevel, kTag, u"0x13eb 返回--->size=%u", answered);
    if (answered == 0) {
      SKLOG(kLogLevel, u"SKMsg", u"server返回0个消息，结束这批消息拉取，还有以下消息没能拉回：");
    } else if (!pending_.empty()) {
      const BYTE reason = static_cast<BYTE>(request->Value(kWireReason));
      const WORD scene_flag = request->Value(kSceneFlag);
      const HRESULT next =
          group ? SendGroupBatch(reason, scene_flag, request->Value(kGroupId)) : SendUinBatch(reason, scene_flag);
      if (SUCCEEDED(next)) *done = FALSE;
    }
  }
  if (*done) {
    // The callers hold what was collected; the job lets go of it, and with it of the replies it lies in.
    if (context) context->Set(kUinInfo, results_);
    results_ = Util::Data::CreateMVArray();
  }
  return S_OK;
}

}  // namespace HttpCs0x13eb
