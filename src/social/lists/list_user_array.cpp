// The members and the followers of one list, kept by their position in the
// server's order and fetched a server page of 50 at a time where one is missing.

#include <map>

#include "core/api/object_entry.h"
#include "net/api/request_keys.h"
#include "platform/com/dispatch.h"
#include "social/api/lists/list_keys.h"
#include "social/lists/list_objects.h"
#include "social/lists/list_sender.h"

namespace Lists {

namespace {

// The two kinds supply what differs between members and followers: the class id, the sub-command,
// the attribute to query and the getter of the count. CListUserArray takes them at compile time
// and holds the rest once.
struct MemberKind {
  static constexpr CLSID kClsid = "24976A23-5BAC-4C93-813E-E4EFBCE73FE7"_guid;
  static constexpr WORD kSubCmd = kSubMembers;
  static constexpr DWORD kAttrFlag = ListAttr::kUserCount;
  static HRESULT Count(ISkribList* list, DWORD* out) { return list->GetUserCount(out); }
};

struct FollowerKind {
  static constexpr CLSID kClsid = "F59D356A-6A83-4666-8DBA-04DB79E654CB"_guid;
  static constexpr WORD kSubCmd = kSubFollowers;
  static constexpr DWORD kAttrFlag = ListAttr::kFansCount;
  static HRESULT Count(ISkribList* list, DWORD* out) { return list->GetFansCount(out); }
};

// The map may have gaps, since pages arrive in whatever order they are asked for. RequestPage
// fills the first gap of a page, and GetPage reads what is there without sending anything.
template <class Kind>
class CListUserArray final : public com::Object<ISkribListArray, com::NoClassInfo>, private CListSender {
 public:
  static constexpr CLSID kClsid = Kind::kClsid;

  HRESULT Init(UINT64 list_id, DWORD) override {
    list_id_ = list_id;
    return S_OK;
  }

  HRESULT Reset() override {
    // Only the fetched users are dropped. The count belongs to the list object and stays.
    users_.clear();
    return S_OK;
  }

  HRESULT RequestCount(ISkribReplyCallback* sink) override {
    // TRUE has the list object made if needed, because the query runs through it. GetCount below
    // passes FALSE and fails when there is no such object or its count is not known yet.
    ComPtr<ISkribList> list = FindList(list_id_, TRUE);
    return list ? list->QueryListInfo(Kind::kAttrFlag, sink) : E_FAIL;
  }

  HRESULT GetCount(DWORD* count) override {
    ComPtr<ISkribList> list = FindList(list_id_, FALSE);
    return list ? Kind::Count(list.get(), count) : E_FAIL;
  }

  HRESULT GetPage(DWORD page_index, DWORD page_size, IMVArray** page) override {
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    if (!out) return E_FAIL;
    // Positions count from 0 across the whole list: page 2 of size 20 covers 40 to 59.
    const DWORD start = page_index * page_size;
    for (DWORD pos = start; pos < start + page_size; ++pos) {
      auto it = users_.find(pos);
      // Stops at the first gap, so the page has no holes in it. A short or empty array with S_OK
      // may mean that users are still to be fetched.
      if (it == users_.end()) break;
      ComPtr<IMVData> user = Util::Data::CreateMVData();
      user->Set(ListKey::kUin, it->second.uin);
      user->Set(ListKey::kTime, it->second.time);
      out->Append(user);
    }
    // Detach hands the reference to the caller, who must release it. Without a `page` pointer the
    // array is freed here.
    if (page) *page = out.Detach();
    return S_OK;
  }

