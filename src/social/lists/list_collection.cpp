// The lists that stand in one relation to one user (created, followed, member
// of) and the recommended lists, as a paged store of list ids with their times.

#include <map>
#include <set>
#include <utility>

#include "core/api/object_entry.h"
#include "net/api/callback_key_list.h"
#include "net/api/request_keys.h"
#include "platform/com/aggregate.h"
#include "platform/com/dispatch.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "social/lists/list_objects.h"
#include "social/lists/list_sender.h"

namespace Lists {

namespace {

constexpr DWORD kDefaultServerPage = 15;

using CountGetter = HRESULT (ISkribListMgr::*)(DWORD, DWORD*);

// A kind holds what sets one relation apart. CListCollection sends kSubCmd and drops replies with
// another sub-command, and it counts reply indexes in kPageSize. A page size other than 50 or 15
// needs a change in Init too, which knows just these two.
struct CreatedKind {
  static constexpr CLSID kClsid = "7723C445-CBB9-4600-818C-51F2E6302C3B"_guid;
  static constexpr WORD kSubCmd = kSubCreatedLists;
  static constexpr DWORD kAttrFlag = ListCount::kCreated;
  static constexpr CountGetter kCount = &ISkribListMgr::GetUserCreateCount;
  static constexpr bool kOwnKept = true;  // the own user's collection is fetched whole each time
  static constexpr WORD kPageSize = 50;
};
struct FollowedKind {
  static constexpr CLSID kClsid = "13B3E29B-CD08-48A0-9E3B-8C7586FE2015"_guid;
  static constexpr WORD kSubCmd = kSubFollowedLists;
  static constexpr DWORD kAttrFlag = ListCount::kFollowed;
  static constexpr CountGetter kCount = &ISkribListMgr::GetUserFollowCount;
  static constexpr bool kOwnKept = true;
  static constexpr WORD kPageSize = 50;
};
struct MemberOfKind {
  static constexpr CLSID kClsid = "EF4C061D-FD77-4B27-A0D0-3661235A2D7A"_guid;
  static constexpr WORD kSubCmd = kSubInLists;
  static constexpr DWORD kAttrFlag = ListCount::kMemberOf;
  static constexpr CountGetter kCount = &ISkribListMgr::GetUserInCount;
  // False even for the user's own uin, so IsSelf stays false here: Reset empties the collection,
  // and RequestPage answers S_FALSE for a page that is held.
  static constexpr bool kOwnKept = false;
  static constexpr WORD kPageSize = 15;
};
struct MallKind {
  static constexpr CLSID kClsid = "6329BB0A-10F7-4450-A0DF-DFB3890721C4"_guid;
  static constexpr WORD kSubCmd = kSubListMall;
  static constexpr DWORD kAttrFlag = 0;
  static constexpr CountGetter kCount = nullptr;
  static constexpr bool kOwnKept = false;
  static constexpr WORD kPageSize = 15;
};

// RequestPage asks the server for one of its pages, OnListReply files the ids by server index, and
// GetPage reads what is held, with no request of its own. Init has to come first: it sets the
// owner that requests carry and the page length that turns an index into a server page.
template <class Kind>
class CListCollection final : public com::Aggregable<ISkribListArray, ISkribListArrayUpdate, com::NoClassInfo>,
                              private CListSender {
 public:
  static constexpr CLSID kClsid = Kind::kClsid;

  /// Also as the inner object of an outer one, whose identity its interfaces share.
  explicit CListCollection(IUnknown* outer) : Aggregable(outer) {}

  HRESULT Init(UINT64 owner, DWORD) override {
    // Works once: zero and a second call both fail, so the owner does not change under entries
    // already held.
    if (owner == 0 || owner_ != 0) return E_FAIL;
    owner_ = static_cast<DWORD>(owner);
    // server_page_ has to equal kPageSize, since RequestPage divides an index by the one and
    // OnListReply multiplies by the other. The kinds with 15 keep the default.
    if (Kind::kPageSize == 50) server_page_ = Kind::kPageSize;
    return S_OK;
  }

  HRESULT Reset() override {
    if (!IsSelf()) {
      entries_.clear();
      next_ = 0;
    }
    return S_OK;
  }

  HRESULT RequestCount(ISkribReplyCallback* sink) override {
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    if (!mgr || !uins) return E_FAIL;
    uins->Append(owner_);
    return mgr->QueryUserListCount(uins.get(), Kind::kAttrFlag, sink);
  }

  HRESULT GetCount(DWORD* count) override {
    if constexpr (Kind::kCount == nullptr) {
      return E_FAIL;
    } else {
      ComPtr<ISkribListMgr> mgr = GetListMgr();
      return mgr ? ((*mgr).*Kind::kCount)(owner_, count) : E_FAIL;
    }
  }

  HRESULT GetPage(DWORD page_index, DWORD page_size, IMVArray** page) override {
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    if (!out) return E_FAIL;
    const DWORD start = page_index * page_size;
    // Stops at the first index not held, so a page may come back short or empty, still with S_OK.
    // With 0 to 14 and 16 held, page 0 of size 20 gives fifteen lists and leaves 16 out.
    for (DWORD index = start; index < start + page_size; ++index) {
      auto it = entries_.find(index);
      if (it == entries_.end()) break;
      ComPtr<IMVData> entry = Util::Data::CreateMVData();
      entry->Set(ListKey::kListId, it->second.id);
      entry->Set(ListKey::kTime, it->second.time);
      out->Append(entry);
    }
    if (page) *page = out.Detach();
    return S_OK;
  }

  HRESULT RequestPage(DWORD page_index, DWORD page_size, ISkribReplyCallback* sink) override {
    // One request is out at a time. A later sink joins it whatever page it asked for, and the page
    // index and size in its record are those of the first request.
    if (waiters_.IsBusy()) {
      waiters_.Add(sink);
      return S_OK;
    }
    const DWORD start = page_index * page_size;
    DWORD missing = start;
    if (!IsSelf()) {
      while (missing < start + page_size && entries_.count(missing)) ++missing;
      // S_FALSE means that the whole page is held: nothing is sent and the sink is not kept, so
      // the caller goes straight to GetPage.
      if (missing >= start + page_size) return S_FALSE;
    }
    ComPtr<IMVData> request = NewListRequest(Kind::kSubCmd);
    if (!request) return E_FAIL;
    request->Set(ListKey::kUin, owner_);
    // One call fetches one server page, the one with the first missing index. With pages of 15,
    // entries 0 to 19 held and page 1 of size 20 wanted, missing is 20 and the flag 1: the reply
    // rewrites 15 to 19 and adds up to 29, and a second call starts at 30.
    request->Set(ListKey::kPageFlag, missing / server_page_);
    request->Set(ListKey::kItemCount, Kind::kPageSize);
    request->Set(ListKey::kPageIndex, page_index);
    request->Set(ListKey::kPageSize, page_size);
    if (FAILED(SendListCmd(request.get()))) return E_FAIL;
    // Added only after the send has worked, since a waiter makes the collection busy; after a
    // failed send the next call can try again.
    waiters_.Add(sink);
    return S_OK;
  }

  HRESULT Contains(UINT64 list_id) override {
    for (const auto& [index, entry] : entries_) {
      if (entry.id == list_id) return S_OK;
    }
    return E_FAIL;
  }

  HRESULT AddLists(IMVArray* lists) override {
    if (!lists) return E_FAIL;
    for (DWORD i = 0; i < lists->GetCount(); ++i) {
      ComPtr<IMVData> list;
      UINT64 id = 0;
      if (!lists->GetAt(i, &list) || !list || !list->Get(ListKey::kListId, &id) || id == 0) continue;
      // A list already held is passed over whole, name included, so adding it again does not give
      // it a second entry.
      if (Contains(id) == S_OK) continue;
      entries_[next_++] = {id, 0};
      std::u16string name;
      if (!list->Get(ListKey::kListName, &name) || name.empty()) continue;
      ComPtr<IMVData> info = Util::Data::CreateMVData();
      ComPtr<ISkribList> object = FindList(id, TRUE);
      if (!info || !object) continue;
      info->Set(ListKey::kListName, name);
      SetListInfo(object.get(), info.get());
    }
    return S_OK;
  }

  HRESULT RemoveLists(IMVArray* ids) override {
    if (!ids || ids->GetCount() == 0) return E_FAIL;
    std::set<UINT64> gone;
    for (DWORD i = 0; i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      if (ids->GetAt(i, &id)) gone.insert(id);
    }
    std::erase_if(entries_, [&](const auto& e) { return gone.count(e.second.id) != 0; });
    // In other collections the hole stays, so the entries behind it keep their server index, and
    // RequestPage finds the gap and fetches that page again.
    if (IsSelf()) CloseHoles();
    return S_OK;
  }

 private:
  struct Entry {
    UINT64 id = 0;
    DWORD time = 0;
  };

  bool IsSelf() const { return Kind::kOwnKept && owner_ != 0 && owner_ == Util::Contact::GetSelfUin(); }

  // The own collections are fetched whole on every request, so their indexes stand for no server position: the
  // entries after a removed one move up, and a reader of the held pages meets every list that remains.
  void CloseHoles() {
    if (entries_.empty()) {
      next_ = 0;
      return;
    }
    std::map<DWORD, Entry> packed;
    DWORD index = entries_.begin()->first;
    for (const auto& [old_index, entry] : entries_) packed.emplace(index++, entry);
    entries_ = std::move(packed);
    next_ = index;
  }

  void OnListReply(WORD sub, IMVData* reply, IMVData* request) override {
    if (sub != Kind::kSubCmd) return;
    const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
    if (result == 0) {
      // The first server index of this reply, from the flag that RequestPage put in the request:
      // flag 2 with pages of 15 starts at 30.
      DWORD index = Kind::kPageSize * request->Value(ListKey::kPageFlag);
      // The old own entries go just after a good reply, and can be read until then. Without this,
      // lists gone from the server would stay behind a shorter answer.
      if (IsSelf()) {
        entries_.clear();
        next_ = 0;
      }
      ComPtr<IMVArray> lists = reply->Value(ListKey::kListInfo);
      for (DWORD i = 0; lists && i < lists->GetCount(); ++i) {
        ComPtr<IMVData> list;
        if (!lists->GetAt(i, &list) || !list) continue;
        entries_[index] = {list->Value(ListKey::kListId), list->Value(ListKey::kTime)};
        next_ = ++index;
      }
      // The recommended lists come as bare ids.
      ComPtr<IMVArray> ids = reply->Value(ListKey::kListIds);
      for (DWORD i = 0; sub == kSubListMall && ids && i < ids->GetCount(); ++i) {
        UINT64 id = 0;
        if (!ids->GetAt(i, &id)) continue;
        entries_[index] = {id, 0};
        next_ = ++index;
      }
    }
    ComPtr<IMVData> record = PageRecord(request);
    if (record) record->Set(CmdKey::kResult, result);
    // The record is null when the data object could not be made; the waiters are answered all the
    // same, since the collection would otherwise stay busy.
    Finish(result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, record.get());
  }

  void OnListTimeOut(WORD sub, IMVData* request) override {
    if (sub != Kind::kSubCmd) return;
    ComPtr<IMVData> record = PageRecord(request);
    Finish(CALLBACK_RESULT_TIMEOUT, record.get());
  }

  static ComPtr<IMVData> PageRecord(IMVData* request) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return nullptr;
    record->Set(ListKey::kPageIndex, request->Value(ListKey::kPageIndex));
    record->Set(ListKey::kPageSize, request->Value(ListKey::kPageSize));
    return record;
  }

