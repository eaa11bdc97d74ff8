// User recommendations on the real server: friends and famous accounts in turn,
// handed out once their accounts are known, without the followed, the blocked,
// the shown and the nameless.

#include "../social_fixture.h"
#include "core/api/singleton.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/user_record_service.h"
#include "social/api/user_recommand_mgr.h"

namespace social_test {
namespace {

// Deliberately the one account kSelf follows, so it must never be among the users given, while the
// people it follows become the friend candidates.
constexpr DWORD kIdol = 60001;  // followed; follows the friend candidates
constexpr DWORD kFriendCandidate = 60010;
// It sits directly below kFamous, so one run of numbers in SetUp makes the blocked account and the
// usable ones.
constexpr DWORD kBlockedFamous = 70000;
constexpr DWORD kFamous = 70001;

class UserRecommandTest : public SocialTest {
 protected:
  // A derived test can pass a setup that changes the host core, as NoAccountsTest does to replace
  // the record service.
  explicit UserRecommandTest(CoreSetup setup = {}) : SocialTest(std::move(setup)) {}

  // Runs after the constructors, so the friends_ and famous_ set by a derived constructor decide
  // how many rows are made. Setting them later in a test body would change nothing.
  void SetUp() override {
    AddAccounts(kIdol, 1);
    AddAccounts(kFriendCandidate, friends_);
    // One more than famous_, for the blocked account: with famous_ at 3 the accounts are 70000 to
    // 70003, and 70001 to 70003 may be recommended.
    AddAccounts(kBlockedFamous, famous_ + 1);
    Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (?1, ?2, 1)", {kSelf, kIdol});
    for (DWORD i = 0; i < friends_; ++i) {
      Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (?1, ?2, 1)", {kIdol, kFriendCandidate + i});
    }
    // The upper bound is included, which matches the famous_ + 1 accounts added above.
    for (DWORD uin = kBlockedFamous; uin <= kBlockedFamous + famous_; ++uin) {
      Exec("INSERT INTO profiles (uin, famous_class) VALUES (?1, 1)", {uin});
    }
    Exec("INSERT INTO blocks (uin, blocked_uin, since) VALUES (?1, ?2, 1)", {kSelf, kBlockedFamous});
    world.Restart();  // the host learns the follows and blocks at sign-in
    mgr = GetUserRecommandMgr();
  }

  // Gives the uins in the order of the answer. An answer without data or without a user list also
  // comes out empty, so a test that expects nobody has to check the result code as well.
  std::vector<DWORD> Given(const CReplies::Call& call) {
    std::vector<DWORD> out;
    ComPtr<IMVArray> users;
    if (!call.data || !call.data->Get(RecommendKey::kUsers, &users)) return out;
    for (DWORD i = 0; i < users->GetCount(); ++i) {
      ComPtr<IMVData> user;
      users->GetAt(i, &user);
      out.push_back(user->Value(SubKey::kUin));
    }
    return out;
  }

