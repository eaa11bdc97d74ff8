// The topic manager through the real host and server: topic information over
// several answers, ids by text, a topic's message ids page by page, and the
// collected topics with their refusals, pages and the own whole list.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "core/api/events.h"
#include "core/users/api/user_info_evt.h"
#include "discover/api/topic_mgr.h"
#include "net/api/request_keys.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

using namespace std::chrono_literals;
using server::ControlAction;
using server::ControlRule;

// Longer than a request waits for its answer, so advancing by it makes a silenced command end in
// CALLBACK_RESULT_TIMEOUT.
constexpr auto kPastTimeOut = 31s;
constexpr WORD kInfoSub = 0xf743;
constexpr WORD kTweetIdsSub = 0xf741;
constexpr WORD kCollectSub = 0xf720;
constexpr WORD kListSub = 0xf722;

// Hears the host's fresh counts of the collected topics.
class CTopicCounts final : public com::Object<ISkribUserInfoEvt> {
 public:
  HRESULT OnUserInfoChanged(const UserInfoChangeMap&) override { return S_OK; }
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD count) override {
    heard.push_back(count);
    return S_OK;
  }
  std::vector<DWORD> heard;
  // Listening starts as soon as the object is made. The member stands after heard on purpose:
  // heard exists before the first event can come and is destroyed after the subscription has
  // ended.
  Subscription listening = Listen<ISkribUserInfoEvt>(this);
};

// Keeps each answer with its data and can run a hook from inside OnReply, which lets a test call
// the manager while it is still telling its sinks.
class CSinkLog final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData* data) override {
    calls.push_back({result, ComPtr<IMVData>(data)});
    // Runs after the answer is recorded, so the hook can tell from calls.size() which answer it is
    // in.
    if (then) then();
    return S_OK;
  }
  std::function<void()> then;
  struct Call {
    LONG result;
    ComPtr<IMVData> data;
  };
  std::vector<Call> calls;
};

ComPtr<IMVArray> Ids(std::initializer_list<UINT64> ids) {
  ComPtr<IMVArray> a = Util::Data::CreateMVArray();
  for (UINT64 id : ids) a->Append(id);
  return a;
}

// Null gives an empty vector, so an absent list and an empty one look alike to the tests.
std::vector<UINT64> U64s(IMVArray* a) {
  std::vector<UINT64> out;
  for (DWORD i = 0; a && i < a->GetCount(); ++i) {
    UINT64 v = 0;
    a->GetAt(i, &v);
    out.push_back(v);
  }
  return out;
}

std::vector<UINT64> TopicIdsOf(IMVArray* records) {
  std::vector<UINT64> out;
  for (DWORD i = 0; records && i < records->GetCount(); ++i) {
    ComPtr<IMVData> r;
    records->GetAt(i, &r);
    out.push_back(r->Value(TopicKey::kTopicId));
  }
  return out;
}

class TopicMgrTest : public SubCmdTest {
 protected:
  TopicMgrTest() {
    Exec("DELETE FROM topics");
    Exec("INSERT INTO topics (id, text, followers) VALUES (1, 'tea', 20), (2, 'green', 30), (3, 'cup', 10)");
  }
  // OR IGNORE keeps a topic that is already there. The action time rises with the id, so the
  // highest id is the newest entry.
  void CollectMany(DWORD uin, int first_id, int count) {
    Exec(
        "WITH RECURSIVE n(i) AS (SELECT ?1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
        "INSERT OR IGNORE INTO topics (id, text) SELECT i, 'topic ' || i FROM n",
        {first_id, first_id + count - 1});
    Exec(
        "WITH RECURSIVE n(i) AS (SELECT ?1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2) "
        "INSERT INTO topic_collections (uin, topic_id, action_time) SELECT ?3, i, 1000 + i FROM n",
        {first_id, first_id + count - 1, uin});
  }

  ComPtr<ISkribTopicMgr> mgr = world_.Service<ISkribTopicMgr>();
  /// Waits for the host's next count of the collected topics.
  std::vector<DWORD> CountsAfter(std::size_t n) {
    // The outcome of the wait is not checked here: if the count never comes, the shorter list is
    // returned and the comparison in the test fails.
    world_.RunUntil([&] { return counts_->heard.size() >= n; });
    return counts_->heard;
  }

