// The fetch logic against the real host and server: what is held is not asked
// again, answers keep the order asked, and every accepted call is answered once.

#include "../social_fixture.h"
#include "core/api/singleton.h"
#include "platform/services/account_store.h"
#include "social/api/fetch_logic_mgr.h"

namespace social_test {
namespace {

constexpr DWORD kUser = 80001;

class FetchLogicTest : public SocialTest {
 protected:
  // Initialised after the SocialTest base, which owns the world that this service comes from.
  ComPtr<IFetchLogicMgr> mgr = world.Service<IFetchLogicMgr>();

  // Writes an account straight into the host's store, so the fetch logic finds it held without any
  // request. A nick unlike the server's shows where an answer came from.
  void KeepAccount(DWORD uin, const std::u16string& nick) {
    ComPtr<IMVData> account = Util::Data::CreateMVData();
    account->Set(AccountKey::kUin, uin);
    // The id ends in the last digit of the uin, so 80002 becomes local2. Accounts kept in one test
    // need different last digits to get different ids.
    account->Set(AccountKey::kAccountId, u"local" + std::u16string(1, char16_t(u'0' + uin % 10)));
    account->Set(AccountKey::kNick, nick);
    ASSERT_EQ(Util::Core::GetSingleton<IHostAccountStore>()->SaveRecord(uin, kAccountRecord, account.get()), S_OK);
  }
  // Keeps the order and the repeats of the answer, as both are part of what is tested.
  static std::vector<std::u16string> Nicks(IMVData* answer) {
    std::vector<std::u16string> out;
    ComPtr<IMVArray> records;
    if (!answer || !answer->Get(FetchKey::kAccounts, &records)) return out;
    for (DWORD i = 0; i < records->GetCount(); ++i) {
      ComPtr<IMVData> r;
      records->GetAt(i, &r);
      out.push_back(r->Value(AccountKey::kNick));
    }
    return out;
  }
  // 99 stands for missing data or a missing list, so that it can't pass for an empty list, which
  // counts 0 and is a valid answer.
  static DWORD Contacts(const CHeard::Call& call) {
    ComPtr<IMVArray> records;
    return call.data && call.data->Get(FetchKey::kContacts, &records) ? records->GetCount() : 99;
  }
};

TEST_F(FetchLogicTest, OnlyUnknownUsersAreAskedAndTheAnswerKeepsTheOrderAsked) {
  AddAccounts(kUser, 3);
  KeepAccount(kUser + 1, u"held");  // the server would call him "nick80002"
  auto heard = com::Make<CHeard>();
  DWORD task = 0;
  ASSERT_TRUE(mgr);
  // Five uins are asked: 80003, 80002, 0, 80001 and 80003 again. The zero is dropped, 80002 is
  // held, and the other two are unknown.
  ASSERT_EQ(mgr->FetchAccountInfoList(UinList({kUser + 2, kUser + 1, 0, kUser, kUser + 2}).get(), heard.get(), &task),
            S_OK);
  // Two users are unknown, so nothing may be answered before the server has replied, not even the
  // account already held.
  EXPECT_TRUE(heard->calls.empty());
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(heard->calls[0].key, task);
  // Four records for the five uins: the zero leaves no gap, the repeated 80003 is answered in both
  // places, and the held nick stays between the fetched ones.
  EXPECT_EQ(Nicks(heard->calls[0].data.get()),
            (std::vector<std::u16string>{u"nick80003", u"held", u"nick80001", u"nick80003"}));
  // Both unknown users travel in a single request.
  EXPECT_EQ(Sent(0x0F10, 2), 1);

  // Everybody is held now: the answer comes inside the call, under the key handed out.
  auto again = com::Make<CHeard>();
  DWORD second = 0;
  ASSERT_EQ(mgr->FetchAccountInfoList(UinList({kUser, kUser + 1}).get(), again.get(), &second), S_OK);
  ASSERT_EQ(again->calls.size(), 1u);
  EXPECT_EQ(again->calls[0].key, second);
  EXPECT_NE(second, task);
  // Gives a request sent by mistake the time to reach the server before the count is read again.
  world.Settle();
  EXPECT_EQ(Sent(0x0F10, 2), 1);
  EXPECT_EQ(mgr->RemoveAccountInfoCache(UinList({kUser}).get()), S_OK);
  // A missing list is an invalid argument here, while the fetch below answers both a missing and
  // an empty list with E_FAIL.
  EXPECT_EQ(mgr->RemoveAccountInfoCache(nullptr), E_INVALIDARG);
  EXPECT_EQ(mgr->FetchAccountInfoList(nullptr, again.get(), nullptr), E_FAIL);
  EXPECT_EQ(mgr->FetchAccountInfoList(Util::Data::CreateMVArray().get(), again.get(), nullptr), E_FAIL);
}

// A fetch made inside an answer given at once must get a key of its own and its own answer.
TEST_F(FetchLogicTest, AFetchInsideAnImmediateAnswerIsAnsweredOnItsOwn) {
  KeepAccount(kUser, u"one");
  KeepAccount(kUser + 1, u"two");
  auto outer = com::Make<CHeard>(), inner = com::Make<CHeard>();
  DWORD inner_task = 0;
  outer->then = [&] {
    // The size check limits the nested fetch to the first answer. It runs while the outer call is
    // still on the stack, which is where a shared key or a shared list of records would get mixed
    // up.
    if (outer->calls.size() == 1) mgr->FetchAccountInfoList(UinList({kUser + 1}).get(), inner.get(), &inner_task);
  };
  DWORD outer_task = 0;
  // Both accounts are held, so the inner and the outer answer have both been given by the time
  // this call returns.
  ASSERT_EQ(mgr->FetchAccountInfoList(UinList({kUser}).get(), outer.get(), &outer_task), S_OK);
  ASSERT_EQ(outer->calls.size(), 1u);
  ASSERT_EQ(inner->calls.size(), 1u);
  EXPECT_NE(inner_task, outer_task);
  EXPECT_EQ(Nicks(outer->calls[0].data.get()), (std::vector<std::u16string>{u"one"}));
  EXPECT_EQ(Nicks(inner->calls[0].data.get()), (std::vector<std::u16string>{u"two"}));
}

TEST_F(FetchLogicTest, ProfilesAreCachedAndARefusedFetchLeavesNothingForTheNextCaller) {
  AddAccounts(kUser, 2);
  // Only 80001 gets a profile row. 80002 has just an account, and the last fetch below shows that
  // this is enough for a contact record.
  Exec("INSERT INTO profiles (uin, country, city) VALUES (?1, 86, 755)", {kUser});
  auto first = com::Make<CHeard>();
  ASSERT_EQ(mgr->FetchContactInfoList(UinList({kUser}).get(), kContactLocation, first.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(first));
  EXPECT_EQ(Contacts(first->calls[0]), 1u);

  // Only uin 0 is left to ask: the profile manager refuses, and the cached record stays behind.
  auto refused = com::Make<CHeard>();
  // The held record of 80001 has already been collected when the request for the rest is refused.
  // A call that returns E_FAIL must not answer its sink later either.
  EXPECT_EQ(mgr->FetchContactInfoList(UinList({kUser, 0}).get(), kContactLocation, refused.get(), nullptr), E_FAIL);
  auto next = com::Make<CHeard>();
  ASSERT_EQ(mgr->FetchContactInfoList(UinList({kUser + 1}).get(), kContactLocation, next.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(next));
  EXPECT_TRUE(refused->calls.empty());
  EXPECT_EQ(next->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> records;
  ASSERT_TRUE(next->calls[0].data->Get(FetchKey::kContacts, &records));
  // A record left over from the refused call would make this 2.
  ASSERT_EQ(records->GetCount(), 1u);
  ComPtr<IMVData> only;
  records->GetAt(0, &only);
  EXPECT_EQ(only->Value(Key<DWORD>{u"dwUin"}), kUser + 1) << "nothing of the refused call";
}

TEST_F(FetchLogicTest, AnAnswerWithNothingFoundIsStillGivenAndATimeOutKeepsWhatWasHeld) {
  AddAccounts(kUser, 1);
  auto nobody = com::Make<CHeard>();
  // No account has this uin. The call is still accepted, and the answer carries an empty list
  // rather than no list.
  ASSERT_EQ(mgr->FetchContactInfoList(UinList({99999}).get(), kContactAllFields, nobody.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(nobody));
  EXPECT_EQ(Contacts(nobody->calls[0]), 0u);

  auto held = com::Make<CHeard>();
  // This fetch puts the user into the cache. It has to finish before the server is silenced, or
  // the late answer would have no record to keep.
  ASSERT_EQ(mgr->FetchContactInfoList(UinList({kUser}).get(), kContactAllFields, held.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(held));
  world.server().controls().Add({0x164, 0xf803, server::ControlAction::kSilent});
  auto late = com::Make<CHeard>();
  // 80001 is held and 99998 has to be asked, so the call waits for a server that no longer
  // replies.
  ASSERT_EQ(mgr->FetchContactInfoList(UinList({kUser, 99998}).get(), kContactAllFields, late.get(), nullptr), S_OK);
  // Moves the clock far enough for the unanswered request to be given up.
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(late));
  // The time-out makes the result a failure, yet the data still comes with it, so a caller can use
  // the part that was found.
  EXPECT_EQ(late->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(Contacts(late->calls[0]), 1u) << "the record held before";
}

}  // namespace
}  // namespace social_test
