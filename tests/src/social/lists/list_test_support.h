/*
 * Notes list events in public vectors and writes lists straight into the server's tables, so a
 * test starts from known rows and compares what the manager makes of them. A test adds its rows
 * first, then asks the manager for the list or its attributes, and last looks at the vectors or
 * the list object's counts. Id arrays are copied into plain numbers inside the callback, so the
 * vectors hold nothing of the sender's.
 */
#pragma once
// What the named-list tests share: a listener that notes every list event, and
// lists put straight into the server.

#include <vector>

#include "../social_fixture.h"
#include "core/api/events.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"

namespace social_test {

class CListHeard final : public com::Object<ISkribListEvt> {
 public:
  HRESULT OnCreateList(UINT64 id) override { return Note(created, id); }
  HRESULT OnDeleteList(UINT64 id) override { return Note(deleted, id); }
  HRESULT OnFollowList(IMVArray* ids) override { return NoteIds(followed, ids); }
  HRESULT OnUnFollowList(IMVArray* ids) override { return NoteIds(unfollowed, ids); }
  HRESULT OnUserInfoChanged(IMVArray* uins) override {
    counted.push_back(SocialTest::DWords(uins));
    return S_OK;
  }
  HRESULT OnListInfoChanged(UINT64 id) override { return Note(changed, id); }
  // The list id is dropped, so `added` can't tell which of several lists grew.
  HRESULT OnListAddUser(UINT64, IMVArray* uins) override {
    added.push_back(SocialTest::DWords(uins));
    return S_OK;
  }
  HRESULT OnListDelUser(UINT64, IMVArray* uins) override {
    removed.push_back(SocialTest::DWords(uins));
    return S_OK;
  }

  static std::vector<UINT64> Ids(IMVArray* ids) {
    std::vector<UINT64> out;
    for (DWORD i = 0; ids && i < ids->GetCount(); ++i) {
      // Starts at 0, so an element that can't be read as a UINT64 shows up as id 0 and still takes
      // its place.
      UINT64 id = 0;
      ids->GetAt(i, &id);
      out.push_back(id);
    }
    return out;
  }

  std::vector<UINT64> created, deleted, changed;
  std::vector<std::vector<UINT64>> followed, unfollowed;
  std::vector<std::vector<DWORD>> counted, added, removed;
  // Declared after the vectors: they are built before the listener is registered and destroyed
  // after this member.
  Subscription subscription = Listen<ISkribListEvt>(this);

 private:
  static HRESULT Note(std::vector<UINT64>& to, UINT64 id) {
    to.push_back(id);
    return S_OK;
  }
  // One entry for each event, so two events of one id differ from one event of two. A null array
  // adds an empty entry.
  static HRESULT NoteIds(std::vector<std::vector<UINT64>>& to, IMVArray* ids) {
    to.push_back(Ids(ids));
    return S_OK;
  }
};

class ListTest : public SocialTest {
 protected:
  ComPtr<ISkribListMgr> mgr = world.Service<ISkribListMgr>();

  /// A list of `creator` in the server, with `members` uins from `first_member` on.
  UINT64 AddList(UINT64 id, DWORD creator, const char* name, DWORD status = 0, DWORD members = 0,
                 DWORD first_member = 0) {
    ExecText("INSERT INTO named_lists (id, creator_uin, name, status, created, modified) VALUES (?1, 0, ?2, 0, 0, 0)",
             static_cast<int64_t>(id), QString::fromUtf8(name));
    // `created` follows from the id: list 2005 gets 1000 + 5 = 1005.
    Exec("UPDATE named_lists SET creator_uin = ?2, status = ?3, created = ?4 WHERE id = ?1",
         {static_cast<int64_t>(id), creator, status, static_cast<int64_t>(1000 + id % 1000)});
    if (members > 0) AddAccounts(first_member, members);
    for (DWORD i = 0; i < members; ++i) {
      // `since` falls as the uin rises: three members from 50001 on get 5000, 4999 and 4998, so
      // the first is the newest.
      Exec("INSERT INTO list_members (list_id, uin, since) VALUES (?1, ?2, ?3)",
           {static_cast<int64_t>(id), first_member + i, 5000 - i});
    }
    return id;
  }
  ComPtr<ISkribList> List(UINT64 id) {
    ComPtr<ISkribList> list;
    if (mgr) mgr->GetList(id, TRUE, list.Put());
    return list;
  }
  static ComPtr<IMVArray> Ids(std::initializer_list<UINT64> ids) {
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (UINT64 id : ids) out->Append(id);
    return out;
  }
  /// Asks for the attributes of `list` and waits for them.
  bool Fetch(UINT64 id, DWORD attributes) {
    auto sink = com::Make<CReplies>();
    return mgr->QueryListInfo(Ids({id}).get(), attributes, sink.get()) == S_OK && Heard(sink) &&
           sink->calls[0].result == CALLBACK_RESULT_SUCCEED;
  }
  static DWORD Count(HRESULT (ISkribList::*get)(DWORD*), ISkribList* list) {
    // Not 0, so a getter that writes nothing can't pass for an empty count.
    DWORD v = 0xFFFFFFFF;
    (list->*get)(&v);
    return v;
  }
};

}  // namespace social_test
