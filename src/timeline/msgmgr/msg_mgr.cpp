// The message manager: every request is one record of the microblog command with
// its sub-command, sent with a new message codec and answered once through the
// caller's key. Replies are handled in a task on the main loop, which finds the
// manager only while it lives.

#include "timeline/api/msg_mgr.h"

#include <map>
#include <memory>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/contact.h"
#include "platform/services/host_counts_service.h"
#include "platform/taskline/async_loops.h"
#include "platform/taskline/weak_ptr.h"
#include "timeline/api/msg_codec.h"
#include "timeline/api/msg_fragment_mgr.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/msgmgr/msg_update_task.h"
#include "timeline/msgmgr/publish_request.h"

namespace {

constexpr char16_t kTag[] = u"SKMsg";
constexpr char16_t kOlympicTag[] = u"Skrib|Olympic";
/// Longer encoded publishes go to the fragment sender.
constexpr std::size_t kMaxWholePublish = 800;

using msgmgr::kExt;
using msgmgr::kReserved;
using msgmgr::kSeq;
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<ComPtr<IMVArray>> kMsgInfo{u"arrMsgInfo"};
inline constexpr Key<BYTE> kCollectStatus{u"cCollectStatus"};
inline constexpr Key<MVBuffer> kReserved6{u"bufReserved6"};
inline constexpr Key<MVBuffer> kReserved10{u"bufReserved10"};
inline constexpr Key<std::u16string> kExtc{u"strExtc"};
inline constexpr Key<std::u16string> kExtw{u"strExtw"};
// Spelled like the key MsgUpdateTask::FillNextPass writes, because OnUpdateReply reads the kind of
// the pass back from the request through it.
inline constexpr Key<INT> kUpdateType{u"nUpdateType"};

constexpr std::size_t kReserve6Bytes = 6;
constexpr std::size_t kReserve10Bytes = 10;
// The status byte runs against expectation: 0 adds to the collection and 1 takes out of it.
constexpr BYTE kCollecting = 0;
constexpr BYTE kUncollecting = 1;

/// One counter for every request of the manager; the first cookie is 1.
DWORD NextCookie() {
  // Failed requests use up numbers too, so gaps are normal. All kinds of request share the
  // counter, so a cookie means the same request in keys_ and in both maps.
  static DWORD next = 1;
  return next++;
}

bool ResultOf(IMVDataRead* reply, BYTE* result) { return reply && reply->Get(CmdKey::kResult, result); }

ComPtr<IMVArray> OneId(UINT64 id) {
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ids->Append(id);
  return ids;
}

// A request sent here leaves with a cookie, and the caller's key is filed under it once the send
// has succeeded. The request record comes back with the reply or the timeout, so a handler reads
// the cookie and the rest of its context from there. kRoutes picks the handler, and the finish
// methods fire the events first and the caller's key last.
class CMVSkribMsgMgr final : public Service<ISkribMsgMgr> {
 public:
  static constexpr CLSID kClsid = "D214E1EF-C32C-4EE4-883C-18A8FC0A34B6"_guid;

  CMVSkribMsgMgr() {
    cs_->SetReplyHandler(&CMVSkribMsgMgr::OnMsgCmdReply);
    cs_->SetTimeOutHandler(&CMVSkribMsgMgr::OnMsgCmdTimeOut);
  }
  // The sink is reset first, then the weak pointers are invalidated so that tasks already posted
  // find no manager, and the keys go last.
  ~CMVSkribMsgMgr() override {
    cs_.Reset();
    weak_.InvalidateWeakPtrs();
    keys_.Clear();
  }

