// The logic base over the real pump and server: held records at once, origins attached, failures and the
// watchdog, and logics that share the pump's events without taking each other's.

#include <gtest/gtest.h>

#include "core/api/service.h"
#include "src/timeline/pump_fixture.h"
#include "timeline/api/msg_list_updating_logic.h"
#include "timeline/api/msg_pump.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/api/msg_updating_logic_base.h"
#include "zimo/core/host_core.h"

namespace timeline_test {
namespace {

// A logic that fetches the ids it is given and notes every end of an update.
class CTestLogic final : public CMsgUpdatingLogicBase {
 public:
  // S_FALSE means that some records must still come through the pump: the timer is armed and
  // NotifyMsgList ends the update later. With another result nothing is left to wait for, and the
  // update ends here, even on E_FAIL. updating_ is set before DoUpdateMsg so that IsUpdating is
  // already true during that call.
  HRESULT Start(const std::vector<UINT64>& ids) {
    ClearUpdateState();
    updating_ = true;
    TweetNodeList nodes;
    for (UINT64 id : ids) nodes.push_back(TweetList::MakeNode(id, 1));
    const HRESULT hr = DoUpdateMsg(nodes, 0, nullptr);
    if (hr == S_FALSE) {
      requested_ = true;
      ResetUpdateTimer();
    } else {
      End(FillMsgArray().get());
    }
    return hr;
  }
  // The end for updates that waited. The timer is stopped first so that it cannot end the same
  // update twice. A null scene is counted: that is how the watchdog's end shows itself.
  void NotifyMsgList(IMVData* scene) override {
    KillUpdateTimer();
    ends_without_scene += scene ? 0 : 1;
    End(FillMsgArray().get());
  }
  BOOL IsUpdating() override { return updating_; }
  void DeleteMsgNotify(UINT64 id) override { deleted.push_back(id); }
  // always_requested lets a test claim a request that Start never made, to see whether events of
  // other logics end the update.
  BOOL IsMsgRequested() override { return always_requested || requested_; }

  /// Waits for ids of its own, as the favourites page does, without asking the pump yet.
  void WaitForIds() {
    ClearUpdateState();
    updating_ = true;
  }

  // One entry for each ended update, also when it brought nothing, so the size tells how many
  // updates have ended.
  std::vector<std::vector<ComPtr<IMVData>>> results;
  std::vector<UINT64> deleted;
  int ends_without_scene = 0;
  bool always_requested = false;

