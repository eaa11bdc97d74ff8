// A list object with its member, follower and message arrays against the real
// server: member changes and the counts they move, paging by server pages, and
// the message stream a batch at a time.

#include "list_test_support.h"
#include "net/api/request_keys.h"
#include "timeline/api/msg_list_updating_logic.h"
#include "timeline/api/msg_pump.h"
#include "timeline/api/msg_record_keys.h"

namespace social_test {
namespace {

// Above 32 bits, so that an id cut to a DWORD (7) would match no list.
constexpr UINT64 kList = (UINT64{1} << 32) + 7;
// Command numbers under 0x165. The tests use them to find the requests sent and to set up
// refusals.
constexpr WORD kMembers = 0x122;
constexpr WORD kListInfo = 0x11f;
constexpr WORD kMessages = 0x151;

class ListObjectTest : public ListTest {
 protected:
  // Fetches the member array through the list object, which hands out the same array each time, so
  // the pages loaded through one pointer are seen through the next.
  ComPtr<ISkribListArray> Members(UINT64 id) {
    ComPtr<ISkribListArray> array;
    List(id)->GetUserArray(array.Put());
    return array;
  }
  // One flag for each member request sent so far, in order. Its length tells how many requests
  // went to the server, which is how the paging test sees what was served locally.
  std::vector<DWORD> PageFlags() const {
    std::vector<DWORD> flags;
    for (const ComPtr<IMVData>& r : Requests(0x165, kMembers)) flags.push_back(r->Value(ListKey::kPageFlag));
    return flags;
  }
  // Reads a page from what the array holds, without a request. Members not loaded yet are simply
  // absent.
  static std::vector<DWORD> PageUins(ISkribListArray* array, DWORD index, DWORD size) {
    ComPtr<IMVArray> page;
    EXPECT_EQ(array->GetPage(index, size, page.Put()), S_OK);
    std::vector<DWORD> uins;
    for (DWORD i = 0; page && i < page->GetCount(); ++i) {
      ComPtr<IMVData> e;
      page->GetAt(i, &e);
      uins.push_back(e->Value(ListKey::kUin));
    }
    return uins;
  }
  // Ids and times rise together from 900000 and 1700000000, so the highest id is the newest
  // message: 29 messages end at 900028. Each call starts from the same ids, so use it once in a
  // test.
  void AddMessages(DWORD sender, int count) {
    for (int i = 0; i < count; ++i) {
      Exec("INSERT INTO messages (id, sender_uin, time) VALUES (?1, ?2, ?3)", {900000 + i, sender, 1700000000 + i});
    }
  }
};

TEST_F(ListObjectTest, AddingFiveUsersOfWhichOneIsRefusedRaisesTheCountByFour) {
  AddList(kList, kSelf, "ten", 0, 10, 20001);
  AddAccounts(30001, 3);
  // The count must be known before the change, since the adding moves the number held and does not
  // ask for a new one.
  ASSERT_TRUE(Fetch(kList, ListAttr::kUserCount));
  EXPECT_EQ(Count(&ISkribList::GetUserCount, List(kList).get()), 10u);
  auto heard = com::Make<CListHeard>();
  auto sink = com::Make<CReplies>();
  // 20001 is a member already, which the server counts as done; 40001 has no account.
  ASSERT_EQ(List(kList)->AddUsers(UinList({30001, 20001, 30002, 40001, 30003}).get(), sink.get()), S_OK);
  ASSERT_TRUE(Heard(sink));
  ASSERT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // In the reply this field holds the refused users only.
  EXPECT_EQ(DWords(sink->calls[0].data->Value(ListKey::kUins).get()), (std::vector<DWORD>{40001}));
  EXPECT_EQ(DWords(sink->calls[0].data->Value(ListKey::kRequestArray).get()).size(), 5u);
  // The object adds the users asked for less the refused: 10 + 5 - 1 = 14. The server has 10 + 3 =
  // 13, because 20001 was a member before. The two may differ until the count is fetched again.
  EXPECT_EQ(Count(&ISkribList::GetUserCount, List(kList).get()), 14u);
  EXPECT_EQ(heard->changed, std::vector<UINT64>{kList});
  ASSERT_EQ(heard->added.size(), 1u);
  // The event includes 20001, since it goes by what was not refused and not by who is new.
  EXPECT_EQ(heard->added[0], (std::vector<DWORD>{30001, 20001, 30002, 30003}));
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM list_members WHERE list_id = ?1", {static_cast<int64_t>(kList)}), 13);
  EXPECT_EQ(List(kList)->AddUsers(nullptr, sink.get()), E_FAIL);
  // Nobody refuses the removal of a user who is no member.
  auto gone = com::Make<CReplies>();
  ASSERT_EQ(List(kList)->DelUsers(UinList({50001}).get(), gone.get()), S_OK);
  ASSERT_TRUE(Heard(gone));
  EXPECT_TRUE(DWords(gone->calls[0].data->Value(ListKey::kUins).get()).empty());
}

TEST_F(ListObjectTest, ChangesUnderTheLockFireTheirUserEventsAndOneInfoChangeAtTheUnlock) {
  AddList(kList, kSelf, "three", 0, 4, 20001);
  AddAccounts(30001, 2);
  ComPtr<ISkribList> list = List(kList);
  ComPtr<IMVData> three = Util::Data::CreateMVData();
  three->Set(ListKey::kUserCount, DWORD{3});  // the object lags behind the server
  QueryAs<ISkribListInfo>(list.get())->SetListInfo(three.get());
  auto heard = com::Make<CListHeard>();
  auto removed = com::Make<CReplies>();
  // Four users leave while the object counts three. An unsigned 3 - 4 would wrap to 4294967295, so
  // the count has to stop at 0.
  ASSERT_EQ(list->DelUsers(UinList({20001, 20002, 20003, 20004}).get(), removed.get()), S_OK);
  ASSERT_TRUE(Heard(removed));
  EXPECT_EQ(Count(&ISkribList::GetUserCount, list.get()), 0u) << "never below 0";
  EXPECT_EQ(heard->removed.back().size(), 4u);

  // Drops the changes of the removal above, so that the numbers below count from the lock on.
  heard->changed.clear();
  list->LockRaiseInfoChangedExt();
  auto first = com::Make<CReplies>(), second = com::Make<CReplies>();
  ASSERT_EQ(list->AddUsers(UinList({30001}).get(), first.get()), S_OK);
  ASSERT_EQ(list->AddUsers(UinList({30002}).get(), second.get()), S_OK);
  ASSERT_TRUE(Heard(first) && Heard(second));
  // The lock holds back the info change only; each reply fires its own user event at once.
  EXPECT_EQ(heard->added.size(), 2u);
  EXPECT_TRUE(heard->changed.empty());
  // The number itself moves under the lock, 0 + 1 + 1 = 2, so a reader may see a new count before
  // any change event.
  EXPECT_EQ(Count(&ISkribList::GetUserCount, list.get()), 2u);
  list->UnLockRaiseInfoChangedExt();
  // Two held changes become one event at the unlock.
  EXPECT_EQ(heard->changed.size(), 1u);
  list->UnLockRaiseInfoChangedExt();  // without a lock: fires, and the lock stays at 0
  EXPECT_EQ(heard->changed.size(), 2u);
  auto third = com::Make<CReplies>();
  // Shows that the extra unlock did not upset the lock: a further change fires straight away, for
  // a third event.
  ASSERT_EQ(list->DelUsers(UinList({30002}).get(), third.get()), S_OK);
  ASSERT_TRUE(Heard(third));
  EXPECT_EQ(heard->changed.size(), 3u);
}

TEST_F(ListObjectTest, AttributesFillInAsTheyComeAndADeletedStatusFiresTheDelete) {
  AddList(kList, 10002, "\u540d\u5355", 0, 2, 20001);
  ComPtr<ISkribList> list = List(kList);
  DWORD missing = 0;
  list->GetMissingInfoFlag(&missing);
  // Eleven bits, one for each attribute: nothing is known yet about a list that was only just
  // made.
  EXPECT_EQ(missing, 0x7ffu);
  ASSERT_TRUE(Fetch(kList, ListAttr::kName | ListAttr::kUserCount));
  ComPtr<IMVArray> fields = Requests(0x165, kListInfo).back()->Value(ListKey::kFields);
  EXPECT_EQ(fields->GetCount(), 2u);
  WORD first = 0, second = 0;
  fields->GetAt(0, &first);
  fields->GetAt(1, &second);
  // The request lists the fields by number and not in the order the flags are written: the member
  // count comes before the name.
  EXPECT_EQ(first, 15003);
  EXPECT_EQ(second, 25001);
  list->GetMissingInfoFlag(&missing);
  // The two attributes that arrived clear their bits: 0x7ff - 0x102 = 0x6fd.
  EXPECT_EQ(missing, 0x6fdu);
  // With no attribute asked for there is no request to send, so the call fails.
  EXPECT_EQ(list->QueryListInfo(0, nullptr), E_FAIL);

  auto heard = com::Make<CListHeard>();
  // Deleted and under review: another user's list that is not private, whose attributes say it is gone.
  Exec("UPDATE named_lists SET status = 6 WHERE id = ?1", {static_cast<int64_t>(kList)});
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(list->QueryListInfo(ListAttr::kStatus, sink.get()), S_OK);
  ASSERT_TRUE(Heard(sink));
  // One attribute reply fires both events: the status is a changed attribute, and its value means
  // that the list is gone.
  EXPECT_EQ(heard->deleted, std::vector<UINT64>{kList});
  EXPECT_EQ(heard->changed, std::vector<UINT64>{kList});

  // A list met first in a reply is made then.
  const UINT64 other = AddList(kList + 1, 10002, "other");
  BOOL has = TRUE;
  mgr->HasList(other, &has);
  EXPECT_FALSE(has);
  ComPtr<ISkribList> none;
  // With FALSE the manager only looks up, and an unknown list is a failure.
  EXPECT_EQ(mgr->GetList(other, FALSE, none.Put()), E_FAIL);
  ASSERT_TRUE(Fetch(other, ListAttr::kCreateUin));
  mgr->HasList(other, &has);
  EXPECT_TRUE(has);
  EXPECT_EQ(Count(&ISkribList::GetCreateUin, List(other).get()), 10002u);
}

TEST_F(ListObjectTest, FiftySevenMembersInPagesOfTwentyCostTwoServerPages) {
  AddList(kList, kSelf, "many", 0, 57, 20001);
  ComPtr<ISkribListArray> members = Members(kList);
  ComPtr<ISkribListArray> again;
  List(kList)->GetUserArray(again.Put());
  // The list keeps one member array and gives it to every caller here; a second one would load the
  // pages again.
  EXPECT_EQ(again.get(), members.get());
  for (DWORD page = 0; page < 3; ++page) {
    auto sink = com::Make<CReplies>();
    // S_OK means a request went out and the sink will hear of it. S_FALSE means the page is held
    // already, and then the sink must not be waited for.
    const HRESULT hr = members->RequestPage(page, 20, sink.get());
    if (hr == S_OK) {
      ASSERT_TRUE(Heard(sink));
      EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
      // The reply gives back the caller's page and size, not those of the server page that was
      // loaded for it.
      EXPECT_EQ(sink->calls[0].data->Value(ListKey::kPageIndex), page);
      EXPECT_EQ(sink->calls[0].data->Value(ListKey::kPageSize), 20u);
    } else {
      EXPECT_EQ(hr, S_FALSE) << page;
    }
  }
  // Three pages were asked for but only two requests were sent, so one of the three was served
  // from members already held.
  EXPECT_EQ(PageFlags(), (std::vector<DWORD>{0, 1}));
  // Page 1 of size 20 starts after 20 members, at the 21st, which is 20021.
  EXPECT_EQ(PageUins(members.get(), 1, 20).front(), 20021u);
  const std::vector<DWORD> last = PageUins(members.get(), 2, 20);
  // The last page holds what is left: 57 - 2 * 20 = 17.
  ASSERT_EQ(last.size(), 17u);
  EXPECT_EQ(last.back(), 20057u);
  EXPECT_EQ(members->Contains(20057), S_OK);
  // A page of size 0 needs nothing from the server, so no request goes out and a null sink does no
  // harm.
  EXPECT_EQ(members->RequestPage(0, 0, nullptr), S_FALSE);
  EXPECT_TRUE(PageUins(members.get(), 0, 0).empty());

  // The short server page is asked for again, and a count tells where the list ends.
  auto sink = com::Make<CReplies>();
  // Unlike a full page, a short one may have grown since, so the second server page is asked for
  // once more although its members are held.
  ASSERT_EQ(members->RequestPage(2, 20, sink.get()), S_OK);
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(PageFlags().back(), 1u);
  DWORD total = 0;
  // Even with all 57 members loaded the array does not infer a total from the short page. It stays
  // unknown until RequestCount has been answered.
  EXPECT_EQ(members->GetCount(&total), E_FAIL);
  auto counted = com::Make<CReplies>();
  ASSERT_EQ(members->RequestCount(counted.get()), S_OK);
  ASSERT_TRUE(Heard(counted));
  EXPECT_EQ(members->GetCount(&total), S_OK);
  EXPECT_EQ(total, 57u);
}

TEST_F(ListObjectTest, AnotherUsersPrivateListKeepsItsMembersToItself) {
  AddList(kList, 10002, "secret", 1, 3, 20001);
  auto sink = com::Make<CReplies>();
  // The client doesn't know that the list is private, so the call is accepted and the refusal
  // comes through the sink.
  ASSERT_EQ(Members(kList)->RequestPage(0, 20, sink.get()), S_OK);
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_TRUE(PageUins(Members(kList).get(), 0, 20).empty());
  ComPtr<ISkribListMsgArray> msgs;
  List(kList)->GetMsgArray(msgs.Put());
  auto batch = com::Make<CReplies>();
  // The messages are guarded in the same way as the members: accepted at the call, refused in the
  // reply.
  ASSERT_EQ(msgs->RequestFirstPage(batch.get()), S_OK);
  ASSERT_TRUE(Heard(batch));
  EXPECT_EQ(batch->calls[0].result, CALLBACK_RESULT_FAILED);
}

TEST_F(ListObjectTest, AMemberLeavesAnotherUsersListButRemovesNobodyElse) {
  AddList(kList, 10002, "theirs", 0, 2, 20001);
  // The own user joins by hand as the third member, beside 20001 and 20002.
  Exec("INSERT INTO list_members (list_id, uin, since) VALUES (?1, ?2, 1)", {static_cast<int64_t>(kList), kSelf});
  ComPtr<ISkribList> list = List(kList);
  auto other = com::Make<CReplies>();
  ASSERT_EQ(list->DelUsers(UinList({20001}).get(), other.get()), S_OK);
  ASSERT_TRUE(Heard(other));
  EXPECT_EQ(other->calls[0].result, CALLBACK_RESULT_FAILED) << "only the creator removes others";
  auto both = com::Make<CReplies>();
  // A request that names the own user and somebody else is refused as a whole, so the own user is
  // still a member afterwards.
  ASSERT_EQ(list->DelUsers(UinList({kSelf, 20002}).get(), both.get()), S_OK);
  ASSERT_TRUE(Heard(both));
  EXPECT_EQ(both->calls[0].result, CALLBACK_RESULT_FAILED);
  auto leave = com::Make<CReplies>();
  ASSERT_EQ(list->DelUsers(UinList({kSelf}).get(), leave.get()), S_OK);
  ASSERT_TRUE(Heard(leave));
  EXPECT_EQ(leave->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // Only the last request removed anyone: 3 - 1 = 2.
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM list_members WHERE list_id = ?1", {static_cast<int64_t>(kList)}), 2);
}

// The creator's own list: he sets its count as he likes (another user's request may only add one share).
TEST_F(ListObjectTest, TheShareCountRisesAndFallsButNeverBelowZero) {
  AddList(kList, kSelf, "shared");
  ComPtr<ISkribList> list = List(kList);
  auto up = com::Make<CReplies>(), down = com::Make<CReplies>();
  ASSERT_EQ(list->ChangeShareCount(3, TRUE, up.get()), S_OK);
  ASSERT_TRUE(Heard(up));
  EXPECT_EQ(up->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(up->calls[0].data->Value(ListKey::kListId), kList);
  // The direction goes out as an operation type of its own, and a rise is 1.
  EXPECT_EQ(Requests(0x165, 0x12b)[0]->Value(ListKey::kOptType), 1);
  EXPECT_EQ(list->GetShareCount(nullptr), E_FAIL) << "the reply changes nothing in the list";
  // The new number has to be fetched, since the change request stores nothing in the object.
  ASSERT_TRUE(Fetch(kList, ListAttr::kShareCount));
  EXPECT_EQ(Count(&ISkribList::GetShareCount, list.get()), 3u);
  // The server holds 3, so taking away 5 must end at 0 and not at -2.
  ASSERT_EQ(list->ChangeShareCount(5, FALSE, down.get()), S_OK);
  ASSERT_TRUE(Heard(down));
  EXPECT_EQ(ServerValue("SELECT share_count FROM named_lists WHERE id = ?1", {static_cast<int64_t>(kList)}), 0);
  // A change by 0 would do nothing and is turned down at the call.
  EXPECT_EQ(list->ChangeShareCount(0, TRUE, up.get()), E_FAIL);
}

TEST_F(ListObjectTest, ListMessagesComeFifteenAtATimeAndAShortBatchEndsTheStream) {
  AddList(kList, kSelf, "news", 0, 1, 20001);
  AddMessages(20001, 29);
  // Newer than all the member's messages, so if it were let in it would stand first in the batch
  // below.
  Exec("INSERT INTO messages (id, sender_uin, time) VALUES (1, 10001, 1800000000)");  // no member's
  ComPtr<ISkribListMsgArray> msgs;
  ASSERT_EQ(List(kList)->GetMsgArray(msgs.Put()), S_OK);
  auto first = com::Make<CReplies>();
  ASSERT_EQ(msgs->RequestNextPage(first.get()), S_OK) << "no position yet: the newest batch";
  // One batch at a time: while the first is under way, asking for the first page gives E_PENDING
  // and asking for the next gives E_FAIL. Neither attempt may call the sink, which is why it has
  // exactly one call below.
  EXPECT_EQ(msgs->RequestFirstPage(first.get()), E_PENDING);
  EXPECT_EQ(msgs->RequestNextPage(first.get()), E_FAIL);
  ASSERT_TRUE(Heard(first));
  ASSERT_EQ(first->calls.size(), 1u);
  ASSERT_EQ(first->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> batch = first->calls[0].data->Value(ListKey::kMsgInfo);
  ASSERT_EQ(batch->GetCount(), 15u);
  ComPtr<IMVData> newest;
  batch->GetAt(0, &newest);
  // The newest comes first: 900000 + 29 - 1 = 900028.
  EXPECT_EQ(newest->Value(ListKey::kMsgId), 900028u);
  EXPECT_EQ(Requests(0x165, kMessages)[0]->Value(ListKey::kMsgPageFlag), 0);
  BOOL more = FALSE;
  msgs->HasMore(&more);
  EXPECT_TRUE(more);

  // A caller that asks again from inside its sink is answered too.
  auto second = com::Make<CReplies>(), third = com::Make<CReplies>();
  // The running batch must be closed before its sink is called; otherwise this inner request would
  // meet E_PENDING.
  second->then = [&] { EXPECT_EQ(msgs->RequestFirstPage(third.get()), S_OK); };
  ASSERT_EQ(msgs->RequestNextPage(second.get()), S_OK);
  ASSERT_TRUE(Heard(second) && Heard(third));
  ComPtr<IMVArray> older = second->calls[0].data->Value(ListKey::kMsgInfo);
  // 29 - 15 = 14 messages are left, fewer than a full batch.
  ASSERT_EQ(older->GetCount(), 14u);
  ComPtr<IMVData> oldest;
  older->GetAt(13, &oldest);
  EXPECT_EQ(oldest->Value(ListKey::kMsgId), 900000u);
  const ComPtr<IMVData> next_request = Requests(0x165, kMessages)[1];
  EXPECT_EQ(next_request->Value(ListKey::kMsgPageFlag), 1);
  // The position is the oldest message of the batch before: 15 messages down from 900028 end at
  // 900014.
  EXPECT_EQ(next_request->Value(ListKey::kMsgId), 900014u);
  // Asking for the first page starts over at the newest message, although the batch before it had
  // reached the end.
  EXPECT_EQ(third->calls[0].data->Value(ListKey::kMsgInfo)->GetCount(), 15u);

  auto end = com::Make<CReplies>();
  // This follows the new first batch, so it brings the 14 older messages once more. Being short,
  // it ends the stream, and a further request fails at the call.
  ASSERT_EQ(msgs->RequestNextPage(end.get()), S_OK);
  ASSERT_TRUE(Heard(end));
  msgs->HasMore(&more);
  EXPECT_FALSE(more);
  BOOL over = FALSE;
  msgs->GetDataOver(&over);
  EXPECT_TRUE(over);
  EXPECT_EQ(msgs->RequestNextPage(end.get()), E_FAIL);
}

TEST_F(ListObjectTest, AFailedOrLostBatchKeepsThePositionForAnotherTry) {
  AddList(kList, kSelf, "news", 0, 1, 20001);
  AddMessages(20001, 20);
  ComPtr<ISkribListMsgArray> msgs;
  List(kList)->GetMsgArray(msgs.Put());
  auto first = com::Make<CReplies>();
  ASSERT_EQ(msgs->RequestFirstPage(first.get()), S_OK);
  ASSERT_TRUE(Heard(first));
  // Set up after the first batch so that this one gets through. The first control meets the next
  // request and the second the one after it.
  world.server().controls().Add({0x165, kMessages, server::ControlAction::kRefuse, 5});
  world.server().controls().Add({0x165, kMessages, server::ControlAction::kSilent});
  auto refused = com::Make<CReplies>(), lost = com::Make<CReplies>(), retry = com::Make<CReplies>();
  ASSERT_EQ(msgs->RequestNextPage(refused.get()), S_OK);
  ASSERT_TRUE(Heard(refused));
  EXPECT_EQ(refused->calls[0].result, CALLBACK_RESULT_FAILED);
  ASSERT_EQ(msgs->RequestNextPage(lost.get()), S_OK);
  world.Settle();
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(lost));
  EXPECT_EQ(lost->calls[0].result, CALLBACK_RESULT_FAILED) << "a time-out is a failure here";
  // A lost batch brings no data at all, so a sink must look at the result before it touches the
  // data.
  EXPECT_FALSE(lost->calls[0].data);
  ASSERT_EQ(msgs->RequestNextPage(retry.get()), S_OK);
  ASSERT_TRUE(Heard(retry));
  // 20 - 15 = 5 messages were still to come, and none was skipped by the two failures.
  EXPECT_EQ(retry->calls[0].data->Value(ListKey::kMsgInfo)->GetCount(), 5u);
  const std::vector<ComPtr<IMVData>> sent = Requests(0x165, kMessages);
  ASSERT_EQ(sent.size(), 4u);
  for (std::size_t i = 1; i < sent.size(); ++i) {
    // All three tries name 900005, the oldest of the first batch (900019 down to 900005): the
    // position moves only when a batch arrives.
    EXPECT_EQ(sent[i]->Value(ListKey::kMsgId), 900005u) << i;
  }
}

// The page of a list shows the batch through the timeline's list logic, which turns ids into records.
TEST_F(ListObjectTest, ABatchOfListMessagesBecomesMessageRecordsThroughTheListLogic) {
  AddList(kList, kSelf, "news", 0, 1, 20001);
  AddMessages(20001, 3);
  ComPtr<ISkribListMsgArray> msgs;
  List(kList)->GetMsgArray(msgs.Put());
  auto batch = com::Make<CReplies>();
  ASSERT_EQ(msgs->RequestFirstPage(batch.get()), S_OK);
  ASSERT_TRUE(Heard(batch));
  ComPtr<IMVArray> infos = batch->calls[0].data->Value(ListKey::kMsgInfo);
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < infos->GetCount(); ++i) {
    // The list's reply and the timeline use different keys for id and time, so each entry is
    // copied into a record of the shape that the list logic reads.
    ComPtr<IMVData> info, id = Util::Data::CreateMVData();
    infos->GetAt(i, &info);
    id->Set(MsgRecKey::kTweetId, info->Value(ListKey::kMsgId));
    id->Set(MsgRecKey::kTime, info->Value(ListKey::kMsgTime));
    ids->Append(id);
  }
  CMsgListUpdatingLogic logic;
  auto key = com::Make<CHeard>();
  ComPtr<IMVData> result;
  const HRESULT hr = logic.UpdateMsgList(ids.get(), key.get(), result.Put(), nullptr);
  ASSERT_TRUE(SUCCEEDED(hr));
  // The logic may hand over the result at once or later through the key. Only when the out
  // argument stayed empty is there a callback to wait for.
  if (!result) {
    ASSERT_TRUE(Heard(key));
    result = key->calls[0].data;
  }
  ComPtr<IMVArray> records = result->Value(PumpKey::kMsgList);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->GetCount(), 3u);
  std::vector<std::pair<UINT64, DWORD>> got;
  for (DWORD i = 0; i < records->GetCount(); ++i) {
    ComPtr<IMVData> record;
    records->GetAt(i, &record);
    got.emplace_back(record->Value(MsgRecKey::kTweetId), record->Value(MsgRecKey::kTime));
  }
  // The batch runs newest first and its ids are passed on in that order, yet the records come back
  // with the oldest first.
  EXPECT_EQ(got,
            (std::vector<std::pair<UINT64, DWORD>>{{900000, 1700000000}, {900001, 1700000001}, {900002, 1700000002}}));
}

}  // namespace
}  // namespace social_test
