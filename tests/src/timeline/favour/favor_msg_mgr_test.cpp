// The favourites: pages of the collection with their records, and the cache of favourite ids kept by the message
// manager's events.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "server/store/database.h"
#include "src/net/sub_cmd_fixture.h"
#include "src/timeline/msg_events.h"
#include "timeline/api/favor_msg_mgr.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/msg_record_keys.h"

namespace subcmd_test {
namespace {

using timeline_test::IdArray;
using timeline_test::Ids;
using timeline_test::RecordsOf;

constexpr uint32_t kBob = 10002;

// Notes the three favourite events, one inner vector for each event, so a test can tell two
// announcements from one longer one. The listed ids are those a page brought that the cache did
// not know yet.
class CFavorEvents final : public com::Object<ISkribFavorMsgEvt> {
 public:
  HRESULT OnAddFavorMsgSucceed(IMVArray* ids) override {
    added.push_back(Ids(ids));
    return S_OK;
  }
  HRESULT OnRemoveFavorMsgSucceed(IMVArray* ids) override {
    removed.push_back(Ids(ids));
    return S_OK;
  }
  HRESULT OnFavorMsgIdUpdate(IMVArray* ids) override {
    listed.push_back(Ids(ids));
    return S_OK;
  }
  std::vector<std::vector<UINT64>> added, removed, listed;

 private:
  // Last member, so the vectors are ready before the first event and outlive the subscription.
  Subscription subscription_ = Listen<ISkribFavorMsgEvt>(this);
};

// Keeps the replies in the order they arrive. One log serves a whole test, so Page() finds its own
// answer by the growth of the list and reads it from the back.
class CPageLog final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    pages.emplace_back(result, ComPtr<IMVData>(data));
    return S_OK;
  }
  std::vector<std::pair<LONG, ComPtr<IMVData>>> pages;
};

class FavorMsgMgrTest : public SubCmdTest {
 protected:
  FavorMsgMgrTest() { AddAccount(kBob, QStringLiteral("bob"), QStringLiteral("Bob")); }

  /// Bob's messages, collected by the user at times 1000, 1001, ...; their ids, the newest collected first.
  std::vector<UINT64> Collected(int n) {
    std::vector<UINT64> ids;
    for (int i = 0; i < n; ++i) {
      const uint64_t id = AddMessage({.sender_uin = kBob, .time = 100u + i, .text = QStringLiteral("fav")});
      Exec("INSERT INTO favourites (uin, message_id, time) VALUES (?1, ?2, ?3)",
           {kSelf, static_cast<int64_t>(id), 1000 + i});
      // Put in front, so the order is that of the collection: with n = 20, ids[0] was collected at
      // 1019 and ids[19] at 1000.
      ids.insert(ids.begin(), id);
    }
    return ids;
  }
  /// Asks for the next page and waits for it; the records' ids.
  std::vector<UINT64> Page(BOOL refresh, HRESULT* hr = nullptr) {
    ComPtr<IMVArray> now;
    const HRESULT got = favors_->GetFavorMsg(refresh, now.Put(), pages_.get());
    if (hr) *hr = got;
    std::vector<UINT64> out;
    // Only S_FALSE means that the page follows through the callback. With any other result, a
    // failure included, there is nothing to wait for and the ids come from the array filled by the
    // call.
    if (got != S_FALSE) {
      for (DWORD i = 0; now && i < now->GetCount(); ++i) {
        ComPtr<IMVData> msg;
        now->GetAt(i, &msg);
        out.push_back(msg->Value(MsgRecKey::kTweetId));
      }
      return out;
    }
    // Taken after the call, so this relies on the answer coming while the world runs and not from
    // inside GetFavorMsg.
    const std::size_t before = pages_->pages.size();
    EXPECT_TRUE(world_.RunUntil([&] { return pages_->pages.size() > before; }));
    // After a failed wait back() would be an older page or, on an empty log, not valid at all.
    if (pages_->pages.size() == before) return out;
    EXPECT_EQ(pages_->pages.back().first, CALLBACK_RESULT_SUCCEED);
    for (const ComPtr<IMVData>& msg : RecordsOf(pages_->pages.back().second.get(), kFavorMsgList))
      out.push_back(msg->Value(MsgRecKey::kTweetId));
    // Falling ids match the order of Collected() as long as later messages get higher ids.
    std::sort(out.begin(), out.end(), std::greater<>());  // the records come as they became ready
    return out;
  }

