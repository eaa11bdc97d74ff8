/*
 * Sends follow, unfollow, block and unblock requests to the servers and, once one succeeds, brings
 * the host's relation lists, counts and setting up to date before it tells the listeners and the
 * caller. A request gets a cookie, under which its callback waits in a map until it is answered or
 * withdrawn. Single requests and sets both go through SendOne, whose reply runs Apply first and
 * the caller's part after it. FetchUserInfo takes another path: it asks for the standing of many
 * users at once and records only the differences.
 */
#include "zimo/services/relation_service.h"

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/com/object.h"
#include "platform/services/contact.h"
#include "platform/services/cs_cmd_service.h"
#include "platform/services/fans_list.h"
#include "platform/services/setting_store.h"
#include "platform/services/user_record_service.h"
#include "src/core/users/api/user_info_evt.h"
#include "src/social/api/relation_mgr.h"
#include "zimo/core/host_log.h"
#include "zimo/services/host_reply_sink.h"
#include "zimo/services/user_data_codec.h"

namespace zimo {

namespace {

// These numbers choose both the command that is sent and the branch Apply takes on its success. A
// command without a case there would leave the lists as they were.
constexpr WORD kFollowSub = 0x0004;
constexpr WORD kUnfollowSub = 0x0005;
constexpr WORD kBlockSub = 0x0006;
constexpr WORD kUnblockSub = 0x0007;

// Change masks of the user-info notice.
constexpr DWORD kFansCountChanged = 0x20;
constexpr DWORD kIdolCountChanged = 0x40;
constexpr DWORD kIsIdolChanged = 0x400;
constexpr DWORD kIsFanChanged = 0x800;
constexpr DWORD kIsBlockedChanged = 0x1000;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kIdolCount{u"dwIdolNum"};
inline constexpr Key<DWORD> kBlockCount{u"dwBlockNum"};

// The four commands share one shape: the uin goes out, and the user's own new idol and block
// counts come back.
constexpr codec::Field kRequest[] = {codec::Num(kUin)};
constexpr codec::Field kReply[] = {codec::Num(kIdolCount), codec::Num(kBlockCount)};

class CRelationService final : public com::Object<IUserRelationService> {
 public:
  CRelationService(CHostCore* core, UserData data) : core_(core), data_(std::move(data)) {}

  HRESULT Follow(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) override {
    return Send(kFollowSub, uin, callback, cookie);
  }
  HRESULT Unfollow(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) override {
    return Send(kUnfollowSub, uin, callback, cookie);
  }
  HRESULT Block(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) override {
    return Send(kBlockSub, uin, callback, cookie);
  }
  HRESULT Unblock(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) override {
    return Send(kUnblockSub, uin, callback, cookie);
  }
  HRESULT FollowSet(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) override {
    if (!uins) return E_INVALIDARG;
    // The whole set goes under one cookie, so the caller gets one callback and can withdraw it
    // with one call.
    const DWORD mine = ++last_cookie_;
    // One answer for the set: after the last follow, failed when any failed.
    struct SetState {
      DWORD left = 0;
      LONG result = CALLBACK_RESULT_SUCCEED;
    };
    // The state is shared because the reply handlers use it after this method has returned.
    auto state = std::make_shared<SetState>();
    waiting_[mine] = ComPtr<IMVCallbackKey>(callback);
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      uins->GetAt(i, &uin);
      // A uin of 0 or the user's own is refused by SendOne; it is skipped without making the set
      // fail.
      if (FAILED(SendOne(kFollowSub, uin, [this, mine, state](LONG result, IMVData* reply) {
            // A failure sticks: if the second of three follows fails, the callback hears that
            // result even though the third succeeds. The data it gets is that of the last reply.
            if (result != CALLBACK_RESULT_SUCCEED) state->result = result;
            if (--state->left == 0) Answer(mine, state->result, reply);
          })))
        continue;
      ++state->left;
    }
    // Nothing went out, so no reply will come; the callback is dropped unheard and the return
    // value alone tells the caller.
    if (state->left == 0) {
      waiting_.erase(mine);
      return E_FAIL;
    }
    if (cookie) *cookie = mine;
    return S_OK;
  }
  // Withdraws only the callback. The request itself goes on, and when it succeeds the lists and
  // the listeners are still updated.
  HRESULT CancelRequest(DWORD cookie) override { return waiting_.erase(cookie) ? S_OK : S_FALSE; }

