// Complete records of a list of ids for callers that do not follow the pump
// themselves: the state of each request is its own, so any number run side by side.

#include <algorithm>
#include <list>
#include <map>
#include <memory>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "data/api/msg_keys.h"
#include "data/api/msg_query.h"
#include "platform/services/msg_data_fetch.h"
#include "timeline/api/msg_pump.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/api/msg_updating_logic_base.h"

namespace {

constexpr int kLogLevel = 3;
constexpr const char16_t* kTag = u"SKMsg";

// One call of GetMsgList that is still open. It is finished when updatingIds is empty, whether its
// messages became ready or failed.
struct MsgFetchRequest {
  bool bDone = false;
  bool listening = false;  // pump events count from the request's own S_FALSE on
  DWORD dwCookie = 0;
  ComPtr<IMVCallbackKey> pKey;
  // The ids asked for and neither ready nor failed yet. Related messages fetched along the way are
  // not entered here, so they do not appear in the answer unless they were asked for too.
  std::vector<UINT64> updatingIds;
  // From a related message to the messages waiting for it. If 100 and 101 both refer to 50, the
  // entry is 50 -> {100, 101}, and news of 50 settles both.
  std::map<UINT64, std::vector<UINT64>> originMap;
  std::map<UINT64, ComPtr<IMVData>> readyMap;
};
using RequestPtr = std::shared_ptr<MsgFetchRequest>;

DWORD g_cookies = 0;

// Null when the message is not stored. DoUpdateMsg passes 1 for origin; the event steps pass 0 and
// attach the related message themselves under kOriginMsg.
ComPtr<IMVData> Stored(UINT64 id, int origin) {
  ComPtr<IMVData> rec;
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(id, origin, rec.Put())) return nullptr;
  return rec;
}

void RefreshHeld(IMVArray* ids) {
  if (ComPtr<IHostMsgDataFetch> fetch = Util::Core::GetService<IHostMsgDataFetch>()) fetch->RefreshMsgs(ids, nullptr);
}

void Remove(MsgFetchRequest& r, UINT64 id) {
  r.updatingIds.erase(std::remove(r.updatingIds.begin(), r.updatingIds.end(), id), r.updatingIds.end());
}

// Pump events also tell of messages that other requests asked for; this is how a request picks out
// its own.
bool Awaits(const MsgFetchRequest& r, UINT64 id) {
  return std::find(r.updatingIds.begin(), r.updatingIds.end(), id) != r.updatingIds.end();
}

// A failed message takes the messages waiting for it along.
void Fail(MsgFetchRequest& r, UINT64 id, bool raw) {
  Remove(r, id);
  SKLOG(kLogLevel, kTag,
        raw ? u"RawMsg失败，RemoveIdFromUpdatingList, [%I64u]" : u"ReadyMsg失败，RemoveIdFromUpdatingList, [%I64u]",
        id);
  auto found = r.originMap.find(id);
  if (found == r.originMap.end()) return;
  for (UINT64 waiting : found->second) Remove(r, waiting);
  r.originMap.erase(found);
}

// The records come out in ascending order of id, once per id, and not in the order of the caller's
// list.
ComPtr<IMVArray> FillMsgArray(const MsgFetchRequest& r) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (const auto& [id, rec] : r.readyMap) out->Append(rec);
  return out;
}

void CollectMsgSenderUins(IMVArray* msgs) { AskForMsgSenders(msgs, nullptr, false); }

}  // namespace

class CMVSkribMsgPumpExMgr final : public Service<ISkribMsgPumpEx, ISkribMsgPumpEvt> {
 public:
  static constexpr CLSID kClsid = "E62ED484-2935-4854-997F-A4C5ACE5E3D1"_guid;

