// The second landing page's data over the real host and server: the gathering of
// messages ends with exactly one end record whatever the famous accounts wrote, and
// a drawn account whose record came without a nick is asked for once more.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "data/api/data_center.h"
#include "data/api/msg_keys.h"
#include "platform/services/contact.h"
#include "platform/services/server_config_service.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/callback_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "web/api/ad_page_logic2.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kNewcomer = 20201;  // a host user without a microblog account
// A command and its subcommand, counted together at the server to see how often user records were
// asked for.
constexpr uint16_t kHostCommand = 0x0F10, kUserRecords = 2;
constexpr uint16_t kMicroblogCommand = 0x165, kNewestOfUsers = 0x2f0;

// The host is not started at once, so a test can put its accounts and messages into the database
// before the sign-in.
support::TestWorld::Options Newcomer() {
  support::TestWorld::Options options;
  options.uin = kNewcomer;
  options.start = false;
  return options;
}

// A test adds its rows with Exec, calls Start to sign in and create the logic, then hands the sink
// to Init. Everything the logic reports lands in the sink as records told apart by their flag, and
// the helpers count or read those.
class AdPageLogic2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  }
  void Exec(const std::string& sql) { ASSERT_TRUE(world.server().db().Exec(sql.c_str())) << sql; }
  // Signs in and makes the landing configuration name `accounts`.
  void Start(const std::vector<std::string>& accounts) {
    world.StartHost();
    ASSERT_TRUE(world.RunUntil([] { return Util::Contact::IsOnline(Util::Contact::GetSelfUin()) != 0; }));
    // For the accounts a and b this gives a Famous element holding two user elements. The names go
    // in unescaped, so they must not hold characters that XML reserves.
    std::string xml = "<AdPageConfig><Famous>";
    for (const auto& a : accounts) xml += "<user account=\"" + a + "\"/>";
    xml += "</Famous></AdPageConfig>";
    ASSERT_EQ(world.Service<IHostServerConfigService>()->ReplaceContent(
                  kServerConfigCommon, 4, reinterpret_cast<const BYTE*>(xml.data()), static_cast<DWORD>(xml.size())),
              S_OK);
    // Created only after the configuration is replaced, so the logic cannot have read an earlier
    // list of famous accounts.
    logic = world.Create<IAdPageLogic2>(CLSID_AdPageLogic2);
    ASSERT_TRUE(logic);
  }
  // Calls that brought no data are passed over, so only real records count.
  int Records(BYTE flag) const {
    int n = 0;
    for (const auto& call : sink->calls) n += call.data && call.data->Value(AdPageKey::kFlag) == flag ? 1 : 0;
    return n;
  }
  // The users of the last users record, by nick.
  std::vector<std::u16string> Users() const {
    std::vector<std::u16string> out;
    for (const auto& call : sink->calls) {
      if (!call.data || call.data->Value(AdPageKey::kFlag) != AdPageKey::kUsers) continue;
      // Each users record starts the list afresh, so the last one wins. The result is empty when
      // none came.
      out.clear();
      ComPtr<IMVArray> users = call.data->Value(AdPageKey::kUserList);
      for (DWORD i = 0; users && i < users->GetCount(); ++i) {
        ComPtr<IMVData> user;
        if (users->GetAt(i, &user) && user) out.push_back(user->Value(AdPageKey::kNick));
      }
    }
    return out;
  }
  // Counts every place in the log where the text begins, the search going on one byte after each
  // hit.
  int Logged(const std::string& text) const {
    const std::string log = world.LogText();
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  // Declared before the logic and the sink, so it outlives both when the fixture is destroyed.
  support::TestWorld world{Newcomer()};
  ComPtr<IAdPageLogic2> logic;
  ComPtr<support::CCallbackLog> sink = com::Make<support::CCallbackLog>();
};

// Accounts that never wrote beside accounts that did: the gathering ends once, with the writers' messages.
TEST_F(AdPageLogic2Test, QuietAndWritingAccountsEndTheGatheringOnceWithTheWritersMessages) {
  // Only the two quiet accounts are added here, without messages; the writers come from the demo
  // data.
  Exec(
      "INSERT INTO accounts (uin, account_id, nick) VALUES (30001, 'quiet_one', 'Quiet One'), "
      "(30002, 'quiet_two', 'Quiet Two')");
  // An assertion that fails inside Start returns from Start alone. The wrapper stops the test too,
  // before it uses a logic that was never created.
  ASSERT_NO_FATAL_FAILURE(Start({"quiet_one", "quiet_two", "ben_cole", "ivan_petrov"}));
  ASSERT_EQ(logic->Init(sink.get()), S_OK);
  ASSERT_EQ(logic->Refresh(TRUE), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return Records(AdPageKey::kTopics) > 0; }));
  // The first end record has come by now. Half a minute more gives a late timer or answer the
  // chance to produce a second one, which the count would show.
  world.Advance(30s);
  world.Settle();
  EXPECT_EQ(Records(AdPageKey::kTopics), 1) << "one end, however the accounts answered";
  // Starts at 0, so the check fails if the call leaves the count unwritten.
  DWORD queued = 0;
  logic->GetMsgCount(&queued);
  EXPECT_GT(queued, 0u) << "the writers' messages";
  // Shown again, nothing is gathered again and no second end comes.
  ASSERT_EQ(logic->Refresh(TRUE), S_OK);
  world.Settle();
  EXPECT_EQ(Records(AdPageKey::kTopics), 1);
}

