// The special follow on the real server: the group made on demand, a followed
// user moved in and out, and the relation check in batches of 50 that keeps the
// host's idol list in step.

#include "../social_fixture.h"
#include "core/api/singleton.h"
#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/idol_list.h"
#include "social/api/special_follow_jobs.h"
#include "social/relations/special_follow_jobs.h"

namespace social_test {
namespace {

using namespace SpecialFollow;

// 30001 is 0x7531, and these two bytes stand in the expected bodies of the codec test, so a new
// value here needs new bytes there.
constexpr DWORD kIdol = 30001;

// Works on 120 accounts, 30001 to 30120, of which the user follows only the first sixty, up to
// 30060. The tests pick followed and unfollowed users by their offset from kIdol, so the split at
// 60 must stay in step with them.
class SpecialFollowTest : public SocialTest {
 protected:
  SpecialFollowTest() {
    AddAccounts(kIdol, 120);
    for (DWORD uin = kIdol; uin < kIdol + 60; ++uin) {
      Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (?1, ?2, 1)", {kSelf, uin});
    }
  }

  // The groups of `uin` in the first record of a check's answer; empty when not followed.
  std::vector<DWORD> CheckOne(DWORD uin) {
    auto heard = com::Make<CHeard>();
    EXPECT_GE(check->CheckRelations(UinList({uin}).get(), heard.get(), nullptr, nullptr), 0);
    EXPECT_TRUE(Heard(heard));
    ComPtr<IMVArray> users, groups;
    ComPtr<IMVData> first;
    // A failed check gives the marker 9999, so that it cannot pass for the empty list of a user
    // without groups.
    if (heard->calls.empty() || heard->calls[0].result != CALLBACK_RESULT_SUCCEED) return {9999};
    heard->calls[0].data->Get(kResultData, &users);
    if (!users || !users->GetAt(0, &first) || !first->Get(kLeaveGroups, &groups)) return {};
    std::vector<DWORD> out;
    for (DWORD i = 0; i < groups->GetCount(); ++i) {
      // The ids are read as WORD and widened, so that they compare with the DWORD lists of the
      // tests.
      WORD id = 0;
      groups->GetAt(i, &id);
      out.push_back(id);
    }
    return out;
  }

  // A missing record or a missing result field reads as 0xEE, so it cannot be mistaken for the
  // success code 0.
  BYTE Result(const CHeard::Call& call) { return call.data ? call.data->Value(CmdKey::kResult, BYTE{0xEE}) : 0xEE; }

  bool IsIdol(DWORD uin) {
    BOOL is = FALSE;
    Util::Core::GetSingleton<IIdolList>()->IsIdol(uin, &is);
    return is != FALSE;
  }

