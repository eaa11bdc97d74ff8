// The signature-sync switch over the host's own command, with the run's service pass.

#include <chrono>

#include "data/api/permission_info.h"
#include "permission_fixture.h"
#include "server/transport/controls.h"

namespace permission_test {
namespace {

using namespace std::chrono_literals;

// Exercises the sync switch through mgr and checks each outcome in up to three places: the
// callback record, the server's sign_sync row and the local query. The first test shows that a
// second change is turned away while one is under way, and that overlapping fetches are joined.
// The second puts a control on the server before each call, so that one call is refused and the
// next gets no answer.
constexpr WORD kSignSync = 0x67;
constexpr WORD kSignSyncSub = 0x10;

class SignSyncTest : public PermissionTest {};

TEST_F(SignSyncTest, ASetReachesTheServerAndTwoReadsShareOneRequest) {
  auto set = com::Make<CReplies>();
  ASSERT_EQ(mgr->SetWhetherSyncPersonalSign(5, set.get()), S_OK);
  // Has to come before the wait for the first reply: E_PENDING is due only while that change is
  // unanswered. The row checked below would read 0 had this one gone out.
  EXPECT_EQ(mgr->SetWhetherSyncPersonalSign(0, nullptr), E_PENDING);
  ASSERT_TRUE(Heard(set));
  ASSERT_EQ(set->calls[0].result, CALLBACK_RESULT_SUCCEED);
  // The 5 passed in arrives as 1.
  EXPECT_EQ(ServerValue("SELECT value FROM sign_sync WHERE uin = 10001"), 1);

  auto a = com::Make<CReplies>(), b = com::Make<CReplies>();
  ASSERT_EQ(mgr->FetchWhetherSyncPersonalSign(a.get()), S_OK);
  ASSERT_EQ(mgr->FetchWhetherSyncPersonalSign(b.get()), S_OK);
  ASSERT_TRUE(Heard(a) && Heard(b));
  // One request for the set and one for both fetches; a fetch of its own for b would make three.
  EXPECT_EQ(Requests(kSignSync, kSignSyncSub), 2);
  EXPECT_EQ(b->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(a->calls[0].data->Value(Key<BYTE>{u"cWhetherSyncValue"}), 1);
  int sync = -1;
  EXPECT_TRUE(UtilSkrib::PermissionInfo::QueryWhetherSyncPersonalSign(&sync));
  EXPECT_EQ(sync, 1);
}

TEST_F(SignSyncTest, ARefusalGivesTheReplyAndSilenceTheTimeOut) {
  world.server().controls().Add({kSignSync, kSignSyncSub, server::ControlAction::kRefuse, 1, 1});
  auto refused = com::Make<CReplies>();
  ASSERT_EQ(mgr->FetchWhetherSyncPersonalSign(refused.get()), S_OK);
  ASSERT_TRUE(Heard(refused));
  EXPECT_EQ(refused->calls[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_TRUE(refused->calls[0].data);

  world.server().controls().Add({kSignSync, kSignSyncSub, server::ControlAction::kSilent, 0, 1});
  auto silent = com::Make<CReplies>();
  ASSERT_EQ(mgr->SetWhetherSyncPersonalSign(1, silent.get()), S_OK);
  // Passes the reply limit without a real wait; the limit must lie within these 31 seconds.
  world.Advance(31s);
  ASSERT_TRUE(Heard(silent));
  EXPECT_EQ(silent->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  // S_OK rather than E_PENDING shows that the timeout ended the pending change.
  EXPECT_EQ(mgr->SetWhetherSyncPersonalSign(1, nullptr), S_OK) << "the next change may go";
  EXPECT_EQ(world.LogText().find(std::to_string(world.service_pass())), std::string::npos)
      << "the pass is in no log line";
}

}  // namespace
}  // namespace permission_test