  ComPtr<ISkribFavorMsgMgr> favors_ = world_.Service<ISkribFavorMsgMgr>();
  ComPtr<CPageLog> pages_ = com::Make<CPageLog>();
};

TEST_F(FavorMsgMgrTest, TheCollectionComesInPagesOf15UntilTheServerSaysItIsOver) {
  auto events = com::Make<CFavorEvents>();
  const std::vector<UINT64> all = Collected(20);
  DWORD count = 0;
  ASSERT_TRUE(favors_);
  EXPECT_EQ(favors_->GetFavorMsgCount(&count), S_OK);
  // The total is not known until a page has come from the server.
  EXPECT_EQ(count, kFavorCountUnknown);

  EXPECT_EQ(Page(TRUE), std::vector<UINT64>(all.begin(), all.begin() + 15));
  EXPECT_EQ(favors_->GetFavorMsgCount(&count), S_OK);
  // The total of the collection, not the 15 records received so far.
  EXPECT_EQ(count, 20u);
  // Each record tells when it was collected.
  for (const ComPtr<IMVData>& msg : RecordsOf(pages_->pages.back().second.get(), kFavorMsgList)) {
    // The record's place in the full list gives its time: all[0] has 1019 and all[14], the last of
    // this page, 1005. It is looked up by id because the records come in no fixed order.
    EXPECT_EQ(msg->Value(kFavorAddTime),
              1019u - (std::find(all.begin(), all.end(), msg->Value(MsgRecKey::kTweetId)) - all.begin()));
  }
  DWORD time = 0;
  EXPECT_EQ(favors_->GetFavorMsgTime(all[0], &time), S_OK);
  EXPECT_EQ(time, 1019u);

  EXPECT_EQ(Page(FALSE), std::vector<UINT64>(all.begin() + 15, all.end()));
  HRESULT hr = S_OK;
  // The page of 5 was the last, so the call fails at once and Page() returns without waiting.
  EXPECT_TRUE(Page(FALSE, &hr).empty());
  EXPECT_EQ(hr, E_FAIL);  // over
  ASSERT_EQ(events->listed.size(), 2u);
  EXPECT_EQ(events->listed[0].size(), 15u);
  EXPECT_EQ(events->listed[1].size(), 5u);

  // A refresh starts from the top again; ids known already are not announced again.
  EXPECT_EQ(Page(TRUE).size(), 15u);
  // The 15 ids of the refreshed page are already in the cache, so the number of announcements
  // stays at two.
  EXPECT_EQ(events->listed.size(), 2u);
  EXPECT_EQ(favors_->GetFavorMsgCount(nullptr), E_INVALIDARG);
}

