// The host friends' timeline over the real id job, pump and server: batches of 15 from pages of 70 ids, the ids
// left over from one page handed out before the next page's, the end of the ids, refetches and deletions.

#include <gtest/gtest.h>

#include <algorithm>

#include "src/timeline/pump_fixture.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "timeline/api/zimo_timeline_msg_logic.h"

namespace timeline_test {
namespace {

using subcmd_test::kSelf;

// Runs the timeline logic against the test world of PumpTest. Each call to FetchTimeline asks for
// one batch, and the answers pile up in reply_, so a test counts them to know which one belongs to
// its call. logic_ lives as long as the test, so leftover ids and the reached end carry over
// between calls.
class FriendsTimelineTest : public PumpTest {
 protected:
  // Bob gets a buddy row and Carol gets none, so her messages can prove that strangers stay out.
  FriendsTimelineTest() { Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, kBob}); }

  struct Batch {
    HRESULT hr = E_UNEXPECTED;
    std::vector<UINT64> ids;  // newest first
  };
  // Fetches one batch whichever way it comes: S_FALSE means the records follow through reply_, any
  // other result that they would be in `now`. The ids are sorted downwards afterwards, so tests
  // compare which messages a batch holds, not their order inside it.
  Batch Fetch() {
    Batch b;
    ComPtr<IMVArray> now;
    const std::size_t before = reply_->answers.size();
    b.hr = logic_.FetchTimeline(now.Put(), reply_.get());
    if (b.hr == S_FALSE) {
      EXPECT_TRUE(world_.RunUntil([&] { return reply_->answers.size() > before; }));
      world_.Settle();
      // The size is checked again because a failed EXPECT does not stop the function; without this
      // a time-out would index past the end.
      if (reply_->answers.size() > before) {
        EXPECT_EQ(reply_->answers[before].result, CALLBACK_RESULT_SUCCEED);
        b.ids = TweetIds(RecordsOf(reply_->answers[before].data.get(), PagedKey::kMsgList));
      }
    } else {
      b.ids = TweetIds(now.get());
    }
    std::sort(b.ids.rbegin(), b.ids.rend());
    return b;
  }
  /// `n` messages of `sender`, one second apart from `time` on; newest first.
  std::vector<UINT64> Messages(std::size_t n, uint32_t time, uint32_t sender = kBob) {
    std::vector<UINT64> out;
    for (std::size_t i = 0; i < n; ++i)
      out.insert(out.begin(), Post(time + static_cast<uint32_t>(i), QStringLiteral("hi"), sender));
    return out;
  }
  // The end is clamped but `from` is not, so `from` must not exceed the size. With 90 ids, from 75
  // and n 15, this gives indexes 75 to 89.
  static std::vector<UINT64> Slice(const std::vector<UINT64>& ids, std::size_t from, std::size_t n) {
    return std::vector<UINT64>(ids.begin() + from, ids.begin() + std::min(ids.size(), from + n));
  }

  ComPtr<CReplyLog> reply_ = com::Make<CReplyLog>();
  CZimoTimelineMsgLogic logic_;
};

TEST_F(FriendsTimelineTest, OverTwoIdPagesEachMessageComesOnceAndInOrder) {
  const std::vector<UINT64> all = Messages(90, 1000);
  Messages(3, 5000, kCarol);  // no buddy
  std::vector<UINT64> shown;
  std::vector<HRESULT> results;
  // Six batches of 15 use up the 90 messages. Four take 60 ids of the first page's 70, which
  // leaves the ten that the fifth call finds.
  for (int i = 0; i < 6; ++i) {
    Batch b = Fetch();
    results.push_back(b.hr);
    EXPECT_EQ(b.ids, Slice(all, shown.size(), 15)) << "batch " << i;
    shown.insert(shown.end(), b.ids.begin(), b.ids.end());
  }
  EXPECT_EQ(shown, all);
  // S_FALSE comes even when no id page is needed: six calls, yet two id requests.
  EXPECT_EQ(results, std::vector<HRESULT>(6, S_FALSE));

  const auto requests = Requests(Cs0x151::kSubCmd);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]->Value(SubKey::kPageType), kPageNewest);
  EXPECT_EQ(requests[0]->Value(SubKey::kTime), DWORD{0});
  EXPECT_EQ(requests[0]->Value(SubKey::kRequestCount), WORD{70});
  // The fifth call found ten ids left, kept them back and asked for the page after the last one.
  EXPECT_EQ(requests[1]->Value(SubKey::kPageType), kPageOlder);
  EXPECT_EQ(requests[1]->Value(SubKey::kTweetId), all[69]);
  // all[0] has time 1089 and each index is one second older, so all[69] has 1020.
  EXPECT_EQ(requests[1]->Value(SubKey::kTime), DWORD{1000 + 90 - 70});

  // A seventh call finds nothing left and does not ask the server again, as the unchanged request
  // count shows.
  Batch end = Fetch();
  EXPECT_EQ(end.hr, S_OK);
  EXPECT_TRUE(end.ids.empty());
  EXPECT_EQ(Requests(Cs0x151::kSubCmd).size(), 2u);
}

