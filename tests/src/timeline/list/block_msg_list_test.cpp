// The timeline's blocks and faults: merges of fetched id lists and removals, on small hand-made timelines.

#include "timeline/api/block_msg_list.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Ids = std::vector<UINT64>;

// Ids double as times, so that order by time is order by id.
TweetNodePtr List(const Ids& ids) {
  TweetNodePtr head;
  for (UINT64 id : ids) head = TweetList::InsertMsgIdNode(std::move(head), id, static_cast<DWORD>(id));
  return head;
}

Ids IdsOf(const TweetNodeList& nodes) {
  Ids out;
  for (const auto& n : nodes) out.push_back(n->ddwTweetID);
  return out;
}

class Timeline : public CBlockMsgList {
 public:
  struct Result {
    Ids shown, scatted, deleted;
  };

  // One update of `type`: merge, then show what it picked, as a page update does.
  Result Update(EUpdatingType type, const Ids& ids, DWORD block = 0) {
    m_eUpdatingType = type;
    if (block) m_dwTaskBlockId = block;
    TweetNodeList shown, scatted, deleted;
    Merge(List(ids), shown, scatted, deleted);
    for (auto& n : shown) n->eTweetState = ETweetState_Finish;
    m_eUpdatingType = EUpdatingType_None;
    return {IdsOf(shown), IdsOf(scatted), IdsOf(deleted)};
  }

  // Blocks as "ids{flags}", shown ids starred; f fault, o over, s bar shown.
  std::string Shape() const {
    std::string out;
    for (TweetBlock* b = FirstBlock(); b; b = b->pNextBlock.get()) {
      if (!out.empty()) out += " | ";
      for (TweetNode* n = b->pBeginTweet; n && b->pEndTweet; n = n->pNext.get()) {
        out += std::to_string(n->ddwTweetID) + (n->eTweetState == ETweetState_Finish ? "* " : " ");
        if (n == b->pEndTweet) break;
      }
      out += std::string("{") + (b->bFault ? "f" : "") + (b->bFaultOver ? "o" : "") + (b->bFaultShown ? "s" : "") + "}";
    }
    return out;
  }

  Ids dropped;
  std::vector<std::pair<DWORD, BOOL>> faults_deleted;

 protected:
  void OnDeleteFault(DWORD id, BOOL refresh) override { faults_deleted.emplace_back(id, refresh); }
  void OnTimelineDropped(IMVArray* ids) override {
    for (DWORD i = 0; i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      ids->GetAt(i, &id);
      dropped.push_back(id);
    }
  }
};

Ids Range(UINT64 from, UINT64 down_to, UINT64 step = 1) {
  Ids out;
  for (UINT64 id = from; id >= down_to && id <= from; id -= step) out.push_back(id);
  return out;
}

TEST(TweetListTest, InsertKeepsOrderAndDropsEqualNodes) {
  TweetNodePtr head = List({30, 10, 20, 20, 10});
  head = TweetList::InsertMsgIdNode(std::move(head), 20, 25);  // same id, another time: a second node
  std::vector<std::pair<UINT64, DWORD>> seen;
  for (TweetNode* n = head.get(); n; n = n->pNext.get()) {
    seen.emplace_back(n->ddwTweetID, n->dwTime);
    if (n->pNext) {
      EXPECT_EQ(n->pNext->pPre, n);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::pair<UINT64, DWORD>>{{30, 30}, {20, 25}, {20, 20}, {10, 10}}));
  EXPECT_EQ(TweetList::FindMsgIdNode(head.get(), 20)->dwTime, 25u);
  TweetList::FreeMsgIdList(std::move(head));
}

TEST(BlockMsgListTest, FirstNewMergeMakesOneBlockShowingFifteen) {
  Timeline t;
  Timeline::Result r = t.Update(EUpdatingType_New, Range(120, 101));
  EXPECT_EQ(r.shown, Range(120, 106));
  EXPECT_EQ(t.FirstBlock()->dwBlockId, 101u);
  EXPECT_EQ(t.TaskBlockId(), 101u);
  EXPECT_EQ(t.FirstBlock()->pNextBlock, nullptr);
  EXPECT_FALSE(t.FirstBlock()->bFault);
  EXPECT_FALSE(t.FirstBlock()->bFaultOver);
  EXPECT_EQ(t.CountFinishedNodes(), 15u);
}

TEST(BlockMsgListTest, NewListAboveTheTimelineOpensAFaultFromFifteenIds) {
  struct Case {
    Ids fetched;
    bool fault, over;
  } cases[] = {
      {Range(215, 201), true, false},  // 15 unconnected ids
      {Range(214, 201), false, false},
  };
  for (const Case& c : cases) {
    Timeline t;
    t.Update(EUpdatingType_New, {50, 40});
    Timeline::Result r = t.Update(EUpdatingType_New, c.fetched);
    EXPECT_EQ(r.shown.size(), c.fetched.size());
    EXPECT_EQ(bool(t.FirstBlock()->bFault), c.fault) << c.fetched.size();
    EXPECT_EQ(bool(t.FirstBlock()->bFaultOver), c.over);
    EXPECT_EQ(t.TaskBlockId(), t.FirstBlock()->dwBlockId);
  }
}

