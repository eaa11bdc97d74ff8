// The list logic service over the real manager and server: hot values that
// survive a restart, the display order, the home list entry and the names of
// the user's own lists.

#include "social/api/lists/list_logic_helper.h"
#include "core/users/api/user_api.h"
#include "list_test_support.h"

namespace social_test {
namespace {

// Above 32 bits on purpose: cut to a DWORD, kBase (4294967796) would become 500 and no id
// comparison here would hold.
constexpr UINT64 kBase = (UINT64{1} << 32) + 500;
constexpr DWORD kOther = 10002;

// Keeps only the result codes and drops the data. An empty vector means no callback has come yet,
// which is what the waits below test for.
class CKeyHeard final : public com::Object<IMVCallbackKey> {
 public:
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData*) override {
    results.push_back(result);
    return S_OK;
  }
  std::vector<LONG> results;
};

class ListLogicHelperTest : public ListTest {
 protected:
  ListLogicHelperTest() { AddAccounts(kOther, 1); }

  // Taken when the fixture is built, so it belongs to the world as it stood then; a test that
  // restarts the world has to fetch it again.
  ComPtr<ISkribListLogicHelper> helper = world.Service<ISkribListLogicHelper>();

  // Builds the input of SortListsByHot: one record of id and time for each pair, in the order
  // written, so that a test controls how ties arrive.
  static ComPtr<IMVArray> Records(std::initializer_list<std::pair<UINT64, DWORD>> lists) {
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (const auto& [id, time] : lists) {
      ComPtr<IMVData> r = Util::Data::CreateMVData();
      r->Set(ListKey::kListId, id);
      r->Set(ListKey::kTime, time);
      out->Append(r);
    }
    return out;
  }
  // Returns the sorted ids. A null output and an empty one both give an empty vector, so a test
  // that cares about the difference must call SortListsByHot itself.
  std::vector<UINT64> Sorted(IMVArray* lists) {
    ComPtr<IMVArray> sorted;
    EXPECT_EQ(helper->SortListsByHot(lists, sorted.Put()), S_OK);
    std::vector<UINT64> ids;
    for (DWORD i = 0; sorted && i < sorted->GetCount(); ++i) {
      ComPtr<IMVData> r;
      sorted->GetAt(i, &r);
      ids.push_back(r->Value(ListKey::kListId));
    }
    return ids;
  }
  // Creates a list of the own user and waits for its reply to learn the id. It gives 0 if the call
  // is turned down at once or no reply is heard.
  UINT64 Create(const char16_t* name) {
    auto sink = com::Make<CReplies>();
    if (mgr->CreateList(CMVBSTR(name).get(), nullptr, sink.get()) != S_OK || !Heard(sink)) return 0;
    return sink->calls[0].data->Value(ListKey::kListId);
  }
  // Reads the entries held at the moment and starts no update; call Updated first to see new ones.
  std::vector<UINT64> Entries() {
    ComPtr<IMVArray> ids;
    helper->GetHomeListEntry(ids.Put());
    return CListHeard::Ids(ids.get());
  }
  // True only if the call started an update (S_OK) and its first callback brought the wanted
  // result. S_FALSE, the answer while the entries are fresh, gives false, so a true result proves
  // that an update really ran.
  bool Updated(BOOL force, LONG want = CALLBACK_RESULT_SUCCEED) {
    auto key = com::Make<CKeyHeard>();
    return helper->UpdateHomeListEntry(force, key.get()) == S_OK &&
           world.RunUntil([&] { return !key->results.empty(); }) && key->results[0] == want;
  }
};

TEST_F(ListLogicHelperTest, HotValuesSurviveARestartAndOrderTheLists) {
  ASSERT_TRUE(helper);
  helper->AddListHot(kBase, 3);
  helper->AddListHot(kBase + 1, 1);
  helper->AddListHot(kBase + 1, 1);
  world.Restart();
  // Both services were fetched before the restart, so both pointers are replaced before the next
  // call.
  helper = world.Service<ISkribListLogicHelper>();
  mgr = world.Service<ISkribListMgr>();
  int max = 0;
  ASSERT_EQ(helper->GetMaxListHot(&max), S_OK);
  EXPECT_EQ(max, 3);
  // The hot values are 3 for kBase and 1 + 1 = 2 for kBase + 1, which put them first although
  // their time 1 is older than 9. The other two tie at no hot value and time 9, and come out in
  // the order given.
  EXPECT_EQ(Sorted(Records({{kBase + 2, 9}, {kBase + 1, 1}, {kBase + 3, 9}, {kBase, 1}}).get()),
            (std::vector<UINT64>{kBase, kBase + 1, kBase + 2, kBase + 3}));
  EXPECT_TRUE(Sorted(Records({}).get()).empty());
  // A null input is accepted, but no output array is made for it.
  ComPtr<IMVArray> untouched;
  EXPECT_EQ(helper->SortListsByHot(nullptr, untouched.Put()), S_OK);
  EXPECT_FALSE(untouched);
}

TEST_F(ListLogicHelperTest, NewAndFollowedListsBecomeTheHottestAndOwnListsGoFirstAmongEquals) {
  const UINT64 mine = Create(u"mine");
  int max = 0;
  helper->GetMaxListHot(&max);
  EXPECT_EQ(max, 1) << "a new list sorts first";
  for (UINT64 i = 0; i < 3; ++i) AddList(kBase + i, kOther, std::to_string(i).c_str());
  auto followed = com::Make<CReplies>();
  // The three follows go out in one request and share one new hot value: the maximum rises from 1
  // to 2, not to 4.
  ASSERT_EQ(mgr->FollowList(Ids({kBase, kBase + 1, kBase + 2}).get(), followed.get()), S_OK);
  ASSERT_TRUE(Heard(followed));
  helper->GetMaxListHot(&max);
  EXPECT_EQ(max, 2);
  // The followed lists, at 2, come before the own one at 1. Among them time decides: 7 first, then
  // the two with 5 in the order given.
  EXPECT_EQ(Sorted(Records({{kBase, 5}, {mine, 1}, {kBase + 2, 7}, {kBase + 1, 5}}).get()),
            (std::vector<UINT64>{kBase + 2, kBase, kBase + 1, mine}));
  helper->AddListHot(mine, 1);
  EXPECT_EQ(Sorted(Records({{kBase, 9}, {mine, 1}}).get()), (std::vector<UINT64>{mine, kBase}))
      << "equal hot values: the own list before a newer followed one";
}

TEST_F(ListLogicHelperTest, TheHomeEntriesLeaveOutOthersPrivateListsAndStayFreshForTenMinutes) {
  const UINT64 mine = Create(u"mine");
  const UINT64 secret = Create(u"my secret");
  // Status 1 marks a list as private. It is written straight into the server's table because
  // Create passes no data that could ask for it.
  Exec("UPDATE named_lists SET status = 1 WHERE id = ?1", {static_cast<int64_t>(secret)});
  AddList(kBase, kOther, "open");
  AddList(kBase + 1, kOther, "closing");
  auto followed = com::Make<CReplies>();
  ASSERT_EQ(mgr->FollowList(Ids({kBase, kBase + 1}).get(), followed.get()), S_OK);
  ASSERT_TRUE(Heard(followed));
  // This must come after the follow, since the server refuses to let a user follow another's
  // private list.
  Exec("UPDATE named_lists SET status = 1 WHERE id = ?1", {static_cast<int64_t>(kBase + 1)});

  ASSERT_TRUE(Updated(FALSE));
  const std::vector<UINT64> entries = Entries();
  // The three are mine, secret and kBase.
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_NE(std::find(entries.begin(), entries.end(), mine), entries.end());
  EXPECT_NE(std::find(entries.begin(), entries.end(), secret), entries.end()) << "the own private list shows";
  EXPECT_EQ(std::find(entries.begin(), entries.end(), kBase + 1), entries.end());
  CMVBSTR name;
  // The update also fills the list objects: the followed list's name is known without a separate
  // fetch.
  EXPECT_EQ(List(kBase)->GetListName(&name), S_OK);

  world.Advance(std::chrono::minutes(5));
  auto key = com::Make<CKeyHeard>();
  // Five minutes are within the ten, so nothing starts and the key is not called, not even by the
  // later updates; the last line of the test checks that.
  EXPECT_EQ(helper->UpdateHomeListEntry(FALSE, key.get()), S_FALSE);
  auto gone = com::Make<CReplies>();
  ASSERT_EQ(mgr->DeleteList(mine, gone.get()), S_OK);
  ASSERT_TRUE(Heard(gone));
  ASSERT_TRUE(Updated(FALSE)) << "a deleted list makes the entries stale";
  EXPECT_EQ(Entries().size(), 2u);
  // Eleven minutes after the latest update the entries are too old, so an unforced call runs
  // again.
  world.Advance(std::chrono::minutes(11));
  ASSERT_TRUE(Updated(FALSE));
  EXPECT_TRUE(key->results.empty());
}

TEST_F(ListLogicHelperTest, AUserWithoutListsGetsNoEntriesAndAFailedStepEndsTheUpdate) {
  ASSERT_TRUE(Updated(FALSE));
  EXPECT_TRUE(Entries().empty());
  Create(u"one");
  world.server().controls().Add({0x165, 0x126, server::ControlAction::kRefuse, 5});
  // Forced, so that the update runs whether or not the entries of the first one still count as
  // fresh.
  ASSERT_TRUE(Updated(TRUE, CALLBACK_RESULT_FAILED));
  ASSERT_TRUE(Updated(FALSE)) << "after a failure the next call updates again";
  EXPECT_EQ(Entries().size(), 1u);
}

// 30 own and 40 followed lists make at most twenty entries, the hottest first; the makers of the followed ones
// are asked for, and a refused answer fails the update though the entries stay.
TEST_F(ListLogicHelperTest, AtMostTwentyEntriesAndTheOtherMakersRecordsAreAsked) {
  constexpr DWORD kMaker = 10040;
  AddAccounts(kMaker, 1);
  for (UINT64 i = 0; i < 30; ++i) AddList(kBase + i, kSelf, ("own " + std::to_string(i)).c_str());
  for (UINT64 i = 0; i < 40; ++i) {
    AddList(kBase + 100 + i, kMaker, ("theirs " + std::to_string(i)).c_str());
    // Written straight into the table, not through FollowList, so these lists gain no hot value.
    // The falling times make lower ids the more recent follows: 9000 for the first, 8961 for the
    // last.
    Exec("INSERT INTO list_followers (list_id, uin, since) VALUES (?1, ?2, ?3)",
         {static_cast<int64_t>(kBase + 100 + i), kSelf, 9000 - static_cast<int64_t>(i)});
  }
  // Lists 30 to 34 of the followed ones are not the latest follows, so only this hot value can
  // bring them to the front.
  for (UINT64 i = 0; i < 5; ++i) helper->AddListHot(kBase + 130 + i, 1);

  world.server().controls().Add({0x0F10, 0x0002, server::ControlAction::kRefuse, 5});
  ASSERT_TRUE(Updated(TRUE, CALLBACK_RESULT_FAILED)) << "the makers' records were refused";
  // The entries are already set when the makers' records are asked for, so they outlive the
  // refusal.
  EXPECT_EQ(Entries().size(), 20u);

  ASSERT_TRUE(Updated(FALSE)) << "a failed update is not fresh";
  const std::vector<UINT64> entries = Entries();
  ASSERT_EQ(entries.size(), 20u);
  EXPECT_EQ(std::vector<UINT64>(entries.begin(), entries.begin() + 5),
            (std::vector<UINT64>{kBase + 130, kBase + 131, kBase + 132, kBase + 133, kBase + 134}));
  // Five hot lists leave 20 - 5 = 15 places, and the 30 own lists fill them all.
  EXPECT_TRUE(std::all_of(entries.begin() + 5, entries.end(), [](UINT64 id) { return id < kBase + 100; }))
      << "then the own lists before the other followed ones";
  ComPtr<IMVData> account;
  EXPECT_TRUE(SKUser::API::QueryAccountInfo(kMaker, account.Put()) && account) << "the maker's record is held";
}

TEST_F(ListLogicHelperTest, TheNamesOfTheOwnListsAreLoadedAndANameReplyWithoutListsFails) {
  for (UINT64 i = 0; i < 3; ++i) AddList(kBase + i, kSelf, ("list " + std::to_string(i)).c_str());
  auto first = com::Make<CKeyHeard>(), joined = com::Make<CKeyHeard>();
  ASSERT_EQ(helper->UpdateMyListNames(first.get()), S_OK);
  // Asked before the first reply can arrive: a second caller must get its own callback and not be
  // dropped.
  ASSERT_EQ(helper->UpdateMyListNames(joined.get()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return !first->results.empty() && !joined->results.empty(); }));
  EXPECT_EQ(first->results, std::vector<LONG>{CALLBACK_RESULT_SUCCEED});
  EXPECT_EQ(joined->results, std::vector<LONG>{CALLBACK_RESULT_SUCCEED});
  CMVBSTR name;
  ASSERT_EQ(List(kBase + 2)->GetListName(&name), S_OK);
  EXPECT_EQ(std::u16string(name.get()), u"list 2");

  // The reply is cut short before its lists. The names loaded above are still held, but they must
  // not turn this update into a success.
  world.server().controls().Add({0x165, 0x11f, server::ControlAction::kAnswerInPart, 3});
  auto cut = com::Make<CKeyHeard>();
  ASSERT_EQ(helper->UpdateMyListNames(cut.get()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return !cut->results.empty(); }));
  EXPECT_EQ(cut->results, std::vector<LONG>{CALLBACK_RESULT_FAILED});
}

}  // namespace
}  // namespace social_test