TEST_F(FavorMsgMgrTest, CollectingMarksAFavouriteUntilAPageTellsItsTime) {
  auto events = com::Make<CFavorEvents>();
  ComPtr<ISkribMsgMgr> mgr = world_.Service<ISkribMsgMgr>();
  const uint64_t id = AddMessage({.sender_uin = kBob, .time = 100, .text = QStringLiteral("keep")});
  ASSERT_EQ(mgr->CollectMsg(IdArray({id}).get(), Sink().get()), S_OK);
  // Waits until the collecting is confirmed; the cache is asked only after that.
  ASSERT_TRUE(Heard(1));
  BOOL favor = FALSE;
  DWORD time = 0;
  EXPECT_EQ(favors_->IsFavorMsg(id, &favor), S_OK);
  EXPECT_TRUE(favor);
  EXPECT_EQ(favors_->GetFavorMsgTime(id, &time), S_OK);
  // The confirmed id is entered without a time. The call still succeeds, so callers must compare
  // with kFavorTimeUnknown before they use the value.
  EXPECT_EQ(time, kFavorTimeUnknown);
  EXPECT_EQ(events->added, (std::vector<std::vector<UINT64>>{{id}}));

  EXPECT_EQ(Page(TRUE), std::vector<UINT64>{id});
  EXPECT_EQ(favors_->GetFavorMsgTime(id, &time), S_OK);
  EXPECT_NE(time, kFavorTimeUnknown);
  // The test does not set the time of this collecting itself, so it only checks that the cache and
  // the page's record agree.
  EXPECT_EQ(RecordsOf(pages_->pages.back().second.get(), kFavorMsgList)[0]->Value(kFavorAddTime), time);
  EXPECT_TRUE(events->listed.empty());  // known already

  ASSERT_EQ(mgr->RemoveCollectedMsg(IdArray({id}).get(), Sink().get()), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(favors_->IsFavorMsg(id, &favor), S_OK);
  EXPECT_FALSE(favor);
  // Removal drops the whole entry: asking whether it is a favourite still succeeds, with FALSE,
  // but asking for its time fails.
  EXPECT_EQ(favors_->GetFavorMsgTime(id, &time), E_FAIL);
  EXPECT_EQ(events->removed, (std::vector<std::vector<UINT64>>{{id}}));
}

TEST_F(FavorMsgMgrTest, AMessageDroppedAnywhereIsAFavouriteNoMore) {
  const std::vector<UINT64> ids = Collected(2);
  // Collected() writes straight to the server, so a page must be fetched before the cache knows
  // these ids.
  Page(TRUE);
  BOOL favor = FALSE;
  ASSERT_EQ(favors_->IsFavorMsg(ids[0], &favor), S_OK);
  ASSERT_TRUE(favor);
  // A timeline that drops a message tells with flag 0; the cache follows all the same.
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 0, IdArray({ids[0]}).get());
  // The event is fired locally and nothing is removed on the server, so the cache must have acted
  // on the event alone. The other id shows that only the named message is dropped.
  EXPECT_EQ(favors_->IsFavorMsg(ids[0], &favor), S_OK);
  EXPECT_FALSE(favor);
  EXPECT_EQ(favors_->IsFavorMsg(ids[1], &favor), S_OK);
  EXPECT_TRUE(favor);
  EXPECT_EQ(favors_->IsFavorMsg(ids[1], nullptr), E_INVALIDARG);
}

TEST_F(FavorMsgMgrTest, ASecondCallWhileOneRunsIsRefusedAndAFailedPageAnswersEmpty) {
  Collected(3);
  world_.server().controls().Add({0x165, 0xf7bb, server::ControlAction::kRefuse, 1});
  ComPtr<IMVArray> now;
  ASSERT_EQ(favors_->GetFavorMsg(TRUE, now.Put(), pages_.get()), S_FALSE);
  // Refused because the world has not run since the first call, whose page is still outstanding.
  EXPECT_EQ(favors_->GetFavorMsg(TRUE, now.Put(), pages_.get()), E_FAIL);
  ASSERT_TRUE(world_.RunUntil([&] { return !pages_->pages.empty(); }));
  // A page refused by the server is reported as a success with an empty list, so the result code
  // does not tell a caller that it failed.
  EXPECT_EQ(pages_->pages[0].first, CALLBACK_RESULT_SUCCEED);
  EXPECT_TRUE(RecordsOf(pages_->pages[0].second.get(), kFavorMsgList).empty());
  // All three favourites arrive, so the failed page has neither blocked further calls nor marked
  // the collection as over.
  EXPECT_EQ(Page(TRUE).size(), 3u);  // idle again
}

}  // namespace
}  // namespace subcmd_test
