// The topic manager over a command channel that the test answers by hand: answers
// the server would not give, a channel that refuses to send, and one that answers
// inside the send.

#include <gtest/gtest.h>

#include <vector>

#include "discover/api/topic_mgr.h"
#include "net/api/request_keys.h"
#include "platform/com/object.h"
#include "platform/services/cs_cmd_service.h"
#include "src/net/echo_pair.h"
#include "support/test_world.h"
#include "zimo/core/host_core.h"

namespace {

// Takes the host's command service out of the way: an accepted request is kept together with its
// callback, and nothing is answered until the test calls OnRecvReply on the kept callback. That
// lets a test drive a fetch of several passes one answer at a time and look at each request in
// between.
class CHandChannel final : public com::Object<ICsCmdService> {
 public:
  struct Sent {
    ComPtr<IMVData> request;
    ComPtr<ICsCmdCallback> callback;
  };
  HRESULT SendCmd(IMVData* request, ICmdCodec*, ICsCmdCallback* callback) override {
    // A refused command returns before it is recorded, so sent counts accepted commands alone.
    if (refuse) return E_FAIL;
    // The entry takes its own references to request and callback, because the test uses both long
    // after SendCmd has returned.
    sent.push_back({ComPtr<IMVData>(request), ComPtr<ICsCmdCallback>(callback)});
    // Runs after the entry is stored, so a request that the reply handler sends from inside this
    // call lands behind it in sent and the order of passes is kept.
    if (answer_at_once) callback->OnRecvReply(answer_at_once.get(), request);
    return S_OK;
  }
  // Leaves sent as it is: a cancelled request keeps its entry, and its callback can still be
  // called.
  HRESULT CancelCmd(ICsCmdCallback*) override { return S_FALSE; }

  std::vector<Sent> sent;
  bool refuse = false;
  ComPtr<IMVData> answer_at_once;
};

class CReplyLog final : public com::Object<ISkribReplyCallback> {
 public:
  HRESULT OnReply(LONG result, IMVData*) override {
    results.push_back(result);
    return S_OK;
  }
  std::vector<LONG> results;
};

// Builds an already decoded topic information answer, so no codec takes part. InfoReply(2, {9}) is
// a partial answer with one record, topic 9, whether or not 9 was asked for.
ComPtr<IMVData> InfoReply(BYTE result, std::initializer_list<UINT64> ids) {
  ComPtr<IMVData> reply = Util::Data::CreateMVData();
  reply->Set(CmdKey::kResult, result);
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  for (UINT64 id : ids) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(TopicKey::kTopicId, id);
    item->Set(TopicKey::kText, std::u16string(u"topic"));
    items->Append(item);
  }
  reply->Set(TopicKey::kInfo, items);
  return reply;
}

class TopicChannelTest : public ::testing::Test {
 protected:
  // The host has to run first, since the service is added to its core. The factory captures a
  // reference of its own instead of the fixture: channel_ is declared after world_ and destroyed
  // before it, and the captured reference keeps the channel alive for the host in between.
  TopicChannelTest() {
    world_.StartHost();
    ComPtr<CHandChannel> held = channel_;
    world_.host().core()->AddHostService(ICsCmdService::kIid, [held] { return ComPtr<IUnknown>(held.get()); });
  }

  support::TestWorld world_{{.start = false}};
  ComPtr<CHandChannel> channel_ = com::Make<CHandChannel>();
  std::vector<net_test::Heard> log_;
};

TEST_F(TopicChannelTest, AnAnswerOfNoneOfTheAskedTopicsEndsTheRequestWithWhatCame) {
  ComPtr<ISkribTopicMgr> mgr = world_.Service<ISkribTopicMgr>();
  ASSERT_TRUE(mgr);
  auto key = com::Make<net_test::CKeyLog>("caller", &log_);
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  for (UINT64 id : {1, 2, 3}) ids->Append(id);
  ASSERT_EQ(mgr->FetchInfoOfTopic(ids.get(), key.get(), nullptr, nullptr), S_OK);
  ASSERT_EQ(channel_->sent.size(), 1u);
  // A pass that answers one asked id is followed by one for the rest ...
  channel_->sent[0].callback->OnRecvReply(InfoReply(2, {2}).get(), channel_->sent[0].request.get());
  // Of 1, 2 and 3 just 2 was answered, so 1 and 3 are still open and the manager has sent again
  // from inside OnRecvReply.
  ASSERT_EQ(channel_->sent.size(), 2u);
  EXPECT_TRUE(log_.empty());
  // ... but one that answers none of them ends it, instead of asking again for ever.
  channel_->sent[1].callback->OnRecvReply(InfoReply(2, {9}).get(), channel_->sent[1].request.get());
  EXPECT_EQ(channel_->sent.size(), 2u);
  ASSERT_EQ(log_.size(), 1u);
  // Topic 9 crosses nothing off the open ids 1 and 3. A pass without progress still ends in
  // success, not failure, because the earlier pass brought something.
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> info = log_[0].data->Value(TopicKey::kInfo);
  // One record from each pass, topics 2 and 9: what comes is gathered as it is, without a filter
  // on the asked ids.
  EXPECT_EQ(info ? info->GetCount() : 0u, 2u);
}

