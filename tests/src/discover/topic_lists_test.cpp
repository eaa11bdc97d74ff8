// The topic list services and the topic page's messages through the real host and
// server: the own collected topics a page at a time, the hot topics with their
// counts filling in, and a topic's messages fifteen at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/api/service.h"
#include "discover/api/search_codec.h"
#include "discover/api/search_mgr.h"
#include "discover/api/topic_mgr.h"
#include "platform/services/control_bits.h"
#include "server/store/database.h"
#include "src/net/sub_cmd_fixture.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/msg_pump.h"
#include "timeline/api/msg_record_keys.h"
#include "zimo/core/host_core.h"

namespace subcmd_test {
namespace {

using namespace std::chrono_literals;
using server::ControlAction;
using server::ControlRule;

constexpr WORD kListSub = 0xf722;
constexpr WORD kInfoSub = 0xf743;
constexpr WORD kTweetIdsSub = 0xf741;
constexpr WORD kContentsSub = 0xf102;
// Bit given to IHostControlBits::SetBit. With it off, hot topics that are search words are left
// out of the list.
constexpr DWORD kFullTextBit = 128;

// A missing page or list gives an empty vector, so the size check in the test fails instead of the
// test crashing.
std::vector<std::u16string> Names(IMVData* page) {
  std::vector<std::u16string> out;
  ComPtr<IMVArray> rows = page ? page->Value(TopicPageKey::kList) : nullptr;
  for (DWORD i = 0; rows && i < rows->GetCount(); ++i) {
    ComPtr<IMVData> r;
    rows->GetAt(i, &r);
    out.push_back(r->Value(TopicPageKey::kName));
  }
  return out;
}

// Gives null when the page has no list. The callers use the result at once, so they check the
// number of names first.
ComPtr<IMVData> Row(IMVData* page, DWORD i) {
  ComPtr<IMVArray> rows = page->Value(TopicPageKey::kList);
  ComPtr<IMVData> r;
  if (rows) rows->GetAt(i, &r);
  return r;
}

class TopicListsTest : public SubCmdTest {
 protected:
  // Starts from an empty topic table, so that the counts, positions and page numbers below follow
  // from the test's own rows.
  TopicListsTest() { Exec("DELETE FROM topics"); }

  // Topics `first` .. `first + count - 1` named "topic <id>", collected by the own user, the newest last.
  void Collect(int first, int count) {
    // The recursive query counts from the first id to the last: Collect(100, 23) makes topics 100
    // to 122, each with as many followers as its id.
    Exec(
        "WITH RECURSIVE n(i) AS (SELECT ?1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
        "INSERT INTO topics (id, text, followers) SELECT i, 'topic ' || i, i FROM n",
        {first, first + count - 1});
    // The action time rises with the id, 1100 for topic 100 up to 1122 for topic 122, so newest
    // first means highest id first.
    Exec(
        "WITH RECURSIVE n(i) AS (SELECT ?1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
        "INSERT INTO topic_collections (uin, topic_id, action_time) SELECT ?3, i, 1000 + i FROM n",
        {first, first + count - 1, kSelf});
  }
  // Hot topics 1 .. count, hottest first, named "hot <id>"; `words` are search-word entries.
  void AddHot(int count, std::initializer_list<int> words) {
    // The heat falls as the id rises, 99 for topic 1 and 69 for topic 31, so a topic's id is also
    // its place in the list.
    Exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
        "INSERT INTO topics (id, text, hot) SELECT i, 'hot ' || i, 100 - i FROM n",
        {count});
    // A search-word entry keeps its text "hot 3" and gets the separate keyword "word3", by which
    // its messages are counted.
    for (int w : words) Exec("UPDATE topics SET kind = 1, keywords = 'word' || ?1 WHERE id = ?1", {w});
  }
  std::size_t Count(WORD sub) { return Requests(sub).size(); }

