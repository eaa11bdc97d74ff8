// The host's user data against the real server: the sign-in snapshot fills the
// relation lists and contacts, accounts and profiles land in the account store,
// and each fetch answers its callback once, later, with the server's outcome.

#include "platform/services/user_record_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "host/api/newest_texts.h"
#include "platform/com/object.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "platform/services/fans_count_store.h"
#include "platform/services/fans_list.h"
#include "platform/services/idol_list.h"
#include "server/demo/demo_users.h"
#include "server/handlers/commands.h"
#include "server/store/database.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kSelf = 10001;
// Subcommands of server::kHostUserCommand. A test names one in a server control to silence or cut
// short the answers to that kind of request alone.
constexpr WORD kLoginDataSub = 0x0001;
constexpr WORD kAccountsSub = 0x0002;
constexpr WORD kProfileSub = 0x0003;

// Records each callback in order of arrival and judges nothing, so a test can read the results and
// replies after the callback has returned. An answer given twice shows up as an extra entry.
class CAnswers final : public com::Object<IMVCallbackKey> {
 public:
  struct Answer {
    LONG result;
    UINT_PTR cookie;
    ComPtr<IMVData> reply;
  };
  HRESULT OnCallback(LONG result, UINT_PTR key, IMVData* data) override {
    heard.push_back({result, key, data});
    return S_OK;
  }
  std::vector<Answer> heard;
};

// Callers pass Uins(...).get(): the temporary gives up its reference when that statement ends, so
// the caller does not keep the array alive while the request is under way.
ComPtr<IMVArray> Uins(std::initializer_list<DWORD> uins) {
  ComPtr<IMVArray> arr = Util::Data::CreateMVArray();
  for (DWORD uin : uins) arr->Append(uin);
  return arr;
}

// Holds the host back so that SetUp can seed the database first. The sign-in at the host's start
// takes its snapshot from there, and users seeded later would be missing from it.
support::TestWorld::Options Unstarted() {
  support::TestWorld::Options options;
  options.start = false;
  return options;
}

class UserRecordServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
    world_.StartHost();
    service_ = world_.Service<IUserRecordService>();
  }
  ComPtr<IHostAccountStore> Accounts() { return world_.Create<IHostAccountStore>(); }
  // Null means that the account store holds no such record; the tests use this to show that one is
  // absent.
  ComPtr<IMVData> Record(DWORD uin, DWORD kind) {
    ComPtr<IMVData> r;
    Accounts()->QueryRecord(uin, kind, r.Put());
    return r;
  }
  // n counts all the answers since the test began, not new ones, so a test's second request waits
  // for Heard(2). More answers than n pass as well; where the exact number matters, the test
  // checks the size itself.
  bool Heard(size_t n) {
    return world_.RunUntil([&] { return answers_->heard.size() >= n; });
  }

  support::TestWorld world_{Unstarted()};
  ComPtr<IUserRecordService> service_;
  ComPtr<CAnswers> answers_ = com::Make<CAnswers>();
};

TEST_F(UserRecordServiceTest, TheSignInSnapshotFillsTheListsAndContacts) {
  ComPtr<IIdolList> idols = world_.Create<IIdolList>();
  // The snapshot arrives some time after the host's start. Once 10002 is an idol it counts as
  // taken in, and the checks below read once without waiting.
  ASSERT_TRUE(world_.RunUntil([&] {
    BOOL idol = FALSE;
    return SUCCEEDED(idols->IsIdol(10002, &idol)) && idol;
  }));
  BOOL yes = FALSE;
  idols->IsIdol(10003, &yes);
  EXPECT_TRUE(yes);
  // yes is still TRUE from the check before, so the call has to write FALSE for this to pass.
  idols->IsIdol(10004, &yes);
  EXPECT_FALSE(yes);
  int known = 0;
  world_.Create<IFansList>()->IsFan(10004, &yes, &known);
  EXPECT_TRUE(yes);
  DWORD fans = 0;
  EXPECT_EQ(world_.Create<IFansCountStore>()->GetCount(kSelf, &fans), S_OK);
  EXPECT_EQ(fans, 2u);
  EXPECT_TRUE(Util::Contact::IsBuddy(10002));
  EXPECT_FALSE(Util::Contact::IsBuddy(10003));
  // The demo account's dozen buddies, some of them without a microblog account.
  EXPECT_EQ(Util::Contact::UinsOfRType(Util::Contact::kRelationBuddy).size(), 12u);
  EXPECT_TRUE(Util::Contact::IsBuddy(20201));
  int opened = 0;
  ASSERT_EQ(Util::Contact::IsMaskFlagValid(10005, 2, 18, &opened), S_OK);
  EXPECT_TRUE(opened);
  EXPECT_EQ(Util::Contact::IsMaskFlagValid(10004, 2, 18, &opened), E_FAIL);  // not a buddy: not learnt

  world_.StopHost();
  EXPECT_FALSE(Util::Contact::IsBuddy(10002));
}

