// The relation manager against the real server: the own idols paged to the end
// once, pages of any user's idols and fans, related users, and what a refused
// or lost page does to the idol update.

#include "social/api/relation_mgr.h"
#include "../social_fixture.h"
#include "core/api/events.h"
#include "core/users/api/user_api.h"
#include "social/relations/relation_codec.h"

namespace social_test {
namespace {

constexpr WORD kIdols = 0xf707;
// Idols are numbered upwards from here. Since Follow gives later ones later times and pages run
// from new to old, this account is the last of its list.
constexpr DWORD kIdol = 50001;

// Records the finished idol updates with their uins. The other events are part of the interface
// and have to be implemented, but they are accepted without a trace.
class CRelationHeard final : public com::Object<ISkribRelationEvt> {
 public:
  HRESULT OnRelationCountUpdated(IMVArray*) override { return S_OK; }
  HRESULT OnRelationChanged(const std::map<DWORD, DWORD>&) override { return S_OK; }
  HRESULT OnUpdateMyIdolsFinish(DWORD, IMVArray* uins) override {
    finished.push_back(DWords(uins));
    return S_OK;
  }
  HRESULT OnIdolsAdded(IUnknown*) override { return S_OK; }
  HRESULT OnIdolsRemoved(IUnknown*) override { return S_OK; }
  static std::vector<DWORD> DWords(IMVArray* a) { return SocialTest::DWords(a); }
  std::vector<std::vector<DWORD>> finished;
  // Declared last so that the list of results is there before any event arrives and is still there
  // when the subscription ends.
  Subscription subscription = Listen<ISkribRelationEvt>(this);
};

class RelationMgrTest : public SocialTest {
 protected:
  ComPtr<ISkribRelationMgr> mgr = world.Service<ISkribRelationMgr>();