TEST_F(TopicChannelTest, CollectingForOneselfOverARefusingChannelFailsAndCallsNobody) {
  ComPtr<ITopicMsgUpdateLogicMgr> msgs = world_.Service<ITopicMsgUpdateLogicMgr>();
  ASSERT_TRUE(msgs);
  channel_->refuse = true;
  auto key = com::Make<net_test::CKeyLog>("caller", &log_);
  // The refusal comes back through the return value, which is why the key must hear nothing: a
  // caller that got both would handle one failure twice.
  EXPECT_EQ(msgs->CollectTopicForSelf(5, key.get()), E_FAIL);
  EXPECT_EQ(msgs->RemoveCollectedTopicForSelf(5, key.get()), E_FAIL);
  channel_->refuse = false;
  EXPECT_EQ(msgs->CollectTopicForSelf(5, key.get()), S_OK);
  ASSERT_EQ(channel_->sent.size(), 1u);
  // The caller gives just a topic id and a key; the level in the request is filled in by the
  // manager.
  EXPECT_EQ(channel_->sent[0].request->Value(Key<BYTE>(u"cLevel")), 2);
  world_.Settle();
  EXPECT_TRUE(log_.empty());
}

TEST_F(TopicChannelTest, AHotTopicChunkThatBringsNothingAndStaysPutEndsTheListInsteadOfAskingAgain) {
  ComPtr<IHotTopicListMgr> hot = world_.Service<IHotTopicListMgr>();
  ASSERT_TRUE(hot);
  auto key = com::Make<net_test::CKeyLog>("caller", &log_);
  ASSERT_EQ(hot->UpdateHotTopicPage(0, FALSE, key.get()), S_OK);
  ASSERT_EQ(channel_->sent.size(), 1u);
  // "More follows", yet no topic and the same position as asked.
  ComPtr<IMVData> chunk = Util::Data::CreateMVData();
  chunk->Set(CmdKey::kResult, BYTE{0});
  chunk->Set(Key<BYTE>(u"cOver"), BYTE{0});
  chunk->Set(Key<DWORD>(u"dwNextPos"), DWORD{0});
  chunk->Set(Key<ComPtr<IMVArray>>(u"arrTopic"), Util::Data::CreateMVArray());
  channel_->sent[0].callback->OnRecvReply(chunk.get(), channel_->sent[0].request.get());
  // Lets pending work run before the counts are checked, so a second request or a late report
  // would show up here.
  world_.Settle();
  EXPECT_EQ(channel_->sent.size(), 1u) << "the same chunk is not asked for again";
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_FAILED) << "no topic to show";
}

TEST_F(TopicChannelTest, ACollectedTopicsPageThatEndsWhereTheLastOneEndedIsNotAskedForAgain) {
  ComPtr<IMyTopicListMgr> mine = world_.Service<IMyTopicListMgr>();
  ASSERT_TRUE(mine);
  auto key = com::Make<net_test::CKeyLog>("caller", &log_);
  ASSERT_EQ(mine->UpdateMyTopicPage(0, FALSE, key.get()), S_OK);
  // A full page of eleven, twice the same: a server that does not page.
  ComPtr<IMVData> page = Util::Data::CreateMVData();
  page->Set(CmdKey::kResult, BYTE{0});
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  // Ids 1 to 11 carry action times 101 to 111, so both answers end on topic 11 at time 111 and the
  // second brings the list no further.
  for (UINT64 id = 1; id <= 11; ++id) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(TopicKey::kTopicId, id);
    item->Set(TopicKey::kActionTime, DWORD(100 + id));
    items->Append(item);
  }
  page->Set(TopicKey::kCollected, items);
  // The size check before each answer shows that the request about to be answered was sent by the
  // step before it, and that sent[pass] exists.
  for (std::size_t pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(channel_->sent.size(), pass + 1);
    channel_->sent[pass].callback->OnRecvReply(page.get(), channel_->sent[pass].request.get());
  }
  ASSERT_EQ(channel_->sent.size(), 3u);
  EXPECT_EQ(channel_->sent[1].request->Value(TopicKey::kPageFlag), 1) << "the second page follows the eleventh";
  EXPECT_NE(channel_->sent[2].request->Value(CmdKey::kSubCmd), channel_->sent[1].request->Value(CmdKey::kSubCmd))
      << "after the repeated page the topics' information is asked, not a third page";
}

TEST_F(TopicChannelTest, TheOwnCollectedTopicsAnsweredInsideTheSendAreToldToTheirSink) {
  ComPtr<ISkribTopicMgr> mgr = world_.Service<ISkribTopicMgr>();
  ASSERT_TRUE(mgr);
  ComPtr<IMVData> none = Util::Data::CreateMVData();
  none->Set(CmdKey::kResult, BYTE{0});
  none->Set(TopicKey::kCollected, Util::Data::CreateMVArray());
  // From here on each accepted request is answered with an empty list before SendCmd returns.
  channel_->answer_at_once = none;
  auto sink = com::Make<CReplyLog>();
  ASSERT_EQ(mgr->FetchMyCollectedTopics(sink.get()), S_OK);
  // Checked without running the world, since the answer came inside the call. The sink therefore
  // has to be on the waiting list before the command is sent; added afterwards, it would miss this
  // answer.
  EXPECT_EQ(sink->results, std::vector<LONG>{CALLBACK_RESULT_SUCCEED});
  auto next = com::Make<CReplyLog>();
  // A fetch that still counted as running would give E_PENDING here instead of S_OK.
  EXPECT_EQ(mgr->FetchMyCollectedTopics(next.get()), S_OK) << "nothing left waiting";
  EXPECT_EQ(next->results.size(), 1u);
  // A send refused leaves nobody waiting either.
  channel_->answer_at_once.Reset();
  channel_->refuse = true;
  // The sink is already waiting when the send fails and has to be taken off again. Left there, it
  // would make the next call look like a second caller of a running fetch.
  EXPECT_EQ(mgr->FetchMyCollectedTopics(next.get()), E_FAIL);
  channel_->refuse = false;
  EXPECT_EQ(mgr->FetchMyCollectedTopics(next.get()), S_OK);
}

}  // namespace