 private:
  // The records are copied out before the update state is cleared, and the flags fall last. A null
  // array gives an empty entry.
  void End(IMVArray* msgs) {
    std::vector<ComPtr<IMVData>> records;
    for (DWORD i = 0; msgs && i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      msgs->GetAt(i, &rec);
      records.push_back(rec);
    }
    results.push_back(std::move(records));
    MarkUpdatedNodesLoaded();
    ClearUpdateState();
    updating_ = requested_ = false;
  }
  bool updating_ = false, requested_ = false;
};

class LogicBaseTest : public PumpTest {
 protected:
  // n counts all ends since the logic was made, not new ones: after a first update, waiting for a
  // second one needs n = 2.
  bool Ended(CTestLogic& logic, std::size_t n = 1) {
    return world_.RunUntil([&] { return logic.results.size() >= n; });
  }
  // The root is not checked here, so a test can name one that does not exist and get an orphan.
  uint64_t Rebroadcast(uint32_t time, uint64_t root) {
    return AddMessage(
        {.sender_uin = kBob, .time = time, .type = server::kMessageRebroadcast, .text = "re", .root_id = root});
  }
  // Gives 0 when no origin is attached, as for a plain message.
  UINT64 OriginOf(IMVData* msg) {
    ComPtr<IMVData> origin = msg->Value(PumpKey::kOriginMsg);
    return origin ? origin->Value(MsgRecKey::kTweetId) : 0;
  }
};

TEST_F(LogicBaseTest, HeldRecordsComeAtOnceAndTheRestThroughThePump) {
  const std::vector<UINT64> ids = PostAt({100, 101, 102});
  CTestLogic logic;
  EXPECT_EQ(logic.Start(ids), S_FALSE);
  ASSERT_TRUE(Ended(logic));
  // Only the number is compared, since records from the pump may become ready in another order
  // than asked.
  EXPECT_EQ(TweetIds(logic.results[0]).size(), 3u);
  const int contents = Sent(0xf102);
  // All three are held now, so Start has ended the update itself and results[1] can be read
  // without a wait.
  EXPECT_EQ(logic.Start(ids), S_OK);
  EXPECT_EQ(TweetIds(logic.results[1]), ids);
  // Only their counts are asked again, in one request beside the answer, so that the rows follow the server.
  world_.Settle();
  EXPECT_EQ(Sent(0xf102), contents + 1);
  // With no ids there is nothing to update, which counts as a failure and not as an empty success.
  EXPECT_EQ(logic.Start({}), E_FAIL);
}

// Three messages in one update: a rebroadcast whose root exists, one whose root 987654321 does
// not, and a plain one. The failed root must take its rebroadcast out without holding up the other
// two.
TEST_F(LogicBaseTest, ARebroadcastGetsItsRootAndIsLeftOutWhenTheRootFails) {
  const uint64_t root = AddMessage({.sender_uin = kCarol, .time = 90, .text = QStringLiteral("root")});
  const uint64_t kept = Rebroadcast(100, root);
  const uint64_t orphan = Rebroadcast(101, 987654321);
  const uint64_t plain = Post(102);
  CTestLogic logic;
  ASSERT_EQ(logic.Start({kept, orphan, plain}), S_FALSE);
  ASSERT_TRUE(Ended(logic));
  std::map<UINT64, UINT64> origin_of;
  for (const auto& rec : logic.results[0]) origin_of[rec->Value(MsgRecKey::kTweetId)] = OriginOf(rec.get());
  // Comparing the whole map also proves that the orphan is absent, not merely without an origin.
  EXPECT_EQ(origin_of, (std::map<UINT64, UINT64>{{kept, root}, {plain, 0}}));
  const std::string log = world_.LogText();
  // Builds the line as the logic writes it, such as "QueryMsgUnAddRef Success, [kept] --> [root]"
  // with the two ids in place of the names.
  auto logged = [&](const std::string& text, UINT64 id, UINT64 related = 0) {
    std::string line = text + ", [" + std::to_string(id) + "]";
    if (related) line += " --> [" + std::to_string(related) + "]";
    return log.find(line) != std::string::npos;
  };
  EXPECT_TRUE(logged("RawMsg失败，RemoveIdFromUpdatingList", 987654321));
  EXPECT_TRUE(logged("RawMsg失败，导致转播回复消息失败，RemoveIdFromUpdatingList", orphan));
  EXPECT_TRUE(logged("QueryMsgUnAddRef Success", kept, root));
  EXPECT_TRUE(logged("无转播回复消息成功，RemoveIdFromUpdatingList", plain));
  // The orphan must leave the updating list by the failure branch alone, not by the one for plain
  // messages as well.
  EXPECT_FALSE(logged("无转播回复消息成功，RemoveIdFromUpdatingList", orphan));

  // The list logic and the fetcher take the same road.
  CMsgListUpdatingLogic list;
  ComPtr<IMVArray> asked = Util::Data::CreateMVArray();
  for (UINT64 id : {kept, orphan}) {
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(MsgRecKey::kTweetId, id);
    rec->Set(MsgRecKey::kTime, DWORD{1});
    asked->Append(rec);
  }
  ComPtr<IMVData> result;
  EXPECT_EQ(list.UpdateMsgList(asked.get(), Sink().get(), result.Put(), nullptr), S_FALSE);
  ASSERT_TRUE(Heard(1));
  std::vector<ComPtr<IMVData>> listed = RecordsOf(log_[0].data.get(), PumpKey::kMsgList);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(OriginOf(listed[0].get()), root);

  ComPtr<IMVArray> direct;
  DWORD cookie = 0;
  ComPtr<ISkribMsgPumpEx> fetcher = GetMsgPumpExMgr();
  const HRESULT hr = fetcher->GetMsgList(IdRecords({kept, orphan}).get(), direct.Put(), Sink("fetcher").get(), &cookie);
  // The fetcher may answer later through the sink or at once in direct. Both ways are brought into
  // listed, so the checks below hold for either.
  if (hr == S_FALSE) {
    // The log already holds the answer of the list logic, so the fetcher's is the second one, at
    // index 1.
    ASSERT_TRUE(Heard(2));
    listed = RecordsOf(log_[1].data.get(), PumpKey::kMsgList);
  } else {
    listed.clear();
    for (DWORD i = 0; i < direct->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      direct->GetAt(i, &rec);
      listed.push_back(rec);
    }
  }
  ASSERT_EQ(TweetIds(listed), std::vector<UINT64>{kept});
  EXPECT_EQ(OriginOf(listed[0].get()), root);
}

TEST_F(LogicBaseTest, AnUpdateWaitingForItsOwnIdsIgnoresTheEventsOfOthers) {
  const std::vector<UINT64> ids = PostAt({100, 101});
  CTestLogic waiting, busy;
  // The logic now says it is updating and has requested, but it holds no ids. An event that
  // carries only the ids of busy must not end it.
  waiting.always_requested = true;
  waiting.WaitForIds();
  ASSERT_EQ(busy.Start(ids), S_FALSE);
  ASSERT_TRUE(Ended(busy));
  // Without this, events still on their way to the waiting logic could come after the check and go
  // unnoticed.
  world_.Settle();
  EXPECT_TRUE(waiting.results.empty());
}

// Both updates run at once and hear the same pump events. Each must count only its own ids, so a
// ends with two records and b with one.
TEST_F(LogicBaseTest, TwoLogicsEachEndOnTheirOwnIds) {
  const std::vector<UINT64> mine = PostAt({100, 101}), theirs = PostAt({200});
  CTestLogic a, b;
  ASSERT_EQ(a.Start(mine), S_FALSE);
  ASSERT_EQ(b.Start(theirs), S_FALSE);
  ASSERT_TRUE(Ended(a) && Ended(b));
  EXPECT_EQ(TweetIds(a.results[0]).size(), 2u);
  EXPECT_EQ(TweetIds(b.results[0]), theirs);
}

TEST_F(LogicBaseTest, ARebroadcastIsHandedOutOnceWhenItsRootArrivesAgain) {
  const uint64_t root = AddMessage({.sender_uin = kCarol, .time = 90, .text = QStringLiteral("root")});
  const uint64_t slow_root = AddMessage({.sender_uin = kCarol, .time = 91, .text = QStringLiteral("late")});
  const uint64_t fast = Rebroadcast(100, root), slow = Rebroadcast(101, slow_root);
  CTestLogic warm;
  ASSERT_EQ(warm.Start({root, Post(50)}), S_FALSE);  // the root and both senders are known from now on
  ASSERT_TRUE(Ended(warm));
  CTestLogic logic;
  // The root of fast is already held while that of slow must still be fetched, so the update stays
  // open after fast is complete.
  ASSERT_EQ(logic.Start({fast, slow}), S_FALSE);
  GetMsgPumpMgr()->UpdateMsg(IdRecords({root}).get(), FALSE, 0, nullptr);  // somebody else fetches the root again
  ASSERT_TRUE(Ended(logic));
  std::vector<UINT64> got = TweetIds(logic.results[0]);
  std::sort(got.begin(), got.end());
  // The order of arrival is left open, hence the sort. A vector keeps duplicates, so fast handed
  // out twice would give three entries and fail.
  EXPECT_EQ(got, (std::vector<UINT64>{fast, slow}));
}

// The first event has flag 0 and is not passed on at all. The second has flag 1, and of its ids 3
// and 4 only 3 reaches DeleteMsgNotify.
TEST_F(LogicBaseTest, OnlyTheFirstIdOfAUsersDeletionIsPassedOn) {
  CTestLogic logic;
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 0, IdArray({1, 2}).get());
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 1, IdArray({3, 4}).get());
  EXPECT_EQ(logic.deleted, std::vector<UINT64>{3});
}