TEST(BlockMsgListTest, OverlappingNewListDeletesScattersAndConnects) {
  Timeline t;
  t.Update(EUpdatingType_New, {50, 40, 30, 20, 10});
  Timeline::Result r = t.Update(EUpdatingType_New, {60, 50, 35, 30, 20, 10});
  EXPECT_EQ(r.shown, Ids{60});
  EXPECT_EQ(r.scatted, Ids{35});
  EXPECT_EQ(r.deleted, Ids{40});
  EXPECT_EQ(t.Shape(), "60* {o} | 50* 35* 30* 20* 10* {}");

  // Ids of ours newer than the whole fetched range are gone too; a connected new
  // part of more than fifteen ids keeps a fault.
  Ids fetched = Range(90, 71);
  fetched.insert(fetched.end(), {50, 35, 30, 20, 10});
  t.Update(EUpdatingType_New, {});
  r = t.Update(EUpdatingType_New, fetched);
  EXPECT_EQ(r.deleted, Ids{60});
  EXPECT_EQ(r.shown, Range(90, 76));
  EXPECT_TRUE(t.FirstBlock()->bFault);
  EXPECT_TRUE(t.FirstBlock()->bFaultOver);
}

// A refresh whose ids reach below the timeline: what lies below waits for the older pages, under the last row shown,
// and no fetched id is dropped for want of a place.
TEST(BlockMsgListTest, ARefreshShowsOnlyRowsAboveTheTimelineAndKeepsEveryIdBelowIt) {
  const auto join = [](std::initializer_list<Ids> parts) {
    Ids out;
    for (const Ids& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
  };
  struct Case {
    const char* what;
    Ids fetched, shown, deleted;
    std::string shape;
  } cases[] = {
      {"20 new over ours and 3 below: the gap opened stands under the newest fifteen",
       join({Range(80, 61), Range(60, 50), Range(47, 45)}),
       Range(80, 66),
       {},
       "80* 79* 78* 77* 76* 75* 74* 73* 72* 71* 70* 69* 68* 67* 66* 65 64 63 62 61 {fo} | 60* 59* 58* 57* 56* 55* 54* "
       "53* "
       "52* 51* 50* {} | 47 46 45 {o}"},
      {"our oldest is gone: the first fetched id below it is kept",
       join({Range(62, 61), Range(60, 51), Range(49, 47)}),
       {62, 61},
       {},
       "62* 61* {o} | 60* 59* 58* 57* 56* 55* 54* 53* 52* 51* 50* {} | 49 48 47 {o}"},
      {"none of ours is in the range, which reaches below them all: it is the timeline now",
       join({{62, 61}, {49, 48}}),
       {62, 61, 49, 48},
       Range(60, 50),
       "62* 61* 49* 48* {}"},
  };
  for (const Case& c : cases) {
    Timeline t;
    t.Update(EUpdatingType_New, Range(60, 50));
    const Timeline::Result r = t.Update(EUpdatingType_New, c.fetched);
    EXPECT_EQ(r.shown, c.shown) << c.what;
    EXPECT_EQ(r.deleted, c.deleted) << c.what;
    EXPECT_EQ(t.Shape(), c.shape) << c.what;
  }
}

TEST(BlockMsgListTest, DeletedEntriesThatAnEarlierRemovalFreedAreRefused) {
  Timeline t;
  t.Update(EUpdatingType_New, {50, 40});
  Timeline::Result r = t.Update(EUpdatingType_New, Range(114, 100));  // 15 unconnected: a fault block on top
  ASSERT_EQ(r.shown.size(), 15u);
  // Show only the top one, so that the block keeps unshown ids at its bottom.
  for (TweetNode* n = t.Head()->pNext.get(); n && n->ddwTweetID >= 100; n = n->pNext.get()) {
    n->eTweetState = ETweetState_IdOnly;
  }
  t.FirstBlock()->bFaultShown = TRUE;
  const DWORD top = t.FirstBlock()->dwBlockId;
  // Every id of the top block is gone on the server; removing 114 drops the whole
  // unshown rest of its block, which is still listed for deletion.
  r = t.Update(EUpdatingType_New, {45, 40});
  EXPECT_EQ(r.deleted, (Ids{114, 50}));
  EXPECT_EQ(r.scatted, Ids{45});
  EXPECT_EQ(t.Shape(), "45* 40* {}");
  EXPECT_EQ(t.faults_deleted, (std::vector<std::pair<DWORD, BOOL>>{{top, TRUE}}));
}

TEST(BlockMsgListTest, ScatteredIdsGoOnlyAmongShownMessages) {
  Timeline t;
  t.Update(EUpdatingType_New, Range(40, 21));  // 40..26 shown, 25..21 ids only
  Timeline::Result r =
      t.Update(EUpdatingType_New, {40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21});
  EXPECT_TRUE(r.scatted.empty());
  EXPECT_TRUE(r.deleted.empty());

  EXPECT_FALSE(t.InsertScattedNode(TweetList::MakeNode(5, 5)));    // older than everything
  EXPECT_FALSE(t.InsertScattedNode(TweetList::MakeNode(22, 22)));  // already there
  auto among_ids = TweetList::MakeNode(225, 22);                   // lands among the ids only
  EXPECT_FALSE(t.InsertScattedNode(among_ids));
  EXPECT_FALSE(t.InsertScattedNode(TweetList::MakeNode(99, 99)));  // would be the new head
  auto fits = TweetList::MakeNode(305, 30);
  EXPECT_TRUE(t.InsertScattedNode(fits));
  EXPECT_EQ(fits->eTweetState, ETweetState_Finish);
  EXPECT_EQ(fits->pNext->ddwTweetID, 30u);

  // An id between a fault block and the block below belongs to the gap.
  Timeline gapped;
  gapped.Update(EUpdatingType_New, {50, 40});
  gapped.Update(EUpdatingType_New, Range(214, 200));
  ASSERT_TRUE(gapped.FirstBlock()->bFault);
  EXPECT_FALSE(gapped.InsertScattedNode(TweetList::MakeNode(100, 100)));
  EXPECT_TRUE(gapped.InsertScattedNode(TweetList::MakeNode(45, 45)));
}

TEST(BlockMsgListTest, FaultFillStopsAtTheNextBlock) {
  Timeline t;
  t.Update(EUpdatingType_New, {50, 40, 30});
  t.Update(EUpdatingType_New, Range(214, 200));  // fault block above 50
  const DWORD fault = t.FirstBlock()->dwBlockId;
  ASSERT_TRUE(t.FirstBlock()->bFault);
  Timeline::Result r = t.Update(EUpdatingType_Fault, {190, 180, 50, 40}, fault);
  EXPECT_EQ(r.shown, (Ids{190, 180}));
  EXPECT_TRUE(t.FirstBlock()->bFaultOver);
  EXPECT_EQ(t.FirstBlock()->pEndTweet->ddwTweetID, 180u);
  EXPECT_EQ(t.FirstBlock()->pEndTweet->pNext->ddwTweetID, 50u);

  // Sixteen at most for one fill, the rest stays in the fault.
  t.Update(EUpdatingType_New, Range(414, 400));
  r = t.Update(EUpdatingType_Fault, Range(399, 370), t.FirstBlock()->dwBlockId);
  EXPECT_EQ(r.shown, Range(399, 384));
  EXPECT_FALSE(t.FirstBlock()->bFaultOver);
}

TEST(BlockMsgListTest, OnlyNodeOfAnOpenFaultBlockLeavesAnEmptyFaultBlock) {
  Timeline t;
  t.Update(EUpdatingType_New, {10, 5});
  t.Update(EUpdatingType_New, Range(214, 200));
  t.Update(EUpdatingType_New, Range(313, 300));  // fourteen: no fault of its own
  TweetBlock* middle = t.FirstBlock()->pNextBlock.get();
  for (UINT64 id = 213; id >= 200; --id) ASSERT_TRUE(t.RemoveNode(*TweetList::MakeNode(id, DWORD(id))));
  ASSERT_EQ(middle->pBeginTweet, middle->pEndTweet);
  ASSERT_TRUE(middle->bFault && !middle->bFaultOver);
  ASSERT_TRUE(t.RemoveNode(*TweetList::MakeNode(214, 214)));
  EXPECT_TRUE(middle->IsEmpty());
  EXPECT_EQ(t.FirstBlock()->pNextBlock.get(), middle);
  EXPECT_EQ(middle->pNextBlock->pBeginTweet->ddwTweetID, 10u);
}

TEST(BlockMsgListTest, BottomDropsBackToSixHundredTwentyShown) {
  Timeline t;
  t.Update(EUpdatingType_New, {1000});
  for (int page = 0; page < 42; ++page) {
    const TweetNode* bottom = TweetList::LastMsgIdNode(t.Head());
    t.Update(EUpdatingType_Old, Range(bottom->ddwTweetID - 1, bottom->ddwTweetID - 15));
  }
  ASSERT_EQ(t.CountFinishedNodes(), 631u);
  t.LastBlock()->bFault = t.LastBlock()->bFaultShown = TRUE;
  t.LastBlock()->bFaultOver = FALSE;
  t.DeleteBottomFault();
  EXPECT_EQ(t.CountFinishedNodes(), 620u);
  Ids gone;
  for (UINT64 id = 370; id <= 380; ++id) gone.push_back(id);
  EXPECT_EQ(t.dropped, gone);
  EXPECT_EQ(t.faults_deleted.size(), 1u);
  EXPECT_FALSE(t.LastBlock()->bFault);
}

}  // namespace