  HRESULT PublishMsg(IMVData* msg, IMVCallbackKey* key) override;
  HRESULT DeleteMsg(IMVData* verify, UINT64 msg_id, IMVCallbackKey* key) override;
  HRESULT UpdateMsg(IMVArray* ids_and_signs, IMVCallbackKey* key, DWORD flag, IMVData* scene) override;
  HRESULT CollectMsg(IMVArray* msg_ids, IMVCallbackKey* key) override { return Collect(msg_ids, key, true); }
  HRESULT RemoveCollectedMsg(IMVArray* msg_ids, IMVCallbackKey* key) override { return Collect(msg_ids, key, false); }
  HRESULT GetLastPublishedMsgId(UINT64* out) override {
    if (!out) return E_INVALIDARG;
    *out = ddwLastPublishedId_;
    return S_OK;
  }

 private:
  using ReplyHandler = HRESULT (CMVSkribMsgMgr::*)(IMVData* reply, IMVData* request);
  using TimeOutHandler = HRESULT (CMVSkribMsgMgr::*)(IMVData* request);

  HRESULT Collect(IMVArray* msg_ids, IMVCallbackKey* key, bool collect);
  HRESULT Send(IMVData* request);
  bool SendUpdatePass(const msgmgr::MsgUpdateTask& task, IMVData* scene);

  HRESULT OnMsgCmdReply(IMVData* reply, IMVData* request);
  HRESULT OnMsgCmdTimeOut(IMVData* request);
  void Post(ReplyHandler handler, IMVData* reply, IMVData* request);

  HRESULT OnPublishReply(IMVData* reply, IMVData* request);
  HRESULT OnDeleteReply(IMVData* reply, IMVData* request);
  HRESULT OnCollectReply(IMVData* reply, IMVData* request);
  HRESULT OnUpdateReply(IMVData* reply, IMVData* request);
  HRESULT OnPublishTimeOut(IMVData* request);
  HRESULT OnDeleteTimeOut(IMVData* request);
  HRESULT OnCollectTimeOut(IMVData* request);
  HRESULT OnUpdateTimeOut(IMVData* request);

  void OnPublishFinish(LONG result, DWORD cookie, IMVData* reply, IMVData* request);
  void OnDeleteFinish(LONG result, DWORD cookie, IMVData* reply);
  void EndUpdate(LONG result, DWORD cookie, IMVData* scene);
  // Ends a request. Fire is given the cookie to find the key, so Remove has to come second.
  void FinishRequest(LONG result, DWORD cookie, IMVData* data) {
    keys_.Fire(result, cookie, data);
    keys_.Remove(cookie);
  }

  struct Route {
    WORD sub;
    ReplyHandler reply;
    TimeOutHandler timeout;
  };
  static const Route* FindRoute(IMVDataRead* request);
  static const Route kRoutes[];