  // The accounts come through the user-record service; the relations in one request of their own, so that a page
  // of users costs two requests.
  HRESULT FetchUserInfo(IMVArray* uins, DWORD, DWORD, IMVData*) override {
    if (!uins) return E_INVALIDARG;
    ComPtr<IMVArray> wanted = Util::Data::CreateMVArray();
    std::set<DWORD> seen;
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      // Zeros and repeats are left out and the order is kept: 7, 0, 7, 9 becomes 7, 9.
      if (uins->GetAt(i, &uin) && uin && seen.insert(uin).second) wanted->Append(uin);
    }
    if (wanted->GetCount() == 0) return S_FALSE;
    ComPtr<IUserRecordService> records;
    ComPtr<ICsCmdService> channel;
    // Both services must be there before either request goes out.
    if (!core_ || FAILED(core_->QueryService(IUserRecordService::kIid, records.PutVoid())) || !records ||
        FAILED(core_->QueryService(ICsCmdService::kIid, channel.PutVoid())) || !channel)
      return E_FAIL;
    const bool accounts = SUCCEEDED(records->UpdateAccountInfo(wanted.get(), nullptr, nullptr, 0));
    ComPtr<IMVData> request = MakeUserDataRequest();
    request->Set(HostUserKey::kUins, wanted);
    // The captured reference keeps this service alive until the sink is gone. A failed reply
    // changes nothing.
    auto sink = com::Make<CHostReplySink>([this, keep = ComPtr<CRelationService>(this)](LONG result, IMVData* reply) {
      if (result == CALLBACK_RESULT_SUCCEED) ApplyRelations(reply);
    });
    const bool relations =
        SUCCEEDED(channel->SendCmd(request.get(), MakeUserDataCodec(kRelationsSub).get(), sink.get()));
    // One request that went out is enough for success, as each brings its part without the other.
    return accounts || relations ? S_OK : E_FAIL;
  }

 private:
  HRESULT Send(WORD sub, DWORD uin, IMVCallbackKey* callback, DWORD* cookie) {
    const DWORD mine = ++last_cookie_;
    // The callback is stored before the request is sent, so that a reply arriving during the send
    // still finds it.
    waiting_[mine] = ComPtr<IMVCallbackKey>(callback);
    const HRESULT hr = SendOne(sub, uin, [this, mine](LONG result, IMVData* reply) { Answer(mine, result, reply); });
    if (FAILED(hr)) {
      // A request that could not be sent is reported by the return value, and its entry must not
      // stay in the map.
      waiting_.erase(mine);
      return hr;
    }
    if (cookie) *cookie = mine;
    return S_OK;
  }

  // One request to the server; `done` hears its result after the host applied it.
  HRESULT SendOne(WORD sub, DWORD uin, std::function<void(LONG, IMVData*)> done) {
    // The own uin is taken once, at sending, and goes along to Apply, so the counts in the reply
    // are booked to the account that asked.
    const DWORD self = Util::Contact::GetSelfUin();
    if (uin == 0 || uin == self) return E_INVALIDARG;
    ComPtr<ICsCmdService> channel;
    if (!core_ || FAILED(core_->QueryService(ICsCmdService::kIid, channel.PutVoid())) || !channel) return E_FAIL;
    ComPtr<IMVData> request = MakeUserDataRequest();
    request->Set(kUin, uin);
    auto sink = com::Make<CHostReplySink>([this, keep = ComPtr<CRelationService>(this), sub, uin, self,
                                           done = std::move(done)](LONG result, IMVData* reply) {
      // The lists are changed before `done` runs, so a callback that queries them sees the new
      // relation.
      if (result == CALLBACK_RESULT_SUCCEED) Apply(sub, uin, self, reply);
      done(result, reply);
    });
    return FAILED(channel->SendCmd(request.get(), MakeHostCommandCodec(sub, kRequest, kReply).get(), sink.get()))
               ? E_FAIL
               : S_OK;
  }