  // S_FALSE means that the answer comes later through key, with the cookie to recognise it, and
  // msgs is left alone. With any other result after the argument check, msgs is filled before the
  // return and key is not called. Both key and cookie may be null.
  HRESULT GetMsgList(IMVArray* ids, IMVArray** msgs, IMVCallbackKey* key, DWORD* cookie) override {
    if (!ids || !msgs) return E_INVALIDARG;
    auto request = std::make_shared<MsgFetchRequest>();
    request->dwCookie = ++g_cookies;
    request->pKey = ComPtr<IMVCallbackKey>(key);
    requests_.push_back(request);
    std::vector<UINT64> wanted;
    for (DWORD i = 0, n = ids->GetCount(); i < n; ++i) {
      ComPtr<IMVData> rec;
      if (ids->GetAt(i, &rec) && rec) wanted.push_back(rec->Value(MsgRecKey::kTweetId));
    }
    HRESULT hr = DoUpdateMsg(*request, wanted);
    if (hr == S_FALSE) {
      // Events raised while DoUpdateMsg is still sending find this false and pass the request by.
      // Its updatingIds is empty until the send has returned, and a step would take that for a
      // finished request.
      request->listening = true;
      if (cookie) *cookie = request->dwCookie;
      return S_FALSE;
    }
    // Also reached when the pump refused the fetch, so messages already held are handed out
    // together with the failure code.
    ComPtr<IMVArray> out = FillMsgArray(*request);
    CollectMsgSenderUins(out.get());
    request->bDone = true;
    Sweep();
    *msgs = out.Detach();
    return hr;
  }

  HRESULT OnRawMsgListUpdate(IMVArray* msgs, IMVArray* failed, IMVData*) override {
    ++depth_;
    // Walks a copy of the list, since a callback may call GetMsgList and add to requests_
    // meanwhile. The shared pointers keep each request alive through its step.
    for (const RequestPtr& r : Snapshot()) RawStep(*r, msgs, failed);
    --depth_;
    Sweep();
    return S_OK;
  }

  HRESULT OnReadyMsgListUpdate(IMVArray* ready, IMVArray* failed, IMVData*) override {
    ++depth_;
    for (const RequestPtr& r : Snapshot()) ReadyStep(*r, ready, failed);
    --depth_;
    Sweep();
    return S_OK;
  }

 private:
  // Returns S_OK when everything was held, S_FALSE when a fetch is under way, and E_FAIL when
  // there was nothing to ask for or the pump refused.
  HRESULT DoUpdateMsg(MsgFetchRequest& r, const std::vector<UINT64>& ids) {
    if (ids.empty()) {
      SKLOG(kLogLevel, kTag, u"aList.empty()");
      return E_FAIL;
    }
    // A held message is ready at once; its counts, and its root's, are asked again.
    ComPtr<IMVArray> counted = Util::Data::CreateMVArray();
    std::vector<UINT64> rest;
    for (UINT64 id : ids) {
      if (ComPtr<IMVData> held = Stored(id, 1)) {
        r.readyMap[id] = held;
        counted->Append(id);
        if (IsRebroadcastType(held->Value(MsgRecKey::kType))) counted->Append(held->Value(MsgRecKey::kRootId));
      } else {
        rest.push_back(id);
      }
    }
    RefreshHeld(counted.get());
    rest.erase(std::unique(rest.begin(), rest.end()), rest.end());
    if (rest.empty()) {
      SKLOG(kLogLevel, kTag, u"aList.empty()2");
      return S_OK;
    }
    ComPtr<IMVArray> request = Util::Data::CreateMVArray();
    for (UINT64 id : rest) {
      ComPtr<IMVData> rec = Util::Data::CreateMVData();
      rec->Set(PumpKey::kTweetId, id);
      // The caller names only ids, so no signature is known at this point. RawStep has one to
      // send, taken from the message that refers to the related one.
      rec->Set(PumpKey::kSignature, MVBuffer{});
      request->Append(rec);
    }
    ComPtr<ISkribMsgPump> pump = GetMsgPumpMgr();
    if (!pump || FAILED(pump->UpdateMsg(request.get(), FALSE, 0, nullptr))) {
      SKLOG(kLogLevel, kTag, u"!CSkribMsgPool::GetInstance()->UpdateMsg(pArrUpdateId)");
      return E_FAIL;
    }
    SKLOG(kLogLevel, kTag, u"return S_FALSE;");
    // Taken over only once the pump has accepted the fetch, so a refused request waits for
    // nothing.
    r.updatingIds = std::move(rest);
    return S_FALSE;
  }