// Takes the ids and never answers.
class CSilentPump final : public Service<ISkribMsgPump> {
 public:
  // The ids count as accepted, so Start gets S_FALSE and arms the timer.
  HRESULT UpdateMsg(IMVArray*, BOOL, int, IMVData*) override { return S_OK; }
};

TEST(LogicBaseWatchdogTest, ASilentPumpEndsTheUpdateAfterFortySeconds) {
  support::TestWorld world{{.start = false}};
  world.host().SetOnCoreReady([](zimo::CHostCore& core) {
    core.AddHostService(ISkribMsgPump::kIid, [] { return ComPtr<IUnknown>(com::Make<CSilentPump>()->Identity()); });
  });
  world.StartHost();
  CTestLogic logic;
  // The id need not exist, because the silent pump never looks it up.
  ASSERT_EQ(logic.Start({12345}), S_FALSE);
  // One millisecond short of the limit; the next one must end the update, which pins the watchdog
  // to exactly 40000 ms.
  world.Advance(std::chrono::milliseconds(39999));
  EXPECT_TRUE(logic.results.empty());
  world.Advance(std::chrono::milliseconds(1));
  ASSERT_EQ(logic.results.size(), 1u);
  EXPECT_TRUE(logic.results[0].empty());
  // The end came through NotifyMsgList with a null scene, so it was the watchdog and not an answer
  // from the pump.
  EXPECT_EQ(logic.ends_without_scene, 1);
}

}  // namespace
}  // namespace timeline_test
