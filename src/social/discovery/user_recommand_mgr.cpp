// The user recommendations: two caches by uin, filled by the two recommendation
// jobs, their accounts fetched before any of them is handed out.

#include "social/api/user_recommand_mgr.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/singleton.h"
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/sub_cmd_keys.h"
#include "net/api/users/cs_recommend.h"
#include "platform/com/object.h"
#include "platform/services/account_store.h"
#include "platform/services/user_record_service.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|UserRecommend";
// Bits of replied_; both sources have been heard when it holds 1 | 2 = 3.
constexpr DWORD kFriendReplied = 1;
constexpr DWORD kFamousReplied = 2;
/// Reasons that name nobody whose account must be known.
constexpr WORD kReasonsWithoutUser[] = {1, 4};
/// Reason types whose first uin is shown with the user.
constexpr DWORD kReasonTypesWithUser[] = {3, 6};
inline constexpr Key<ComPtr<IMVArray>> kAccounts{u"arrUinInfo"};

using Cache = std::map<DWORD, ComPtr<IMVData>>;

// A request is queued in pending_ and served by DoTask, at once from the caches or after a fetch.
// A fetch runs from the two jobs through OnSourceReply and RequestProfiles to OnProfileReply,
// which marks the users whose accounts came; DoTask hands out marked ones only. Paths that cannot
// go on call DoTask directly, so that the queued callers still hear.
class CUserRecommandMgr : public com::Object<ISkribUserRecommandMgr, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "904DA8AD-3E8D-4484-8C94-B27ED7A5818A"_guid;

  CUserRecommandMgr() {
    famous_sink_->SetHandler(&CUserRecommandMgr::OnFamousReply);
    friend_sink_->SetHandler(&CUserRecommandMgr::OnFriendReply);
    profile_sink_->SetHandler(&CUserRecommandMgr::OnProfileReply);
  }

  HRESULT GetRecommandUser(DWORD count, IMVArray* shown, ISkribReplyCallback* sink) override {
    if (!sink) return E_FAIL;
    SKLOG(3, kTag, u"GetRecommandUser count %lu", count);
    pending_.push_back({count, ComPtr<IMVArray>(shown), ComPtr<ISkribReplyCallback>(sink)});
    requested_ += count;
    // The caches must hold twice what all waiting callers want, which leaves room for candidates
    // TakeOne drops, and at least one famous account. A single caller wanting 5 needs 10 entries.
    if (std::size_t{requested_} * 2 <= famous_.size() + friends_.size() && !famous_.empty()) {
      SKLOG(3, kTag, u"answered from the cache, %lu wanted", requested_);
      // The sink hears inside this call, before S_OK is returned.
      DoTask();
      return S_OK;
    }
    SKLOG(3, kTag, u"fetching new users, %lu wanted", requested_);
    famous_job_.SendSubCmd0x19d(CsRecommend::kKindRich, TRUE, famous_sink_.get(), nullptr);
    friend_job_.SendSubCmd0x1d2(CsRecommend::kKindReasons, friend_sink_.get(), nullptr);
    // A fetch starts with no source heard and no accounts to ask for. pending_ and requested_ are
    // kept, since earlier callers may still be waiting.
    replied_ = 0;
    profile_uins_.clear();
    return S_FALSE;
  }

 private:
  struct Pending {
    DWORD count;
    ComPtr<IMVArray> shown;
    ComPtr<ISkribReplyCallback> sink;
  };

  HRESULT OnFamousReply(LONG result, UINT_PTR, IMVData* reply) {
    return OnSourceReply(result, reply, famous_, kFamousReplied, famous_enough_);
  }
  HRESULT OnFriendReply(LONG result, UINT_PTR, IMVData* reply) {
    return OnSourceReply(result, reply, friends_, kFriendReplied, friends_enough_);
  }

  HRESULT OnSourceReply(LONG result, IMVData* reply, Cache& cache, DWORD replied, bool& enough) {
    replied_ |= replied;
    enough = false;
    const bool ok = result == CALLBACK_RESULT_SUCCEED && reply;
    if (ok) {
      ComPtr<IMVArray> users;
      if (reply->Get(SubKey::kResultData, &users) && users) {
        SKLOG(3, kTag, u"%lu users came", users->GetCount());
        // Counts the users as they came, known ones included, against the sum wanted by all
        // waiting callers.
        enough = users->GetCount() >= requested_;
        for (DWORD i = 0; i < users->GetCount(); ++i) {
          ComPtr<IMVData> user;
          if (!users->GetAt(i, &user) || !user) continue;
          const DWORD uin = user->Value(SubKey::kUin);
          // A uin already cached keeps its old record, ready mark included, and its account is not
          // asked for again.
          if (cache.emplace(uin, user).second) CollectProfileUins(user.get());
        }
      }
    }
    // The profiles follow the second reply, also when it failed and the first brought enough.
    const bool both = (replied_ & (kFamousReplied | kFriendReplied)) == (kFamousReplied | kFriendReplied);
    // With 5 wanted, 8 famous accounts followed by a failed friend reply still lead to the
    // profiles: ok is false, but famous_enough_ is true.
    if (both && (ok || famous_enough_ || friends_enough_)) RequestProfiles();
    if (!famous_enough_ && !friends_enough_) {
      SKLOG(3, kTag, u"neither source brought enough users");
      DoTask();
    }
    return S_OK;
  }

  // Notes the user's uin and, where the first reason names somebody, that uin too. User 100 with
  // reason 2 and a first reason of type 3 listing 200 and 201 adds 100 and 200.
  void CollectProfileUins(IMVData* user) {
    profile_uins_.push_back(user->Value(SubKey::kUin));
    const WORD reason = user->Value(CsRecommend::kReason);
    if (std::find(std::begin(kReasonsWithoutUser), std::end(kReasonsWithoutUser), reason) !=
        std::end(kReasonsWithoutUser)) {
      return;
    }
    ComPtr<IMVArray> reasons, uins;
    ComPtr<IMVData> first;
    if (!user->Get(CsRecommend::kReasons, &reasons) || !reasons || !reasons->GetAt(0, &first) || !first) return;
    const DWORD type = first->Value(CsRecommend::kReasonType);
    if (std::find(std::begin(kReasonTypesWithUser), std::end(kReasonTypesWithUser), type) ==
        std::end(kReasonTypesWithUser)) {
      return;
    }
    DWORD uin = 0;
    if (first->Get(CsRecommend::kReasonUins, &uins) && uins && uins->GetAt(0, &uin)) profile_uins_.push_back(uin);
  }

  // Without the record service nobody would answer: the callers get what is ready.
  void RequestProfiles() {
    ComPtr<IUserRecordService> users = Util::Core::GetService<IUserRecordService>();
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    if (!users || !uins) {
      DoTask();
      return;
    }
    for (DWORD uin : profile_uins_) uins->Append(uin);
    if (FAILED(users->UpdateAccountInfo(uins.get(), profile_sink_.get(), nullptr, 0))) DoTask();
  }

  HRESULT OnProfileReply(LONG result, UINT_PTR, IMVData* reply) {
    ComPtr<IMVArray> accounts;
    // A failed reply marks nobody but still reaches DoTask below; otherwise the callers would go
    // on waiting.
    if (result == CALLBACK_RESULT_SUCCEED && reply && reply->Get(kAccounts, &accounts) && accounts) {
      if (ComPtr<IHostAccountStore> store = Util::Core::GetSingleton<IHostAccountStore>()) {
        // Saved before DoTask runs, because Eligible looks the accounts up and refuses those it
        // cannot find.
        store->SaveRecordList(kAccountRecord, accounts.get());
      }
      for (DWORD i = 0; i < accounts->GetCount(); ++i) {
        ComPtr<IMVData> account;
        if (!accounts->GetAt(i, &account) || !account) continue;
        const DWORD uin = account->Value(SubKey::kUin);
        // A uin in both caches is marked in friends_ only; once it is given, DoTask removes it
        // from both.
        if (auto f = friends_.find(uin); f != friends_.end()) {
          f->second->Set(RecommendKey::kDataReady, TRUE);
        } else if (auto m = famous_.find(uin); m != famous_.end()) {
          m->second->Set(RecommendKey::kDataReady, TRUE);
        }
      }
    }
    SKLOG(3, kTag, u"the profiles are back");
    DoTask();
    return S_OK;
  }

  // TakeOne erases a ready user refused here, even if only this caller's `shown` names him, so he
  // returns only when a source brings him again.
  static bool Eligible(DWORD uin, IMVArray* shown) {
    if (SKUser::API::IsMyBlock(uin) || SKUser::API::IsMyIdol(uin)) return false;
    ComPtr<IMVData> account;
    if (!SKUser::API::QueryAccountInfo(uin, account.Put()) || !account) return false;
    if (account->Value(AccountKey::kAccountId).empty() || account->Value(AccountKey::kNick).empty()) return false;
    for (DWORD i = 0; shown && i < shown->GetCount(); ++i) {
      ComPtr<IMVData> user;
      if (shown->GetAt(i, &user) && user && user->Value(SubKey::kUin) == uin) return false;
    }
    return true;
  }

  // Takes the next ready candidate of `cache` from `at` on; unready ones stay, ready
  // ones that may not be given go. A user both sources name is given once.
  static void TakeOne(Cache& cache, Cache::iterator& at, IMVArray* shown, std::set<DWORD>& given, IMVArray* out,
                      DWORD& remaining) {
    while (at != cache.end()) {
      if (!at->second->Value(RecommendKey::kDataReady)) {
        ++at;
        continue;
      }
      const bool give = !given.count(at->first) && Eligible(at->first, shown);
      if (give) {
        // Appended before the erase below, which destroys the map's entry.
        out->Append(at->second);
        given.insert(at->first);
      }
      // erase returns the following entry, so `at` is ready for this source's next turn.
      at = cache.erase(at);
      if (give) {
        --remaining;
        return;
      }
    }
  }

  // Friends and famous accounts in turn, each by ascending uin. Callers are taken
  // out first: one that asks again from inside its sink is served anew.
  void DoTask() {
    std::vector<Pending> pending;
    pending.swap(pending_);
    for (const Pending& p : pending) {
      // Subtracted only at the caller's turn, so a sink that asks again from inside its answer
      // still finds those behind it counted. The minimum keeps the unsigned sum from wrapping
      // below 0.
      requested_ -= std::min(requested_, p.count);
      ComPtr<IMVArray> users = Util::Data::CreateMVArray();
      ComPtr<IMVData> answer = Util::Data::CreateMVData();
      if (!users || !answer) {
        SKLOG(3, kTag, u"DoTask failed");
        p.sink->OnReply(CALLBACK_RESULT_FAILED, nullptr);
        continue;
      }
      DWORD remaining = p.count;
      std::set<DWORD> given;
      // Taken anew for each caller, since the sink called before may have changed the caches.
      auto f = friends_.begin();
      auto m = famous_.begin();
      // With 3 wanted, friends 10 and 30 and famous 10 and 20, all ready and eligible: friend 10
      // is given, famous 10 is dropped as given already and 20 taken, then friend 30 ends the
      // loop.
      while (remaining != 0 && (f != friends_.end() || m != famous_.end())) {
        TakeOne(friends_, f, p.shown.get(), given, users.get(), remaining);
        if (remaining == 0) break;
        TakeOne(famous_, m, p.shown.get(), given, users.get(), remaining);
      }
      // Must wait until the loop is over: f and m point into the caches, and erasing a uin from
      // the other source's cache could remove the entry its iterator stands on.
      for (DWORD uin : given) {
        friends_.erase(uin);
        famous_.erase(uin);
      }
      SKLOG(3, kTag, u"%lu users given", users->GetCount());
      // When nobody could be given, the unready entries go too. With famous_ empty the next call
      // cannot be answered from the cache and asks the server.
      if (users->GetCount() == 0) {
        friends_.clear();
        famous_.clear();
      }
      // An empty list is still reported as a success; only a failed allocation above gives a
      // failure.
      answer->Set(RecommendKey::kUsers, users);
      p.sink->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
    }
  }

  // Keyed by uin. An entry stays until it is given, refused by Eligible or swept out after an
  // empty answer.
  Cache famous_, friends_;
  std::vector<Pending> pending_;
  Cs0x19d::CCsJob famous_job_;
  Cs0x1d2::CCsJob friend_job_;
  CCallbackSinkHolder<CallbackKeySink<CUserRecommandMgr>> famous_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CUserRecommandMgr>> friend_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CUserRecommandMgr>> profile_sink_{this};
  DWORD replied_ = 0;
  // Sum of the counts of all callers whose turn in DoTask has not come yet.
  DWORD requested_ = 0;
  bool famous_enough_ = false;
  bool friends_enough_ = false;
  // Uins for the next account request; one may stand here twice, as nothing compares them.
  std::vector<DWORD> profile_uins_;
};

// The process-wide object is made by its interface id.
class CUserRecommandMgrById final : public CUserRecommandMgr {
 public:
  static constexpr CLSID kClsid = ISkribUserRecommandMgr::kIid;
};

// Both class ids are registered; the two classes differ in nothing but their id.
SKRIB_OBJECT_ENTRY(CUserRecommandMgr);
SKRIB_OBJECT_ENTRY(CUserRecommandMgrById);

}  // namespace