TEST_F(UserRecordServiceTest, MaskWordsHoldSixtyFourBitsFromTheSignInAndFromTheLastOneAtTheNextStart) {
  constexpr DWORD kBen = 10002;
  // Ben's microblog is not to show in the host's windows (type 3, bit 62); bit 1 rides in the lower half.
  server::Statement flag =
      world_.server().db().Prepare("INSERT INTO contact_flags (uin, type, word) VALUES (10002, 3, ?1)");
  // Bits 62 and 1 lie in different 32-bit halves: 62 is bit 30 of the upper one. A host that kept
  // half of the word would lose one of them, and one that folded the halves together would show
  // bit 30, which is checked to be off below.
  flag.Bind(1, static_cast<int64_t>((uint64_t{1} << 62) | 2));
  ASSERT_TRUE(flag.Run());
  // SetUp's sign-in came before the row was inserted; only a new sign-in brings the changed word.
  world_.StopHost();
  world_.StartHost();
  // Folds the outcome into one number: 0 or 1 for the bit, -2 for a refused argument, -1 for any
  // other failure. `on` starts at -1, so a success that wrote nothing is not taken for a bit.
  auto bit = [](DWORD type, DWORD n) {
    int on = -1;
    const HRESULT hr = Util::Contact::IsMaskFlagValid(kBen, type, n, &on);
    return SUCCEEDED(hr) ? on : (hr == E_INVALIDARG ? -2 : -1);
  };
  ASSERT_TRUE(world_.RunUntil([&] { return bit(3, 62) == TRUE; })) << "the upper half came with the sign-in";
  EXPECT_EQ(bit(3, 1), TRUE);
  EXPECT_EQ(bit(3, 30), FALSE);
  EXPECT_EQ(bit(3, 61), FALSE);
  // 63 is the last bit of the word and merely off, while 64 lies past its end and is refused as an
  // argument.
  EXPECT_EQ(bit(3, 63), FALSE);
  EXPECT_EQ(bit(3, 64), -2);
  EXPECT_EQ(bit(2, 30), TRUE) << "the 32-bit word beside it is whole";
  EXPECT_EQ(SkribNewest::GetSkribState(kBen), 0) << "hidden, though he has the microblog";

  // The next start, with the server keeping the sign-in to itself: the kept words stand.
  world_.StopHost();
  // Added while the host is down, so that the next sign-in already goes unanswered. The bits read
  // after the start can then only be those the host kept, and they are read without waiting
  // because they must be there as soon as it has started.
  world_.server().controls().Add({server::kHostUserCommand, kLoginDataSub, server::ControlAction::kSilent, 0, 0});
  world_.StartHost();
  EXPECT_EQ(bit(3, 62), TRUE);
  EXPECT_EQ(bit(3, 1), TRUE);
  EXPECT_EQ(bit(2, 30), TRUE);
  world_.server().controls().Clear();
}

