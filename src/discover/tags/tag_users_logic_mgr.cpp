// The tags of several users: their tag id lists kept for the run, the missing
// lists asked of the tag manager, the contents fetched through the base.

#include "discover/api/tag_users_logic_mgr.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "discover/api/tag_codec.h"
#include "discover/api/tag_mgr.h"
#include "discover/tags/tag_registry.h"
#include "discover/tags/tag_updating_base.h"
#include "net/api/callback_key_list.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/contact.h"

namespace {

constexpr char16_t kLogTag[] = u"SKMsg";

// Runs one update at a time: users_, updating_ and waiters_ belong to it and are cleared by
// ResetUpdate, while ids_ outlives it and spares later updates the list request.
class CMVSkribTagUpdateForUsersLogicMgr final : public Service<ISkribTagUpdateForUsersLogicMgr, ISkribTagEvt>,
                                                public CTagUpdatingLogicBase {
 public:
  static constexpr CLSID kClsid = "37E8A4B6-A3AF-4ACE-B22C-9A8B998EFDF3"_guid;

  CMVSkribTagUpdateForUsersLogicMgr() {
    list_callback_->SetHandler(&CMVSkribTagUpdateForUsersLogicMgr::OnUpdateTagListCallback);
  }
  // Stops the tag events while the members their handlers use still exist.
  ~CMVSkribTagUpdateForUsersLogicMgr() override { tag_events_.End(); }

  // S_OK fills the result now and does not use the callback; S_FALSE means that the callback hears
  // later. E_FAIL comes without a result when no usable user was given, but with the already known
  // users filled in when the tag manager is absent or refuses.
  HRESULT UpdateTagForUsers(IMVArray* uins, IMVArray** result, ISkribReplyCallback* callback) override {
    if (!uins || !result) return E_INVALIDARG;
    if (IsUpdating()) {
      // Answered with the running update; its own users' items load their tags one by one.
      SKLOG(3, kLogTag, u"%s", CMVStringW(u"IsUpdating"));
      waiters_->Add(callback);
      return S_FALSE;
    }
    // Zeros and repeats are dropped and the first order is kept: {0, 5, 8, 5} becomes {5, 8}.
    users_.clear();
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      if (!uins->GetAt(i, &uin) || uin == 0) continue;
      if (std::find(users_.begin(), users_.end(), uin) == users_.end()) users_.push_back(uin);
    }
    if (users_.empty()) {
      ResetUpdate();
      return E_FAIL;
    }
    // Lists already held are not asked for again: for users 5, 8 and 9 with 5 in ids_, the request
    // names 8 and 9.
    ComPtr<IMVArray> unknown = Util::Data::CreateMVArray();
    for (DWORD uin : users_) {
      if (!ids_.count(uin)) unknown->Append(uin);
    }
    if (unknown->GetCount() == 0) {
      // Both S_OK and E_FAIL from DoUpdate mean that no fetch is running, so the answer is built
      // at once from what the registry holds.
      if (DoUpdate(CollectIds()) == S_FALSE) {
        updating_ = TRUE;
        waiters_->Add(callback);
        return S_FALSE;
      }
      // Must come before ResetUpdate, which empties the users_ that FillResult walks.
      FillResult(result);
      ResetUpdate();
      return S_OK;
    }
    ComPtr<ISkribTagMgr> manager = Util::Core::GetService<ISkribTagMgr>();
    if (!manager || FAILED(manager->GetTagListsOfUsers(unknown.get(), 0, list_callback_.get()))) {
      FillResult(result);
      ResetUpdate();
      return E_FAIL;
    }
    updating_ = TRUE;
    waiters_->Add(callback);
    return S_FALSE;
  }

  // The return value tells two empty arrays apart: S_OK for a user known to have no tags, E_FAIL
  // for a user whose list has not been received.
  HRESULT GetUserTagIdList(DWORD uin, IMVArray** ids) override {
    if (!ids) return E_FAIL;
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    auto it = ids_.find(uin);
    if (it != ids_.end()) {
      for (UINT64 id : it->second) out->Append(id);
    }
    *ids = out.Detach();
    return it != ids_.end() ? S_OK : E_FAIL;
  }

  // Forgets the contents but keeps the id lists, so the next update for these users goes straight
  // to fetching contents. An update under way is ended too.
  HRESULT ClearTagCache() override {
    CSkribTagRegistry* registry = CSkribTagRegistry::GetInstance();
    for (const auto& [uin, ids] : ids_) {
      for (UINT64 id : ids) registry->Unregister(id);
    }
    ResetUpdate();
    return S_OK;
  }