  // Creates the accounts and lets fan follow them at the times 1000, 1001 and so on. A follow that
  // exists already is kept as it is.
  void Follow(DWORD fan, DWORD first, DWORD count) {
    AddAccounts(first, count);
    for (DWORD i = 0; i < count; ++i) {
      Exec("INSERT OR IGNORE INTO follows (uin, idol_uin, since) VALUES (?1, ?2, ?3)", {fan, first + i, 1000 + i});
    }
  }
  // The start index of each idol page requested so far, in sending order. It shows where paging
  // went on and whether a page was asked for twice.
  std::vector<DWORD> IdolPageStarts() const {
    std::vector<DWORD> starts;
    for (const ComPtr<IMVData>& r : Requests(0x165, kIdols)) starts.push_back(r->Value(RelationKey::kStartIndex));
    return starts;
  }
  // Counts the users in an answer. No data, no array and a null array all give 0, so it works for
  // failed answers too.
  static DWORD Collected(const CReplies::Call& call) {
    ComPtr<IMVArray> users;
    return call.data && call.data->Get(RelationKey::kFriends, &users) && users ? users->GetCount() : 0;
  }
};

// The pages are 30, 30 and 12. The update runs once: a caller who comes during it gets E_PENDING
// and is still answered, and one who comes after it gets S_FALSE and hears nothing.
TEST_F(RelationMgrTest, SeventyTwoIdolsArePagedAtZeroThirtySixtyOnceAndReachTheHostsIdolList) {
  Follow(kSelf, kIdol, 72);
  auto listener = com::Make<CRelationHeard>();
  auto first = com::Make<CReplies>(), second = com::Make<CReplies>();
  ASSERT_TRUE(mgr);
  ASSERT_EQ(mgr->UpdateMyIdols(1, first.get(), nullptr), S_OK);
  EXPECT_EQ(mgr->UpdateMyIdols(1, second.get(), nullptr), E_PENDING);
  ASSERT_TRUE(Heard(first) && Heard(second));
  EXPECT_EQ(IdolPageStarts(), (std::vector<DWORD>{0, 30, 60}));
  for (const auto& sink : {first, second}) {
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
    EXPECT_EQ(Collected(sink->calls[0]), 72u);
  }
  // The first and the last account sit at opposite ends of the list, in the third page and in the
  // first, so the two checks together cover more than one page.
  EXPECT_TRUE(SKUser::API::IsMyIdol(kIdol));
  EXPECT_TRUE(SKUser::API::IsMyIdol(kIdol + 71));
  ASSERT_EQ(listener->finished.size(), 1u);
  EXPECT_EQ(listener->finished[0].size(), 72u);
  auto late = com::Make<CReplies>();
  // The return value is the whole answer here. After settling, the sink is still empty and the
  // number of requests is still three.
  EXPECT_EQ(mgr->UpdateMyIdols(1, late.get(), nullptr), S_FALSE);
  world.Settle();
  EXPECT_TRUE(late->calls.empty());
  EXPECT_EQ(Sent(0x165, kIdols), 3);
}

// A refused later page keeps the host's list as it was: an incomplete list must not replace it.
TEST_F(RelationMgrTest, ARefusedLaterPageFailsWithWhatCameAndLeavesTheIdolListAlone) {
  Follow(kSelf, kIdol, 72);
  // The rules are used up in order, one for each matching request. A delay of 0 lets the first
  // page through, so that the refusal meets the second.
  world.server().controls().Add({0x165, kIdols, server::ControlAction::kDelay, 0});
  world.server().controls().Add({0x165, kIdols, server::ControlAction::kRefuse, 1});
  auto listener = com::Make<CRelationHeard>();
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->UpdateMyIdols(1, sink.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(sink));
  // A failure can carry data: the 30 users of the first page are handed over together with the
  // failed result.
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(Collected(sink->calls[0]), 30u);
  EXPECT_FALSE(SKUser::API::IsMyIdol(kIdol));
  EXPECT_TRUE(listener->finished.empty());
  EXPECT_EQ(mgr->UpdateMyIdols(1, sink.get(), nullptr), S_FALSE) << "a refused update is not tried again";
}

// Unlike a refusal, a time-out leaves the update open, so the next call returns S_OK and pages
// from the start again.
TEST_F(RelationMgrTest, ALostPageEndsWithTheTimeOutAndTheNextUpdateStartsAfresh) {
  Follow(kSelf, kIdol, 40);
  world.server().controls().Add({0x165, kIdols, server::ControlAction::kDelay, 0});
  world.server().controls().Add({0x165, kIdols, server::ControlAction::kSilent});
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->UpdateMyIdols(1, sink.get(), nullptr), S_OK);
  // Waits until the second page has been asked for before the clock moves. Otherwise the time-out
  // might hit the first page, and nothing would have been collected.
  ASSERT_TRUE(world.RunUntil([&] { return Sent(0x165, kIdols) == 2; }));
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_EQ(Collected(sink->calls[0]), 30u);
  auto again = com::Make<CReplies>();
  // The users of the lost run have to be dropped before this one starts, or the answer would hold
  // 30 + 40 users.
  ASSERT_EQ(mgr->UpdateMyIdols(1, again.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(again));
  EXPECT_EQ(again->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Collected(again->calls[0]), 40u) << "nothing of the lost update is counted twice";
}

// Four requests wait side by side, and each sink must get the answer to its own. They cover a last
// page, a first page, a user without fans and an unknown user.
TEST_F(RelationMgrTest, PagesOfFansAndIdolsCarryTheirUsersWithTheirFollowTimes) {
  AddAccounts(kIdol, 1);
  Follow(kIdol, 60001, 20);  // kIdol follows twenty users
  for (DWORD fan = 60001; fan < 60021; ++fan) Exec("INSERT INTO follows (uin, idol_uin) VALUES (?1, ?2)", {fan, kIdol});
  auto fans = com::Make<CHeard>(), idols = com::Make<CHeard>(), nobody = com::Make<CHeard>(),
       unknown = com::Make<CHeard>();
  ASSERT_EQ(mgr->GetFansList(kIdol, 1, 15, 15, fans.get()), S_OK);
  ASSERT_EQ(mgr->GetIdolList(kIdol, 1, 0, 15, idols.get(), nullptr), S_OK);
  ASSERT_EQ(mgr->GetFansList(kSelf, 1, 0, 15, nobody.get()), S_OK);
  ASSERT_EQ(mgr->GetIdolList(99999, 1, 0, 15, unknown.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(fans) && Heard(idols) && Heard(nobody) && Heard(unknown));
  ComPtr<IMVData> page = fans->calls[0].data;
  ASSERT_EQ(fans->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // Twenty fans less the 15 skipped leave 5. The total is thus the number of users in this page,
  // not the number of fans overall, and the list is over.
  EXPECT_EQ(page->Value(RelationKey::kTotal), 5);
  EXPECT_EQ(page->Value(RelationKey::kOver), 1);
  page = idols->calls[0].data;
  // The first 15 of 20 idols leave more to fetch, so the page isn't marked as the last.
  EXPECT_EQ(page->Value(RelationKey::kOver), 0);
  ComPtr<IMVArray> users;
  ASSERT_TRUE(page->Get(RelationKey::kFriends, &users));
  ASSERT_EQ(users->GetCount(), 15u);
  ComPtr<IMVData> newest;
  users->GetAt(0, &newest);
  EXPECT_EQ(newest->Value(Key<DWORD>{u"dwUin"}), 60020u);
  // The times run from 1000 for 60001 to 1019 for 60020, so the first user of the page also
  // confirms the order from new to old.
  EXPECT_EQ(newest->Value(RelationKey::kTime), 1019u);
  // A user without fans is answered, without an array, and nobody waits for ever.
  EXPECT_EQ(nobody->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_FALSE(nobody->calls[0].data->HasField(RelationKey::kFriends.name));
  // An account that doesn't exist is a failure without data, whereas the user without fans above
  // is a success with a record that lacks the array.
  EXPECT_EQ(unknown->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_FALSE(unknown->calls[0].data);
}

TEST_F(RelationMgrTest, RelatedUsersComeWithTheirKindAndAskingTooManyIsRefused) {
  AddAccounts(70001, 28);
  for (DWORD b = 70001; b < 70029; ++b) Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, b});
  Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, 79999});  // no account: not listed
  auto heard = com::Make<CHeard>();
  // 100 is the highest number that may be asked for. 101 fails at once, and the sink that is used
  // again below hears nothing of it.
  EXPECT_EQ(mgr->UpdateRelativeList(SkribRelation::EUpdateRelativeFlag_HostFriends, 101, nullptr, heard.get()), E_FAIL);
  ASSERT_EQ(mgr->UpdateRelativeList(SkribRelation::EUpdateRelativeFlag_HostFriends, 100, nullptr, heard.get()), S_OK);
  ASSERT_TRUE(Heard(heard));
  ASSERT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> relatives;
  ASSERT_TRUE(heard->calls[0].data->Get(RelationKey::kRelatives, &relatives));
  // There are 29 buddy rows, and the one without an account is left out.
  ASSERT_EQ(relatives->GetCount(), 28u);
  ComPtr<IMVData> one;
  relatives->GetAt(0, &one);
  EXPECT_EQ(one->Value(RelationKey::kFrom), 1);
}

// Encodes the request alone, without a server, and compares the part that holds the conditions.
TEST(RelationCodecTest, ALocationConditionWritesFourteenBytesAndOthersNothing) {
  auto body_after_count = [](IMVArray* conditions) {
    ComPtr<IMVData> request = Util::Data::CreateMVData();
    request->Set(Key<WORD>{u"wSubCmd"}, Relation::kSubCmdRelatives);
    request->Set(RelationKey::kReqNum, WORD{30});
    if (conditions) request->Set(RelationKey::kExt, ComPtr<IMVArray>(conditions));
    ComPtr<ICmdCodec> codec;
    Relation::CRelationCodec::Create(codec.Put());
    MVBuffer bytes;
    EXPECT_EQ(codec->CodeMVData(request.get(), &bytes), S_OK);
    // Cuts off the 12 bytes of the head and the 14 bytes of numbers, so that what is left starts
    // with the two-byte count of conditions.
    return MVBuffer(bytes.begin() + 12 + 14, bytes.end());  // head, then four numbers
  };
  EXPECT_EQ(body_after_count(nullptr), (MVBuffer{0, 0}));
  ComPtr<IMVArray> conditions = Util::Data::CreateMVArray();
  ComPtr<IMVData> place = Util::Data::CreateMVData(), other = Util::Data::CreateMVData();
  place->Set(RelationKey::kFieldId, BYTE{1});
  place->Set(Key<DWORD>{u"dwCity"}, DWORD{755});
  other->Set(RelationKey::kFieldId, BYTE{2});
  conditions->Append(place);
  conditions->Append(other);
  // The count is 2, then come id 1, length 12 and three four-byte numbers. The first two were not
  // set and are written as 0; the third is 0x02F3, the city 755. The condition with id 2 is in the
  // count but adds no bytes.
  EXPECT_EQ(body_after_count(conditions.get()), (MVBuffer{0, 2, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0xF3}));
}

}  // namespace
}  // namespace social_test