  DWORD friends_ = 1;
  DWORD famous_ = 3;
  ComPtr<ISkribUserRecommandMgr> mgr;
};

TEST_F(UserRecommandTest, TwoUsersAreAFriendThenAFamousAccountNeitherFollowedNorBlocked) {
  ASSERT_TRUE(mgr);
  auto sink = com::Make<CReplies>();
  // S_FALSE means that the answer comes later: the candidates and their accounts still have to be
  // fetched. S_OK is what a call answered at once returns.
  ASSERT_EQ(mgr->GetRecommandUser(2, nullptr, sink.get()), S_FALSE);
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // The friend 60010 comes first and the famous 70001 second. 60001 is left out as followed and
  // 70000 as blocked, although 70000 is the lowest famous uin.
  EXPECT_EQ(Given(sink->calls[0]), (std::vector<DWORD>{kFriendCandidate, kFamous}));
  ComPtr<IMVArray> users;
  ASSERT_TRUE(sink->calls[0].data->Get(RecommendKey::kUsers, &users));
  for (DWORD i = 0; i < users->GetCount(); ++i) {
    ComPtr<IMVData> user;
    users->GetAt(i, &user);
    EXPECT_EQ(user->Value(Key<BOOL>{u"bDataReady"}), TRUE) << "a BOOL, with the account known";
  }
  // Both sources are asked, and each just once for the whole call.
  EXPECT_EQ(Sent(kCsCmdMicroblog, 0x19d), 1);
  EXPECT_EQ(Sent(kCsCmdMicroblog, 0x1d2), 1);
  // Without a sink there is nobody to answer, so the call is refused.
  EXPECT_EQ(mgr->GetRecommandUser(1, nullptr, nullptr), E_FAIL);
}

// Enough candidates of both kinds that the two users taken by a first call leave plenty for a
// second one to be answered without the server.
class ManyCandidatesTest : public UserRecommandTest {
 protected:
  ManyCandidatesTest() {
    friends_ = 30;
    famous_ = 16;
  }
};

TEST_F(ManyCandidatesTest, AFullCacheAnswersInsideTheCallAndLeavesOutTheShown) {
  auto first = com::Make<CReplies>();
  ASSERT_EQ(mgr->GetRecommandUser(2, nullptr, first.get()), S_FALSE);
  ASSERT_TRUE(Heard(first));
  ASSERT_EQ(Given(first->calls[0]), (std::vector<DWORD>{kFriendCandidate, kFamous}));

  // The caller shows the next friend already: it is dropped, and the one after comes.
  ComPtr<IMVArray> shown = Util::Data::CreateMVArray();
  ComPtr<IMVData> showing = Util::Data::CreateMVData();
  // The uin is all that a shown record needs for its user to be left out.
  showing->Set(SubKey::kUin, kFriendCandidate + 1);
  shown->Append(showing);
  auto second = com::Make<CReplies>();
  ASSERT_EQ(mgr->GetRecommandUser(3, shown.get(), second.get()), S_OK);
  ASSERT_EQ(second->calls.size(), 1u) << "answered before the call returned";
  // The first call used up 60010 and 70001, and 60011 is on show. Taking turns again from the
  // friends gives 60012, 70002 and 60013.
  EXPECT_EQ(Given(second->calls[0]), (std::vector<DWORD>{kFriendCandidate + 2, kFamous + 1, kFriendCandidate + 3}));
  // Still the single request of the first call, so the second answer came from what was held.
  EXPECT_EQ(Sent(kCsCmdMicroblog, 0x19d), 1);
}

// The only friend candidate loses his nick, so the friends have nobody to offer and famous
// accounts fill both places: 70001 and 70002.
TEST_F(UserRecommandTest, ANamelessUserIsNeverGiven) {
  ExecText("UPDATE accounts SET nick = ?2 WHERE uin = ?1", kFriendCandidate, QString());
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->GetRecommandUser(2, nullptr, sink.get()), S_FALSE);
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(Given(sink->calls[0]), (std::vector<DWORD>{kFamous, kFamous + 1}));
}

TEST_F(UserRecommandTest, AFailedFriendReplyAfterEnoughFamousAccountsStillGetsTheProfiles) {
  // Only the friend request is refused. The three famous accounts are already enough for the two
  // users wanted, but their accounts must still be fetched before anybody can be handed out.
  world.server().controls().Add({kCsCmdMicroblog, 0x1d2, server::ControlAction::kRefuse, 1});
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->GetRecommandUser(2, nullptr, sink.get()), S_FALSE);
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(Given(sink->calls[0]), (std::vector<DWORD>{kFamous, kFamous + 1}));
}

// A record service that cannot fetch anything.
class CNoRecords final : public com::Object<IUserRecordService> {
 public:
  // Each fetch fails inside the call and its callback is never used, so a manager that waited for
  // that callback would leave its own caller without an answer.
  HRESULT RefreshUserInfo(BOOL, DWORD, DWORD, DWORD, DWORD, DWORD) override { return E_FAIL; }
  HRESULT FetchAccountInfo(IMVArray*, IMVCallbackKey*, DWORD*, IMVData*) override { return E_FAIL; }
  HRESULT UpdateAccountInfo(IMVArray*, IMVCallbackKey*, DWORD*, DWORD) override { return E_FAIL; }
  HRESULT FetchUserRecords(IMVArray*, IMVCallbackKey*, DWORD*, DWORD) override { return E_FAIL; }
  HRESULT FetchAccountInfoByIds(IMVArray*, IMVArray*, IMVCallbackKey*, DWORD*, IMVData*) override { return E_FAIL; }
  HRESULT FetchUserProfile(DWORD, DWORD, DWORD, IMVCallbackKey*, DWORD*, DWORD) override { return E_FAIL; }
  HRESULT CancelUserProfile(DWORD, IMVCallbackKey*) override { return S_FALSE; }
};

// The record service is replaced while the core is being set up, so the manager under test never
// meets the real one.
class NoAccountsTest : public UserRecommandTest {
 protected:
  NoAccountsTest()
      : UserRecommandTest([](zimo::CHostCore& core) {
          // The returned pointer takes its own reference while the temporary from Make still holds
          // the object.
          core.AddHostService(IUserRecordService::kIid, [] { return ComPtr<IUnknown>(com::Make<CNoRecords>().get()); });
        }) {}
};

TEST_F(NoAccountsTest, ACallerIsAnsweredWithNobodyWhenNoAccountCanBeFetched) {
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->GetRecommandUser(2, nullptr, sink.get()), S_FALSE);
  ASSERT_TRUE(Heard(sink));
  // Finding nobody counts as success with an empty list, not as a failed call.
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(Given(sink->calls[0]).empty());
}

}  // namespace
}  // namespace social_test
