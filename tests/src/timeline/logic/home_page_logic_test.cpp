// The home and at-me logics over the real id manager, pump and server: first pages, older pages from the ids
// held, faults, merges of a changed timeline, history, the refresh gate, the watchdog and the unread counts.

#include <gtest/gtest.h>

#include "core/api/service.h"
#include "core/api/settings.h"
#include "data/api/data_center.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/services/main_panel_counters.h"
#include "src/timeline/pump_fixture.h"
#include "timeline/api/block_msg_updating_logic.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/msg_record_keys.h"
#include "zimo/core/host_core.h"
#include "zimo/services/unread_counts.h"

namespace timeline_test {
namespace {

using namespace std::chrono_literals;
using subcmd_test::kSelf;

// The tests look requests up in the server's log by these sub-command numbers. Counting them tells
// whether a page was served from ids the logic already held or had to ask the server again.
constexpr WORD kHomeIds = 0xf107;
constexpr WORD kAtMeIds = 0xf106;
// Paired with the sub-command below in RequestCount. Id requests travel under another command,
// 0x165, as the watchdog test at the end shows.
constexpr WORD kProfilesCmd = 0x164;
constexpr WORD kHeadUrlsSub = 0xf803;

// Each test asks a logic for messages with reply_ as the callback, then takes the record from
// Answer. S_FALSE from a logic means that the answer comes later through the callback; what the
// logics announce on their own lands in page_ and msg_events_.
class HomeLogicTest : public PumpTest {
 protected:
  // The user must follow Bob for his posts to reach the home timeline, and the tab must count as
  // selected, because RefreshMsg answers E_FAIL while it is hidden.
  HomeLogicTest() {
    Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (?1, ?2, 0)", {kSelf, kBob});
    SKCommon::API::SetTempBool(u"bSkribTabSelected", TRUE);
  }

  ComPtr<ISkribMsgPageLogic> NewHome() { return world_.Create<ISkribMsgPageLogic>(kHomePageLogicClsid); }