  void Answer(DWORD cookie, LONG result, IMVData* reply) {
    auto it = waiting_.find(cookie);
    // No entry means that the caller withdrew the request or that it was answered already.
    if (it == waiting_.end()) return;
    // The entry leaves the map before the callback runs, so the callback may start or cancel
    // requests without disturbing this one.
    ComPtr<IMVCallbackKey> answer = std::move(it->second);
    waiting_.erase(it);
    if (answer) answer->OnCallback(result, cookie, reply);
  }

  void Apply(WORD sub, DWORD uin, DWORD self, IMVData* reply) {
    const RelationLists& r = data_.relations;
    // The old standing must be read before the lists change, since the fan count and the idol
    // events depend on it.
    BOOL was_idol = FALSE;
    r.idols->IsIdol(uin, &was_idol);
    DWORD changed = 0;
    switch (sub) {
      case kFollowSub:
        r.idols->AddIdol(uin, 1);
        changed = kIsIdolChanged;
        // Only a real change moves the count. With 10 known fans a first follow gives 11, and a
        // repeated follow leaves it at 11.
        if (!was_idol) changed |= StepFans(uin, +1);
        break;
      case kUnfollowSub:
        r.idols->RemoveIdol(uin, 1);
        changed = kIsIdolChanged;
        if (was_idol) changed |= StepFans(uin, -1);
        break;
      case kBlockSub:
        r.blocks->AddBlock(uin, 0);
        // A block also ends the relation in both directions, so up to four flags are raised; the
        // fan count drops only if the user was followed.
        r.idols->RemoveIdol(uin, 1);
        r.fans->SetFan(uin, FALSE, 0);
        changed = kIsBlockedChanged | kIsIdolChanged | kIsFanChanged;
        if (was_idol) changed |= StepFans(uin, -1);
        break;
      case kUnblockSub:
        r.blocks->RemoveBlock(uin, 0);
        changed = kIsBlockedChanged;
        break;
      default:
        return;
    }
    // The own count is taken from the reply and not stepped, so it cannot drift from the server's.
    r.idol_counts->SetCount(self, reply->Value(kIdolCount), 0);
    ComPtr<ISkribSettingStore> store;
    ComPtr<ISkribSettings> settings;
    // Without the setting store only this setting is skipped; the notices below still go out.
    if (SUCCEEDED(core_->CreateInstance(ISkribSettingStore::kIid, ISkribSettingStore::kIid, store.PutVoid())) &&
        store && SUCCEEDED(store->GetSettings(settings.Put())) && settings) {
      settings->SetDWord(kBlockCountSetting, reply->Value(kBlockCount));
    }
    // The two keys always differ, because SendOne refuses the user's own uin.
    const UserInfoChangeMap changes{{uin, changed}, {self, kIdolCountChanged}};
    // A block or an unblock moves the own count of blocked users, which the own page shows.
    const bool blocks_moved = sub == kBlockSub || sub == kUnblockSub;
    const DWORD block_count = reply->Value(kBlockCount);
    core_->extensions().Fire<ISkribUserInfoEvt>([&](ISkribUserInfoEvt* sink) {
      sink->OnUserInfoChanged(changes);
      if (blocks_moved) sink->OnBlockCountUpdate(block_count);
    });
    // The own idols gained or lost the user (the heads shown follow them), and the relation counts of both moved.
    const bool added = sub == kFollowSub && !was_idol;
    // Blocking a followed user counts as a removal. An unblock is neither an addition nor a
    // removal, as it does not bring the follow back.
    const bool removed = (sub == kUnfollowSub || sub == kBlockSub) && was_idol;
    ComPtr<IMVArray> moved = Util::Data::CreateMVArray();
    moved->Append(uin);
    ComPtr<IMVArray> counted = Util::Data::CreateMVArray();
    counted->Append(self);
    counted->Append(uin);
    core_->extensions().Fire<ISkribRelationEvt>([&](ISkribRelationEvt* sink) {
      if (added) sink->OnIdolsAdded(moved.get());
      if (removed) sink->OnIdolsRemoved(moved.get());
      if (added || removed) sink->OnRelationCountUpdated(counted.get());
    });
  }