  ComPtr<IMyTopicListMgr> mine = world_.Service<IMyTopicListMgr>();
  ComPtr<IHotTopicListMgr> hot = world_.Service<IHotTopicListMgr>();
  ComPtr<ITopicMsgUpdateLogicMgr> msgs = world_.Service<ITopicMsgUpdateLogicMgr>();
};

TEST_F(TopicListsTest, TwentyThreeCollectedTopicsMakeThreePagesOfTen) {
  Collect(100, 23);
  // Topic 120 falls on the first page, which covers 122 down to 113. That page shows nine names,
  // while the number of pages still follows from all 23 ids: 10, 10 and 3.
  Exec("UPDATE topics SET text = '' WHERE id = 120");
  ASSERT_TRUE(mine);
  auto key = Sink();
  ASSERT_EQ(mine->UpdateMyTopicPage(0, FALSE, key.get()), S_OK);
  // A page on its way blocks the next one. The refusal is the return value alone, so the first
  // entry in the log is still the answer for page 0.
  EXPECT_EQ(mine->UpdateMyTopicPage(1, FALSE, key.get()), E_FAIL);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[0].data->Value(TopicPageKey::kTotalPage), 3u);
  EXPECT_EQ(log_[0].data->Value(TopicPageKey::kPageIndex), 0u);
  // Newest first; the topic without a name is left out.
  const std::vector<std::u16string> first = Names(log_[0].data.get());
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first[0], u"topic 122");
  EXPECT_EQ(first[1], u"topic 121");
  EXPECT_EQ(first[2], u"topic 119");
  EXPECT_EQ(Row(log_[0].data.get(), 0)->Value(TopicPageKey::kFans), 122u);
  EXPECT_EQ(Row(log_[0].data.get(), 0)->Value(TopicPageKey::kTopicId), 122u);
  auto pages = Requests(kListSub);
  // The first request already brings all 23 ids, fewer than the 25 asked for, and yet a second one
  // follows. It continues from the oldest entry, topic 100 at time 1100, finds nothing behind it
  // and so closes the list.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]->Value(TopicKey::kPageFlag), 0);
  EXPECT_EQ(pages[0]->Value(TopicKey::kReqNum), 25);
  EXPECT_EQ(pages[1]->Value(TopicKey::kPageFlag), 1);
  EXPECT_EQ(pages[1]->Value(TopicKey::kTopicId), 100u);
  EXPECT_EQ(pages[1]->Value(TopicKey::kStartTime), 1100u);
  ASSERT_EQ(Count(kInfoSub), 1u);

  ASSERT_EQ(mine->UpdateMyTopicPage(2, FALSE, key.get()), S_OK);
  ASSERT_TRUE(Heard(2));
  // Positions 20 to 22 of the 23 ids.
  EXPECT_EQ(Names(log_[1].data.get()), (std::vector<std::u16string>{u"topic 102", u"topic 101", u"topic 100"}));
  ASSERT_EQ(mine->UpdateMyTopicPage(3, FALSE, key.get()), S_OK);
  ASSERT_TRUE(Heard(3));
  // A page past the end fails but still carries the total, so the caller can correct its page
  // number.
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(log_[2].data->Value(TopicPageKey::kTotalPage), 3u);
  // A page whose information is known is answered without asking.
  ASSERT_EQ(mine->UpdateMyTopicPage(0, FALSE, key.get()), S_OK);
  ASSERT_TRUE(Heard(4));
  EXPECT_EQ(Names(log_[3].data.get()).size(), 9u);
  // One information request for page 0 and one for page 2. Neither page 3 nor the repeated page 0
  // adds another, and the ids are not read again without a reset.
  EXPECT_EQ(Count(kInfoSub), 2u);
  EXPECT_EQ(Count(kListSub), 2u);

  // A reset while a page is on its way drops it unanswered and reads the ids again.
  world_.server().controls().Add(ControlRule{0x165, kListSub, ControlAction::kSilent});
  auto dropped = Sink("dropped");
  // TRUE asks for a reset, so the ids are requested anew. The rule above swallows that request and
  // leaves the page on its way.
  ASSERT_EQ(mine->UpdateMyTopicPage(0, TRUE, dropped.get()), S_OK);
  world_.Settle();
  // The reset also lifts the block: a plain call would be refused here as the one for page 1 was
  // at the start.
  ASSERT_EQ(mine->UpdateMyTopicPage(1, TRUE, key.get()), S_OK);
  ASSERT_TRUE(Heard(5));
  // The fifth report belongs to the new caller. The replaced one gets no report at all, not even a
  // failure.
  EXPECT_EQ(log_[4].who, "caller");
  // Page 1 covers topics 112 down to 103, all with names, so none of the ten is left out.
  EXPECT_EQ(Names(log_[4].data.get()).size(), 10u);
  // Two requests from the first reading, the one that was never answered, and two for the new
  // reading.
  EXPECT_EQ(Count(kListSub), 5u);
}