  // A raw message shows which other message it refers to. This step notes that relation and
  // fetches related messages that are not held; putting messages into readyMap is left to
  // ReadyStep.
  void RawStep(MsgFetchRequest& r, IMVArray* msgs, IMVArray* failed) {
    if (r.bDone || !r.listening) return;
    for (DWORD i = 0, n = failed ? failed->GetCount() : 0; i < n; ++i) {
      ComPtr<IMVData> rec;
      if (failed->GetAt(i, &rec) && rec) Fail(r, rec->Value(PumpKey::kTweetId), true);
    }
    ComPtr<IMVArray> held_roots = Util::Data::CreateMVArray();
    std::map<UINT64, MVBuffer> comments, quotes, rebroadcasts;
    for (DWORD i = 0, n = msgs ? msgs->GetCount() : 0; i < n; ++i) {
      ComPtr<IMVData> rec;
      if (!msgs->GetAt(i, &rec) || !rec) continue;
      const UINT64 id = rec->Value(MsgRecKey::kTweetId);
      if (!Awaits(r, id)) continue;
      const UINT64 related = RelatedMsgId(rec.get());
      if (!related) continue;
      const BYTE type = rec->Value(MsgRecKey::kType);
      const MVBuffer sig = rec->Value(MsgRecKey::kSignature);
      const bool held = UtilSkrib::Msg::HasThisMsg(related) != 0;
      if (type == kMsgTypeComment) {
        if (!held) comments[related] = sig;
      } else if (held) {
        held_roots->Append(related);
      } else {
        (type == kMsgTypeRootReply ? quotes : rebroadcasts)[related] = sig;
      }
      // Noted even when the related message is held, so that a later event about it, ready or
      // failed, still finds the messages waiting.
      std::vector<UINT64>& waiting = r.originMap[related];
      if (std::find(waiting.begin(), waiting.end(), id) == waiting.end()) waiting.push_back(id);
      SKLOG(kLogLevel, kTag, u"建立映射项, [%I64u] --> [%I64u]", id, related);
    }
    // Each related message is asked for once, and the later maps overwrite the signature: a
    // rebroadcast's wins over a root reply's, and that over a comment's. If 50 is named by a
    // comment and by a rebroadcast, one request goes out with the rebroadcast's signature.
    std::map<UINT64, MVBuffer> origins = comments;
    for (auto& [id, sig] : quotes) origins[id] = sig;
    for (auto& [id, sig] : rebroadcasts) origins[id] = sig;
    if (!origins.empty()) {
      ComPtr<IMVArray> request = Util::Data::CreateMVArray();
      for (const auto& [id, sig] : origins) {
        ComPtr<IMVData> rec = Util::Data::CreateMVData();
        rec->Set(PumpKey::kTweetId, id);
        rec->Set(PumpKey::kSignature, sig);
        request->Append(rec);
      }
      // A refusal is told in a nested event, which may settle this request already.
      if (ComPtr<ISkribMsgPump> pump = GetMsgPumpMgr()) pump->UpdateMsg(request.get(), TRUE, 0, nullptr);
    }
    RefreshHeld(held_roots.get());
    // The check of bDone keeps a request that was settled by a nested event from being completed
    // twice.
    if (!r.bDone && r.updatingIds.empty()) Complete(r);
  }