  // ISkribTagEvt: the signed-in user's own list follows what the server confirmed.
  HRESULT OnTagContentListUpdate_Internal(IMVArray*) override { return S_OK; }
  HRESULT OnTagDeleted(UINT64 tag_id) override {
    auto it = ids_.find(Util::Contact::GetSelfUin());
    // Without a cached list there is nothing to correct.
    if (it == ids_.end()) return S_OK;
    auto at = std::find(it->second.begin(), it->second.end(), tag_id);
    if (at != it->second.end()) it->second.erase(at);
    return S_OK;
  }
  HRESULT OnTagAdded(UINT64 tag_id) override {
    auto it = ids_.find(Util::Contact::GetSelfUin());
    // Goes to the end of the list, and only when one is cached: starting a list with this single
    // id would make the user look fully known and keep the real list from being requested.
    if (it != ids_.end()) it->second.push_back(tag_id);
    return S_OK;
  }

 private:
  BOOL IsUpdating() override { return updating_; }

  void NotifyResult() override {
    ComPtr<IMVArray> list;
    // Built before the reset, while users_ still names the users of this update.
    FillResult(list.Put());
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(TagLogicKey::kTagsForUsers, list);
    // Taken out first: a caller may start the next update from its callback.
    std::unique_ptr<CCallbackKeyList> waiting = std::exchange(waiters_, std::make_unique<CCallbackKeyList>());
    // Clears the fresh waiter list put in by the exchange, not the callers about to be fired, and
    // leaves the object idle before they run.
    ResetUpdate();
    waiting->Fire(CALLBACK_RESULT_SUCCEED, record.get());
  }

  // A failed or timed-out answer ends like a good one, with the users already known.
  HRESULT OnUpdateTagListCallback(LONG, UINT_PTR, IMVData* data) {
    // An answer that comes after the update was ended is dropped, its lists included.
    if (!updating_) return S_OK;
    ComPtr<IMVArray> users;
    if (data && data->Get(TagKey::kUsers, &users) && users) {
      for (DWORD i = 0; i < users->GetCount(); ++i) {
        ComPtr<IMVData> user;
        if (!users->GetAt(i, &user) || !user) continue;
        ComPtr<IMVArray> items;
        // A user without an item array stays unknown, so a later update asks again; an empty
        // array, in contrast, is stored as a known empty list.
        if (!user->Get(TagKey::kListItems, &items) || !items) continue;
        std::vector<UINT64> ids;
        for (DWORD k = 0; k < items->GetCount(); ++k) {
          ComPtr<IMVData> item;
          if (items->GetAt(k, &item) && item) ids.push_back(item->Value(TagKey::kTagId));
        }
        // The new list replaces the old one whole, so ids that the server no longer sends
        // disappear.
        ids_[user->Value(TagKey::kTagUin)] = std::move(ids);
      }
    }
    // Anything but S_FALSE means that no pump reply will follow, so the waiters have to be
    // answered here.
    if (DoUpdate(CollectIds()) != S_FALSE) NotifyResult();
    return S_OK;
  }

  // Joins the lists in the order of users_, without merging: lists {1, 2} and {2, 3} give {1, 2,
  // 2, 3}. Users whose list did not arrive add nothing.
  std::vector<UINT64> CollectIds() const {
    std::vector<UINT64> all;
    for (DWORD uin : users_) {
      auto it = ids_.find(uin);
      if (it != ids_.end()) all.insert(all.end(), it->second.begin(), it->second.end());
    }
    return all;
  }

  // A user without a cached list gets no row at all, while a known user with nothing showable gets
  // a row with an empty list.
  void FillResult(IMVArray** out) const {
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    for (DWORD uin : users_) {
      auto it = ids_.find(uin);
      if (it == ids_.end()) continue;
      ComPtr<IMVArray> tags;
      BuildTagList(it->second, tags.Put());
      ComPtr<IMVData> user = Util::Data::CreateMVData();
      user->Set(TagKey::kTagUin, uin);
      user->Set(TagKey::kListItems, tags);
      list->Append(user);
    }
    *out = list.Detach();
  }

  void ResetUpdate() {
    updating_ = FALSE;
    users_.clear();
    waiters_->Clear();
  }

  BOOL updating_ = FALSE;
  std::vector<DWORD> users_;                  // of the running update, distinct and non-zero
  std::map<DWORD, std::vector<UINT64>> ids_;  // every user's tag ids as last received
  std::unique_ptr<CCallbackKeyList> waiters_ = std::make_unique<CCallbackKeyList>();
  CCallbackSinkHolder<CallbackKeySink<CMVSkribTagUpdateForUsersLogicMgr>> list_callback_{this};
  // Declared last, so the other members are already built when listening starts.
  Subscription tag_events_ = Listen<ISkribTagEvt>(this);
};

SKRIB_OBJECT_ENTRY(CMVSkribTagUpdateForUsersLogicMgr);

}  // namespace