TEST_F(TopicListsTest, OfThirtyOneHotTopicsThirtyShowOnTwoPagesWithTheirCountsFillingIn) {
  AddHot(31, {3, 20});
  // Topic 1 gets two messages that name it between # signs. The third message names no topic and
  // just contains the keyword of entry 3, so it can be counted by text search alone.
  AddMessage({.sender_uin = kSelf, .time = 10, .text = QStringLiteral("#hot 1# twice")});
  AddMessage({.sender_uin = kSelf, .time = 11, .text = QStringLiteral("#hot 1# again")});
  AddMessage({.sender_uin = kSelf, .time = 12, .text = QStringLiteral("about word3")});
  ASSERT_TRUE(hot);
  auto key = Sink();
  ASSERT_EQ(hot->UpdateHotTopicPage(0, FALSE, key.get()), S_OK);
  // The page is reported more than once, first without all its counts, so the test waits for the
  // report that says it is finished.
  ASSERT_TRUE(world_.RunUntil([&] { return !log_.empty() && log_.back().data->Value(Key<BOOL>{u"bUpdateFinish"}); }));
  world_.Settle();
  ASSERT_GE(log_.size(), 2u);
  EXPECT_FALSE(log_[0].data->Value(TopicPageKey::kFinished));
  ComPtr<IMVData> page = log_.back().data;
  EXPECT_EQ(log_.back().result, CALLBACK_RESULT_SUCCEED);
  // 31 topics exist but the list stops at 30, which gives two pages of 15.
  EXPECT_EQ(page->Value(TopicPageKey::kTotalPage), 2u);
  const std::vector<std::u16string> names = Names(page.get());
  ASSERT_EQ(names.size(), 15u);
  EXPECT_EQ(names[0], u"hot 1");
  EXPECT_EQ(Row(page.get(), 0)->Value(TopicPageKey::kMsgs), 2u);
  // Row 2 is topic 3, a search word: its type is 1 and its single message is the one that contains
  // "word3".
  EXPECT_EQ(Row(page.get(), 2)->Value(TopicPageKey::kType), 1);
  EXPECT_EQ(Row(page.get(), 2)->Value(TopicPageKey::kSearchWords), u"word3");
  EXPECT_EQ(Row(page.get(), 2)->Value(TopicPageKey::kMsgs), 1u);
  EXPECT_EQ(Row(page.get(), 2)->Value(TopicPageKey::kTopicId), 3u);
  // The counts for the whole page are asked for in one request.
  EXPECT_EQ(Sent(SearchSub::kHotTopicCount), 1);
  EXPECT_EQ(Requests(0xf7ca).size(), 2u);  // 15 and 15: the list holds 30

  const std::size_t before = log_.size();
  ASSERT_EQ(hot->UpdateHotTopicPage(1, FALSE, key.get()), S_OK);
  // The size check keeps the finished report of page 0, still the last in the log, from ending
  // this wait at once.
  ASSERT_TRUE(
      world_.RunUntil([&] { return log_.size() > before && log_.back().data->Value(TopicPageKey::kFinished); }));
  const std::vector<std::u16string> second = Names(log_.back().data.get());
  ASSERT_EQ(second.size(), 15u);
  EXPECT_EQ(second[0], u"hot 16");
  // Topic 31 would be next but lies beyond the thirty that are kept.
  EXPECT_EQ(second[14], u"hot 30");
  EXPECT_EQ(log_.back().data->Value(TopicPageKey::kPageIndex), 1u);
  ASSERT_EQ(hot->UpdateHotTopicPage(2, FALSE, key.get()), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return log_.back().result == CALLBACK_RESULT_FAILED; }));
  // Tells a page that does not exist from one whose counts did not come: both fail, and this flag
  // is set for the second kind alone.
  EXPECT_FALSE(log_.back().data->Value(TopicPageKey::kCountsFailed));

  // Without the full-text search the search words are dropped and never counted.
  world_.Service<IHostControlBits>()->SetBit(kFullTextBit, FALSE);
  const int counted = Sent(SearchSub::kHotTopicCount);
  const std::size_t reports = log_.size();
  // The reset makes the list be built again now that the bit is off.
  ASSERT_EQ(hot->UpdateHotTopicPage(0, TRUE, key.get()), S_OK);
  ASSERT_TRUE(
      world_.RunUntil([&] { return log_.size() > reports && log_.back().data->Value(TopicPageKey::kFinished); }));
  const std::vector<std::u16string> plain = Names(log_.back().data.get());
  // The gap left by topic 3 is closed: topics 1 to 16 without 3 are fifteen, so 16 moves up from
  // the second page to the end of the first.
  ASSERT_EQ(plain.size(), 15u);
  EXPECT_EQ(std::count(plain.begin(), plain.end(), u"hot 3"), 0);
  EXPECT_EQ(plain[14], u"hot 16");
  // None of the fifteen shown is a search word any more, so no count request goes out.
  EXPECT_EQ(Sent(SearchSub::kHotTopicCount), counted);
}

