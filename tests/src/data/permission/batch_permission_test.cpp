// Other users' gray permissions and whether-recommend flags: pooled requests of
// bounded size, one answer a caller, and what a reply that answers nothing does.

#include "permission_fixture.h"

namespace permission_test {
namespace {

constexpr WORD kQuery = 0xf7e8;
constexpr WORD kRecommendQuery = 0xf7b7;
constexpr WORD kRecommendSet = 0xf7b6;
constexpr DWORD kFirst = 20001;

ComPtr<IMVArray> ListOf(IMVData* record, const char16_t* key) {
  ComPtr<IMVArray> list;
  if (record) record->GetAs(key, &list);
  return list;
}

class BatchTest : public PermissionTest {};

TEST_F(BatchTest, OneHundredTwentyGrayUinsGoAsFiftyFiftyTwentyWithOneAnswer) {
  AddAccounts(kFirst, 120);
  ComPtr<IMVArray> uins = Uins(kFirst, 120);
  uins->Append(kFirst);  // a repeat and a 0 are dropped
  uins->Append(DWORD{0});
  auto heard = com::Make<CHeard>(), joined = com::Make<CHeard>();
  DWORD cookie = 0;
  ASSERT_EQ(mgr->FetchPermissionList(uins.get(), heard.get(), &cookie), S_OK);
  EXPECT_EQ(cookie, 1u);
  DWORD untouched = 77;
  EXPECT_EQ(mgr->FetchPermissionList(Uins(5, 1).get(), joined.get(), &untouched), S_OK);
  EXPECT_EQ(untouched, 77u) << "a caller who joins gets no cookie";
  ASSERT_TRUE(Heard(heard) && Heard(joined));
  EXPECT_EQ(Requests(kMicroblog, kQuery), 3);
  ASSERT_EQ(heard->calls.size(), 1u);
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> entries = ListOf(heard->calls[0].data.get(), u"arrUpdatePermissionList");
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->GetCount(), 120u);
  EXPECT_EQ(joined->calls[0].data, heard->calls[0].data);
}

TEST_F(BatchTest, GrayBatchesEndAtAReplyThatAnswersNoUinAndRefuseOnlyZeros) {
  auto heard = com::Make<CHeard>();
  EXPECT_EQ(mgr->FetchPermissionList(Uins(0, 1).get(), heard.get(), nullptr), S_FALSE);
  EXPECT_EQ(mgr->FetchPermissionList(nullptr, heard.get(), nullptr), E_INVALIDARG);
  ASSERT_EQ(mgr->FetchPermissionList(Uins(900000, 60).get(), heard.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(Requests(kMicroblog, kQuery), 1) << "nothing answered: the other ten are not asked";
  // A reply without any entry carries no list at all, which counts as a failed reply.
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(heard->calls[0].data);
}

TEST_F(BatchTest, TwoHundredFiftyRecommendUinsGoAsHundredHundredFiftyInAscendingOrder) {
  AddAccounts(kFirst, 250);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  for (DWORD i = 250; i > 0; --i) uins->Append(kFirst + i - 1);
  auto heard = com::Make<CHeard>();
  DWORD cookie = 0;
  ASSERT_EQ(mgr->FetchWhetherRecommend(uins.get(), heard.get(), &cookie), S_OK);
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(Requests(kMicroblog, kRecommendQuery), 3);
  ASSERT_EQ(heard->calls.size(), 1u);
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(heard->calls[0].key, cookie);
  ComPtr<IMVArray> entries = ListOf(heard->calls[0].data.get(), u"arrUin");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->GetCount(), 250u);
  ComPtr<IMVData> first;
  entries->GetAt(0, &first);
  EXPECT_EQ(first->Value(Key<DWORD>{u"dwUin"}), kFirst) << "the lowest uin is answered first";
  EXPECT_EQ(first->Value(Key<BYTE>{u"cFlag"}), 1);
}

TEST_F(BatchTest, ASecondReadJoinsThePoolAndASharedUinIsAskedOnce) {
  ComPtr<IMVArray> five_six = Util::Data::CreateMVArray(), six_seven = Util::Data::CreateMVArray();
  AddAccounts(5, 3);
  for (DWORD u : {5u, 6u}) five_six->Append(u);
  for (DWORD u : {6u, 7u}) six_seven->Append(u);
  auto a = com::Make<CHeard>(), b = com::Make<CHeard>();
  ASSERT_EQ(mgr->FetchWhetherRecommend(five_six.get(), a.get(), nullptr), S_OK);
  ASSERT_EQ(mgr->FetchWhetherRecommend(six_seven.get(), b.get(), nullptr), S_OK);
  // Zeros alone are refused while a read is under way too: nothing would ever answer them.
  auto zeros = com::Make<CHeard>();
  EXPECT_EQ(mgr->FetchWhetherRecommend(Uins(0, 1).get(), zeros.get(), nullptr), E_FAIL);
  ASSERT_TRUE(Heard(a) && Heard(b));
  EXPECT_EQ(Requests(kMicroblog, kRecommendQuery), 2);
  EXPECT_EQ(ListOf(a->calls[0].data.get(), u"arrUin")->GetCount(), 2u);
  EXPECT_EQ(ListOf(b->calls[0].data.get(), u"arrUin")->GetCount(), 2u);
}

TEST_F(BatchTest, ARecommendReplyThatAnswersNoneOfItsUinsEndsThemAsFailed) {
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(mgr->FetchWhetherRecommend(Uins(900000, 3).get(), heard.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(heard));
  world.Settle();
  EXPECT_EQ(Requests(kMicroblog, kRecommendQuery), 1) << "not asked again";
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(mgr->FetchWhetherRecommend(Uins(0, 1).get(), heard.get(), nullptr), E_FAIL);
  EXPECT_EQ(mgr->FetchWhetherRecommend(Uins(1, 1).get(), nullptr, nullptr), E_INVALIDARG);
}

TEST_F(BatchTest, RecommendSetsTakeOneCallerAtATime) {
  auto first = com::Make<CReplies>();
  EXPECT_EQ(mgr->SetWhetherRecommend(0xFF, first.get()), E_INVALIDARG);
  ASSERT_EQ(mgr->SetWhetherRecommend(0x100, first.get()), S_OK);
  EXPECT_EQ(mgr->SetWhetherRecommend(1, com::Make<CReplies>().get()), E_PENDING);
  ASSERT_TRUE(Heard(first));
  EXPECT_EQ(first->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(ServerValue("SELECT flag FROM recommend_flags WHERE uin = 10001"), 0) << "the low byte of 0x100";
  EXPECT_EQ(Requests(kMicroblog, kRecommendSet), 1);
}

}  // namespace
}  // namespace permission_test