TEST_F(FriendsTimelineTest, AShortLastPageIsHandedOutWhole) {
  const std::vector<UINT64> all = Messages(5, 1000);
  Batch b = Fetch();
  EXPECT_EQ(b.hr, S_FALSE);
  EXPECT_EQ(b.ids, all);
  Batch end = Fetch();
  EXPECT_EQ(end.hr, S_OK);
  EXPECT_TRUE(end.ids.empty());
  ComPtr<IMVArray> now;
  EXPECT_EQ(logic_.FetchTimeline(nullptr, reply_.get()), E_INVALIDARG);
  EXPECT_EQ(logic_.FetchTimeline(now.Put(), nullptr), E_INVALIDARG);
}

TEST_F(FriendsTimelineTest, ARefetchWaitsForTheRunningBatchThenStartsFromTheNewest) {
  // Twenty messages leave five ids over after the first batch, which the refetch must not continue
  // with.
  std::vector<UINT64> all = Messages(20, 1000);
  ComPtr<IMVArray> now;
  ASSERT_EQ(logic_.FetchTimeline(now.Put(), reply_.get()), S_FALSE);
  EXPECT_EQ(logic_.RefetchTimeline(reply_.get()), E_FAIL);
  EXPECT_EQ(logic_.FetchTimeline(now.Put(), reply_.get()), E_FAIL);
  ASSERT_TRUE(world_.RunUntil([&] { return reply_->answers.size() == 1; }));
  world_.Settle();
  EXPECT_EQ(Requests(Cs0x151::kSubCmd).size(), 1u);

  const std::vector<UINT64> newer = Messages(2, 3000);
  all.insert(all.begin(), newer.begin(), newer.end());
  ASSERT_EQ(logic_.RefetchTimeline(reply_.get()), S_FALSE);
  ASSERT_TRUE(world_.RunUntil([&] { return reply_->answers.size() == 2; }));
  std::vector<UINT64> ids = TweetIds(RecordsOf(reply_->answers[1].data.get(), PagedKey::kMsgList));
  std::sort(ids.rbegin(), ids.rend());
  // The two newer messages come first, then the 13 newest of the old ones.
  EXPECT_EQ(ids, Slice(all, 0, 15));
  ASSERT_EQ(Requests(Cs0x151::kSubCmd).size(), 2u);
  EXPECT_EQ(Requests(Cs0x151::kSubCmd)[1]->Value(SubKey::kPageType), kPageNewest);
}

TEST_F(FriendsTimelineTest, AMessageDeletedWhileItsBatchIsFetchedLeavesTheList) {
  const std::vector<UINT64> all = Messages(20, 1000);
  ComPtr<IMVArray> now;
  ASSERT_EQ(logic_.FetchTimeline(now.Put(), reply_.get()), S_FALSE);
  // Runs just until a 0xf102 request is out, so the deletions come before the batch has been
  // answered.
  ASSERT_TRUE(world_.RunUntil([&] { return Sent(0xf102) > 0; }));
  logic_.DeleteMsgNotify(all[3]);   // in the running batch
  logic_.DeleteMsgNotify(all[17]);  // not shown yet
  ASSERT_TRUE(world_.RunUntil([&] { return reply_->answers.size() == 1; }));
  world_.Settle();
  // The running batch still ends; the deleted ids are gone from the rest.
  Batch rest = Fetch();
  std::vector<UINT64> expected = Slice(all, 15, 5);
  // Index 17 lies within the slice 15 to 19, so the search finds it and erase gets a valid
  // position; four ids remain.
  expected.erase(std::find(expected.begin(), expected.end(), all[17]));
  EXPECT_EQ(rest.ids, expected);
}

}  // namespace
}  // namespace timeline_test