TEST_F(TopicListsTest, APageOnItsWayRefusesAnotherAndAFailedCountIsAskedAgain) {
  AddHot(5, {2});
  ASSERT_TRUE(hot);
  auto key = Sink();
  // The count never comes: the page fails on its time-out, counts marked failed.
  world_.server().controls().Add(ControlRule{0x165, SearchSub::kHotTopicCount, ControlAction::kSilent});
  ASSERT_EQ(hot->UpdateHotTopicPage(0, FALSE, key.get()), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_FALSE(log_[0].data->Value(TopicPageKey::kFinished));
  // The first report has been heard, but its counts are open, and until they are settled the page
  // still counts as on its way.
  EXPECT_EQ(hot->UpdateHotTopicPage(0, FALSE, key.get()), E_FAIL);
  // Carries the clock past the time-out of the count request, which ends the page with one more
  // report.
  world_.Advance(31s);
  world_.Settle();
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_FAILED);
  EXPECT_TRUE(log_[1].data->Value(Key<BOOL>{u"bUpdateTopicMsgCountsFail"})) << "a BOOL";

  // Asked again, the failed count goes out once more and the page finishes.
  ASSERT_EQ(hot->UpdateHotTopicPage(0, FALSE, key.get()), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return log_.back().data->Value(TopicPageKey::kFinished); }));
  // The unanswered request and its repeat. The silent rule caught the first alone, since the
  // second finished the page.
  EXPECT_EQ(Requests(SearchSub::kHotTopicCount).size(), 2u);
  EXPECT_EQ(Names(log_.back().data.get()).size(), 5u);
}