// Here no account has a message to offer, so the end has to come from the answers being in and not
// from a message being queued.
TEST_F(AdPageLogic2Test, AccountsThatNeverWroteStillEndTheGatheringOnce) {
  Exec(
      "INSERT INTO accounts (uin, account_id, nick) VALUES (30001, 'quiet_one', 'Quiet One'), "
      "(30002, 'quiet_two', 'Quiet Two')");
  ASSERT_NO_FATAL_FAILURE(Start({"quiet_one", "quiet_two"}));
  ASSERT_EQ(logic->Init(sink.get()), S_OK);
  ASSERT_EQ(logic->Refresh(TRUE), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return Records(AdPageKey::kTopics) > 0; }));
  world.Advance(30s);
  world.Settle();
  EXPECT_EQ(Records(AdPageKey::kTopics), 1);
  // Starts at 1, so the expected 0 must really have been written by the call.
  DWORD queued = 1;
  logic->GetMsgCount(&queued);
  EXPECT_EQ(queued, 0u);
}

TEST_F(AdPageLogic2Test, ADrawnAccountWhoseRecordCameWithoutANickIsAskedForOnceMore) {
  Exec(
      "INSERT INTO accounts (uin, account_id, nick) VALUES (30001, 'nameless', ''), (30002, 'quiet_two', 'Two'), "
      "(30003, 'quiet_three', 'Three'), (30004, 'quiet_four', 'Four')");
  ASSERT_NO_FATAL_FAILURE(Start({"nameless", "quiet_two", "quiet_three", "quiet_four"}));
  // Taken after the sign-in and before Init, so requests made while starting do not count towards
  // the two expected below.
  const int asked = world.server().commands().RequestCount(kHostCommand, kUserRecords);
  ASSERT_EQ(logic->Init(sink.get()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return Records(AdPageKey::kUsers) > 0; }));
  world.Settle();
  EXPECT_EQ(Records(AdPageKey::kUsers), 1) << "the users come once, after the second try";
  EXPECT_EQ(Logged("尝试重拉"), 1);
  // Two requests: the first one for the drawn accounts and the single second try for the nameless
  // one.
  EXPECT_EQ(world.server().commands().RequestCount(kHostCommand, kUserRecords) - asked, 2);
  auto users = Users();
  // Sorted because the order in which the accounts are drawn is not what is tested.
  std::sort(users.begin(), users.end());
  EXPECT_EQ(users, (std::vector<std::u16string>{u"Four", u"Three", u"Two"})) << "the nameless one left out";
}

// The client still holds, under the id the server now gives the famous account's newest message, a message of
// somebody else (a store kept from a server that gave that id out before): the reply names nobody still waited for.
TEST_F(AdPageLogic2Test, AReplyThatAnswersNoneOfTheWaitedUsersEndsTheGatheringInsteadOfAskingAgain) {
  Exec("INSERT INTO accounts (uin, account_id, nick) VALUES (30001, 'famous_one', 'Famous One')");
  // The time is above what a signed 32-bit number holds but fits an unsigned one. It is also later
  // than that of the record kept below, 3000000000.
  const UINT64 id =
      server::AddMessage(world.server().db(),
                         {.sender_uin = 30001, .time = 4000000000u, .text = QStringLiteral("the famous one's newest")});
  ASSERT_NO_FATAL_FAILURE(Start({"famous_one"}));
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  ComPtr<IMVData> kept = Util::Data::CreateMVData();
  kept->Set(MsgKey::kTweetId, id);
  kept->Set(MsgKey::kTime, DWORD{3000000000u});
  kept->Set(MsgKey::kSenderUin, DWORD{10004});
  // The kept record has the id of the famous account's message but 10004 as its sender. It must be
  // in the store before Refresh, so that the reply meets it there and 30001 stays unanswered.
  ASSERT_EQ(center->SetData(kStoreMsg, id, kept.get()), S_OK);

  const int asked = world.server().commands().RequestCount(kMicroblogCommand, kNewestOfUsers);
  ASSERT_EQ(logic->Init(sink.get()), S_OK);
  ASSERT_EQ(logic->Refresh(TRUE), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return Records(AdPageKey::kTopics) > 0; }));
  world.Advance(30s);
  world.Settle();
  EXPECT_EQ(Records(AdPageKey::kTopics), 1);
  // A logic that asked again for users still unanswered would raise this difference above 1 during
  // the 30 seconds.
  EXPECT_EQ(world.server().commands().RequestCount(kMicroblogCommand, kNewestOfUsers) - asked, 1)
      << "the users were asked for once";
  DWORD queued = 0;
  logic->GetMsgCount(&queued);
  EXPECT_EQ(queued, 1u) << "the reply's message is still queued";
}

}  // namespace
