// A timeline against a server that keeps changing, in a fixed random order of refreshes, older pages and gap
// fills: after every step the timeline is ordered, holds no id twice, shows at most 620 messages, and misses no
// message of the server outside its gaps.

#include <gtest/gtest.h>

#include <random>

#include "src/timeline/pump_fixture.h"
#include "timeline/api/block_msg_updating_logic.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/msg_mgr_evt.h"

namespace timeline_test {
namespace {

using namespace std::chrono_literals;
using subcmd_test::kSelf;

// The home timeline's requests, with the timeline itself in reach.
class CProbeTimeline final : public CBlockMsgUpdatingLogic {
 public:
  HRESULT RequestMsgIds(UINT64 tweet_id, DWORD time, BOOL has_pos, WORD count, IMVCallbackKey* sink, int reason,
                        IMVData* scene) override {
    ComPtr<ISkribIdMgr> ids = GetIdMgr();
    if (!ids || FAILED(ids->UpdateTweetIdForHomePage(tweet_id, time, has_pos ? kPageOlder : kPageNewest, count, sink,
                                                     static_cast<BYTE>(reason), 123, 0, scene))) {
      return E_FAIL;
    }
    return S_FALSE;
  }
  void OnNewMsgUpdae(IMVArray*, DWORD, DWORD) override {}
  void OnScattedMsgUpdae(IMVArray*) override {}
  void SaveHistoryToCache(IMVArray*) override {}
  void LoadHistoryFromCache(IMVArray**) override {}
};

class TimelineRandomTest : public PumpTest {
 protected:
  TimelineRandomTest() { Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (?1, ?2, 0)", {kSelf, kBob}); }

  void AddNewest(int n) {
    for (int i = 0; i < n; ++i) {
      ++clock_;
      server_[clock_] = Post(clock_);
    }
  }
  void DeleteOne() {
    if (server_.empty()) return;
    auto it = server_.begin();
    std::advance(it, std::uniform_int_distribution<std::size_t>(0, server_.size() - 1)(rng_));
    ASSERT_TRUE(server::RemoveMessage(world_.server().db(), it->second));
    server_.erase(it);
  }
  // Runs one request to its end, the scattered update it may start included.
  void Finish(HRESULT hr) {
    ASSERT_TRUE(hr == S_OK || hr == S_FALSE || hr == E_FAIL) << hr;
    ASSERT_TRUE(world_.RunUntil([&] { return !timeline_.IsUpdating(); }));
    world_.Settle();
    ASSERT_FALSE(timeline_.IsUpdating());
  }
  void Refresh() { Finish(timeline_.UpdateNewMsg(reply_.get(), 4, nullptr)); }
  void Older() {
    ComPtr<IMVArray> now;
    Finish(timeline_.GetOldMsgInternal(now.Put(), reply_.get()));
  }
  void FillGap() {
    std::vector<DWORD> faults;
    for (TweetBlock* b = timeline_.FirstBlock(); b; b = b->pNextBlock.get()) {
      if (b->bFault) faults.push_back(b->dwBlockId);
    }
    if (faults.empty()) return Older();
    ++fills_;
    ComPtr<IMVArray> now;
    // Mostly the newest gap, as a reader scrolling down meets it; now and then another one.
    const bool any = std::uniform_int_distribution<int>(0, 3)(rng_) == 0;
    const DWORD fault =
        any ? faults[std::uniform_int_distribution<std::size_t>(0, faults.size() - 1)(rng_)] : faults[0];
    Finish(timeline_.GetFaultMsgInternal(fault, now.Put(), reply_.get()));
  }

  void Check(int step) {
    std::set<UINT64> held;
    std::size_t shown = 0;
    const TweetNode* lowest_shown = nullptr;
    for (TweetNode* n = timeline_.Head(); n; n = n->pNext.get()) {
      if (n->pNext) {
        ASSERT_TRUE(n->IsNewerThan(*n->pNext)) << "step " << step << ": out of order at " << n->ddwTweetID;
      }
      ASSERT_TRUE(held.insert(n->ddwTweetID).second) << "step " << step << ": twice " << n->ddwTweetID;
      if (n->eTweetState == ETweetState_Finish) {
        ++shown;
        lowest_shown = n;
      }
    }
    ASSERT_LE(shown, CBlockMsgList::kMaxShown);
    if (!lowest_shown) return;
    // The gaps: below the shown part of a fault block, down to the next block.
    std::vector<std::pair<DWORD, DWORD>> gaps;  // (older bound, newer bound), both open
    for (TweetBlock* b = timeline_.FirstBlock(); b; b = b->pNextBlock.get()) {
      if (!b->bFault || b->IsEmpty()) continue;
      const TweetNode* last_shown = nullptr;
      for (TweetNode* n = b->pBeginTweet; n; n = n->pNext.get()) {
        if (n->eTweetState == ETweetState_Finish) last_shown = n;
        if (n == b->pEndTweet) break;
      }
      TweetBlock* next = b->pNextBlock.get();
      while (next && next->IsEmpty()) next = next->pNextBlock.get();
      gaps.emplace_back(next ? next->pBeginTweet->dwTime : 0, last_shown ? last_shown->dwTime : b->pBeginTweet->dwTime);
    }
    for (const auto& [time, id] : server_) {
      if (time > timeline_.Head()->dwTime || time < lowest_shown->dwTime) continue;
      bool in_gap = false;
      for (const auto& [older, newer] : gaps) in_gap = in_gap || (time > older && time < newer);
      if (!in_gap) {
        ASSERT_TRUE(held.count(id)) << "step " << step << ": message at " << time << " is missing";
      }
    }
  }

  int fills_ = 0;
  std::mt19937 rng_{20261228};
  std::map<uint32_t, UINT64> server_;  // time -> id of the messages on the server
  uint32_t clock_ = 1000;
  CProbeTimeline timeline_;
  ComPtr<CReplyLog> reply_ = com::Make<CReplyLog>();
};

TEST_F(TimelineRandomTest, RefreshesOlderPagesAndGapFillsKeepTheTimelineWhole) {
  AddNewest(120);
  Refresh();
  Check(0);
  std::discrete_distribution<int> pick({20, 10, 20, 15, 35});
  for (int step = 1; step <= 120; ++step) {
    switch (pick(rng_)) {
      case 0:
        AddNewest(std::uniform_int_distribution<int>(1, 90)(rng_));
        break;
      case 1:
        for (int i = std::uniform_int_distribution<int>(1, 4)(rng_); i > 0; --i) DeleteOne();
        break;
      case 2:
        Refresh();
        break;
      case 3:
        Older();
        break;
      default:
        FillGap();
        break;
    }
    ASSERT_NO_FATAL_FAILURE(Check(step));
  }
  EXPECT_GT(reply_->answers.size(), 30u);
  EXPECT_GT(fills_, 10);
}

TEST_F(TimelineRandomTest, TheUserDeletesMessagesWhileUpdatesWaitForThem) {
  AddNewest(150);
  Refresh();
  for (int step = 1; step <= 40; ++step) {
    ComPtr<IMVArray> now;
    const HRESULT hr = timeline_.GetOldMsgInternal(now.Put(), reply_.get());
    if (hr == S_FALSE) {
      // The first id the update waits for, or failing that any id, goes before its message comes.
      TweetNode* doomed = timeline_.Head();
      for (TweetNode* n = timeline_.Head(); n; n = n->pNext.get()) {
        if (n->eTweetState != ETweetState_Finish) {
          doomed = n;
          break;
        }
      }
      const UINT64 id = doomed->ddwTweetID;
      server::RemoveMessage(world_.server().db(), id);
      std::erase_if(server_, [id](const auto& entry) { return entry.second == id; });
      Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 1, IdArray({id}).get());
    }
    Finish(hr);
    ASSERT_NO_FATAL_FAILURE(Check(step));
    if (step % 5 == 0) {
      AddNewest(std::uniform_int_distribution<int>(1, 80)(rng_));
      Refresh();
      ASSERT_NO_FATAL_FAILURE(Check(step));
    }
  }
}

}  // namespace
}  // namespace timeline_test