  CCallbackSinkHolder<CsCmdCallback<CMVSkribMsgMgr>> cs_{this};
  CCallbackKeyTable keys_;
  // Ids of the deletes still waiting for an answer; OnDeleteFinish ignores a cookie that has no
  // entry.
  std::map<DWORD, UINT64> mapDeleteIdByCookie_;
  // Owns each update through all its passes. They share one cookie, so every reply finds the same
  // task until EndUpdate removes it.
  std::map<DWORD, std::unique_ptr<msgmgr::MsgUpdateTask>> mapUpdateTaskByCookie_;
  UINT64 ddwLastPublishedId_ = 0;
  Taskline::WeakPtrFactory<CMVSkribMsgMgr> weak_{this};  // last: tasks find the manager gone first
};

// The publish variants share their handlers, and so do collect and uncollect, which OnCollectReply
// tells apart by the sub-command of the request. A sub-command sent without a row here would end
// in E_FAIL on reply and timeout, with its key left unanswered.
const CMVSkribMsgMgr::Route CMVSkribMsgMgr::kRoutes[] = {
    {MsgSub::kPublishPrivate, &CMVSkribMsgMgr::OnPublishReply, &CMVSkribMsgMgr::OnPublishTimeOut},
    {MsgSub::kPublishShare, &CMVSkribMsgMgr::OnPublishReply, &CMVSkribMsgMgr::OnPublishTimeOut},
    {MsgSub::kPublish, &CMVSkribMsgMgr::OnPublishReply, &CMVSkribMsgMgr::OnPublishTimeOut},
    {MsgSub::kDelete, &CMVSkribMsgMgr::OnDeleteReply, &CMVSkribMsgMgr::OnDeleteTimeOut},
    {MsgSub::kCollect, &CMVSkribMsgMgr::OnCollectReply, &CMVSkribMsgMgr::OnCollectTimeOut},
    {MsgSub::kUncollect, &CMVSkribMsgMgr::OnCollectReply, &CMVSkribMsgMgr::OnCollectTimeOut},
    {MsgSub::kContents, &CMVSkribMsgMgr::OnUpdateReply, &CMVSkribMsgMgr::OnUpdateTimeOut},
};

// Looks at the request and not at the reply, so that a timeout is routed in the same way.
const CMVSkribMsgMgr::Route* CMVSkribMsgMgr::FindRoute(IMVDataRead* request) {
  WORD sub = 0;
  if (!request || !request->Get(CmdKey::kSubCmd, &sub)) return nullptr;
  for (const Route& r : kRoutes)
    if (r.sub == sub) return &r;
  return nullptr;
}

HRESULT CMVSkribMsgMgr::Send(IMVData* request) {
  ComPtr<ICsCmdService> cs = Util::Core::GetService<ICsCmdService>();
  ComPtr<ICmdCodec> codec;
  if (!cs || FAILED(CreateMsgCodec(codec.Put()))) return E_FAIL;
  return cs->SendCmd(request, codec.get(), cs_.get()) < 0 ? E_FAIL : S_OK;
}

// Builds the request and encodes it once to learn its size, then sends it whole or hands the
// message to the fragment sender. On the whole path S_OK means only that the request went out; the
// outcome comes through the key.
HRESULT CMVSkribMsgMgr::PublishMsg(IMVData* msg, IMVCallbackKey* key) {
  if (!msg) return E_INVALIDARG;
  WORD sub = MsgSub::kPublish;
  // The private type is tested first and wins: a private message that also has kOlympicTips set
  // goes out as kPublishPrivate.
  if (msg->Value(MsgRecKey::kType) == kMsgTypePrivate) {
    sub = MsgSub::kPublishPrivate;
  } else if (msg->Value(MsgMgrKey::kOlympicTips)) {
    SKLOG(3, kOlympicTag, u"是奥运tips的分享，走奥运发表命令字");
    sub = MsgSub::kPublishShare;
  } else {
    SKLOG(3, kOlympicTag, u"不是奥运tips的分享，走正常发表命令字");
  }
  ComPtr<IMVData> request;
  if (!CreateCmdDataEx(kCsCmdMicroblog, sub, request.Put(), 0, nullptr)) return E_FAIL;
  const DWORD cookie = NextCookie();
  request->Set(MsgMgrKey::kCookie, cookie);
  msgmgr::SetPublishDefaults(request.get());
  // The copy goes over the defaults and the cookie, so the message must not bring a cookie field
  // of its own, or the reply could not be matched to the key added below.
  if (FAILED(request->CopyFrom(msg))) {
    SKLOG(3, kTag, u"发起发布消息失败");
    return E_FAIL;
  }
  ComPtr<ICmdCodec> codec;
  MVBuffer encoded;
  if (FAILED(CreateMsgCodec(codec.Put())) || FAILED(codec->CodeMVData(request.get(), &encoded))) {
    SKLOG(3, kTag, u"发起发布消息失败");
    return E_FAIL;
  }
  // The encoded bytes serve only this comparison, as Send creates its own codec. A size of 800
  // still goes whole, 801 goes to the fragment sender. That one gets the original message and the
  // key, and keys_ holds nothing for the cookie taken above.
  if (encoded.size() > kMaxWholePublish) {
    SKLOG(3, kTag, u"发布消息包大于800字节，走分包通道");
    ComPtr<ISkribMsgFragmentMgr> fragments;
    if (!GetMsgFragmentMgr(fragments.Put())) return E_FAIL;
    return fragments->SendMsg(msg, key);
  }
  SKLOG(3, kTag, u"发布消息包小于800字节，走原通道");
  if (FAILED(Send(request.get()))) {
    SKLOG(3, kTag, u"发起发布消息失败");
    return E_FAIL;
  }
  keys_.Add(cookie, key);
  SKLOG(3, kTag, u"发起发布消息成功");
  return S_OK;
}

// The fields of verify are copied last, over the prepared ones. The id is kept by cookie because
// OnDeleteFinish needs it for the event and writes it into the reply. Key and id are filed after
// the send, so a failed one leaves nothing behind.
HRESULT CMVSkribMsgMgr::DeleteMsg(IMVData* verify, UINT64 msg_id, IMVCallbackKey* key) {
  if (!verify) return E_INVALIDARG;
  ComPtr<IMVData> request;
  if (!CreateCmdDataEx(kCsCmdMicroblog, MsgSub::kDelete, request.Put(), 0, nullptr)) return E_FAIL;
  const DWORD cookie = NextCookie();
  request->Set(MsgMgrKey::kCookie, cookie);
  request->Set(kReserved, DWORD{0});
  request->Set(kExt, MVBuffer{});
  request->Set(MsgRecKey::kTweetId, msg_id);
  if (FAILED(request->CopyFrom(verify)) || FAILED(Send(request.get()))) return E_FAIL;
  keys_.Add(cookie, key);
  mapDeleteIdByCookie_[cookie] = msg_id;
  SKLOG(3, kTag, u"发起删除消息成功");
  return S_OK;
}

// Builds one item per id; adding and removing differ only in the sub-command and the status byte.
// Ids 11 and 12 give two items with status 0 when collect is true, and two with status 1 when it
// is false.
HRESULT CMVSkribMsgMgr::Collect(IMVArray* msg_ids, IMVCallbackKey* key, bool collect) {
  if (!msg_ids) return E_INVALIDARG;
  ComPtr<IMVData> request;
  if (!CreateCmdDataEx(kCsCmdMicroblog, collect ? MsgSub::kCollect : MsgSub::kUncollect, request.Put(), 0, nullptr))
    return E_FAIL;
  const DWORD cookie = NextCookie();
  request->Set(MsgMgrKey::kCookie, cookie);
  // Read back by OnCollectReply, which names these ids in its event.
  request->Set(MsgMgrKey::kMsgIds, ComPtr<IMVArray>(msg_ids));
  request->Set(kUin, Util::Contact::GetSelfUin());
  request->Set(kSeq, DWORD{0});
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  if (!items) return E_FAIL;
  for (DWORD i = 0; i < msg_ids->GetCount(); ++i) {
    UINT64 id = 0;
    msg_ids->GetAt(i, &id);
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(MsgRecKey::kTweetId, id);
    item->Set(kCollectStatus, collect ? kCollecting : kUncollecting);
    item->Set(kReserved6, MVBuffer(kReserve6Bytes, 0));
    item->Set(kExtc, std::u16string());
    items->Append(item);
  }
  request->Set(kMsgInfo, items);
  request->Set(kReserved10, MVBuffer(kReserve10Bytes, 0));
  request->Set(kExtw, std::u16string());
  if (FAILED(Send(request.get()))) return E_FAIL;
  keys_.Add(cookie, key);
  return S_OK;
}

// Starts an update of 1 to kMaxUpdateMsgs records. If none of them can be read, the task has
// nothing to fetch, so no first pass is sent and the call fails.
HRESULT CMVSkribMsgMgr::UpdateMsg(IMVArray* ids_and_signs, IMVCallbackKey* key, DWORD flag, IMVData* scene) {
  if (!ids_and_signs) return E_INVALIDARG;
  const DWORD count = ids_and_signs->GetCount();
  if (count == 0 || count > kMaxUpdateMsgs) return E_FAIL;
  auto task = std::make_unique<msgmgr::MsgUpdateTask>(NextCookie(), ids_and_signs, flag);
  if (!SendUpdatePass(*task, scene)) return E_FAIL;
  // Read before the move, which leaves task null.
  const DWORD cookie = task->cookie();
  mapUpdateTaskByCookie_[cookie] = std::move(task);
  keys_.Add(cookie, key);
  return S_OK;
}

bool CMVSkribMsgMgr::SendUpdatePass(const msgmgr::MsgUpdateTask& task, IMVData* scene) {
  ComPtr<IMVData> request;
  if (!Util::Core::GetService<ICsCmdService>() ||
      !CreateCmdDataEx(kCsCmdMicroblog, MsgSub::kContents, request.Put(), 0, scene))
    return false;
  if (!task.FillNextPass(request.get())) return false;
  // Kept in the request so that OnUpdateReply can hand the same scene to the next pass and to the
  // answer.
  if (scene) request->Set(CmdKey::kDataScene, ComPtr<IMVData>(scene));
  return SUCCEEDED(Send(request.get()));
}

HRESULT CMVSkribMsgMgr::OnMsgCmdReply(IMVData* reply, IMVData* request) {
  const Route* route = FindRoute(request);
  if (!route) return E_FAIL;
  Post(route->reply, reply, request);
  return S_OK;
}

// Runs the handler at once, without Post. A null request stops at FindRoute, which is why the
// timeout handlers use theirs unchecked.
HRESULT CMVSkribMsgMgr::OnMsgCmdTimeOut(IMVData* request) {
  const Route* route = FindRoute(request);
  return route ? (this->*route->timeout)(request) : E_FAIL;
}

// The task holds references to both records, so they outlive the sink's call. The manager is held
// only weakly, so a task that runs after its end does nothing. The handler's result is dropped.
void CMVSkribMsgMgr::Post(ReplyHandler handler, IMVData* reply, IMVData* request) {
  auto run = [weak = weak_.GetWeakPtr(), handler, reply = ComPtr<IMVData>(reply), request = ComPtr<IMVData>(request)] {
    if (CMVSkribMsgMgr* self = weak.get()) (self->*handler)(reply.get(), request.get());
  };
  if (Util::Misc::IsInitAsyncMsgLoop()) {
    if (Taskline::MessageLoop* loop = Util::Misc::GetMainThreadLoop()) {
      loop->PostTask(std::move(run));
      return;
    }
  }
  // Without an initialised async loop or a main loop the handler runs right here, inside the
  // sink's call.
  run();
}

HRESULT CMVSkribMsgMgr::OnPublishReply(IMVData* reply, IMVData* request) {
  DWORD cookie = 0;
  if (!request) return E_FAIL;
  if (!request->Get(MsgMgrKey::kCookie, &cookie)) {
    SKLOG(3, kTag, u"发布消息失败");
    return E_FAIL;
  }
  BYTE result = 0;
  if (!ResultOf(reply, &result)) {
    SKLOG(3, kTag, u"发布消息失败");
    OnPublishFinish(CALLBACK_RESULT_FAILED, cookie, reply, request);
    return E_FAIL;
  }
  SKLOG(3, kTag, u"发布消息成功");
  OnPublishFinish(CALLBACK_RESULT_SUCCEED, cookie, reply, request);
  // The reply cannot be null here, because ResultOf has read from it.
  ddwLastPublishedId_ = reply->Value(MsgRecKey::kTweetId);
  return S_OK;
}

HRESULT CMVSkribMsgMgr::OnPublishTimeOut(IMVData* request) {
  SKLOG(3, kTag, u"发布超时");
  DWORD cookie = 0;
  if (!request->Get(MsgMgrKey::kCookie, &cookie)) return E_FAIL;
  OnPublishFinish(CALLBACK_RESULT_TIMEOUT, cookie, nullptr, nullptr);
  return S_OK;
}

// Listeners get the event before the caller's key fires. It takes the id and time from the reply
// and passes on the request, which the timeout path can leave null because it never reports
// success.
void CMVSkribMsgMgr::OnPublishFinish(LONG result, DWORD cookie, IMVData* reply, IMVData* request) {
  SKLOG(3, kTag, u"UpdateHomePageMsgList_Finish, nResult = [%d]", static_cast<int>(result));
  if (result == CALLBACK_RESULT_SUCCEED) {
    SKLOG(3, kTag, u"发布成功");
    if (reply) {
      FireNamed(u"OnPublishMsg", &ISkribMsgMgrEvt::OnPublishMsg, reply->Value(MsgRecKey::kTweetId),
                reply->Value(MsgRecKey::kTime), request);
    }
  } else {
    SKLOG(3, kTag, u"发布失败");
  }
  FinishRequest(result, cookie, reply);
}

HRESULT CMVSkribMsgMgr::OnDeleteReply(IMVData* reply, IMVData* request) {
  DWORD cookie = 0;
  if (!request) return E_FAIL;
  if (!request->Get(MsgMgrKey::kCookie, &cookie)) {
    SKLOG(3, kTag, u"删除消息失败");
    return E_FAIL;
  }
  BYTE result = 0;
  if (!ResultOf(reply, &result)) {
    SKLOG(3, kTag, u"删除消息失败");
    OnDeleteFinish(CALLBACK_RESULT_FAILED, cookie, reply);
    return E_FAIL;
  }
  SKLOG(3, kTag, u"删除消息成功");
  OnDeleteFinish(CALLBACK_RESULT_SUCCEED, cookie, reply);
  return S_OK;
}

HRESULT CMVSkribMsgMgr::OnDeleteTimeOut(IMVData* request) {
  SKLOG(3, kTag, u"删除超时");
  DWORD cookie = 0;
  if (!request->Get(MsgMgrKey::kCookie, &cookie)) return E_FAIL;
  OnDeleteFinish(CALLBACK_RESULT_TIMEOUT, cookie, nullptr);
  return S_OK;
}

// The map entry is taken out before anything fires, so a second finish for the same cookie returns
// early and fires neither the event nor the key again. Without a reply, as on a timeout, only the
// key fires.
void CMVSkribMsgMgr::OnDeleteFinish(LONG result, DWORD cookie, IMVData* reply) {
  SKLOG(3, kTag, u"UpdateHomePageMsgList_Finish, nResult = [%d]", static_cast<int>(result));
  auto it = mapDeleteIdByCookie_.find(cookie);
  if (it == mapDeleteIdByCookie_.end()) return;
  const UINT64 id = it->second;
  mapDeleteIdByCookie_.erase(it);
  if (reply) {
    reply->Set(MsgRecKey::kTweetId, id);
    // Starts as 1 so that a reply without the byte does not count as a deletion; the event needs a
    // 0.
    BYTE server_result = 1;
    reply->Get(CmdKey::kResult, &server_result);
    if (server_result == 0) FireNamed(u"OnDeleteMsg", &ISkribMsgMgrEvt::OnDeleteMsg, 1, OneId(id).get());
  }
  FinishRequest(result, cookie, reply);
}

// A result other than 0 is a failure here. On success the event goes first, then the host's
// favourites count is refreshed, and the caller's key fires last.
HRESULT CMVSkribMsgMgr::OnCollectReply(IMVData* reply, IMVData* request) {
  DWORD cookie = 0;
  if (!request || !request->Get(MsgMgrKey::kCookie, &cookie)) return E_FAIL;
  BYTE result = 0;
  if (!ResultOf(reply, &result) || result != 0) {
    FinishRequest(CALLBACK_RESULT_FAILED, cookie, reply);
    return E_FAIL;
  }
  ComPtr<IMVArray> ids;
  if (request->Get(MsgMgrKey::kMsgIds, &ids) && ids) {
    if (request->Value(CmdKey::kSubCmd) == MsgSub::kCollect) {
      FireNamed(u"OnCollectMsg", &ISkribMsgMgrEvt::OnCollectMsg, ids.get());
    } else {
      FireNamed(u"OnRemoveCollectedMsg", &ISkribMsgMgrEvt::OnRemoveCollectedMsg, ids.get());
    }
  }
  if (ComPtr<IHostCountsService> counts = Util::Core::GetService<IHostCountsService>()) counts->RefreshFavorMsgCount(0);
  FinishRequest(CALLBACK_RESULT_SUCCEED, cookie, reply);
  return S_OK;
}

HRESULT CMVSkribMsgMgr::OnCollectTimeOut(IMVData* request) {
  DWORD cookie = 0;
  if (!request->Get(MsgMgrKey::kCookie, &cookie)) return E_FAIL;
  FinishRequest(CALLBACK_RESULT_TIMEOUT, cookie, nullptr);
  return S_OK;
}

// Feeds one reply into the task, then either sends the next pass or ends the update. A message
// that needs base, music and video fields takes three passes under one cookie before the caller is
// answered.
HRESULT CMVSkribMsgMgr::OnUpdateReply(IMVData* reply, IMVData* request) {
  if (!reply || !request) return E_FAIL;
  ComPtr<IMVData> scene = request->Value(CmdKey::kDataScene);
  const DWORD cookie = request->Value(MsgMgrKey::kCookie);
  const auto kind = static_cast<msgmgr::UpdateKind>(request->Value(kUpdateType));
  auto it = mapUpdateTaskByCookie_.find(cookie);
  if (it == mapUpdateTaskByCookie_.end()) return S_OK;
  msgmgr::MsgUpdateTask& task = *it->second;
  // A reply without the byte reads as 1, so it is not taken for a success.
  const BYTE result = reply->Value(CmdKey::kResult, BYTE{1});
  SKLOG(3, kTag, u"Recv Update Msg Reply, TaskID = [%lu],Result = [%d]", cookie, static_cast<int>(result));
  ComPtr<IMVArray> records;
  if (result == 0 && reply->Get(MsgReplyKey::kMessages, &records) && records) {
    if (records->GetCount() > 0) {
      const bool moved = task.ProcessUpdateReply(kind, records.get());
      // Without the test of moved, a server that keeps leaving out the same messages would be
      // asked for them without end. A failed send falls through to EndUpdate.
      if (moved && !task.done() && SendUpdatePass(task, scene.get())) return S_OK;
    } else {
      SKLOG(3, kTag, u"server返回0个消息，结束这批消息拉取，还有以下消息没能拉回：");
    }
  }
  // Reached when everything has come and also when the update stops early. The answer holds the
  // asked list beside the received records, and comparing them shows what is missing. EndUpdate
  // destroys the task, so the reference above must not be used after it.
  EndUpdate(CALLBACK_RESULT_SUCCEED, cookie, scene.get());
  return S_OK;
}

HRESULT CMVSkribMsgMgr::OnUpdateTimeOut(IMVData* request) {
  SKLOG(3, kTag, u"Update Msg TimeOut");
  DWORD cookie = 0;
  if (!request->Get(MsgMgrKey::kCookie, &cookie)) return E_FAIL;
  // EndUpdate needs an existing task. Records from earlier passes still reach the caller with the
  // timeout.
  if (mapUpdateTaskByCookie_.count(cookie)) EndUpdate(CALLBACK_RESULT_TIMEOUT, cookie, nullptr);
  return S_OK;
}

// The cookie must be in the map, as both callers have checked. The answer is built before the
// erase, which destroys the task, and the task is gone before the key fires.
void CMVSkribMsgMgr::EndUpdate(LONG result, DWORD cookie, IMVData* scene) {
  auto it = mapUpdateTaskByCookie_.find(cookie);
  ComPtr<IMVData> answer = it->second->Answer(scene);
  mapUpdateTaskByCookie_.erase(it);
  FinishRequest(result, cookie, answer.get());
}

SKRIB_OBJECT_ENTRY(CMVSkribMsgMgr);

}  // namespace
