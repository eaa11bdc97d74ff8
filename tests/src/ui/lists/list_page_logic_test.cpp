// The logic behind the two tabs of a user's lists page, against the real server: the
// own and followed lists merged and paged, the lists containing a user paged by the
// server, the fields asked before a page is shown, and which lists contain the
// signed-in user.

#include <chrono>
#include <string>

#include "../../social/lists/list_test_support.h"
#include "server/demo/demo_lists.h"
#include "ui/lists/logic/list_page_logic.h"

namespace social_test {
namespace {

using lists_ui::CListPageLogic;
using lists_ui::kPagePreparing;
using lists_ui::kPageReady;
using lists_ui::ListTabType;

constexpr UINT64 kOwn = (UINT64{1} << 32) + 100;
constexpr UINT64 kFollowed = (UINT64{2} << 32) + 100;
constexpr UINT64 kContaining = (UINT64{3} << 32) + 100;
constexpr DWORD kOther = 10002;
constexpr DWORD kThird = 10003;
constexpr WORD kListInfo = 0x11f;
constexpr WORD kCreatedLists = 0x127;
constexpr WORD kInLists = 0x128;
constexpr WORD kUserInLists = 0x12a;
constexpr DWORD kPageSize = 15;

class ListPageLogicTest : public ListTest {
 protected:
  ListPageLogicTest() { AddAccounts(kOther, 2); }

