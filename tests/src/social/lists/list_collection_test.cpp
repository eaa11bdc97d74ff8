// The list collections against the real server: other users' lists kept by
// server page, the own created and followed lists fetched whole each time, the
// waiters of a page in flight, and failed replies that must not empty a store.

#include "data/api/account_query.h"
#include "list_test_support.h"
#include "net/api/request_keys.h"
#include "platform/com/class_factory.h"
#include "platform/services/plugin_exports.h"

namespace social_test {
namespace {

// The ids lie above 32 bits, so one cut to a DWORD anywhere on the way would no longer match.
constexpr UINT64 kBase = (UINT64{1} << 32) + 100;
constexpr DWORD kOther = 10002;
constexpr WORD kFollowedLists = 0x126;
constexpr WORD kCreatedLists = 0x127;
constexpr WORD kInLists = 0x128;

class ListCollectionTest : public ListTest {
 protected:
  // Adds 10002 and 10003; the second owns the lists that the first follows or is a member of.
  ListCollectionTest() { AddAccounts(kOther, 2); }

  // Takes the getter as a member pointer, so one helper serves the created, the followed and the
  // containing lists.
  ComPtr<ISkribListArray> Get(HRESULT (ISkribListMgr::*get)(DWORD, ISkribListArray**), DWORD uin) {
    ComPtr<ISkribListArray> array;
    EXPECT_EQ(((*mgr).*get)(uin, array.Put()), S_OK);
    return array;
  }
  /// `count` lists of the third account that `uin` follows, the first id the newest follow.
  void FollowLists(DWORD uin, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
      AddList(kBase + i, kOther + 1, std::to_string(i).c_str());
      // The follow time falls by one per list, so list i stands at index i in an order of newest
      // first, and the tests can work out the id at any position.
      Exec("INSERT INTO list_followers (list_id, uin, since) VALUES (?1, ?2, ?3)",
           {static_cast<int64_t>(kBase + i), uin, 9000 - i});
    }
  }
  // Reads only what the collection has stored and sends nothing. A page that is not there gives an
  // empty vector.
  static std::vector<UINT64> Page(ISkribListArray* array, DWORD index, DWORD size) {
    ComPtr<IMVArray> page;
    EXPECT_EQ(array->GetPage(index, size, page.Put()), S_OK);
    std::vector<UINT64> ids;
    for (DWORD i = 0; page && i < page->GetCount(); ++i) {
      ComPtr<IMVData> e;
      page->GetAt(i, &e);
      ids.push_back(e->Value(ListKey::kListId));
    }
    return ids;
  }
  // Gives the page flags of the requests sent so far, in order, which shows which server pages
  // were asked for.
  std::vector<DWORD> Flags(WORD sub) const {
    std::vector<DWORD> flags;
    for (const ComPtr<IMVData>& r : Requests(0x165, sub)) flags.push_back(r->Value(ListKey::kPageFlag));
    return flags;
  }
  // True only if a request was really started: S_FALSE, the answer for a page already stored,
  // counts as a failure here, as does a result other than `want`.
  bool Fetched(ISkribListArray* array, DWORD index, DWORD size, LONG want = CALLBACK_RESULT_SUCCEED) {
    auto sink = com::Make<CReplies>();
    return array->RequestPage(index, size, sink.get()) == S_OK && Heard(sink) && sink->calls[0].result == want;
  }
};

TEST_F(ListCollectionTest, AnotherUsersFollowedListsAreKeptByServerPagesOfFifty) {
  FollowLists(kOther, 60);
  ComPtr<ISkribListArray> lists = Get(&ISkribListMgr::GetFollowListArray, kOther);
  // Asking twice for the same user gives the same object, so all callers share one store.
  EXPECT_EQ(Get(&ISkribListMgr::GetFollowListArray, kOther).get(), lists.get());

  auto first = com::Make<CReplies>(), joined = com::Make<CReplies>();
  ASSERT_EQ(lists->RequestPage(0, 20, first.get()), S_OK);
  // Page 2 of size 20 covers the indexes 40 to 59 and the running request brings 0 to 49, so the
  // second caller waits for that reply and nothing more is sent.
  ASSERT_EQ(lists->RequestPage(2, 20, joined.get()), S_OK) << "joins the page in flight";
  ASSERT_TRUE(Heard(first) && Heard(joined));
  EXPECT_EQ(Sent(0x165, kFollowedLists), 1);
  EXPECT_EQ(joined->calls[0].data->Value(ListKey::kPageIndex), 0u) << "the record of the request that ran";
  EXPECT_EQ(Requests(0x165, kFollowedLists)[0]->Value(ListKey::kItemCount), 50);
  // The indexes 20 to 39 came with the first server page, so there is nothing to fetch.
  EXPECT_EQ(lists->RequestPage(1, 20, first.get()), S_FALSE);
  EXPECT_EQ(Page(lists.get(), 1, 20).front(), kBase + 20);

  // The same page that joined before now needs the indexes 50 to 59, which makes the collection
  // ask for server page 1.
  ASSERT_TRUE(Fetched(lists.get(), 2, 20));
  EXPECT_EQ(Flags(kFollowedLists), (std::vector<DWORD>{0, 1}));
  const std::vector<UINT64> third = Page(lists.get(), 2, 20);
  ASSERT_EQ(third.size(), 20u);
  EXPECT_EQ(third.back(), kBase + 59);
  EXPECT_EQ(lists->Contains(kBase + 59), S_OK);

  // For another user a reset drops both the lists and the count; the count then has to be
  // requested before GetCount works again.
  lists->Reset();
  EXPECT_TRUE(Page(lists.get(), 0, 20).empty());
  DWORD count = 0;
  EXPECT_EQ(lists->GetCount(&count), E_FAIL);
  auto counted = com::Make<CReplies>();
  ASSERT_EQ(lists->RequestCount(counted.get()), S_OK);
  ASSERT_TRUE(Heard(counted));
  EXPECT_EQ(lists->GetCount(&count), S_OK);
  EXPECT_EQ(count, 60u);
}

TEST_F(ListCollectionTest, TheOwnCreatedListsAreFetchedWholeEachTimeAndKeptThroughAReset) {
  for (UINT64 i = 0; i < 5; ++i) AddList(kBase + i, kSelf, std::to_string(i).c_str());
  ComPtr<ISkribListArray> own = Get(&ISkribListMgr::GetCreateListArray, kSelf);
  ASSERT_TRUE(Fetched(own.get(), 0, 10));
  EXPECT_EQ(Page(own.get(), 0, 10).size(), 5u);
  EXPECT_TRUE(UtilSkrib::List::IsSelfCreatedList(kBase + 4));

  // Changed behind the host's back: only a new fetch can show it. The shorter reply must replace
  // the store, not be merged into it, and the check for own lists must follow.
  Exec("UPDATE named_lists SET status = 2 WHERE id = ?1", {static_cast<int64_t>(kBase + 4)});
  ASSERT_TRUE(Fetched(own.get(), 0, 10)) << "stored, and asked for again";
  EXPECT_EQ(Page(own.get(), 0, 10).size(), 4u);
  EXPECT_FALSE(UtilSkrib::List::IsSelfCreatedList(kBase + 4));
  // Unlike another user's collection, the own one keeps its lists through a reset.
  own->Reset();
  EXPECT_EQ(Page(own.get(), 0, 10).size(), 4u);

  // The manager's own updates: the lists after a removed one move up, nothing for an id stored already.
  ComPtr<ISkribListArrayUpdate> update = QueryAs<ISkribListArrayUpdate>(own.get());
  ComPtr<IMVArray> gone = Util::Data::CreateMVArray();
  gone->Append(kBase + 2);  // at index 1
  ASSERT_EQ(update->RemoveLists(gone.get()), S_OK);
  // Before the removal the order was +3, +2, +1, +0; the gap closes and the others keep their
  // order.
  EXPECT_EQ(Page(own.get(), 0, 10), (std::vector<UINT64>{kBase + 3, kBase + 1, kBase}));
  ComPtr<IMVArray> more = Util::Data::CreateMVArray();
  ComPtr<IMVData> known = Util::Data::CreateMVData(), fresh = Util::Data::CreateMVData();
  // Carries a new name for an id that is stored already, to show that an add does not work as an
  // update.
  known->Set(ListKey::kListId, kBase + 1);
  known->Set(ListKey::kListName, std::u16string(u"renamed"));
  fresh->Set(ListKey::kListId, kBase + 50);
  more->Append(known);
  more->Append(fresh);
  ASSERT_EQ(update->AddLists(more.get()), S_OK);
  EXPECT_EQ(own->Contains(kBase + 50), S_OK);
  EXPECT_EQ(Page(own.get(), 0, 10), (std::vector<UINT64>{kBase + 3, kBase + 1, kBase, kBase + 50})) << "appended last";
  BOOL has = TRUE;
  mgr->HasList(kBase + 1, &has);
  EXPECT_FALSE(has) << "a stored id changes nothing";
  mgr->HasList(kBase + 50, &has);
  EXPECT_FALSE(has) << "an entry without a name makes no list object";
  EXPECT_EQ(update->RemoveLists(nullptr), E_FAIL);
  EXPECT_EQ(update->AddLists(nullptr), E_FAIL);
}

TEST_F(ListCollectionTest, TheListsContainingAUserArePagedByFifteen) {
  for (UINT64 i = 0; i < 20; ++i) {
    AddList(kBase + i, kOther + 1, std::to_string(i).c_str());
    // The time falls with the index, as in FollowLists, so index 15 on the second page is kBase +
    // 15.
    Exec("INSERT INTO list_members (list_id, uin, since) VALUES (?1, ?2, ?3)",
         {static_cast<int64_t>(kBase + i), kOther, 9000 - static_cast<int64_t>(i)});
  }
  ComPtr<ISkribListArray> in = Get(&ISkribListMgr::GetInListArray, kOther);
  ASSERT_TRUE(Fetched(in.get(), 0, 15));
  ASSERT_TRUE(Fetched(in.get(), 1, 15));
  EXPECT_EQ(Flags(kInLists), (std::vector<DWORD>{0, 1}));
  EXPECT_EQ(Requests(0x165, kInLists)[1]->Value(ListKey::kItemCount), 15);
  const std::vector<UINT64> second = Page(in.get(), 1, 15);
  ASSERT_EQ(second.size(), 5u);
  EXPECT_EQ(second.front(), kBase + 15);
  // A read may cross the border between server pages: 15 lists from the first and 5 from the
  // second.
  EXPECT_EQ(Page(in.get(), 0, 20).size(), 20u);
}

// Failures reach the waiters as failures and leave what is stored.
TEST_F(ListCollectionTest, ARefusedOrResultlessPageFailsAndKeepsTheOwnStore) {
  for (UINT64 i = 0; i < 3; ++i) AddList(kBase + i, kSelf, std::to_string(i).c_str());
  ComPtr<ISkribListArray> own = Get(&ISkribListMgr::GetCreateListArray, kSelf);
  ASSERT_TRUE(Fetched(own.get(), 0, 10));
  // The first of the next two requests meets the refusal with code 5, the second the partial
  // answer. Both are set after the fetch above, so there is a store to lose.
  world.server().controls().Add({0x165, kCreatedLists, server::ControlAction::kRefuse, 5});
  world.server().controls().Add({0x165, kCreatedLists, server::ControlAction::kAnswerInPart, 0});
  auto refused = com::Make<CReplies>();
  ASSERT_EQ(own->RequestPage(0, 10, refused.get()), S_OK);
  ASSERT_TRUE(Heard(refused));
  EXPECT_EQ(refused->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(refused->calls[0].data->Value(CmdKey::kResult), 5);
  // A failed answer still carries the paging of the request, so a waiter can tell which page
  // failed.
  EXPECT_EQ(refused->calls[0].data->Value(ListKey::kPageSize), 10u);
  ASSERT_TRUE(Fetched(own.get(), 0, 10, CALLBACK_RESULT_FAILED));
  // Two failures later the three lists are still there; a failed reply taken for an empty list
  // would have cleared them.
  EXPECT_EQ(Page(own.get(), 0, 10).size(), 3u);
  EXPECT_TRUE(UtilSkrib::List::IsSelfCreatedList(kBase));
}

TEST_F(ListCollectionTest, APageAskedForFromInsideASinkIsSentAndAnswered) {
  FollowLists(kOther, 60);
  ComPtr<ISkribListArray> lists = Get(&ISkribListMgr::GetFollowListArray, kOther);
  auto first = com::Make<CReplies>(), inner = com::Make<CReplies>();
  // The inner request starts while the first reply is still being handed out. It needs the indexes
  // 50 to 59, which that reply did not bring, so it must not be added to the waiters of the
  // finished request.
  first->then = [&] { EXPECT_EQ(lists->RequestPage(2, 20, inner.get()), S_OK); };
  ASSERT_EQ(lists->RequestPage(0, 20, first.get()), S_OK);
  ASSERT_TRUE(Heard(first) && Heard(inner));
  // Index 2 shows the answer belongs to the inner request; a caller who joined the first would get
  // 0.
  EXPECT_EQ(inner->calls[0].data->Value(ListKey::kPageIndex), 2u);
  EXPECT_EQ(Page(lists.get(), 2, 20).size(), 20u);
}

TEST_F(ListCollectionTest, OwnersAreSetOnceAndTheMallHasNone) {
  ComPtr<ISkribListArray> lists = Get(&ISkribListMgr::GetCreateListArray, kOther);
  EXPECT_EQ(lists->Init(kOther + 1, 0), E_FAIL) << "an owner is set once";
  ComPtr<ISkribListArray> mall;
  // The mall belongs to no user, so it cannot be given an owner and has no count to read or
  // request. Pages are the one thing it can fetch.
  ASSERT_EQ(mgr->GetListMallArray(mall.Put()), S_OK);
  EXPECT_EQ(mall->Init(0, 0), E_FAIL);
  DWORD count = 0;
  EXPECT_EQ(mall->GetCount(&count), E_FAIL);
  EXPECT_EQ(mall->RequestCount(nullptr), E_FAIL);
  AddList(kBase, kOther, "popular");
  // Added with a last argument of 1, this list must not show up in the mall page.
  AddList(kBase + 1, kOther, "hidden", 1);
  ASSERT_TRUE(Fetched(mall.get(), 0, 15));
  EXPECT_EQ(Page(mall.get(), 0, 15), std::vector<UINT64>{kBase});
}

TEST_F(ListCollectionTest, ACollectionCanLiveInsideAnOuterObject) {
  // The outer object offers an interface the collection has nothing to do with, so whatever list
  // interface is found must come from the inner object.
  class COuter final : public com::Object<IMVCallbackKey> {
   public:
    HRESULT OnCallback(LONG, UINT_PTR, IMVData*) override { return S_OK; }
  };
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject("7723C445-CBB9-4600-818C-51F2E6302C3B"_guid, IClassFactory::kIid, factory.PutVoid()),
            S_OK);
  auto outer = com::Make<COuter>();
  ComPtr<IUnknown> inner;
  // Under COM aggregation the inner object must be asked for IUnknown. The pointer that comes back
  // is the inner object's own unknown, through which the outer owner reaches its interfaces.
  ASSERT_EQ(factory->CreateInstance(outer.get(), IUnknown::kIid, inner.PutVoid()), S_OK);
  ComPtr<ISkribListArray> lists = inner.As<ISkribListArray>();
  ASSERT_TRUE(lists);
  // COM identity: asked for IUnknown through a list interface, the aggregate must answer with the
  // outer object's.
  EXPECT_EQ(lists.As<IUnknown>().get(), static_cast<IUnknown*>(outer.get()));
  EXPECT_TRUE(inner.As<ISkribListArrayUpdate>());
  AddList(kBase, kOther, "theirs");
  ASSERT_EQ(lists->Init(kOther, 0), S_OK);
  ASSERT_TRUE(Fetched(lists.get(), 0, 15));
  EXPECT_EQ(lists->Contains(kBase), S_OK);
  // References to an aggregated interface are counted on the outer object, so this one is given
  // back while both objects still live. After that `inner` goes before `outer`, in reverse order
  // of declaration.
  lists.Reset();
}

}  // namespace
}  // namespace social_test