  // The listeners hear only of the users whose standing the host had otherwise.
  void ApplyRelations(IMVData* reply) {
    const RelationLists& r = data_.relations;
    ComPtr<IMVArray> list = reply->Value(HostUserKey::kRelations);
    UserInfoChangeMap changes;
    // A reply without a list skips the loop and so ends without a notice.
    for (DWORD i = 0; list && i < list->GetCount(); ++i) {
      ComPtr<IMVData> entry;
      if (!list->GetAt(i, &entry) || !entry) continue;
      const DWORD uin = entry->Value(HostUserKey::kUin);
      const BYTE relation = entry->Value(HostUserKey::kRelation);
      BOOL idol = FALSE, fan = FALSE, blocked = FALSE;
      int known = FALSE;
      r.idols->IsIdol(uin, &idol);
      r.fans->IsFan(uin, &fan, &known);
      r.blocks->IsBlocked(uin, &blocked);
      DWORD changed = 0;
      // The negations reduce both sides to true or false, so a flag bit of any value compares
      // correctly with a BOOL.
      if (!idol != !(relation & kRelationIdol)) {
        changed |= kIsIdolChanged;
        if (relation & kRelationIdol) {
          r.idols->AddIdol(uin, 1);
        } else {
          r.idols->RemoveIdol(uin, 1);
        }
      }
      // A user not known before is recorded even as no fan, and this counts as a change once; the
      // same reply again then changes nothing.
      if (!known || !fan != !(relation & kRelationFan)) {
        changed |= kIsFanChanged;
        r.fans->SetFan(uin, (relation & kRelationFan) ? TRUE : FALSE, 0);
      }
      if (!blocked != !(relation & kRelationBlocked)) {
        changed |= kIsBlockedChanged;
        if (relation & kRelationBlocked) {
          r.blocks->AddBlock(uin, 0);
        } else {
          r.blocks->RemoveBlock(uin, 0);
        }
      }
      if (changed) changes[uin] = changed;
    }
    if (changes.empty()) return;
    core_->extensions().Fire<ISkribUserInfoEvt>([&](ISkribUserInfoEvt* sink) { sink->OnUserInfoChanged(changes); });
  }

  // The user followed or left is one fan more or less, as the server counts now: the views that show the count
  // follow without asking the server. Nothing when the count was never known.
  DWORD StepFans(DWORD uin, int step) {
    DWORD fans = 0;
    if (FAILED(data_.relations.fan_counts->GetCount(uin, &fans))) return 0;
    // A count of 0 is not stepped down, as the unsigned number would wrap to its maximum.
    if (step < 0 && fans == 0) return 0;
    data_.relations.fan_counts->SetCount(uin, step < 0 ? fans - 1 : fans + 1, 0);
    // The flag is returned only when the stored count moved, so listeners are not sent to read an
    // unknown one.
    return kFansCountChanged;
  }

  CHostCore* core_;  // outlives the service: the core holds it
  UserData data_;
  // Raised before use, so the first request gets 1. A request that fails to go out uses up its
  // number too.
  DWORD last_cookie_ = 0;
  std::map<DWORD, ComPtr<IMVCallbackKey>> waiting_;  // by cookie; gone when answered or withdrawn
};

}  // namespace

ComPtr<IUserRelationService> MakeRelationService(CHostCore* core, UserData data) {
  return ComPtr<IUserRelationService>(com::Make<CRelationService>(core, std::move(data)).get());
}

}  // namespace zimo