  /// Waits for the callback's next answer and gives its record.
  ComPtr<IMVData> Answer(CReplyLog& reply) {
    // reply_ is reused within a test, so the count taken here marks where the new answer will
    // stand. Call this right after the request: an answer that came earlier is not seen and the
    // wait fails.
    const std::size_t before = reply.answers.size();
    EXPECT_TRUE(world_.RunUntil([&] { return reply.answers.size() > before; }));
    // Lets the work that follows an answer finish, so that the next call does not meet an update
    // still running.
    world_.Settle();
    // After a wait that failed there is no record to give. The failure is already noted, and the
    // caller gets null.
    if (reply.answers.size() <= before) return nullptr;
    EXPECT_EQ(reply.answers[before].result, CALLBACK_RESULT_SUCCEED);
    return reply.answers[before].data;
  }
  /// The messages of an answer, newest first (they come in the order they became ready).
  std::vector<UINT64> MsgsOf(IMVData* answer) {
    // Sorting by id gives newest first only because ids grow in the order of posting. Tests that
    // compare with PostRange rely on this.
    std::vector<UINT64> ids = TweetIds(RecordsOf(answer, TimelineKey::kMsgList));
    std::sort(ids.rbegin(), ids.rend());
    return ids;
  }
  // Posts n messages one second apart. PostRange(1000, 80) covers the times 1000 to 1079, and
  // element 0 of the result is the message of 1079.
  std::vector<UINT64> PostRange(uint32_t from_time, std::size_t n) {
    std::vector<uint32_t> times;
    for (std::size_t i = 0; i < n; ++i) times.push_back(from_time + static_cast<uint32_t>(i));
    std::vector<UINT64> ids = PostAt(times);
    std::reverse(ids.begin(), ids.end());  // newest first
    return ids;
  }
  // Builds the body by hand: a two-byte number of entries, then two bytes of kind and four bytes
  // of count for each. One entry makes 8 bytes, two make 14.
  void PushCounts(std::initializer_list<std::pair<uint16_t, uint32_t>> counts) {
    QByteArray body;
    auto put = [&](uint32_t v, int bytes) {
      // Highest byte first, so a count of 3 goes out as 00 00 00 03.
      for (int i = bytes - 1; i >= 0; --i) body.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    put(static_cast<uint32_t>(counts.size()), 2);
    for (auto [kind, n] : counts) {
      put(kind, 2);
      put(n, 4);
    }
    // A failed ASSERT leaves only this helper, and the calling test runs on. The world is settled
    // afterwards, so callers can check direct effects at once.
    ASSERT_GT(world_.server().commands().Push(kSelf, zimo::kPushUnreadCounts, body), 0);
    world_.Settle();
  }

  // gtest builds a new fixture for each test, so these logs start empty and then only grow; tests
  // read them by index or from the back. As members of the derived class they are destroyed before
  // the world_ of the base.
  ComPtr<CReplyLog> reply_ = com::Make<CReplyLog>();
  ComPtr<CPageEvents> page_ = com::Make<CPageEvents>();
  ComPtr<CMsgEvents> msg_events_ = com::Make<CMsgEvents>();
};

// One request brings 70 ids but only 15 rows are shown, so 55 ids stay in hand. The next page of
// 15 must come out of those without another id request.
TEST_F(HomeLogicTest, FirstPageShowsFifteenOfSeventyAndOlderOnesNeedNoIdRequest) {
  const std::vector<UINT64> ids = PostRange(1000, 80);
  ComPtr<ISkribMsgPageLogic> home = NewHome();
  ASSERT_TRUE(home);
  EXPECT_EQ(home->GetNewMsgFirst(reply_.get(), nullptr), S_FALSE);
  ComPtr<IMVData> first = Answer(*reply_);
  ASSERT_TRUE(first);
  // The rows of the times 1079 down to 1065.
  EXPECT_EQ(MsgsOf(first.get()), std::vector<UINT64>(ids.begin(), ids.begin() + 15));
  EXPECT_EQ(first->Value(TimelineKey::kUpdatingType), DWORD{EUpdatingType_New});
  for (const auto& rec : RecordsOf(first.get(), TimelineKey::kMsgList)) {
    EXPECT_EQ(rec->Value(Key<std::u16string>(u"strNick")), u"Bob");
    EXPECT_TRUE(rec->HasField(u"arrTextInfo", MVT_ARRAY));
  }
  ASSERT_EQ(Requests(kHomeIds).size(), 1u);
  EXPECT_EQ(Requests(kHomeIds)[0]->Value(SubKey::kReqNum), WORD{70});
  EXPECT_GT(world_.server().commands().RequestCount(kProfilesCmd, kHeadUrlsSub), 0)
      << "the senders' heads are asked for";
  BOOL got = FALSE;
  EXPECT_EQ(home->IsGotNewMsgFirst(&got), S_OK);
  EXPECT_TRUE(got);

  ComPtr<IMVArray> now;
  EXPECT_EQ(home->GetOldMsg(now.Put(), reply_.get()), S_FALSE);
  // The first call is still waiting for its answer. The refusal must not disturb it, which the
  // next Answer checks.
  EXPECT_EQ(home->GetOldMsg(now.Put(), reply_.get()), E_FAIL) << "one update at a time";
  ComPtr<IMVData> older = Answer(*reply_);
  // The times 1064 down to 1050: the page goes on exactly where the first one stopped, with no row
  // repeated or skipped.
  EXPECT_EQ(MsgsOf(older.get()), std::vector<UINT64>(ids.begin() + 15, ids.begin() + 30));
  EXPECT_EQ(Requests(kHomeIds).size(), 1u);
}

// The page shows the times 100 to 104, then 75 messages arrive from 1000 on. With 70 ids to a page
// the new ids reach back only to 1005, so nothing proves that they meet the row of 104, and a gap
// has to be shown.
TEST_F(HomeLogicTest, UnconnectedNewIdsOpenAFaultAndFillingItClosesIt) {
  PostRange(100, 5);
  ComPtr<ISkribMsgPageLogic> home = NewHome();
  home->GetNewMsgFirst(reply_.get(), nullptr);
  Answer(*reply_);
  PostRange(1000, 75);  // more than one id page: the new range does not reach the timeline
  // Moves past the five seconds in which a second refresh is refused.
  world_.Advance(6s);
  ASSERT_EQ(home->RefreshMsg(reply_.get(), 4), S_FALSE);
  ComPtr<IMVData> news = Answer(*reply_);
  EXPECT_EQ(news->Value(TimelineKey::kFaultOperation), DWORD{EFaultOperate_Show});
  // The block id is the handle of the gap: each fill below has to name it.
  const DWORD fault = news->Value(TimelineKey::kBlockId);
  DWORD operation = EFaultOperate_None;
  // One fill need not reach the old rows, so the gap is clicked until the logic removes it. The
  // limit of eight makes a gap that never closes fail the test instead of looping forever.
  for (int pass = 0; pass < 8 && operation != EFaultOperate_Remove; ++pass) {
    ComPtr<IMVArray> now;
    ASSERT_EQ(home->GetFaultMsg(fault, now.Put(), reply_.get()), S_FALSE) << pass;
    operation = Answer(*reply_)->Value(TimelineKey::kFaultOperation);
  }
  EXPECT_EQ(operation, DWORD{EFaultOperate_Remove});
}

// The page shows the times 10 to 50. Then 40 is removed, 60 is posted above the rows and 35
// between them. Each change takes its own way: 60 in the answer, 35 as a scattered message, 40 as
// a deletion.
TEST_F(HomeLogicTest, ARefreshDropsGoneIdsShowsNewOnesAndFetchesScatteredOnes) {
  std::map<uint32_t, UINT64> at;
  for (uint32_t t : {10u, 20u, 30u, 40u, 50u}) at[t] = Post(t);
  ComPtr<ISkribMsgPageLogic> home = NewHome();
  home->GetNewMsgFirst(reply_.get(), nullptr);
  ASSERT_EQ(MsgsOf(Answer(*reply_).get()).size(), 5u);
  ASSERT_TRUE(server::RemoveMessage(world_.server().db(), at[40]));
  at[60] = Post(60);
  at[35] = Post(35);
  world_.Advance(6s);
  ASSERT_EQ(home->RefreshMsg(reply_.get(), 4), S_FALSE);
  // Only what lies above the shown rows belongs in the answer; 35 must not appear here.
  EXPECT_EQ(MsgsOf(Answer(*reply_).get()), std::vector<UINT64>{at[60]});
  // The scattered message is announced through the page events and not through the callback, so it
  // needs a wait of its own.
  ASSERT_TRUE(world_.RunUntil([&] { return !page_->scattered.empty(); }));
  EXPECT_EQ(page_->scattered[0], std::vector<UINT64>{at[35]});
  ASSERT_FALSE(msg_events_->deleted.empty());
  // Flag 0 marks a message found gone. A deletion by the user carries 1, and the logic base reacts
  // to that one only.
  EXPECT_EQ(msg_events_->deleted[0].flag, 0);
  EXPECT_EQ(msg_events_->deleted[0].ids, std::vector<UINT64>{at[40]});
  // Only Home lets its row go: another page showing the message keeps it.
  using Dropped = std::pair<ESKPAGE_TYPE, std::vector<UINT64>>;
  EXPECT_EQ(page_->dropped, std::vector<Dropped>{Dropped(ESKPAGE_HOME, {at[40]})});
}

// The inner scope matters: the first logic must be released before the second one reads the
// history.
TEST_F(HomeLogicTest, AReleasedPageComesBackFromItsHistoryWithoutAnIdRequest) {
  const std::vector<UINT64> ids = PostRange(1000, 20);
  {
    ComPtr<ISkribMsgPageLogic> home = NewHome();
    home->GetNewMsgFirst(reply_.get(), nullptr);
    Answer(*reply_);
    ComPtr<IMVArray> now;
    home->GetOldMsg(now.Put(), reply_.get());
    Answer(*reply_);
  }
  ComPtr<ISkribMsgPageLogic> again = NewHome();
  ComPtr<IMVArray> history;
  // History comes back directly in the array with S_OK, so no callback is needed.
  EXPECT_EQ(again->GetHistoryMsg(history.Put(), nullptr), S_OK);
  // The first logic had shown all 20 messages, 15 and then 5, yet only the newest 15 come back.
  EXPECT_EQ(TweetIds(history.get()), std::vector<UINT64>(ids.begin(), ids.begin() + 15));
  // The one request is that of the first logic; restoring added none.
  EXPECT_EQ(Requests(kHomeIds).size(), 1u);
  // Without a place to put the rows the call fails.
  EXPECT_EQ(again->GetHistoryMsg(nullptr, nullptr), E_FAIL);
}

// Rows joined over a message the store lost would show no gap where it stood: the history ends there, whether the
// message went before the save or before the history was read again.
TEST_F(HomeLogicTest, TheHistoryEndsAtTheFirstRowTheStoreNoLongerHolds) {
  const std::vector<UINT64> ids = PostRange(1000, 20);
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()) && center);
  {
    ComPtr<ISkribMsgPageLogic> home = NewHome();
    home->GetNewMsgFirst(reply_.get(), nullptr);
    Answer(*reply_);
    // Removed while the page still lives, so the hole is there when it is released.
    ASSERT_EQ(center->RemoveData(kStoreMsg, ids[9]), S_OK);
  }
  {
    ComPtr<ISkribMsgPageLogic> again = NewHome();
    ComPtr<IMVArray> history;
    ASSERT_EQ(again->GetHistoryMsg(history.Put(), nullptr), S_OK);
    // Nine rows, ids[0] to ids[8]. The rows from ids[10] on were shown too, but they would now
    // stand right under ids[8] with nothing to mark the missing one.
    EXPECT_EQ(TweetIds(history.get()), std::vector<UINT64>(ids.begin(), ids.begin() + 9)) << "saved up to the hole";
    // This hole appears only after the history was read once, so the third logic must stop at it,
    // after ids[0] to ids[3].
    ASSERT_EQ(center->RemoveData(kStoreMsg, ids[4]), S_OK);
  }
  ComPtr<ISkribMsgPageLogic> third = NewHome();
  ComPtr<IMVArray> history;
  ASSERT_EQ(third->GetHistoryMsg(history.Put(), nullptr), S_OK);
  EXPECT_EQ(TweetIds(history.get()), std::vector<UINT64>(ids.begin(), ids.begin() + 4)) << "read up to the hole";
}

TEST_F(HomeLogicTest, ASecondRefreshWithinFiveSecondsIsRefused) {
  PostRange(100, 3);
  ComPtr<ISkribMsgPageLogic> home = NewHome();
  ASSERT_EQ(home->RefreshMsg(reply_.get(), 4), S_FALSE);
  Answer(*reply_);
  EXPECT_EQ(home->RefreshMsg(reply_.get(), 4), E_FAIL);
  // With the five seconds over, the refusal below can only come from the hidden tab.
  world_.Advance(6s);
  SKCommon::API::SetTempBool(u"bSkribTabSelected", FALSE);
  EXPECT_EQ(home->RefreshMsg(reply_.get(), 4), E_FAIL) << "the tab is hidden";
  SKCommon::API::SetTempBool(u"bSkribTabSelected", TRUE);
  // No time has passed since the refusal, so a refused refresh does not start the five seconds
  // anew.
  EXPECT_EQ(home->RefreshMsg(reply_.get(), 4), S_FALSE);
}

TEST_F(HomeLogicTest, NewHomeCountsUpdateTheShownHomePageAndNoCountsReadRead) {
  PostRange(100, 3);
  // Page 1 is the home page, page 3 the @me page. A new count makes the logic of the selected page
  // fetch by itself.
  SKCommon::API::SetSettingDWord(u"nSkribSelectedPage", 1);
  ComPtr<ISkribMsgPageLogic> home = NewHome();
  // Zero counts still report a state, READ, and one report covers both kinds.
  PushCounts({{kCountHomeNew, 0}, {kCountMySent, 0}});
  ASSERT_TRUE(world_.RunUntil([&] { return !page_->recv_states.empty(); }));
  EXPECT_EQ(page_->recv_states, std::vector<DWORD>{Skrib::MsgPage::ENEWRECVMSG_READ});
  PushCounts({{kCountHomeNew, 3}});
  EXPECT_EQ(page_->recv_states.back(), DWORD{Skrib::MsgPage::ENEWRECVMSG_UNREAD});
  ASSERT_TRUE(world_.RunUntil([&] { return !page_->news.empty(); }));
  // The three ids are the three posts above; this is the first time the page loads anything.
  EXPECT_EQ(page_->news[0].ids.size(), 3u);
  EXPECT_EQ(page_->news[0].page, ESKPAGE_HOME);
  PushCounts({{kCountHomeNew, 4}});  // an automatic update is pending: no new request
  EXPECT_EQ(Requests(kHomeIds).size(), 1u);
}

TEST_F(HomeLogicTest, MentionCountsFetchTheShownAtMePage) {
  AddMessage({.sender_uin = kBob, .time = 100, .text = QStringLiteral("hi @me")});
  SKCommon::API::SetSettingDWord(u"nSkribSelectedPage", 3);
  ComPtr<ISkribAtMePageLogic> at_me = world_.Create<ISkribAtMePageLogic>();
  ASSERT_TRUE(at_me);
  // The count is 2 although one message exists. It serves as the signal to fetch, and a single id
  // request must follow.
  PushCounts({{kCountAtMeNew, 2}});
  ASSERT_TRUE(world_.RunUntil([&] { return !page_->recv_states.empty() && !Requests(kAtMeIds).empty(); }));
  EXPECT_EQ(page_->recv_states, std::vector<DWORD>{Skrib::MsgPage::ENEWRECVMSG_UNREAD});
  ASSERT_EQ(Requests(kAtMeIds).size(), 1u);
  EXPECT_EQ(Requests(kAtMeIds)[0]->Value(Key<DWORD>(u"dwType")), DWORD{4219});
  EXPECT_EQ(Requests(kAtMeIds)[0]->Value(SubKey::kContentType), BYTE{0});
  ASSERT_TRUE(world_.RunUntil([&] { return !page_->news.empty(); }));
  EXPECT_EQ(page_->news[0].page, ESKPAGE_ATME);
}

// Bob mentions the user: the server counts it and tells the host, the shown @me page fetches it. Fetching is not
// reading (the page also loads while it waits hidden): the count waits for the user's refresh, which the host
// reports to the server.
TEST_F(HomeLogicTest, AMentionIsCountedPushedFetchedByTheShownAtMePageAndReadByARefresh) {
  SKCommon::API::SetSettingDWord(u"nSkribSelectedPage", 3);
  ComPtr<ISkribAtMePageLogic> at_me = world_.Create<ISkribAtMePageLogic>();
  ASSERT_TRUE(at_me);
  const UINT64 id = AddMessage({.sender_uin = kBob, .time = 100, .text = QStringLiteral("look @me")});
  // The message goes straight into the database, so the test also writes the mention and the
  // unread count itself, with kind 6 for mentions.
  Exec("INSERT INTO mentions (message_id, uin) VALUES (?1, ?2)", {static_cast<int64_t>(id), kSelf});
  Exec("INSERT INTO unread_counts (uin, kind, count) VALUES (?1, 6, 1)", {kSelf});
  PushCounts({{kCountAtMeNew, 1}});
  ASSERT_TRUE(world_.RunUntil([&] { return !page_->news.empty(); }));
  EXPECT_EQ(page_->news[0].page, ESKPAGE_ATME);
  EXPECT_EQ(page_->news[0].ids, std::vector<UINT64>{id});
  // Gives a wrong report of reading the time to reach the server before the count is checked.
  world_.Settle();
  const auto waiting = [&] {
    server::Statement count =
        world_.server().db().Prepare("SELECT count FROM unread_counts WHERE uin = ?1 AND kind = 6");
    count.Bind(1, kSelf);
    // A missing row gives -1, so the 0 expected later means a row that was set to zero, not one
    // that was deleted.
    return count.Step() ? count.ColumnInt(0) : -1;
  };
  EXPECT_EQ(waiting(), 1) << "fetched, not yet read";
  EXPECT_EQ(page_->recv_states, std::vector<DWORD>{Skrib::MsgPage::ENEWRECVMSG_UNREAD});

  ASSERT_EQ(at_me->RefreshMsg(reply_.get(), 4), S_FALSE);
  Answer(*reply_);
  EXPECT_EQ(waiting(), 0) << "the refresh reported the mention read";
  // Starts at 9 so that a GetCount that writes nothing cannot pass for zero.
  DWORD count = 9;
  world_.Service<IHostMainPanelService>()->GetCount(kCountAtMeNew, &count);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(page_->recv_states,
            (std::vector<DWORD>{Skrib::MsgPage::ENEWRECVMSG_UNREAD, Skrib::MsgPage::ENEWRECVMSG_READ}));
}

TEST_F(HomeLogicTest, TheFirstLoadDeadlineTellsThePageAndNotesWhereTheUserWas) {
  SKCommon::API::SetTempBool(u"bZimoMainFrameVisible", TRUE);
  // Two logics live side by side: this one never asks for messages, the other does, and the
  // deadline must tell them apart.
  ComPtr<ISkribMsgPageLogic> waiting = NewHome();
  ComPtr<ISkribMsgPageLogic> loaded = NewHome();
  loaded->GetNewMsgFirst(reply_.get(), nullptr);
  // A new deadline from the host re-arms the timer of both; only the one that never asked reports.
  world_.Service<IHostMainPanelService>()->SetValue(kValueFirstLoadDeadline, 5000);
  world_.Advance(4900ms);
  EXPECT_TRUE(page_->init_completed.empty());
  // 5100 ms in all, just past the 5000 ms from the host.
  world_.Advance(200ms);
  EXPECT_EQ(page_->init_completed, std::vector<ESKPAGE_TYPE>{ESKPAGE_HOME});
  // With the main frame visible the noted status is 3.
  EXPECT_EQ(SKCommon::API::GetTempByte(u"cInitMsgStatus", 0), BYTE{3});

  // Without a value from the host the deadline is twenty minutes; a hidden main frame is noted as 1.
  SKCommon::API::SetTempBool(u"bZimoMainFrameVisible", FALSE);
  // Released so that it cannot add a report of its own to the second half.
  waiting.Reset();
  ComPtr<ISkribMsgPageLogic> later = NewHome();
  world_.Service<IHostMainPanelService>()->SetValue(kValueFirstLoadDeadline, 0);
  // 19 minutes and 59 seconds; the two seconds after it cross the twenty minutes.
  world_.Advance(std::chrono::milliseconds(1199000));
  EXPECT_EQ(page_->init_completed.size(), 1u) << "a zero from the host keeps the twenty minutes";
  world_.Advance(2s);
  EXPECT_EQ(page_->init_completed.size(), 2u);
  EXPECT_EQ(SKCommon::API::GetTempByte(u"cInitMsgStatus", 0), BYTE{1});
}

TEST_F(HomeLogicTest, ThePeriodicCheckKeepsTheHostsIntervalAndAZeroFromTheHostKeepsTwoHours) {
  PostRange(100, 3);
  world_.Service<IHostMainPanelService>()->SetValue(kValueCheckInterval, 60000);
  ComPtr<ISkribMsgPageLogic> home = NewHome();
  ASSERT_EQ(home->GetNewMsgFirst(reply_.get(), nullptr), S_FALSE);
  Answer(*reply_);
  // The first load may have reported states already, so only the growth from here on counts.
  const std::size_t before = page_->recv_states.size();
  world_.Advance(59s);
  EXPECT_EQ(page_->recv_states.size(), before);
  world_.Advance(2s);
  ASSERT_EQ(page_->recv_states.size(), before + 1) << "nothing new is counted: the check reports read";
  EXPECT_EQ(page_->recv_states.back(), DWORD{Skrib::MsgPage::ENEWRECVMSG_READ});

  world_.Service<IHostMainPanelService>()->SetValue(kValueCheckInterval, 0);
  // A zero taken literally, or the old minute kept, would bring many checks in this time. None may
  // come before two hours, and exactly one by 121 minutes.
  world_.Advance(std::chrono::minutes(119));
  EXPECT_EQ(page_->recv_states.size(), before + 1);
  world_.Advance(std::chrono::minutes(2));
  EXPECT_EQ(page_->recv_states.size(), before + 2);
}

// Takes the ids and never answers.
class CSilentPump final : public Service<ISkribMsgPump> {
 public:
  // S_OK tells the logic that the ids were taken, so it waits for events that never come and only
  // its watchdog can end the update.
  HRESULT UpdateMsg(IMVArray*, BOOL, int, IMVData*) override { return S_OK; }
};

TEST(HomeLogicWatchdogTest, ASilentPumpEndsTheFirstPageWithMinus2AfterFortySeconds) {
  // The host is not started yet, because the silent pump must be registered when the core becomes
  // ready, before a logic looks for the service.
  support::TestWorld world{{.start = false}};
  world.host().SetOnCoreReady([](zimo::CHostCore& core) {
    core.AddHostService(ISkribMsgPump::kIid, [] { return ComPtr<IUnknown>(com::Make<CSilentPump>()->Identity()); });
  });
  world.StartHost();
  // Sent by the user's own account, so the home timeline has a message without a follows row.
  server::AddMessage(world.server().db(), {.sender_uin = zimo::kDefaultUin, .time = 100, .text = "mine"});
  ComPtr<ISkribMsgPageLogic> home = world.Create<ISkribMsgPageLogic>(kHomePageLogicClsid);
  auto reply = com::Make<CReplyLog>();
  ASSERT_EQ(home->GetNewMsgFirst(reply.get(), nullptr), S_FALSE);
  world.Settle();
  // The ids must be asked for and answered first, so that the stall lies in the pump and not in
  // the id request.
  ASSERT_TRUE(world.RunUntil([&] { return world.server().commands().RequestCount(0x165, kHomeIds) == 1; }));
  world.Settle();
  world.Advance(39s);
  EXPECT_TRUE(reply->answers.empty());
  world.Advance(1s);
  ASSERT_EQ(reply->answers.size(), 1u);
  // The page is told success with an empty list, so a caller cannot know a timeout from the result
  // code.
  EXPECT_EQ(reply->answers[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(RecordsOf(reply->answers[0].data.get(), TimelineKey::kMsgList).empty());
}

}  // namespace
}  // namespace timeline_test