TEST_F(TopicListsTest, ATopicsMessagesComeFifteenACallFromPagesOfSixtyIds) {
  Exec("INSERT INTO topics (id, text) VALUES (1, 'tea')");
  std::vector<UINT64> ids;
  // The ids are kept in the order of sending, times 1 to 70, for the comparison with everything
  // seen at the end.
  for (uint32_t t = 1; t <= 70; ++t)
    ids.push_back(AddMessage({.sender_uin = kSelf, .time = t, .text = QStringLiteral("#tea# cup %1").arg(t)}));
  ASSERT_TRUE(msgs);
  auto key = Sink();
  CMVBSTR tea(u"tea");
  std::vector<UINT64> seen;
  // Adds the ids of one batch to seen. Null is allowed, so a report without a list shows up as a
  // wrong count, not as a crash.
  auto take = [&](IMVArray* records) {
    for (DWORD i = 0; records && i < records->GetCount(); ++i) {
      ComPtr<IMVData> r;
      records->GetAt(i, &r);
      seen.push_back(r->Value(MsgRecKey::kTweetId));
    }
  };
  // Seventy messages at fifteen a call give 15, 30, 45, 60 and 70. The first four batches use up
  // the first page of sixty ids, and the fifth needs the second page.
  for (int batch = 0; batch < 5; ++batch) {
    ComPtr<IMVArray> now;
    const std::size_t heard = log_.size();
    // S_OK means the batch is already in now; S_FALSE means it follows through the key. Which of
    // the two comes is left open, so the loop takes both.
    const HRESULT hr = msgs->UpdateTopicMsgs(tea.get(), now.Put(), key.get());
    ASSERT_TRUE(hr == S_OK || hr == S_FALSE) << batch;
    if (hr == S_FALSE) {
      if (batch == 0) {
        // While a batch is on its way, a second call for the same topic is refused.
        EXPECT_EQ(msgs->UpdateTopicMsgs(tea.get(), now.Put(), key.get()), E_FAIL);
      }
      ASSERT_TRUE(Heard(heard + 1)) << batch;
      ASSERT_EQ(log_.back().result, CALLBACK_RESULT_SUCCEED);
      take(log_.back().data->Value(TopicPageKey::kMsgList).get());
    } else {
      take(now.get());
    }
    EXPECT_EQ(seen.size(), std::min<std::size_t>(70, 15 * (batch + 1))) << batch;
  }
  // The batches need not come in the order of sending, so seen is sorted first. Equality then
  // proves that no message is missing and none came twice across the page boundary.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, ids);
  auto pages = Requests(kTweetIdsSub);
  ASSERT_EQ(pages.size(), 2u);
  // Flag 4 asks for the first page and flag 1 for the one after it. The second request also
  // carries the page position, eight bytes long.
  EXPECT_EQ(pages[0]->Value(TopicKey::kPageFlag), 4);
  EXPECT_EQ(pages[0]->Value(TopicKey::kWantedIds), 60);
  EXPECT_EQ(pages[0]->Value(TopicKey::kSubType), 1);
  EXPECT_EQ(pages[1]->Value(TopicKey::kPageFlag), 1);
  EXPECT_EQ(pages[1]->Value(Key<MVBuffer>(u"sPageInfoBuf")).size(), 8u);
  // The server said there is no more: an empty batch at once.
  ComPtr<IMVArray> none;
  ASSERT_EQ(msgs->UpdateTopicMsgs(tea.get(), none.Put(), key.get()), S_OK);
  // An empty array, not null: the caller can tell the end of the topic from a batch that is still
  // to come.
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetCount(), 0u);
  EXPECT_EQ(Requests(kTweetIdsSub).size(), 2u);

  // Released, the topic starts over from the first page of ids.
  ASSERT_EQ(msgs->ReleaseTopicLogic(tea.get()), S_OK);
  ComPtr<IMVArray> again;
  const std::size_t heard = log_.size();
  // Nothing is held for the topic any more, so the batch has to be fetched and cannot be given at
  // once.
  ASSERT_EQ(msgs->UpdateTopicMsgs(tea.get(), again.Put(), key.get()), S_FALSE);
  ASSERT_TRUE(Heard(heard + 1));
  EXPECT_EQ(log_.back().data->Value(TopicPageKey::kMsgList)->GetCount(), 15u);
  ASSERT_EQ(Requests(kTweetIdsSub).size(), 3u);
  EXPECT_EQ(Requests(kTweetIdsSub)[2]->Value(TopicKey::kPageFlag), 4);
}