  std::unique_ptr<CListPageLogic> Logic(ListTabType type, DWORD owner) {
    std::unique_ptr<CListPageLogic> logic = lists_ui::MakeListPageLogic(type);
    logic->SetOwnerUin(owner);
    return logic;
  }
  /// `count` lists of `creator`; `follower` (when not 0) follows them, the first the newest follow.
  void AddLists(UINT64 base, DWORD count, DWORD creator, DWORD follower = 0) {
    for (DWORD i = 0; i < count; ++i) {
      AddList(base + i, creator, ("list " + std::to_string(i)).c_str());
      if (follower != 0)
        Exec("INSERT INTO list_followers (list_id, uin, since) VALUES (?1, ?2, ?3)",
             {static_cast<int64_t>(base + i), follower, 9000 - static_cast<int64_t>(i)});
    }
  }
  void AddMember(UINT64 list, DWORD uin, int64_t since) {
    Exec("INSERT INTO list_members (list_id, uin, since) VALUES (?1, ?2, ?3)",
         {static_cast<int64_t>(list), uin, since});
  }
  LONG Refreshed(CListPageLogic& logic) {
    auto sink = com::Make<CReplies>();
    if (logic.Refresh(sink.get()) != S_OK || !Heard(sink)) return 0;
    return sink->calls[0].result;
  }
  /// Fetches a page and waits for it: the result of a page prepared later, or -2 for a page ready at once.
  LONG Fetched(CListPageLogic& logic, DWORD index) {
    auto sink = com::Make<CReplies>();
    const HRESULT hr = logic.FetchPage(index, kPageSize, sink.get());
    if (hr == kPageReady) return CALLBACK_RESULT_SUCCEED;
    if (hr != kPagePreparing || !Heard(sink)) return 0;
    return sink->calls[0].result;
  }
  static std::vector<UINT64> PageOf(CListPageLogic& logic, DWORD index) {
    ComPtr<IMVArray> ids;
    if (FAILED(logic.GetPage(index, kPageSize, ids.Put()))) return {};
    return CListHeard::Ids(ids.get());
  }
  static std::vector<UINT64> Members(CListPageLogic& logic) {
    ComPtr<IMVData> info;
    if (logic.GetMembershipInfo(info.Put()) != 1) return {};
    ComPtr<IMVArray> ids = info->Value(ListKey::kListIds);
    return CListHeard::Ids(ids.get());
  }
  DWORD Missing(UINT64 id) {
    ComPtr<ISkribList> list = List(id);
    DWORD missing = ListAttr::kAll;
    list->GetMissingInfoFlag(&missing);
    return missing;
  }
};

TEST_F(ListPageLogicTest, TheOwnTabMergesCreatedThenFollowedListsAndPagesThem) {
  AddLists(kOwn, 20, kSelf);
  AddLists(kFollowed, 11, kOther, kSelf);
  AddMember(kFollowed + 3, kSelf, 100);
  auto logic = Logic(ListTabType::kOwnLists, kSelf);
  ASSERT_EQ(Refreshed(*logic), CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(logic->GetCount(), 31u);
  ComPtr<IMVArray> all;
  ASSERT_EQ(logic->GetIdArray(all.Put()), S_OK);
  EXPECT_EQ(CListHeard::Ids(all.get())[20], kFollowed) << "the followed lists after the created ones";

  // Page 2 holds the last created list, then the followed ones; the rest of the ids come with it.
  ASSERT_EQ(Fetched(*logic, 1), CALLBACK_RESULT_SUCCEED);
  const std::vector<UINT64> second = PageOf(*logic, 1);
  ASSERT_EQ(second.size(), 16u);
  EXPECT_EQ(second[5], kFollowed);
  EXPECT_EQ(Members(*logic), std::vector<UINT64>{kFollowed + 3});
  EXPECT_EQ(Missing(kFollowed + 9), 0u) << "every field of the page is there";
  EXPECT_EQ(Requests(0x165, kUserInLists).back()->Value(ListKey::kUin), kSelf);
  EXPECT_EQ(CListHeard::Ids(Requests(0x165, kUserInLists).back()->Value(ListKey::kListIds).get()).size(), 15u);

  ASSERT_EQ(Fetched(*logic, 2), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(PageOf(*logic, 2), std::vector<UINT64>{kFollowed + 10});

  // A page shown before asks nothing when its lists are complete.
  const int asked = Sent(0x165, kUserInLists), infos = Sent(0x165, kListInfo);
  EXPECT_EQ(logic->FetchPage(1, kPageSize, nullptr), kPageReady);
  world.Settle();
  EXPECT_EQ(Sent(0x165, kUserInLists), asked);
  EXPECT_EQ(Sent(0x165, kListInfo), infos);

  EXPECT_EQ(logic->FetchPage(3, kPageSize, nullptr), E_FAIL) << "beyond the end";
  EXPECT_EQ(logic->FetchPage(0, 0, nullptr), E_FAIL);
  EXPECT_EQ(logic->GetPage(3, kPageSize, all.Put()), E_FAIL);

  // While a page is prepared another one is refused and its sink never hears.
  auto first = com::Make<CReplies>(), second_sink = com::Make<CReplies>();
  ASSERT_EQ(logic->FetchPage(0, kPageSize, first.get()), kPagePreparing);
  EXPECT_EQ(logic->FetchPage(2, kPageSize, second_sink.get()), E_PENDING);
  ASSERT_TRUE(Heard(first));
  EXPECT_TRUE(second_sink->calls.empty());

  // A refresh while one runs joins it; after it every page is asked again.
  auto joined = com::Make<CReplies>();
  auto running = com::Make<CReplies>();
  ASSERT_EQ(logic->Refresh(running.get()), S_OK);
  EXPECT_EQ(logic->Refresh(joined.get()), E_PENDING);
  ASSERT_TRUE(Heard(running) && Heard(joined));
  EXPECT_EQ(logic->FetchPage(1, kPageSize, nullptr), kPagePreparing);
  EXPECT_TRUE(Members(*logic).empty());
}

TEST_F(ListPageLogicTest, OneFailedHalfLeavesTheOtherAndBothFailedFailTheRefresh) {
  AddLists(kOwn, 2, kSelf);
  AddLists(kFollowed, 3, kOther, kSelf);
  auto logic = Logic(ListTabType::kOwnLists, kSelf);
  world.server().controls().Add({0x165, kCreatedLists, server::ControlAction::kRefuse, 5});
  ASSERT_EQ(Refreshed(*logic), CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> ids;
  ASSERT_EQ(logic->GetIdArray(ids.Put()), S_OK);
  EXPECT_EQ(CListHeard::Ids(ids.get()), (std::vector<UINT64>{kFollowed, kFollowed + 1, kFollowed + 2}));

  world.server().controls().Add({0x165, std::nullopt, server::ControlAction::kRefuse, 5, 2});
  EXPECT_EQ(Refreshed(*logic), CALLBACK_RESULT_FAILED);
  EXPECT_EQ(logic->GetCount(), 0u);
  EXPECT_EQ(logic->FetchPage(0, kPageSize, nullptr), E_FAIL);

  EXPECT_EQ(Logic(ListTabType::kOwnLists, 0)->Refresh(nullptr), E_FAIL) << "no owner";
}

TEST_F(ListPageLogicTest, AnotherUsersContainingListsAskWhichContainTheSignedInUser) {
  for (DWORD i = 0; i < 20; ++i) {
    AddList(kContaining + i, i == 16 ? kSelf : kThird, ("in " + std::to_string(i)).c_str());
    AddMember(kContaining + i, kOther, 9000 - i);
  }
  AddMember(kContaining + 2, kSelf, 1);
  auto logic = Logic(ListTabType::kInLists, kOther);
  ASSERT_EQ(Refreshed(*logic), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(logic->GetCount(), 20u);
  EXPECT_EQ(logic->GetIdArray(nullptr), E_NOTIMPL);

  // A second page asked while the first is prepared hears the outcome of the first.
  auto first = com::Make<CReplies>(), joined = com::Make<CReplies>();
  ASSERT_EQ(logic->FetchPage(0, kPageSize, first.get()), kPagePreparing);
  EXPECT_EQ(logic->FetchPage(1, kPageSize, joined.get()), E_PENDING);
  ASSERT_TRUE(Heard(first) && Heard(joined));
  EXPECT_EQ(joined->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(PageOf(*logic, 7).size(), 15u) << "the page of the last fetch, whatever is asked";
  EXPECT_EQ(Members(*logic), std::vector<UINT64>{kContaining + 2});
  EXPECT_EQ(Missing(kContaining + 14), 0u);

  ASSERT_EQ(Fetched(*logic, 1), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(PageOf(*logic, 0), (std::vector<UINT64>{kContaining + 15, kContaining + 16, kContaining + 17,
                                                    kContaining + 18, kContaining + 19}));

  // The signed-in user joins and leaves a list of the page; the set follows.
  auto add = com::Make<CReplies>(), gone = com::Make<CReplies>();
  ASSERT_EQ(List(kContaining + 16)->AddUsers(UinList({kSelf}).get(), add.get()), S_OK);
  ASSERT_TRUE(Heard(add));
  EXPECT_EQ(Members(*logic), (std::vector<UINT64>{kContaining + 2, kContaining + 16}));
  ASSERT_EQ(List(kContaining + 16)->DelUsers(UinList({kSelf}).get(), gone.get()), S_OK);
  ASSERT_TRUE(Heard(gone));
  EXPECT_EQ(Members(*logic), std::vector<UINT64>{kContaining + 2});
}

TEST_F(ListPageLogicTest, AMembershipTimeOutStillShowsThePageAndAFailureFailsIt) {
  AddLists(kOwn, 3, kSelf);
  auto logic = Logic(ListTabType::kOwnLists, kSelf);
  ASSERT_EQ(Refreshed(*logic), CALLBACK_RESULT_SUCCEED);

  world.server().controls().Add({0x165, kUserInLists, server::ControlAction::kRefuse, 5});
  EXPECT_EQ(Fetched(*logic, 0), CALLBACK_RESULT_FAILED);

  world.server().controls().Add({0x165, kUserInLists, server::ControlAction::kSilent});
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(logic->FetchPage(0, kPageSize, sink.get()), kPagePreparing);
  world.Settle();
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(Members(*logic).empty());
  EXPECT_EQ(Missing(kOwn + 2), 0u);
}

TEST_F(ListPageLogicTest, TheOwnContainingTabAsksNoMembershipAndAnEmptyPageFails) {
  AddList(kContaining, kOther, "holds me");
  AddMember(kContaining, kSelf, 10);
  auto logic = Logic(ListTabType::kInLists, kSelf);
  ASSERT_EQ(Refreshed(*logic), CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(logic->GetCount(), 1u);
  ASSERT_EQ(Fetched(*logic, 0), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Sent(0x165, kUserInLists), 0);
  EXPECT_EQ(PageOf(*logic, 0), std::vector<UINT64>{kContaining});

  // A page past the lists yields no id: nothing to show.
  EXPECT_EQ(Fetched(*logic, 4), CALLBACK_RESULT_FAILED);
  EXPECT_EQ(Sent(0x165, kInLists), 2);
}

// The demo world's first account has three pages of its own and followed lists, one
// of them another user's private list, and a few lists that contain it.
TEST_F(ListPageLogicTest, TheDemoListsFillThreePagesOfTheFirstAccount) {
  ASSERT_TRUE(server::SeedDemoLists(world.server().db()));
  ASSERT_TRUE(server::SeedDemoLists(world.server().db())) << "a second start adds nothing";
  auto own = Logic(ListTabType::kOwnLists, kSelf);
  ASSERT_EQ(Refreshed(*own), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(own->GetCount(), static_cast<DWORD>(server::kDemoOwnListCount + 3));
  ASSERT_EQ(Fetched(*own, 2), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(PageOf(*own, 2).back(), server::kDemoPrivateListId + 3);
  EXPECT_EQ(PageOf(*own, 2)[1], server::kDemoPrivateListId);
  DWORD status = 0, members = 0;
  EXPECT_EQ(List(server::kDemoPrivateListId)->GetStatus(&status), S_OK);
  EXPECT_EQ(status, kListStatusPrivate);
  ASSERT_TRUE(Fetch(server::kDemoBigListId, ListAttr::kUserCount));
  List(server::kDemoBigListId)->GetUserCount(&members);
  EXPECT_EQ(members, static_cast<DWORD>(server::kDemoBigListMembers));

  auto in = Logic(ListTabType::kInLists, kSelf);
  ASSERT_EQ(Refreshed(*in), CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(in->GetCount(), 3u);
}

}  // namespace
}  // namespace social_test