  HRESULT RequestPage(DWORD page_index, DWORD page_size, ISkribReplyCallback* sink) override {
    const DWORD start = page_index * page_size;
    DWORD missing = start;
    while (missing < start + page_size && users_.count(missing)) ++missing;
    // S_FALSE says that the page is already held in full: nothing is sent and the sink is not
    // called, so the caller should go straight to GetPage.
    if (missing >= start + page_size) return S_FALSE;
    ComPtr<IMVData> request = NewListRequest(Kind::kSubCmd);
    if (!request) return E_FAIL;
    request->Set(ListKey::kListId, list_id_);
    // The caller's page size need not match the server's 50. With page 3 of size 20 and positions
    // 60 to 64 held, the first gap is 65, and 65 / 50 asks for server page 1, positions 50 to 99.
    // A page from 40 to 59 with nothing held spans two server pages: this call asks for page 0,
    // and a second call after the reply asks for page 1.
    request->Set(ListKey::kPageFlag, missing / kUserServerPage);
    request->Set(ListKey::kItemCount, static_cast<WORD>(kUserServerPage));
    // The caller's own page numbers are kept in the request so that PageRecord can tell the sink
    // which page was meant.
    request->Set(ListKey::kPageIndex, page_index);
    request->Set(ListKey::kPageSize, page_size);
    SetSink(request.get(), sink);
    return SendListCmd(request.get());
  }

  HRESULT Contains(UINT64 id) override {
    for (const auto& [pos, user] : users_) {
      // Uins have 32 bits, so the id is narrowed before comparing. Only users fetched so far are
      // searched; E_FAIL does not prove that the user is absent from the list.
      if (user.uin == static_cast<DWORD>(id)) return S_OK;
    }
    return E_FAIL;
  }

 private:
  struct User {
    DWORD uin = 0;
    DWORD time = 0;
  };

  void OnListReply(WORD sub, IMVData* reply, IMVData* request) override {
    if (sub != Kind::kSubCmd) return;
    const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
    if (result == 0) {
      // The first position is worked out from the request: server page 1 starts at 50. Replies can
      // therefore arrive in any order, and a repeated page overwrites its own positions.
      DWORD pos = request->Value(ListKey::kPageFlag) * kUserServerPage;
      ComPtr<IMVArray> users = reply->Value(ListKey::kUsers);
      for (DWORD i = 0; users && i < users->GetCount(); ++i, ++pos) {
        ComPtr<IMVData> user;
        // An unreadable entry is skipped, but the loop still advances `pos`, so the users after it
        // keep their place in the server's order.
        if (!users->GetAt(i, &user) || !user) continue;
        users_[pos] = {user->Value(ListKey::kUin), user->Value(ListKey::kTime)};
      }
    }
    ComPtr<IMVData> record = PageRecord(request);
    if (!record) return;
    record->Set(CmdKey::kResult, result);
    Answer(SinkOf(request).get(), result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, record.get());
  }

  void OnListTimeOut(WORD sub, IMVData* request) override {
    if (sub != Kind::kSubCmd) return;
    ComPtr<IMVData> record = PageRecord(request);
    if (record) Answer(SinkOf(request).get(), CALLBACK_RESULT_TIMEOUT, record.get());
  }

  // Shared by reply and time-out; it names the page in the caller's terms, not the server page
  // that was fetched.
  static ComPtr<IMVData> PageRecord(IMVData* request) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return nullptr;
    record->Set(ListKey::kPageIndex, request->Value(ListKey::kPageIndex));
    record->Set(ListKey::kPageSize, request->Value(ListKey::kPageSize));
    return record;
  }

  UINT64 list_id_ = 0;
  std::map<DWORD, User> users_;  // by position in the server's order
};

using CUserArray = CListUserArray<MemberKind>;
using CFollowArray = CListUserArray<FollowerKind>;
SKRIB_OBJECT_ENTRY(CUserArray);
SKRIB_OBJECT_ENTRY(CFollowArray);

template <class C>
ComPtr<ISkribListArray> MakeArray(UINT64 list_id) {
  ComPtr<ISkribListArray> array = com::Make<C>();
  if (array) array->Init(list_id, 0);
  return array;
}

}  // namespace

ComPtr<ISkribListArray> MakeMemberArray(UINT64 list_id) { return MakeArray<CUserArray>(list_id); }
ComPtr<ISkribListArray> MakeFollowerArray(UINT64 list_id) { return MakeArray<CFollowArray>(list_id); }

}  // namespace Lists
