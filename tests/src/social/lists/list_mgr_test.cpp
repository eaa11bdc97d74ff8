// The named-list manager against the real server: creating, editing and deleting
// lists, following them, and what the own collections and counts make of it.

#include "list_test_support.h"
#include "net/api/request_keys.h"
#include "platform/com/bstr.h"
#include "server/handlers/named_lists.h"

namespace social_test {
namespace {

// Command numbers under 0x165, used to pick the sent requests out of the server's record.
constexpr WORD kCreate = 0x11c;
constexpr WORD kUserCounts = 0x129;
// The id the server gives to the first list created in a new world. It lies above 32 bits, so an
// id cut to a DWORD would show up as a mismatch.
constexpr UINT64 kFirstId = (UINT64{1} << 32) + 1;

class ListMgrTest : public ListTest {
 protected:
  // The optional part of a create request. The name is not in it, because CreateList takes that as
  // its own argument.
  ComPtr<IMVData> Data(const char16_t* desc, BOOL is_private) {
    ComPtr<IMVData> data = Util::Data::CreateMVData();
    data->Set(ListKey::kListDesc, std::u16string(desc));
    data->Set(ListKey::kPrivateList, is_private);
    return data;
  }
  // Reads the ids of one page that the array already holds. A page that was not handed out gives
  // an empty vector, not a failure.
  static std::vector<UINT64> Page(ISkribListArray* array, DWORD index, DWORD size) {
    ComPtr<IMVArray> page;
    array->GetPage(index, size, page.Put());
    std::vector<UINT64> ids;
    for (DWORD i = 0; page && i < page->GetCount(); ++i) {
      ComPtr<IMVData> e;
      page->GetAt(i, &e);
      ids.push_back(e->Value(ListKey::kListId));
    }
    return ids;
  }
  // The member pointer picks the collection, so that one helper serves both the created and the
  // followed lists of the own user.
  ComPtr<ISkribListArray> Own(HRESULT (ISkribListMgr::*get)(DWORD, ISkribListArray**)) {
    ComPtr<ISkribListArray> array;
    ((*mgr).*get)(kSelf, array.Put());
    return array;
  }
};

TEST_F(ListMgrTest, ACreatedListJoinsTheOwnCollectionFiresAndRefreshesTheCounts) {
  // Made before the request, or the events of the create would go unheard.
  auto heard = com::Make<CListHeard>();
  auto sink = com::Make<CReplies>();
  ComPtr<IMVData> data = Data(u"friends from school", TRUE);
  ASSERT_TRUE(mgr);
  ASSERT_EQ(mgr->CreateList(CMVBSTR(u"\u540c\u5b66").get(), data.get(), sink.get()), S_OK);
  ASSERT_TRUE(Heard(sink));
  ASSERT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
  const UINT64 id = sink->calls[0].data->Value(ListKey::kListId);
  EXPECT_EQ(id, kFirstId);
  EXPECT_EQ(sink->calls[0].data->Value(ListKey::kListName), u"\u540c\u5b66");
  // Compares pointers, not contents: the caller gets back the very object it passed in and can
  // tell its requests apart by it.
  EXPECT_EQ(sink->calls[0].data->Value(ListKey::kRequestData).get(), data.get());
  // The private flag travels as status 1, and the server stores the same number, as checked at the
  // end.
  EXPECT_EQ(Requests(0x165, kCreate)[0]->Value(ListKey::kStatus), 1u);
  EXPECT_EQ(heard->created, std::vector<UINT64>{id});

  EXPECT_EQ(Own(&ISkribListMgr::GetCreateListArray)->Contains(id), S_OK);
  ComPtr<ISkribList> list;
  ASSERT_EQ(mgr->GetList(id, FALSE, list.Put()), S_OK);
  CMVBSTR name;
  EXPECT_EQ(list->GetListName(&name), S_OK);
  EXPECT_EQ(std::u16string(name.get()), u"\u540c\u5b66");

  // The counts come through a request of their own after the create, so the create's reply does
  // not mean that they are there; they need a second wait.
  ASSERT_TRUE(world.RunUntil([&] { return !heard->counted.empty(); }));
  EXPECT_EQ(heard->counted[0], std::vector<DWORD>{kSelf});
  DWORD created = 0;
  EXPECT_EQ(mgr->GetUserCreateCount(kSelf, &created), S_OK);
  EXPECT_EQ(created, 1u);
  EXPECT_EQ(ServerValue("SELECT status FROM named_lists WHERE id = ?1", {static_cast<int64_t>(id)}), 1);
  // An empty name is turned down at the call, with no request and no callback.
  EXPECT_EQ(mgr->CreateList(CMVBSTR(u"").get(), nullptr, sink.get()), E_FAIL);
}

TEST_F(ListMgrTest, RefusedCreatesReachTheSinkAsFailuresAndChangeNothing) {
  // Fills the user up to one list below the limit, so exactly one more create can succeed. The
  // first list is called x to clash with the create below.
  for (int i = 0; i < server::kListsPerUser - 1; ++i)
    AddList(kFirstId + 100 + i, kSelf, i == 0 ? "x" : std::to_string(i).c_str());
  auto heard = com::Make<CListHeard>();
  auto taken = com::Make<CReplies>();
  ASSERT_EQ(mgr->CreateList(CMVBSTR(u"x").get(), nullptr, taken.get()), S_OK);
  // The name has 21 characters. It is refused with the same result as the name already taken, and
  // both replies name the same field, so a caller can't tell the two apart by these.
  auto long_name = com::Make<CReplies>();
  ASSERT_EQ(mgr->CreateList(CMVBSTR(u"abcdefghijklmnopqrstu").get(), nullptr, long_name.get()), S_OK);
  ASSERT_TRUE(Heard(taken) && Heard(long_name));
  for (const auto& sink : {taken, long_name}) {
    EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_FAILED);
    EXPECT_EQ(sink->calls[0].data->Value(CmdKey::kResult), 93);
    ComPtr<IMVArray> fields = sink->calls[0].data->Value(ListKey::kFields);
    ASSERT_TRUE(fields);
    WORD field = 0;
    fields->GetAt(0, &field);
    EXPECT_EQ(field, 25001);
  }
  // The last free place must be taken, and its reply heard, before one more is tried; sent
  // together, it would not be certain which create meets the limit.
  auto last = com::Make<CReplies>(), too_many = com::Make<CReplies>();
  ASSERT_EQ(mgr->CreateList(CMVBSTR(u"the last one").get(), nullptr, last.get()), S_OK);
  ASSERT_TRUE(Heard(last));
  ASSERT_EQ(mgr->CreateList(CMVBSTR(u"one more").get(), nullptr, too_many.get()), S_OK);
  ASSERT_TRUE(Heard(too_many));
  EXPECT_EQ(last->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(too_many->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(too_many->calls[0].data->Value(CmdKey::kResult), 98);
  // The limit concerns the user and not one field, so this reply has no field list, unlike the two
  // refusals above.
  EXPECT_FALSE(too_many->calls[0].data->HasField(ListKey::kFields.name));
  // Only the create that succeeded fired the event; the three refused ones were silent.
  EXPECT_EQ(heard->created.size(), 1u);
  // A deleted list makes room for a new one.
  Exec("UPDATE named_lists SET status = 2 WHERE id = ?1", {static_cast<int64_t>(kFirstId + 100)});
  auto again = com::Make<CReplies>();
  ASSERT_EQ(mgr->CreateList(CMVBSTR(u"one more").get(), nullptr, again.get()), S_OK);
  ASSERT_TRUE(Heard(again));
  EXPECT_EQ(again->calls[0].result, CALLBACK_RESULT_SUCCEED);
}

// A reply that lost its result was never confirmed by the server.
TEST_F(ListMgrTest, ADeleteWhoseReplyHasNoResultFailsAndKeepsTheList) {
  auto heard = com::Make<CListHeard>();
  auto made = com::Make<CReplies>();
  ASSERT_EQ(mgr->CreateList(CMVBSTR(u"kept").get(), nullptr, made.get()), S_OK);
  ASSERT_TRUE(Heard(made));
  const UINT64 id = made->calls[0].data->Value(ListKey::kListId);
  // The server carries out the delete, but its reply is cut before the result. The client must not
  // take such a reply for a success.
  world.server().controls().Add({0x165, 0x11d, server::ControlAction::kAnswerInPart, 0});
  auto lost = com::Make<CReplies>();
  ASSERT_EQ(mgr->DeleteList(id, lost.get()), S_OK);
  ASSERT_TRUE(Heard(lost));
  EXPECT_EQ(lost->calls[0].result, CALLBACK_RESULT_FAILED);
  // The list stays in the own collection and no delete event fires, so the client's state changes
  // only on a confirmed delete.
  EXPECT_EQ(Own(&ISkribListMgr::GetCreateListArray)->Contains(id), S_OK);
  EXPECT_TRUE(heard->deleted.empty());

  // The server did delete it; brought back, it can be deleted with a whole reply.
  Exec("UPDATE named_lists SET status = 0 WHERE id = ?1", {static_cast<int64_t>(id)});
  auto gone = com::Make<CReplies>();
  ASSERT_EQ(mgr->DeleteList(id, gone.get()), S_OK);
  ASSERT_TRUE(Heard(gone));
  EXPECT_EQ(gone->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(gone->calls[0].data->Value(ListKey::kListId), id);
  EXPECT_EQ(heard->deleted, std::vector<UINT64>{id});
  EXPECT_EQ(Own(&ISkribListMgr::GetCreateListArray)->Contains(id), E_FAIL);
  // Id 0 is no list and fails at the call.
  EXPECT_EQ(mgr->DeleteList(0, gone.get()), E_FAIL);
}

TEST_F(ListMgrTest, ModifyRenamesTheListAndAnotherUsersListCannotBeEditedOrDeleted) {
  const UINT64 mine = AddList(kFirstId + 1, kSelf, "old");
  const UINT64 theirs = AddList(kFirstId + 2, 10002, "theirs");
  AddAccounts(10002, 1);
  auto heard = com::Make<CListHeard>();
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  data->Set(ListKey::kListName, std::u16string(u"new name"));
  data->Set(ListKey::kListTag, std::u16string(u"a;b"));
  // Three sinks, since the three requests below are under way together and each outcome must reach
  // its own caller.
  auto renamed = com::Make<CReplies>(), refused = com::Make<CReplies>(), not_deleted = com::Make<CReplies>();
  ASSERT_EQ(List(mine)->ModifyList(data.get(), renamed.get()), S_OK);
  ASSERT_EQ(List(theirs)->ModifyList(data.get(), refused.get()), S_OK);
  ASSERT_EQ(mgr->DeleteList(theirs, not_deleted.get()), S_OK);
  ASSERT_TRUE(Heard(renamed) && Heard(refused) && Heard(not_deleted));
  EXPECT_EQ(renamed->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // Only the own list fires a change; the refused rename of the other one fires nothing.
  EXPECT_EQ(heard->changed, std::vector<UINT64>{mine});
  CMVBSTR name, tag;
  List(mine)->GetListName(&name);
  List(mine)->GetListTag(&tag);
  EXPECT_EQ(std::u16string(name.get()), u"new name");
  EXPECT_EQ(std::u16string(tag.get()), u"a;b");
  // Starts at 9 so that the 0 checked below can only have been written by the getter.
  DWORD status = 9;
  EXPECT_EQ(List(mine)->GetStatus(&status), S_OK);
  EXPECT_EQ(status, 0u);

  EXPECT_EQ(refused->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(List(theirs)->GetListName(nullptr), E_FAIL);
  EXPECT_EQ(not_deleted->calls[0].result, CALLBACK_RESULT_FAILED);
  // Adding members is refused as a whole here, since the list is another user's: the result is a
  // failure and the server's member table stays empty.
  auto not_added = com::Make<CReplies>();
  ASSERT_EQ(List(theirs)->AddUsers(UinList({kSelf}).get(), not_added.get()), S_OK);
  ASSERT_TRUE(Heard(not_added));
  EXPECT_EQ(not_added->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM list_members WHERE list_id = ?1", {static_cast<int64_t>(theirs)}), 0);
  EXPECT_TRUE(heard->deleted.empty());
  EXPECT_EQ(ServerValue("SELECT status FROM named_lists WHERE id = ?1", {static_cast<int64_t>(theirs)}), 0);
  // Without data there is nothing to change, so the call itself fails.
  EXPECT_EQ(List(mine)->ModifyList(nullptr, renamed.get()), E_FAIL);
}

TEST_F(ListMgrTest, FollowingThreeListsOfWhichOneIsRefusedCountsTheOtherTwo) {
  AddAccounts(10002, 2);
  const UINT64 a = AddList(kFirstId + 1, 10002, "a"), b = AddList(kFirstId + 2, 10002, "b");
  // The last argument makes the list private, and so the server refuses to let it be followed.
  const UINT64 hidden = AddList(kFirstId + 3, 10003, "private", 1);
  ASSERT_TRUE(Fetch(a, ListAttr::kFansCount));  // a is cached with a known count, b is not cached
  auto heard = com::Make<CListHeard>();
  auto sink = com::Make<CReplies>();
  ComPtr<IMVArray> ids = Ids({a, hidden, b});
  ASSERT_EQ(mgr->FollowList(ids.get(), sink.get()), S_OK);
  ASSERT_TRUE(Heard(sink));
  ASSERT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // In the reply this field holds the ids that were refused, not those that were followed. One
  // refusal among three still counts as a success of the request.
  EXPECT_EQ(CListHeard::Ids(sink->calls[0].data->Value(ListKey::kListIds).get()), std::vector<UINT64>{hidden});
  EXPECT_EQ(sink->calls[0].data->Value(ListKey::kRequestArray).get(), ids.get());
  ASSERT_EQ(heard->followed.size(), 1u);
  // The event has the requested ids without the refused ones, in the order of the request.
  EXPECT_EQ(heard->followed[0], (std::vector<UINT64>{a, b}));
  // The fans count was fetched as 0 and raised by one locally, with no second fetch.
  EXPECT_EQ(Count(&ISkribList::GetFansCount, List(a).get()), 1u);
  // Starts as TRUE so that FALSE must come from the manager.
  BOOL cached = TRUE;
  mgr->HasList(b, &cached);
  EXPECT_FALSE(cached) << "following creates no list object";
  EXPECT_EQ(Page(Own(&ISkribListMgr::GetFollowListArray).get(), 0, 10), (std::vector<UINT64>{a, b}));

  // Unfollowing twice: the count does not go below 0 and the second time the server refuses.
  ComPtr<ISkribListInfo> info = QueryAs<ISkribListInfo>(List(a).get());
  ComPtr<IMVData> zero = Util::Data::CreateMVData();
  // Puts the object behind the server, which knows one fan. Taking one from an unsigned 0 would
  // give 4294967295, so the unfollow has to stop at 0.
  zero->Set(ListKey::kFansCount, DWORD{0});
  info->SetListInfo(zero.get());
  auto off = com::Make<CReplies>();
  ASSERT_EQ(mgr->UnFollowList(Ids({a}).get(), off.get()), S_OK);
  ASSERT_TRUE(Heard(off));
  EXPECT_EQ(heard->unfollowed.back(), std::vector<UINT64>{a});
  EXPECT_EQ(Count(&ISkribList::GetFansCount, List(a).get()), 0u);
  EXPECT_EQ(Own(&ISkribListMgr::GetFollowListArray)->Contains(a), E_FAIL);
  auto again = com::Make<CReplies>();
  ASSERT_EQ(mgr->UnFollowList(Ids({a}).get(), again.get()), S_OK);
  ASSERT_TRUE(Heard(again));
  // The event fires for the refused unfollow as well, but with no ids: requested {a} less refused
  // {a}. Listeners must cope with an empty array.
  EXPECT_TRUE(heard->unfollowed.back().empty());
  EXPECT_EQ(mgr->FollowList(nullptr, sink.get()), E_FAIL);
}

TEST_F(ListMgrTest, ALostFollowReachesTheSinkAsATimeOutWithOnlyTheRequestedIds) {
  AddAccounts(10002, 1);
  const UINT64 a = AddList(kFirstId + 1, 10002, "a");
  // The server gets the follow but sends no answer, so only the clock can end the request.
  world.server().controls().Add({0x165, 0x123, server::ControlAction::kSilent});
  auto heard = com::Make<CListHeard>();
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->FollowList(Ids({a}).get(), sink.get()), S_OK);
  world.Settle();
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  // A time-out has no reply to read from, so the requested ids are the only field. A sink must
  // check for the others before it uses them.
  EXPECT_EQ(sink->calls[0].data->GetCount(), 1u);
  EXPECT_TRUE(sink->calls[0].data->HasField(ListKey::kRequestArray.name));
  EXPECT_TRUE(heard->followed.empty());
}

TEST_F(ListMgrTest, WhichListsContainAUserAndTheUsersListCounts) {
  AddAccounts(10002, 3);
  // The last two arguments are the number of members and the first uin: a holds 10003, b holds
  // 10003 and 10004, and c holds nobody. So 10004 is in b alone.
  const UINT64 a = AddList(kFirstId + 1, 10002, "a", 0, 1, 10003);
  const UINT64 b = AddList(kFirstId + 2, 10002, "b", 0, 2, 10003);
  const UINT64 c = AddList(kFirstId + 3, 10002, "c");
  auto in = com::Make<CReplies>();
  ASSERT_EQ(mgr->QueryUserInLists(10004, Ids({a, b, c}).get(), in.get()), S_OK);
  ASSERT_TRUE(Heard(in));
  EXPECT_EQ(CListHeard::Ids(in->calls[0].data->Value(ListKey::kListIds).get()), std::vector<UINT64>{b});
  EXPECT_EQ(in->calls[0].data->Value(ListKey::kUin), 10004u);
  // A uin of 0 is turned down at the call.
  EXPECT_EQ(mgr->QueryUserInLists(0, Ids({a}).get(), in.get()), E_FAIL);

  auto heard = com::Make<CListHeard>();
  auto counts = com::Make<CReplies>();
  ASSERT_EQ(
      mgr->QueryUserListCount(UinList({10002, 10003}).get(), ListCount::kCreated | ListCount::kMemberOf, counts.get()),
      S_OK);
  ASSERT_TRUE(Heard(counts));
  const ComPtr<IMVData> request = Requests(0x165, kUserCounts).back();
  std::vector<DWORD> fields;
  ComPtr<IMVArray> asked = request->Value(ListKey::kFields);
  for (DWORD i = 0; i < asked->GetCount(); ++i) {
    WORD f = 0;
    asked->GetAt(i, &f);
    fields.push_back(f);
  }
  EXPECT_EQ(fields, (std::vector<DWORD>{11002, 11003}));
  // The requested uins come back readable as 64-bit values, so the variable must be a UINT64 here.
  UINT64 wide = 0;
  EXPECT_TRUE(counts->calls[0].data->Value(ListKey::kRequestArray)->GetAt(0, &wide));
  EXPECT_EQ(wide, 10002u);
  EXPECT_EQ(heard->counted.back(), (std::vector<DWORD>{10002, 10003}));
  DWORD created = 0, in_count = 0, followed = 0;
  // User 10002 made a, b and c, which gives 3; user 10003 is a member of a and b, which gives 2.
  EXPECT_EQ(mgr->GetUserCreateCount(10002, &created), S_OK);
  EXPECT_EQ(mgr->GetUserInCount(10003, &in_count), S_OK);
  EXPECT_EQ(created, 3u);
  EXPECT_EQ(in_count, 2u);
  // This count was not asked for. Unknown is reported as a failure and not as 0.
  EXPECT_EQ(mgr->GetUserFollowCount(10002, &followed), E_FAIL);
  mgr->ClearUserListCount(10002, ListCount::kCreated);
  EXPECT_EQ(mgr->GetUserCreateCount(10002, &created), E_FAIL);
  // Clearing one kind leaves the others. User 10002 is in none of these lists, and a known count
  // of none is still S_OK.
  EXPECT_EQ(mgr->GetUserInCount(10002, &in_count), S_OK);
}

}  // namespace
}  // namespace social_test