  // The collection is idle before the waiters hear, so that a sink may ask for another page.
  void Finish(LONG result, IMVData* record) {
    // Holds a reference while the sinks run, since one of them may release the last one from
    // outside.
    ComPtr<ISkribListArray> self(this);
    waiters_.Answer(result, record);
  }

  DWORD owner_ = 0;
  DWORD server_page_ = kDefaultServerPage;
  std::map<DWORD, Entry> entries_;  // by index in the server's order; removals leave holes in others' collections
  DWORD next_ = 0;
  CCallbackKeyList waiters_;
};

using CCreateListArray = CListCollection<CreatedKind>;
using CFollowListArray = CListCollection<FollowedKind>;
using CInListArray = CListCollection<MemberOfKind>;
using CListMallArray = CListCollection<MallKind>;
SKRIB_OBJECT_ENTRY(CCreateListArray);
SKRIB_OBJECT_ENTRY(CFollowListArray);
SKRIB_OBJECT_ENTRY(CInListArray);
SKRIB_OBJECT_ENTRY(CListMallArray);

template <class C>
ComPtr<ISkribListArray> MakePlain() {
  return QueryAs<ISkribListArray>(com::MakeAggregate<C>(nullptr).get());
}

}  // namespace

// The collection comes back without an owner; the caller has to call Init before it asks for
// anything. A value outside the enum gives null.
ComPtr<ISkribListArray> MakeCollection(CollectionKind kind) {
  switch (kind) {
    case CollectionKind::kCreated:
      return MakePlain<CCreateListArray>();
    case CollectionKind::kFollowed:
      return MakePlain<CFollowListArray>();
    case CollectionKind::kMemberOf:
      return MakePlain<CInListArray>();
    case CollectionKind::kMall:
      return MakePlain<CListMallArray>();
  }
  return nullptr;
}

}  // namespace Lists