namespace social_test {
namespace {

// Writes a push with any number of targets: one byte for added or removed, the actor, a two-byte
// count and four bytes a target. Two targets make 1 + 4 + 2 + 8 = 15 bytes.
QByteArray RelationPush(bool added, DWORD actor, std::initializer_list<DWORD> targets) {
  QByteArray body;
  auto put = [&](DWORD v, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) body.append(static_cast<char>((v >> shift) & 0xFF));
  };
  put(added ? 1 : 0, 1);
  put(actor, 4);
  // The count has to match the number of targets that follow.
  put(static_cast<DWORD>(targets.size()), 2);
  for (DWORD uin : targets) put(uin, 4);
  return body;
}

// The actor decides what a push means. If it is the user himself, the targets are his new idols
// and their accounts are loaded; if it is somebody else, that person becomes a fan or stops being
// one.
TEST_F(RelationMgrTest, PushesOfTheOwnFollowsLoadTheUsersAndOthersFollowingTheUserMakeFans) {
  AddAccounts(kIdol, 2);
  ASSERT_TRUE(mgr);
  ASSERT_EQ(world.server().commands().Push(kSelf, 0x0C04, RelationPush(true, kSelf, {kIdol, kIdol + 1})), 1);
  // Two new idols lead to a single request for their accounts.
  ASSERT_TRUE(world.RunUntil([&] { return Sent(0x0F10, 2) == 1; }));
  // The request has been sent at this point but maybe not answered. Settling lets the reply reach
  // the account store before it is queried.
  world.Settle();
  ComPtr<IMVData> account;
  EXPECT_TRUE(SKUser::API::QueryAccountInfo(kIdol + 1, account.Put()));
  // Somebody else follows the user: he is a fan; a push that ends a follow takes it back.
  ASSERT_EQ(world.server().commands().Push(kSelf, 0x0C04, RelationPush(true, kIdol, {kSelf})), 1);
  // The push is handled later than it is sent, so the fan state is polled, not read once.
  ASSERT_TRUE(world.RunUntil([&] { return SKUser::API::IsMyFans(kIdol, nullptr) != 0; }));
  EXPECT_EQ(Sent(0x0F10, 2), 1) << "only the own follows load accounts";
  ASSERT_EQ(world.server().commands().Push(kSelf, 0x0C04, RelationPush(false, kIdol, {kSelf})), 1);
  // The same actor and target with the first byte at 0 must undo the step before.
  EXPECT_TRUE(world.RunUntil([&] { return SKUser::API::IsMyFans(kIdol, nullptr) == 0; }));
}

}  // namespace
}  // namespace social_test