TEST_F(TopicListsTest, AMessageJustPublishedWithATopicIsFoundByItsWordsAndUnderItsTopic) {
  ComPtr<ISkribMsgMgr> publisher = world_.Service<ISkribMsgMgr>();
  ASSERT_TRUE(publisher && msgs);
  ComPtr<IMVData> msg = Util::Data::CreateMVData();
  msg->Set(MsgRecKey::kType, BYTE{1});
  msg->Set(MsgRecKey::kContentType, BYTE{0});
  // The text holds a percent sign and double quotes, and the search below repeats them, so both
  // have to reach the comparison as plain characters.
  msg->Set(MsgRecKey::kContent, std::u16string(u"#绿茶# 100% \"fresh\" leaves"));
  ASSERT_EQ(publisher->PublishMsg(msg.get(), Sink("publish").get()), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].data->Value(CmdKey::kResult), 0);
  // The id from the answer to the publish is the one that both the search and the topic's page
  // must give back.
  const UINT64 id = log_[0].data->Value(MsgRecKey::kTweetId);

  ComPtr<ISkribSearchMgr> search = world_.Service<ISkribSearchMgr>();
  ASSERT_EQ(search->FullContextSearch(CMVBSTR(u"100% \"fresh\"").get(), 1, nullptr, Sink("search").get(), nullptr),
            S_OK);
  ASSERT_TRUE(Heard(2));
  ComPtr<IMVArray> found = log_[1].data->Value(SearchResultKey::kReplyData)->Value(SearchKey::kMsgIds);
  UINT64 hit = 0;
  ASSERT_TRUE(found && found->GetCount() == 1 && found->GetAt(0, &hit));
  EXPECT_EQ(hit, id);

  // The topic is known by its text once asked for; its page lists the message.
  ComPtr<IMVArray> batch;
  ASSERT_EQ(msgs->UpdateTopicMsgs(CMVBSTR(u"绿茶").get(), batch.Put(), Sink("topic").get()), S_FALSE);
  ASSERT_TRUE(Heard(3));
  // Three keys with different names write to one log, so the name shows that this report belongs
  // to the topic request.
  EXPECT_EQ(log_[2].who, "topic");
  ASSERT_EQ(log_[2].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> listed = log_[2].data->Value(TopicPageKey::kMsgList);
  ComPtr<IMVData> first;
  ASSERT_TRUE(listed && listed->GetCount() == 1 && listed->GetAt(0, &first));
  EXPECT_EQ(first->Value(MsgRecKey::kTweetId), id);
}

// Takes the ids and never answers.
class CSilentPump final : public Service<ISkribMsgPump> {
 public:
  // Says that the request was accepted, so the caller has no failure to act on and is left to its
  // own time limit.
  HRESULT UpdateMsg(IMVArray*, BOOL, int, IMVData*) override { return S_OK; }
};

// Uses a world of its own instead of the fixture, because the silent pump has to be put in before
// the host starts.
TEST(TopicMsgWatchdogTest, MessagesWhoseBodiesNeverComeEndTheBatchAfterFortySeconds) {
  support::TestWorld world{{.start = false}};
  // Must be set before StartHost: the hook adds the pump as soon as the core is ready, ahead of
  // the first request for the messages service.
  world.host().SetOnCoreReady([](zimo::CHostCore& core) {
    core.AddHostService(ISkribMsgPump::kIid, [] { return ComPtr<IUnknown>(com::Make<CSilentPump>()->Identity()); });
  });
  world.StartHost();
  server::Database& db = world.server().db();
  ASSERT_TRUE(db.Exec("INSERT INTO topics (id, text) VALUES (1, 'tea')"));
  ASSERT_NE(server::AddMessage(db, {.sender_uin = kSelf, .time = 5, .text = QStringLiteral("#tea# hot")}), 0u);
  ComPtr<ITopicMsgUpdateLogicMgr> msgs = world.Service<ITopicMsgUpdateLogicMgr>();
  ASSERT_TRUE(msgs);
  std::vector<net_test::Heard> log;
  auto key = com::Make<net_test::CKeyLog>("caller", &log);
  ComPtr<IMVArray> now;
  ASSERT_EQ(msgs->UpdateTopicMsgs(CMVBSTR(u"tea").get(), now.Put(), key.get()), S_FALSE);
  // Waits until the ids have been asked for, and Settle then lets the answer through, so the clock
  // is moved with the batch already waiting for bodies.
  ASSERT_TRUE(world.RunUntil([&] { return world.server().commands().RequestCount(0x165, kTweetIdsSub) == 1; }));
  world.Settle();
  // 39999 ms and then 1 ms more: the limit is met at exactly 40000 ms, and the first check fails
  // if it fires early.
  world.Advance(std::chrono::milliseconds(39999));
  EXPECT_TRUE(log.empty());
  world.Advance(std::chrono::milliseconds(1));
  ASSERT_EQ(log.size(), 1u);
  // Running out of time here is no failure: the batch ends in success with whatever has come, in
  // this case nothing.
  EXPECT_EQ(log[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log[0].data->Value(TopicPageKey::kMsgList)->GetCount(), 0u);
  // The topic is free again for the next batch.
  EXPECT_NE(msgs->UpdateTopicMsgs(CMVBSTR(u"tea").get(), now.Put(), key.get()), E_FAIL);
}

}  // namespace
}  // namespace subcmd_test