  // Made as the user pages make them, by their interfaces.
  ComPtr<ISkribCreateSpecialGroupJob> create = world.Create<ISkribCreateSpecialGroupJob>();
  // The base constructor has started the host before these members are initialised, so the world
  // can already create the jobs.
  ComPtr<ISkribSpecialFriendJob> special = world.Create<ISkribSpecialFriendJob>();
  ComPtr<ISkribRelationCheckJob> check = world.Create<ISkribRelationCheckJob>();
};

TEST_F(SpecialFollowTest, TheGroupIsMadeOnceAndAFollowedUserIsMarkedAndUnmarked) {
  ASSERT_TRUE(create && special && check);
  auto made = com::Make<CHeard>();
  ASSERT_EQ(create->SendCreateSpecailGroup(made.get(), nullptr), S_OK);
  EXPECT_EQ(create->SendCreateSpecailGroup(made.get(), nullptr), E_FAIL) << "one request at a time";
  ASSERT_TRUE(Heard(made));
  EXPECT_EQ(made->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(made->calls[0].data->Value(kGroupId), kSpecialGroupId);
  ASSERT_EQ(create->SendCreateSpecailGroup(made.get(), nullptr), S_OK);
  // Heard counts all answers in the log, not the new ones, hence 2 for the second request on the
  // same log.
  ASSERT_TRUE(Heard(made, 2));
  // Sending the second request is accepted with S_OK; that the group exists is learnt only from
  // the answer, which fails but still carries a record with the result code.
  EXPECT_EQ(made->calls[1].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(Result(made->calls[1]), kGroupExists);

  auto added = com::Make<CHeard>();
  ASSERT_EQ(special->AddSpecialFriend(kIdol, added.get(), nullptr), S_OK);
  // Refused at the call because the first request is still out. It must leave no entry in the log,
  // since calls[1] is read below as the answer to the removal.
  EXPECT_EQ(special->AddSpecialFriend(kIdol + 1, added.get(), nullptr), E_FAIL);
  ASSERT_TRUE(Heard(added));
  EXPECT_EQ(Result(added->calls[0]), 0);
  EXPECT_EQ(CheckOne(kIdol), (std::vector<DWORD>{kSpecialGroupId}));

  ASSERT_EQ(special->RemoveSpecialFriend(kIdol, added.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(added, 2));
  EXPECT_EQ(Result(added->calls[1]), 0);
  EXPECT_EQ(CheckOne(kIdol), std::vector<DWORD>{});

  // Somebody not followed cannot be marked.
  ASSERT_EQ(special->AddSpecialFriend(kIdol + 100, added.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(added, 3));
  // 30101 lies beyond the sixty followed users. The call itself is accepted and the refusal comes
  // with the answer.
  EXPECT_EQ(added->calls[2].result, CALLBACK_RESULT_FAILED);
}

TEST_F(SpecialFollowTest, AddAndRemoveWriteOneUserWithTheGroupOnOneSide) {
  // Within this test the name hides the fixture's Sent(), so the request count cannot be asked for
  // here by that name.
  struct Sent {
    bool add;
    MVBuffer body;
  };
  // Both bodies hold the same twelve bytes; only the pair 0, 0 and the group 0, 1, 0x0D, 0xDF
  // change places between adding and removing.
  for (const Sent& s : {Sent{true, {0, 1, 0, 0, 0x75, 0x31, 0, 0, 0, 1, 0x0D, 0xDF}},
                        Sent{false, {0, 1, 0, 0, 0x75, 0x31, 0, 1, 0x0D, 0xDF, 0, 0}}}) {
    auto heard = com::Make<CHeard>();
    // A new job for each round, so no request of the previous round can make this one refuse.
    SpecialFriendJob job;
    ASSERT_EQ(s.add ? job.AddSpecialFriend(kIdol, heard.get(), nullptr)
                    : job.RemoveSpecialFriend(kIdol, heard.get(), nullptr),
              S_OK);
    ASSERT_TRUE(Heard(heard));
    // The log keeps the records of both rounds, so the newest one is taken from the back.
    const auto sent = Requests(kCsCmdMicroblog, kSubSpecialFriend);
    ASSERT_FALSE(sent.empty());
    ComPtr<ICmdCodec> codec;
    ASSERT_EQ(SKNetwork::MakeCodec<SpecialFriendCodec>(codec.Put()), S_OK);
    MVBuffer bytes;
    ASSERT_EQ(codec->CodeMVData(sent.back().get(), &bytes), S_OK);
    // The record is coded again here and compared from byte 12 on; what stands before the body is
    // left out.
    EXPECT_EQ(MVBuffer(bytes.begin() + 12, bytes.end()), s.body) << (s.add ? "add" : "remove");
  }
}

TEST_F(SpecialFollowTest, A120UserCheckGoesOutInThreeBatchesAndSetsTheIdolList) {
  // The host starts out thinking that the user follows the second sixty too, and not the first.
  ComPtr<IIdolList> idols = Util::Core::GetSingleton<IIdolList>();
  ASSERT_TRUE(idols);
  // The starting list is wrong for every user: 30061 to 30120 are in it and 30001 to 30060 are
  // not. The check must therefore both add and remove to pass.
  idols->SetIdols(Uins(kIdol + 60, 60).get());
  auto heard = com::Make<CHeard>();
  DWORD cookie = 0;
  ASSERT_EQ(check->CheckRelations(Uins(kIdol, 120).get(), heard.get(), &cookie, nullptr), S_OK);
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(heard->calls.size(), 1u);
  EXPECT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(heard->calls[0].key, cookie);
  std::vector<DWORD> sizes;
  for (const auto& r : Requests(kCsCmdRelationCheck, kSubRelationCheck)) {
    ComPtr<IMVArray> uins;
    r->Get(kCheckUins, &uins);
    sizes.push_back(uins->GetCount());
  }
  // The batches are 30001 to 30050, 30051 to 30100 and 30101 to 30120. The middle one crosses the
  // border of the followed users, with ten followed and forty not.
  EXPECT_EQ(sizes, (std::vector<DWORD>{50, 50, 20}));
  EXPECT_TRUE(IsIdol(kIdol) && IsIdol(kIdol + 59));
  EXPECT_FALSE(IsIdol(kIdol + 60) || IsIdol(kIdol + 119)) << "the last batch listed none of them";
  ComPtr<IMVArray> last;
  ASSERT_TRUE(heard->calls[0].data->Get(kResultData, &last));
  // The caller hears once, after the third batch, and gets that batch's records only: none of
  // 30101 to 30120 is followed, so the list is empty although sixty users were found followed.
  EXPECT_EQ(last->GetCount(), 0u) << "the last batch's reply";
}

TEST_F(SpecialFollowTest, ARefusedBatchAnswersMinusFourAndKeepsTheRestQueued) {
  world.server().controls().Add({kCsCmdRelationCheck, kSubRelationCheck, server::ControlAction::kDelay, 0});
  // The entries are used in the order they are added: the first batch takes the delay, so the
  // refusal meets the second.
  world.server().controls().Add({kCsCmdRelationCheck, kSubRelationCheck, server::ControlAction::kRefuse, 1});
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(check->CheckRelations(Uins(kIdol, 120).get(), heard.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(heard));
  EXPECT_EQ(heard->calls[0].result, kCheckRefused);
  ComPtr<IMVArray> good;
  ASSERT_TRUE(heard->calls[0].data->Get(kResultData, &good));
  // The refusal still hands over the last good answer: 30001 to 30050 are all followed, so it has
  // 50 records.
  EXPECT_EQ(good->GetCount(), 50u) << "the first batch's record";
  // The second batch was refused; the 20 behind it go out first, with the new one.
  ASSERT_EQ(check->CheckRelations(UinList({kIdol + 5}).get(), heard.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(heard, 2));
  const auto sent = Requests(kCsCmdRelationCheck, kSubRelationCheck);
  ComPtr<IMVArray> uins;
  sent.back()->Get(kCheckUins, &uins);
  EXPECT_EQ(DWords(uins.get()).size(), 21u);
  // The 21 users are the waiting 30101 to 30120 followed by the new 30006. The refused 30051 to
  // 30100 are not sent again, or 30051 would stand in front.
  EXPECT_EQ(DWords(uins.get()).front(), kIdol + 100);
  EXPECT_EQ(check->CheckRelations(nullptr, heard.get(), nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace social_test
