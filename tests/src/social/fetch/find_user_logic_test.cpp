// The find-user tabs over the real relation list and fetch logic: one answer of
// the first fifteen records with the whole uin list, shared by waiting pages, and
// a page that asks again from inside its answer.

#include <functional>

#include "../social_fixture.h"
#include "social/api/find_famous_logic_mgr.h"
#include "social/api/find_user_logic_mgr.h"

namespace social_test {
namespace {

constexpr DWORD kFriend = 70001;

class FindUserLogicTest : public SocialTest {
 protected:
  ComPtr<ISkribFindZimoFriendUserLogicMgr> friends = world.Service<ISkribFindZimoFriendUserLogicMgr>();
  ComPtr<ISkribFindSameIPUserLogicMgr> same_ip = world.Service<ISkribFindSameIPUserLogicMgr>();
  ComPtr<ISkribFindSameSchoolUserLogicMgr> school = world.Service<ISkribFindSameSchoolUserLogicMgr>();

  // A missing answer, a missing list and an empty list all count 0. A test that cares about the
  // difference has to look at the data itself.
  static DWORD CountOf(IMVData* answer, const Key<ComPtr<IMVArray>>& key) {
    ComPtr<IMVArray> list;
    return answer && answer->Get(key, &list) && list ? list->GetCount() : 0;
  }
};

TEST_F(FindUserLogicTest, TwentyEightHostFriendsGiveFifteenRecordsAndEveryUinToEachWaitingPage) {
  // More than the fifteen records of a first answer, so 13 friends are left to be asked for by
  // uin.
  AddAccounts(kFriend, 28);
  for (DWORD b = kFriend; b < kFriend + 28; ++b)
    Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, b});
  auto page = com::Make<CReplies>(), other = com::Make<CReplies>();
  ASSERT_TRUE(friends);
  ASSERT_EQ(friends->UpdateZimoFriendUser(page.get()), S_OK);
  // S_FALSE tells the second page that it has joined the request already running. It is still
  // answered, together with the first.
  EXPECT_EQ(friends->UpdateZimoFriendUser(other.get()), S_FALSE);
  ASSERT_TRUE(Heard(page) && Heard(other));
  ASSERT_EQ(page->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVData> answer = page->calls[0].data;
  EXPECT_EQ(CountOf(answer.get(), FindUserKey::kAccounts), 15u);
  EXPECT_EQ(CountOf(answer.get(), FindUserKey::kAllUins), 28u);
  EXPECT_TRUE(answer->Value(FindUserKey::kUpdate));
  // Both pages receive the same data object, so a page that changed it would change it for the
  // other one too.
  EXPECT_EQ(other->calls[0].data, answer);

  auto later = com::Make<CReplies>();
  // Asks for 70016 to 70028, the thirteen friends after the first fifteen. The answer still
  // carries all 28 uins, not just those asked for.
  ASSERT_EQ(friends->UpdateZimoFriendUserByUin(Uins(kFriend + 15, 13).get(), later.get()), S_OK);
  ASSERT_TRUE(Heard(later));
  EXPECT_EQ(CountOf(later->calls[0].data.get(), FindUserKey::kAccounts), 13u);
  EXPECT_EQ(CountOf(later->calls[0].data.get(), FindUserKey::kAllUins), 28u);
  // The default is true, so an answer that lacks the flag fails here as well: the flag must be
  // present and false.
  EXPECT_FALSE(later->calls[0].data->Value(FindUserKey::kUpdate, true));
}

TEST_F(FindUserLogicTest, NobodyOfTheSameIpIsAnsweredWithoutARecordAndARefusalWithItsCode) {
  auto page = com::Make<CReplies>();
  ASSERT_TRUE(same_ip);
  ASSERT_EQ(same_ip->UpdateSameIPUser(page.get()), S_OK);
  ASSERT_TRUE(Heard(page));
  EXPECT_EQ(page->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // Nobody found is a success without any data object, so a page must check for null before it
  // reads the lists.
  EXPECT_FALSE(page->calls[0].data);
  world.server().controls().Add({0x165, 0xf7b1, server::ControlAction::kRefuse, 1});
  auto refused = com::Make<CReplies>();
  ASSERT_EQ(same_ip->UpdateSameIPUser(refused.get()), S_OK);
  ASSERT_TRUE(Heard(refused));
  EXPECT_EQ(refused->calls[0].result, CALLBACK_RESULT_FAILED);
  // S_OK and not S_FALSE: the refused request has been let go and this call starts a new one. It
  // also shows that a call without a sink is accepted.
  EXPECT_EQ(same_ip->UpdateSameIPUser(nullptr), S_OK) << "free again";
}

TEST_F(FindUserLogicTest, ASchoolsUsersComeFromTheUserSearchAndEachUpdateSearchesAgain) {
  constexpr DWORD kPupil = 80001;
  AddAccounts(kPupil, 20);
  // All twenty go to school 9. 80001 to 80018 are in academy 3, and the last two, 80019 and 80020,
  // in academy 4.
  for (DWORD uin = kPupil; uin < kPupil + 20; ++uin)
    Exec("INSERT INTO user_facts (uin, school_id, academy_id) VALUES (?1, 9, ?2)", {uin, uin < kPupil + 18 ? 3 : 4});
  auto page = com::Make<CReplies>();
  ASSERT_TRUE(school);
  ASSERT_EQ(school->UpdateSameSchoolUser(1, 9, 3, page.get()), S_OK);
  ASSERT_TRUE(Heard(page));
  ASSERT_EQ(page->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVData> answer = page->calls[0].data;
  ASSERT_TRUE(answer);
  EXPECT_EQ(CountOf(answer.get(), FindUserKey::kAccounts), 15u);
  // The two pupils of academy 4 are missing from the uins and from the search total, so the
  // academy does narrow the search.
  EXPECT_EQ(CountOf(answer.get(), FindUserKey::kAllUins), 18u);
  EXPECT_EQ(answer->Value(FindUserKey::kSearchTotal), 18u);
  EXPECT_TRUE(answer->Value(FindUserKey::kUpdate));

  auto later = com::Make<CReplies>();
  // The three pupils left after the first fifteen, 80016 to 80018.
  ASSERT_EQ(school->UpdateSameSchoolUserByUin(Uins(kPupil + 15, 3).get(), later.get()), S_OK);
  ASSERT_TRUE(Heard(later));
  EXPECT_EQ(CountOf(later->calls[0].data.get(), FindUserKey::kAccounts), 3u);
  EXPECT_FALSE(later->calls[0].data->Value(FindUserKey::kUpdate, true));

  // A second update while one runs sends a search of its own.
  auto first = com::Make<CReplies>(), second = com::Make<CReplies>();
  ASSERT_EQ(school->UpdateSameSchoolUser(1, 9, 3, first.get()), S_OK);
  // S_OK, where the host friends would return S_FALSE: the two updates name different academies,
  // so one answer could not serve both.
  ASSERT_EQ(school->UpdateSameSchoolUser(1, 9, 4, second.get()), S_OK);
  ASSERT_TRUE(Heard(first) && Heard(second));
  // One search for the first update and one for each of these two. The update by uin adds none, as
  // it works from uins already known.
  EXPECT_EQ(Requests(0x165, 0xf712).size(), 3u);

  world.server().controls().Add({0x165, 0xf712, server::ControlAction::kRefuse, 1});
  auto refused = com::Make<CReplies>();
  ASSERT_EQ(school->UpdateSameSchoolUser(1, 9, 3, refused.get()), S_OK);
  ASSERT_TRUE(Heard(refused));
  // A refusal has no data, just like an empty result of the same-IP tab, so only the result code
  // tells the two apart.
  EXPECT_EQ(refused->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(refused->calls[0].data);
}

// A page that asks again from inside its answer starts the next request and hears its answer too.
TEST_F(FindUserLogicTest, APageAskingAgainFromInsideItsAnswerIsAnsweredAgain) {
  AddAccounts(kFriend, 3);
  for (DWORD b = kFriend; b < kFriend + 3; ++b)
    Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, b});
  ComPtr<ISkribFindFamousLogicMgr> famous = world.Service<ISkribFindFamousLogicMgr>();
  ASSERT_TRUE(famous);
  using Ask = std::function<HRESULT(ISkribReplyCallback*)>;
  // Each case wraps one entry point as a function of the sink alone, so the loop below can put
  // them all through the same steps.
  const struct {
    const char* name;
    Ask ask;
  } cases[] = {
      {"host friends", [&](ISkribReplyCallback* s) { return friends->UpdateZimoFriendUser(s); }},
      {"host friends by uin",
       [&](ISkribReplyCallback* s) { return friends->UpdateZimoFriendUserByUin(Uins(kFriend, 3).get(), s); }},
      {"same IP", [&](ISkribReplyCallback* s) { return same_ip->UpdateSameIPUser(s); }},
      {"famous class", [&](ISkribReplyCallback* s) { return famous->UpdateFamous(s, 1); }},
      {"famous by uin", [&](ISkribReplyCallback* s) { return famous->UpdateFamousByUin(Uins(kFriend, 3).get(), s); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto page = com::Make<CReplies>();
    // Starts as a failure, so the check below also fails if the nested call was never made.
    HRESULT again = E_FAIL;
    page->then = [&] {
      // The second answer runs this function too. Without the size check each answer would ask
      // again and the requests would never end.
      if (page->calls.size() == 1) again = c.ask(page.get());
    };
    ASSERT_EQ(c.ask(page.get()), S_OK);
    ASSERT_TRUE(Heard(page));
    // The running request has to be cleared before its sinks are told. Otherwise the nested call
    // would join a request that has nothing more to answer and would get S_FALSE.
    EXPECT_EQ(again, S_OK) << "sent anew, not joined to the request that has answered";
    ASSERT_TRUE(Heard(page, 2)) << "the second request is answered";
    // Compared with the first answer instead of a fixed code, so the table needs no expected
    // result for each case.
    EXPECT_EQ(page->calls[1].result, page->calls[0].result);
    // The function refers to page and again, which end with this turn of the loop, so a late
    // answer must not be able to run it.
    page->then = nullptr;
  }
}

}  // namespace
}  // namespace social_test