  ComPtr<CTopicCounts> counts_ = com::Make<CTopicCounts>();
};

TEST_F(TopicMgrTest, InformationAnsweredInTwoPassesReachesTheCallerOnceInTheOrderItCame) {
  // Caps each information answer at two topics, so three ids take two passes.
  Exec("INSERT INTO reply_limits (sub_command, most) VALUES (?1, 2)", {kInfoSub});
  ASSERT_TRUE(mgr);
  auto key = Sink();
  ComPtr<IMVArray> asked = Ids({1, 2, 3});
  DWORD cookie = 0;
  ASSERT_EQ(mgr->FetchInfoOfTopic(asked.get(), key.get(), &cookie, nullptr), S_OK);
  // A call without ids is turned down by its return value, and the key hears nothing of it: the
  // log still has one entry at the end.
  EXPECT_EQ(mgr->FetchInfoOfTopic(nullptr, key.get(), nullptr, nullptr), E_INVALIDARG);
  ASSERT_TRUE(Heard(1));
  world_.Settle();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  // The cookie given out by the call comes back as the key of the answer, so a caller can match
  // the two.
  EXPECT_EQ(log_[0].key, cookie);
  ComPtr<IMVArray> info = log_[0].data->Value(TopicKey::kInfo);
  // The records stand in the order in which the passes brought them, not in the asked order 1, 2,
  // 3.
  EXPECT_EQ(TopicIdsOf(info.get()), (std::vector<UINT64>{2, 1, 3}));
  ComPtr<IMVData> first;
  info->GetAt(0, &first);
  EXPECT_EQ(first->Value(TopicKey::kText), u"green");
  EXPECT_EQ(first->Value(TopicKey::kFollowers), 30u);
  auto sent = Requests(kInfoSub);
  ASSERT_EQ(sent.size(), 2u);
  // The second pass goes out under the same cookie, so the value the caller holds stays good for
  // the whole fetch.
  EXPECT_EQ(sent[1]->Value(CmdKey::kCookie), cookie);
  // The manager keeps track of the open ids without touching the caller's array, which still holds
  // all three.
  EXPECT_EQ(U64s(asked.get()), (std::vector<UINT64>{1, 2, 3}));
}