  void ReadyStep(MsgFetchRequest& r, IMVArray* ready, IMVArray* failed) {
    if (r.bDone || !r.listening) return;
    for (DWORD i = 0, n = failed ? failed->GetCount() : 0; i < n; ++i) {
      UINT64 id = 0;
      // Here the failed list holds plain ids, while the raw event's list holds records.
      if (failed->GetAt(i, &id)) Fail(r, id, false);
    }
    for (DWORD i = 0, n = ready ? ready->GetCount() : 0; i < n; ++i) {
      ComPtr<IMVData> rec;
      if (!ready->GetAt(i, &rec) || !rec) continue;
      const UINT64 id = rec->Value(MsgRecKey::kTweetId);
      // A message that refers to no other is ready as it is. One whose related message is stored
      // gets it attached and is ready too. Otherwise it stays in updatingIds until the related
      // message has its own event.
      if (Awaits(r, id)) {
        const UINT64 related = RelatedMsgId(rec.get());
        if (!related) {
          SKLOG(kLogLevel, kTag, u"无转播回复消息成功，RemoveIdFromUpdatingList, [%I64u]", id);
          Remove(r, id);
          r.readyMap[id] = rec;
        } else if (ComPtr<IMVData> origin = Stored(related, 0)) {
          SKLOG(kLogLevel, kTag, u"QueryMsgUnAddRef Success, [%I64u] --> [%I64u]", id, related);
          rec->Set(PumpKey::kOriginMsg, origin);
          Remove(r, id);
          r.readyMap[id] = rec;
        } else {
          SKLOG(kLogLevel, kTag, u"QueryMsgUnAddRef Fail, [%I64u] --> [%I64u]", id, related);
        }
      }
      auto referrers = r.originMap.find(id);
      if (referrers == r.originMap.end()) continue;
      // The other half of that wait. If 100 refers to 50 and came first, the event for 50 fetches
      // 100 from the store, attaches 50 to it and makes 100 ready. Messages already settled are
      // passed over.
      for (UINT64 waiting : referrers->second) {
        if (!Awaits(r, waiting)) continue;
        if (ComPtr<IMVData> msg = Stored(waiting, 0)) {
          SKLOG(kLogLevel, kTag, u"QueryMsgUnAddRef Success, [%I64u] --> [%I64u]", waiting, id);
          msg->Set(PumpKey::kOriginMsg, rec);
          Remove(r, waiting);
          r.readyMap[waiting] = msg;
        } else {
          SKLOG(kLogLevel, kTag, u"QueryMsgUnAddRef Fail, [%I64u] --> [%I64u]", waiting, id);
        }
      }
    }
    LogReadyMsgCounts(ready, failed);
    if (r.updatingIds.empty()) Complete(r);
  }

  void Complete(MsgFetchRequest& r) {
    SKLOG(kLogLevel, kTag, u"回调");
    // Set before the callback, so that events raised from within it pass this request by.
    r.bDone = true;
    if (!r.pKey) return;
    ComPtr<IMVArray> msgs = FillMsgArray(r);
    CollectMsgSenderUins(msgs.get());
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(PumpKey::kMsgList, msgs);
    // Moved out of the request first, so the key is called once and is released when this method
    // returns.
    ComPtr<IMVCallbackKey> key = std::move(r.pKey);
    // Reports success even when messages failed; those are simply absent from the list, which may
    // be empty.
    key->OnCallback(CALLBACK_RESULT_SUCCEED, r.dwCookie, answer.get());
  }

  std::vector<RequestPtr> Snapshot() const { return {requests_.begin(), requests_.end()}; }

  // Requests leave only when no event is under way, so that a walk over them stays valid.
  void Sweep() {
    if (depth_ == 0) requests_.remove_if([](const RequestPtr& r) { return r->bDone; });
  }

  std::list<RequestPtr> requests_;
  // How many pump events are being handled, one inside the other. It reaches 2 when the UpdateMsg
  // in RawStep raises an event before it returns, and finished requests then stay listed until the
  // outer one ends.
  int depth_ = 0;
  // Declared last and so destroyed first, while the list that the event handlers use still exists.
  Subscription pump_events_ = Listen<ISkribMsgPumpEvt>(this);
};

SKRIB_OBJECT_ENTRY(CMVSkribMsgPumpExMgr);
