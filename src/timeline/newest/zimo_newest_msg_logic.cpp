#include "timeline/newest/zimo_newest_msg_logic.h"

#include <set>

#include "core/api/log.h"
#include "core/api/singleton.h"
#include "data/api/msg_query.h"
#include "net/api/cmd_data.h"
#include "platform/os/clock.h"
#include "platform/services/newest_msg_recorder.h"
#include "timeline/api/skrib_for_zimo_mgr.h"
#include "timeline/newest/zimo_batch_newest_msg_logic.h"

namespace newest {

namespace {

constexpr char16_t kNotify[] = u"Skrib|notify";
constexpr char16_t kCountTime[] = u"COUNT_TIME";
constexpr char16_t kNewestTime[] = u"Skrib|NewestTime";
constexpr std::size_t kBatch = 15;
constexpr BYTE kEligibleMask = 0x07;
/// The buddy-information manager: the chain only fetches while it runs.
constexpr GUID kBuddySkribInfoMgrSid = "F0DA8040-3D60-4E78-83C2-4D1282040342"_guid;

ComPtr<INewestMsgRecorder> Recorder() { return Util::Core::GetSingleton<INewestMsgRecorder>(); }

inline constexpr Key<UINT64> kItemTweetId{u"ddwTweetId"};

}  // namespace

CZimoNewestMsgLogic::CZimoNewestMsgLogic() {
  flags_sink_->SetHandler(&CZimoNewestMsgLogic::OnCallback_ReplyFlags);
  ids_sink_->SetHandler(&CZimoNewestMsgLogic::OnCallback_NewestMsgId);
}

CZimoNewestMsgLogic::~CZimoNewestMsgLogic() {
  flags_sink_.Reset();
  ids_sink_.Reset();
  batches_.clear();  // unanswered
}

HRESULT CZimoNewestMsgLogic::FetchNewestMsg(BYTE reason, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) {
  if (IsWorking()) return E_FAIL;
  ComPtr<IMVData> run = Util::Data::CreateMVData();
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  if (!run || !uins) return E_FAIL;
  run->Set(Cs0x13a::kReason, reason);
  run->Set(SubKey::kUinArray, uins);
  SKLOG(3, kCountTime, u"0x13a 拉取 Begin:%lu", GetTickCount());
  scene_ = scene;
  flags_job_.SetSceneData(scene);
  const HRESULT hr = flags_job_.FetchUser(reason, flags_sink_.get(), nullptr);
  if (SUCCEEDED(hr)) {
    cookie_ = SKNetwork::API::GetNewCallbackKey();
    callback_ = callback;
    run_ = std::move(run);
    if (cookie) *cookie = cookie_;
  }
  return hr;
}

HRESULT CZimoNewestMsgLogic::OnCallback_ReplyFlags(LONG result, UINT_PTR, IMVData* data) {
  if (!data) return S_OK;
  const BYTE reason = data->Value(Cs0x13a::kReason);
  ComPtr<IMVArray> uins;
  if (reason == Cs0x13a::kReasonHeld) {
    if (ComPtr<ISkribForZimoMgr> buddies = Util::Core::GetService<ISkribForZimoMgr>())
      buddies->GetCachedUins(TRUE, uins.Put());
  } else if (reason == Cs0x13a::kReasonNewUsers || reason == Cs0x13a::kReasonNewBuddy) {
    uins = Util::Data::CreateMVArray();
    ComPtr<IMVArray> entries = data->Value(SubKey::kResultData);
    for (DWORD i = 0, n = entries ? entries->GetCount() : 0; i < n; ++i) {
      ComPtr<IMVData> entry;
      if (!entries->GetAt(i, &entry) || !entry) continue;
      if ((entry->Value(Cs0x13a::kReplyFlags, BYTE{0xff}) & kEligibleMask) == 0)
        uins->Append(entry->Value(SubKey::kUin));
    }
  }
  if (ComPtr<INewestMsgRecorder> recorder = Recorder()) {
    recorder->OnFlagsAnswered(reason == Cs0x13a::kReasonHeld, result, uins.get());
    recorder->OnFlagsHandled();
  }
  SKLOG(3, kCountTime, u"0x13a end,0xf706 begin:%lu", GetTickCount());
  SKLOG(3, kNewestTime, u"0x13eb 拉取消息 id 开始, FetchMsg 方法 %lu reason=%d", GetTickCount(),
        static_cast<int>(reason));
  if (FAILED(ids_job_.FetchMsg(HttpCs0x13eb::kReasonHeld, HttpCs0x13eb::kSceneBuddies, ids_sink_.get(), nullptr)))
    NotifyCallback(CALLBACK_RESULT_FAILED);
  return S_OK;
}

HRESULT CZimoNewestMsgLogic::OnCallback_NewestMsgId(LONG, UINT_PTR, IMVData* data) {
  SKLOG(3, kNewestTime, u"0x13eb 拉取消息 id 返回,OnCallback_NewestMsgId 方法 %lu ", GetTickCount());
  if (!data) return S_OK;
  ComPtr<ISkribForZimoMgr> buddies = Util::Core::GetService<ISkribForZimoMgr>();
  if (!buddies || FAILED(buddies->RecordNewestMsgInfo(data)))
    SKLOG(3, u"Skrib|NewestMsg", u"RecordNewestMsgInfo return error");
  return S_OK;
}

void CZimoNewestMsgLogic::NotifyCallback(LONG result) {
  if (ComPtr<INewestMsgRecorder> recorder = Recorder()) recorder->OnChainEnd(result, run_.get());
  if (ComPtr<IMVCallbackKey> callback = callback_) callback->OnCallback(result, cookie_, run_.get());
}

HRESULT CZimoNewestMsgLogic::FetchWithMsgId(IMVArray* items, IMVCallbackKey* callback, DWORD* cookie, IMVData*) {
  SKLOG(3, kNotify, u"收到最新消息推送!----FetchWithMsgId in");
  if (!items) return E_FAIL;
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    if (!items->GetAt(i, &item) || !item) return E_FAIL;
    TweetNodePtr node = TweetList::MakeNode(item->Value(kItemTweetId), item->Value(SubKey::kTime));
    node->dwUin = item->Value(SubKey::kUin);
    pending_.push_back(std::move(node));
  }
  cookie_ = SKNetwork::API::GetNewCallbackKey();
  callback_ = callback;
  if (cookie) *cookie = cookie_;
  if (UpdateMsgList() == S_OK) {
    SKLOG(3, kNotify, u"收到最新消息推送!----FetchWithMsgId---Callback(CALLBACK_RESULT_SUCCEED)");
    NotifyCallback(CALLBACK_RESULT_SUCCEED);
  }
  return S_OK;
}