// The server leaves out an id it does not know, also on the pass that asks for it alone: that slot stays empty
// and the others are filled.
TEST_F(TopicMgrTest, AnUnknownIdLeavesOnlyItsOwnPlaceEmpty) {
  ASSERT_TRUE(mgr);
  auto key = Sink();
  ASSERT_EQ(mgr->FetchInfoOfTopic(Ids({1, 999, 2, 3}).get(), key.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  world_.Settle();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ASSERT_TRUE(log_[0].data);
  EXPECT_EQ(TopicIdsOf(log_[0].data->Value(TopicKey::kInfo).get()), (std::vector<UINT64>{1, 2, 3}));
  auto sent = Requests(kInfoSub);
  ASSERT_EQ(sent.size(), 2u) << "the unknown id is asked for once more";
  // The second pass names just what is still open. As it brings nothing new, it is also the last
  // one.
  EXPECT_EQ(U64s(sent[1]->Value(Key<ComPtr<IMVArray>>(u"arrHtid")).get()), (std::vector<UINT64>{999}));

  // Only unknown ids: an answer without records.
  ASSERT_EQ(mgr->FetchInfoOfTopic(Ids({998, 999}).get(), key.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  ASSERT_TRUE(log_[1].data);
  // No progress at all in the first pass is still a success, with an empty list and not with a
  // failure.
  EXPECT_TRUE(TopicIdsOf(log_[1].data->Value(TopicKey::kInfo).get()).empty());
}

TEST_F(TopicMgrTest, ASecondPassThatTimesOutDropsWhatTheFirstBrought) {
  Exec("INSERT INTO reply_limits (sub_command, most) VALUES (?1, 2)", {kInfoSub});
  ASSERT_TRUE(mgr);
  auto key = Sink();
  ASSERT_EQ(mgr->FetchInfoOfTopic(Ids({1, 2, 3}).get(), key.get(), nullptr, nullptr), S_OK);
  // The rule may be added only once the first pass has gone out. Added earlier, it would silence
  // that pass, and there would be nothing to drop.
  ASSERT_TRUE(world_.RunUntil([&] { return Sent(kInfoSub) == 1; }));
  world_.server().controls().Add(ControlRule{0x165, kInfoSub, ControlAction::kSilent});
  world_.Settle();
  world_.Advance(kPastTimeOut);
  world_.Settle();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_TIMEOUT);
  // The two topics of the first pass are not handed over: the caller gets either the whole answer
  // or none.
  EXPECT_EQ(log_[0].data, nullptr);
}

TEST_F(TopicMgrTest, IdsByTextAndAMessageJustPublishedWithItsTopicIsListedUnderIt) {
  ASSERT_TRUE(mgr);
  const UINT64 older = AddMessage({.sender_uin = kSelf, .time = 10, .text = QStringLiteral("#tea# at noon")});
  // Holds the word without # signs. It must not be listed, and the total of 2 below shows that it
  // is not counted either.
  AddMessage({.sender_uin = kSelf, .time = 11, .text = QStringLiteral("tea without a topic")});
  const UINT64 newer = AddMessage({.sender_uin = kSelf, .time = 12, .text = QStringLiteral("more #tea#")});
  auto key = Sink();
  ComPtr<IMVArray> texts = Util::Data::CreateMVArray();
  texts->Append(std::u16string(u"tea"));
  // An empty list of texts is refused at once, and the key hears nothing: the first entry in the
  // log answers the next call.
  EXPECT_EQ(mgr->QueryTopicIdsByText(Util::Data::CreateMVArray().get(), key.get(), nullptr), E_INVALIDARG);
  ASSERT_EQ(mgr->QueryTopicIdsByText(texts.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> found = log_[0].data->Value(TopicKey::kInfo);
  EXPECT_EQ(TopicIdsOf(found.get()), (std::vector<UINT64>{1}));

  // A topic's ids one at a time: the page position of each answer asks for the next.
  const struct {
    BYTE sub_type;
    HRESULT hr;
  } refused[] = {{0, E_INVALIDARG}, {3, E_INVALIDARG}};
  // Sub types 0 and 3 lie just outside the accepted 1 and 2. Both are refused by the return value,
  // so the next report in the log is that of the valid query.
  for (const auto& r : refused) {
    ComPtr<IMVData> q = Util::Data::CreateMVData();
    q->Set(TopicKey::kSubType, r.sub_type);
    EXPECT_EQ(mgr->QueryTopicTweetIds(q.get(), key.get(), nullptr), r.hr);
  }
  ComPtr<IMVData> q = Util::Data::CreateMVData();
  q->Set(TopicKey::kSubType, BYTE{1});
  q->Set(TopicKey::kTextInput, std::u16string(u"tea"));
  q->Set(TopicKey::kPageFlag, BYTE{4});
  // One id a page splits the two messages over two answers, the newer one first.
  q->Set(TopicKey::kWantedIds, WORD{1});
  ASSERT_EQ(mgr->QueryTopicTweetIds(q.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  ASSERT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(U64s(log_[1].data->Value(TopicKey::kMsgIds).get()), (std::vector<UINT64>{newer}));
  EXPECT_EQ(log_[1].data->Value(TopicKey::kEndFlag), 0);
  EXPECT_EQ(log_[1].data->Value(TopicKey::kTotalMsgs), 2u);
  // The request went out by text with topic id 0, and the answer names the topic it was matched
  // to.
  EXPECT_EQ(log_[1].data->Value(TopicKey::kTopicId), 1u);
  EXPECT_EQ(Requests(kTweetIdsSub)[0]->Value(TopicKey::kTopicId), 0u);

  q->Set(TopicKey::kPageFlag, BYTE{1});
  // The position is passed back exactly as it came. Flag 1 with this value asks for what follows,
  // and the older message comes with the end flag set.
  q->Set(TopicKey::kPageInfo, log_[1].data->Value(TopicKey::kPageInfo));
  ASSERT_EQ(mgr->QueryTopicTweetIds(q.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(U64s(log_[2].data->Value(TopicKey::kMsgIds).get()), (std::vector<UINT64>{older}));
  EXPECT_EQ(log_[2].data->Value(TopicKey::kEndFlag), 1);

  // A topic id the server does not know is refused with its prompt.
  q->Set(TopicKey::kSubType, BYTE{2});
  q->Set(TopicKey::kTopicId, UINT64{999});
  q->Set(TopicKey::kPageFlag, BYTE{4});
  // The same query object is used again. The old position has to go, or it would travel along with
  // a request for a first page.
  q->Remove(TopicKey::kPageInfo.name);
  ASSERT_EQ(mgr->QueryTopicTweetIds(q.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(4));
  // The result is a code of its own, apart from a general failure, and the data is still delivered
  // so that the prompt can be shown.
  EXPECT_EQ(log_[3].result, kTopicRefused);
  EXPECT_EQ(log_[3].data->Value(TopicKey::kFailPrompt), u"No such topic.");
}

TEST_F(TopicMgrTest, CollectingRefreshesTheCountsAndAFullCollectionIsRefusedAsFull) {
  ASSERT_TRUE(mgr);
  auto key = Sink();
  // A user id of 0 and a missing list are both refused by the return value, without a report.
  EXPECT_EQ(mgr->CollectTopic(0, 2, Ids({1}).get(), key.get()), E_INVALIDARG);
  EXPECT_EQ(mgr->CollectTopic(kSelf, 2, nullptr, key.get()), E_INVALIDARG);
  ASSERT_EQ(mgr->CollectTopic(kSelf, 2, Ids({1, 2}).get(), key.get()), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  // The default of 9 makes a missing result show up as 9; without it an absent field could pass
  // for the 0 that is wanted.
  EXPECT_EQ(log_[0].data->Value(CmdKey::kResult, BYTE{9}), 0);
  EXPECT_EQ(CountsAfter(1), std::vector<DWORD>{2}) << "the host counts the collected topics again";
  ComPtr<IMVArray> items = Requests(kCollectSub)[0]->Value(Key<ComPtr<IMVArray>>(u"arrCollTagInfo"));
  ASSERT_EQ(items->GetCount(), 2u);
  ComPtr<IMVData> item;
  items->GetAt(1, &item);
  EXPECT_EQ(item->Value(TopicKey::kStatus), 1);

  ASSERT_EQ(mgr->FetchWeatherCollectedTopic(kSelf, 2, key.get()), S_OK);
  ASSERT_TRUE(Heard(2));
  // Topic 2 was collected just above, so the flag for it is set.
  EXPECT_EQ(log_[1].data->Value(TopicKey::kFlag), 1);

  ASSERT_EQ(mgr->RemoveCollectedTopic(kSelf, Ids({2}).get(), key.get()), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_SUCCEED);
  // Removing topic 2 leaves topic 1, and the host has counted again after the removal too.
  EXPECT_EQ(CountsAfter(2), (std::vector<DWORD>{2, 1}));
  // A removal is sent without a level, unlike a collect.
  EXPECT_FALSE(Requests(0xf721)[0]->HasField(u"cLevel"));

  // 100 are the most: the next is refused with "900009", another refusal is told apart.
  CollectMany(kSelf, 100, 99);
  // Topic 1 is still collected and 99 more were added, which makes 100, so topic 3 is the one too
  // many.
  ASSERT_EQ(mgr->CollectTopic(kSelf, 2, Ids({3}).get(), key.get()), S_OK);
  ASSERT_TRUE(Heard(4));
  EXPECT_EQ(log_[3].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(log_[3].data->Value(CmdKey::kResult), kCollectFull);
  // No topic has this id. The collection is still full, yet the answer is kCollectRefused and not
  // kCollectFull.
  ASSERT_EQ(mgr->CollectTopic(kSelf, 2, Ids({77777}).get(), key.get()), S_OK);
  ASSERT_TRUE(Heard(5));
  EXPECT_EQ(log_[4].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(log_[4].data->Value(CmdKey::kResult), kCollectRefused);
  world_.Settle();
  EXPECT_EQ(counts_->heard.size(), 2u) << "a refused collect counts nothing again";
}

TEST_F(TopicMgrTest, ASinkThatAsksForTheOwnListFromInsideItsAnswerIsAnsweredAgain) {
  ASSERT_TRUE(mgr);
  CollectMany(kSelf, 100, 3);
  auto sink = com::Make<CSinkLog>();
  // Starts with a value the test does not accept, so it also fails if the hook never runs.
  HRESULT asked_again = E_UNEXPECTED;
  sink->then = [&] {
    // Asks again in the first answer alone; without the condition each answer would start another
    // fetch.
    if (sink->calls.size() == 1) asked_again = mgr->FetchMyCollectedTopics(sink.get());
  };
  ASSERT_EQ(mgr->FetchMyCollectedTopics(sink.get()), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return sink->calls.size() == 2; }));
  // The finished fetch must have let go of its sinks before it tells them. Otherwise this call
  // would get E_PENDING and wait for an answer that has already been given.
  EXPECT_EQ(asked_again, S_OK) << "a new fetch, not one that waits for the finished one";
  EXPECT_EQ(sink->calls[1].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> all = sink->calls[1].data->Value(TopicKey::kCollected);
  EXPECT_EQ(all ? all->GetCount() : 0u, 3u);
  // The hook refers to locals of this test, so it is taken out before they go.
  sink->then = nullptr;
}

TEST_F(TopicMgrTest, TheOwnListIsPagedToItsTotalForEverySinkThatWaits) {
  ASSERT_TRUE(mgr);
  // Twenty entries an answer turn the 45 into pages of 20, 20 and 5.
  Exec("INSERT INTO reply_limits (sub_command, most) VALUES (?1, 20)", {kListSub});
  CollectMany(kSelf, 100, 45);
  auto first = com::Make<CSinkLog>(), second = com::Make<CSinkLog>();
  ASSERT_EQ(mgr->FetchMyCollectedTopics(first.get()), S_OK);
  // E_PENDING is no failure: the sink joins the running fetch and is told together with the first
  // one.
  EXPECT_EQ(mgr->FetchMyCollectedTopics(second.get()), E_PENDING);
  ASSERT_TRUE(world_.RunUntil([&] { return !second->calls.empty(); }));
  world_.Settle();
  for (const auto& sink : {first, second}) {
    ASSERT_EQ(sink->calls.size(), 1u);
    EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
    ComPtr<IMVArray> all = sink->calls[0].data->Value(TopicKey::kCollected);
    EXPECT_EQ(all ? all->GetCount() : 0u, 45u);
  }
  auto pages = Requests(kListSub);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0]->Value(TopicKey::kReqNum), 200);
  EXPECT_EQ(pages[1]->Value(TopicKey::kPageFlag), 1);
  // What is still missing from the total after the first page: 45 less 20.
  EXPECT_EQ(pages[1]->Value(TopicKey::kReqNum), 25);
  // The ids run from 144 down, so the twentieth is 144 - 19 = 125, collected at 1125. The next
  // page starts behind that entry.
  EXPECT_EQ(pages[1]->Value(TopicKey::kTopicId), 125u);  // newest first: the 20th is 125
  EXPECT_EQ(pages[1]->Value(TopicKey::kStartTime), 1125u);

  // A later fetch starts over: no duplicates, and the first caller's array is left as it was.
  ComPtr<IMVArray> kept = first->calls[0].data->Value(TopicKey::kCollected);
  auto again = com::Make<CSinkLog>();
  ASSERT_EQ(mgr->FetchMyCollectedTopics(again.get()), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !again->calls.empty(); }));
  EXPECT_EQ(again->calls[0].data->Value(TopicKey::kCollected)->GetCount(), 45u);
  // The second fetch fills an array of its own. If it reused the first, the array already handed
  // out would change under its holder.
  EXPECT_EQ(kept->GetCount(), 45u);

  // A page of a caller times out for that caller alone.
  world_.server().controls().Add(ControlRule{0x165, kListSub, ControlAction::kSilent});
  auto key = Sink();
  // A list asked for with a key does not go to the waiting sinks, so its time-out reaches this key
  // alone and the sinks' own list is not disturbed.
  ASSERT_EQ(mgr->QueryCollectedTopicList(kSelf, nullptr, key.get()), S_OK);
  world_.Settle();
  world_.Advance(kPastTimeOut);
  world_.Settle();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_TIMEOUT);
  EXPECT_EQ(again->calls.size(), 1u);
}

}  // namespace
}  // namespace subcmd_test