TEST_F(UserRecordServiceTest, HeldRecordsAnswerAtOnceAndMissingOnesAreFetched) {
  ASSERT_TRUE(service_);
  DWORD cookie = 0;
  ASSERT_EQ(service_->FetchUserRecords(Uins({10002, 10003}).get(), answers_.get(), &cookie, 0), S_OK);
  EXPECT_TRUE(answers_->heard.empty());  // never inside the call
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(answers_->heard[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(answers_->heard[0].cookie, cookie);
  ComPtr<IMVData> ben = Record(10002, kAccountRecord);
  ASSERT_TRUE(ben);
  EXPECT_EQ(ben->Value(AccountKey::kNick), u"Ben Cole");
  EXPECT_EQ(ben->Value(AccountKey::kFlag1), 1u);
  DWORD uin = 0;
  EXPECT_EQ(Accounts()->QueryUinByAccount(CMVBSTR(u"li_ming"), &uin), S_OK);
  EXPECT_EQ(uin, 10003u);

  // Both records are held by now, so there is nothing to fetch: S_FALSE, and no callback at all.
  // Settle() gives a stray answer the time to arrive before the count is checked.
  EXPECT_EQ(service_->FetchUserRecords(Uins({10003, 10002}).get(), answers_.get(), nullptr, 0), S_FALSE);
  world_.Settle();
  EXPECT_EQ(answers_->heard.size(), 1u);
  // The other fetch always asks and always answers.
  ASSERT_GE(service_->FetchAccountInfo(Uins({10002}).get(), answers_.get(), nullptr, nullptr), 0);
  ASSERT_TRUE(Heard(2));
  ComPtr<IMVArray> got = answers_->heard[1].reply->Value(kUinInfoList);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->GetCount(), 1u);
}

// Users the server has no account of are no failure: the lists and strips that ask for them go on without records.
TEST_F(UserRecordServiceTest, OnlyUsersWithoutAnAccountAnswerSuccessAndLeaveNoRecord) {
  // Neither user exists, so the success cannot come from a record that was found.
  ASSERT_EQ(service_->FetchUserRecords(Uins({99998, 99999}).get(), answers_.get(), nullptr, 0), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(answers_->heard[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_FALSE(Record(99999, kAccountRecord));
}

TEST_F(UserRecordServiceTest, AccountsAreFoundByTheirIdsToo) {
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  // One known id and one unknown: the unknown one does not fail the request, and the account found
  // is kept under its uin, 10004, though it was asked for by name.
  ids->Append(std::u16string(u"wang_fang"));
  ids->Append(std::u16string(u"nobody_here"));
  ASSERT_GE(service_->FetchAccountInfoByIds(nullptr, ids.get(), answers_.get(), nullptr, nullptr), 0);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(answers_->heard[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVData> wang = Record(10004, kAccountRecord);
  ASSERT_TRUE(wang);
  EXPECT_EQ(wang->Value(AccountKey::kNick), u"王芳");
}

// The answer is whole: every field it carries is kept, also one whose bit the mask lacks; the counts and relations
// follow the mask.
TEST_F(UserRecordServiceTest, AProfileKeepsTheWholeAnswerOnTopOfWhatIsKept) {
  ComPtr<IMVData> earlier = Util::Data::CreateMVData();
  // One field the answer carries and one it lacks: together they tell merging into the kept record
  // from replacing it.
  earlier->Set(Key<std::u16string>{u"strEmail"}, std::u16string(u"old@example.org"));
  earlier->Set(Key<std::u16string>{u"strNoteAside"}, std::u16string(u"kept"));
  Accounts()->SaveRecord(10002, kUserInfoRecord, earlier.get());
  // No account is held yet, so the one found after the fetch came with the profile.
  ASSERT_FALSE(Record(10002, kAccountRecord));
  // Together 0x924, with bit 0x2 off; the check on strPersonalIntroduction rests on that.
  constexpr DWORD kMask = 0x100 | 0x4 | 0x20 | 0x800;  // identification, birthday, fan count, fan relation
  ASSERT_GE(service_->FetchUserProfile(0, 10002, kMask, answers_.get(), 0, 0), 0);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(answers_->heard[0].result, CALLBACK_RESULT_SUCCEED);
  // The account comes with the profile: kept, and named in the reply.
  ComPtr<IMVData> ben = Record(10002, kAccountRecord);
  ASSERT_TRUE(ben);
  EXPECT_EQ(ben->Value(AccountKey::kNick), u"Ben Cole");
  EXPECT_EQ(answers_->heard[0].reply->Value(AccountKey::kNick), u"Ben Cole");
  EXPECT_EQ(answers_->heard[0].reply->Value(AccountKey::kAccountId), u"ben_cole");
  ComPtr<IMVData> profile = Record(10002, kUserInfoRecord);
  EXPECT_EQ(profile->Value(Key<std::u16string>{u"strIdentification"}), u"Verified broadcaster");
  EXPECT_EQ(profile->Value(Key<WORD>{u"wBirthYear"}), 1985);
  EXPECT_EQ(profile->Value(Key<std::u16string>{u"strEmail"}), u"ben@example.org") << "the answer's value replaces";
  EXPECT_EQ(profile->Value(Key<std::u16string>{u"strNoteAside"}), u"kept") << "a field the answer lacks stays";
  EXPECT_TRUE(profile->HasField(u"strPersonalIntroduction")) << "bit 0x2 not asked for, kept all the same";
  // The count and the relation go to stores of their own and not into the profile record.
  DWORD fans = 0;
  EXPECT_EQ(world_.Create<IFansCountStore>()->GetCount(10002, &fans), S_OK);
  EXPECT_EQ(fans, 2u);
  BOOL fan = FALSE;
  world_.Create<IFansList>()->IsFan(10002, &fan, nullptr);
  EXPECT_TRUE(fan);
}

TEST_F(UserRecordServiceTest, FailuresReachTheCallbackWithTheirOwnResult) {
  // The call itself succeeds, because the request went out; the unknown user shows only in the
  // callback. Here that is a failure, while FetchUserRecords reports success for the same uin.
  ASSERT_GE(service_->FetchUserProfile(0, 99999, 0x2, answers_.get(), 0, 0), 0);  // no such user
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(answers_->heard[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(Record(99999, kUserInfoRecord));

  // With the server silent only the time-out can end the request, and moving the world's time by
  // 31 s goes past it. The control names the accounts subcommand, so the profile request below is
  // not silenced by it.
  world_.server().controls().Add({server::kHostUserCommand, kAccountsSub, server::ControlAction::kSilent});
  ASSERT_GE(service_->UpdateAccountInfo(Uins({10005}).get(), answers_.get(), nullptr, 0), 0);
  world_.Advance(31s);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(answers_->heard[1].result, CALLBACK_RESULT_TIMEOUT);

  world_.server().controls().Add({server::kHostUserCommand, kProfileSub, server::ControlAction::kAnswerInPart, 20});
  ASSERT_GE(service_->FetchUserProfile(0, 10002, 0x2, answers_.get(), 0, 0), 0);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(answers_->heard[2].result, CALLBACK_RESULT_SUCCEED);  // the fields read before the break are kept
  // A null list is refused by the return value, unlike the failures above, which came through the
  // callback after a call that succeeded.
  EXPECT_EQ(service_->FetchUserRecords(nullptr, answers_.get(), nullptr, 0), E_INVALIDARG);
}

}  // namespace