HRESULT CZimoNewestMsgLogic::UpdateMsgList() {
  SKLOG(3, kNotify, u"收到最新消息推送!----CZimoNewestMsgLogic::UpdateMsgList)");
  batches_.clear();
  if (pending_.empty()) {
    SKLOG(3, kNotify, u"收到最新消息推送!----CZimoNewestMsgLogic::UpdateMsgList empty id");
    return E_FAIL;
  }
  SKLOG(3, kCountTime, u"UpdateMsgList 过滤前的记录条数:%lu", static_cast<DWORD>(pending_.size()));
  ComPtr<IUnknown> info;
  if (!QueryServiceByIid(kBuddySkribInfoMgrSid, info.PutVoid()) || !info) return E_FAIL;
  // Ids held by now leave the list for good: a batch of an earlier call may have brought them.
  // An id that two answers both named is fetched once, so that its sender is named once.
  TweetNodeList wanted;
  std::set<UINT64> kept;
  for (TweetNodePtr& node : pending_) {
    ComPtr<IMVData> held;
    if (UtilSkrib::Msg::QueryMsgUnAddRef(node->ddwTweetID, 1, held.Put())) {
      SKLOG(3, kNotify, u"收到最新消息推送!----缓存数据");
      continue;
    }
    if (!kept.insert(node->ddwTweetID).second) continue;
    SKLOG(3, kCountTime, u"UpdateMsgList 过滤掉的消息ID:%I64u", node->ddwTweetID);
    wanted.push_back(std::move(node));
  }
  pending_ = std::move(wanted);
  SKLOG(3, kCountTime, u"UpdateMsgList 过滤后的记录条数:%lu", static_cast<DWORD>(pending_.size()));
  SKLOG(3, kNotify, u"收到最新消息推送!----nSize = %d", static_cast<int>(pending_.size()));
  if (pending_.empty()) return S_OK;
  bool finished = true;
  for (std::size_t from = 0; from < pending_.size(); from += kBatch) {
    batches_.push_back(std::make_unique<CZimoBatchNewestMsgLogic>());
    CZimoBatchNewestMsgLogic& batch = *batches_.back();
    for (std::size_t i = from; i < std::min(pending_.size(), from + kBatch); ++i)
      batch.AddNewestMsgId(pending_[i]->dwUin, pending_[i]->ddwTweetID, pending_[i]->dwTime);
    batch.SetCallback(callback_.get());
    if (batch.UpdateMsgList(scene_.get()) != S_OK) finished = false;
  }
  if (!finished) return E_FAIL;
  pending_.clear();
  return S_OK;
}

}  // namespace newest
