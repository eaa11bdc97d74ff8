// Topics end to end: lookups both ways and the recommended list gathered page by page.

#include <gtest/gtest.h>

#include "net/api/topics/cs_topics.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

using server::ControlAction;
using server::ControlRule;

ComPtr<IMVData> At(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key, DWORD index) {
  ComPtr<IMVArray> items;
  ComPtr<IMVData> item;
  if (record && record->Get(key, &items) && items) items->GetAt(index, &item);
  return item;
}

DWORD Count(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key) {
  ComPtr<IMVArray> items;
  return record && record->Get(key, &items) && items ? items->GetCount() : 0;
}

class TopicTest : public SubCmdTest {
 protected:
  void AddRecommended(int count) {
    server::Transaction batch(world_.server().db());
    for (int i = 1; i <= count; ++i) {
      server::Statement add = world_.server().db().Prepare(
          "INSERT INTO topics (text, kind, hot, description, recommend_rank) VALUES (?1, 2, ?2, ?3, ?2)");
      add.Bind(1, QStringLiteral("topic %1").arg(i)).Bind(2, i).Bind(3, QStringLiteral("about %1").arg(i));
      ASSERT_TRUE(add.Run());
    }
    ASSERT_TRUE(batch.Commit());
  }
};

TEST_F(TopicTest, TheRecommendedListGathersItsPagesUntilOverIsZero) {
  AddRecommended(25);
  Cs0xf7ca::CCsJob job;
  auto key = Sink();
  EXPECT_EQ(job.FetchTopic(nullptr, nullptr), E_INVALIDARG);
  ASSERT_EQ(job.FetchTopic(key.get(), nullptr), S_OK);
  EXPECT_EQ(job.FetchTopic(key.get(), nullptr), E_FAIL);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(Count(log_[0].data.get(), CsTopic::kTopics), 25u);
  ComPtr<IMVData> last = At(log_[0].data.get(), CsTopic::kTopics, 24);
  EXPECT_EQ(last->Value(CsTopic::kType), 2);
  EXPECT_EQ(last->Value(CsTopic::kHotValue), 25);
  EXPECT_EQ(last->Value(CsTopic::kDescription), u"about 25");
  EXPECT_EQ(last->Value(CsTopic::kKeyWords), u"topic 25");

  std::vector<DWORD> begins;
  for (const auto& r : Requests(Cs0xf7ca::kSubCmd)) begins.push_back(r->Value(CsTopic::kBegin));
  EXPECT_EQ(begins, (std::vector<DWORD>{0, 10, 20}));

  // A refused page ends the fetch with what the earlier pages brought.
  world_.server().controls().Add(ControlRule{0x165, Cs0xf7ca::kSubCmd, ControlAction::kDelay, 0});
  world_.server().controls().Add(ControlRule{0x165, Cs0xf7ca::kSubCmd, ControlAction::kRefuse, 1});
  ASSERT_EQ(job.FetchTopic(key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, kResultRefusedByServer);
  EXPECT_EQ(Count(log_[1].data.get(), CsTopic::kTopics), 10u);
}

// Asking again from a position that did not move would go on for ever.
TEST_F(TopicTest, APageThatDoesNotMoveThePositionEndsTheFetch) {
  AddRecommended(25);
  // Header, result, query type and "cOver" 1: no next position.
  world_.server().controls().Add(ControlRule{0x165, Cs0xf7ca::kSubCmd, ControlAction::kAnswerInPart, 18, 0});
  Cs0xf7ca::CCsJob job;
  auto key = Sink();
  ASSERT_EQ(job.FetchTopic(key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Sent(Cs0xf7ca::kSubCmd), 1);
}

TEST_F(TopicTest, TextsBecomeIdsAndIdsGiveTheirCounts) {
  AddMessage({.sender_uin = 10002, .time = 1, .text = "wet #rain# today"});
  AddMessage({.sender_uin = 10003, .time = 2, .text = "#rain# again"});
  auto texts = Util::Data::CreateMVArray();
  texts->Append(std::u16string(u"rain"));
  texts->Append(std::u16string(u"晴天"));
  Cs0xf744::CCsJob by_text;
  Cs0xf743::CCsJob by_id;
  auto key = Sink();
  ASSERT_EQ(by_text.SendSubCmd0xf744(texts.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ASSERT_EQ(Count(log_[0].data.get(), CsTopic::kHtInfo), 2u);
  EXPECT_EQ(At(log_[0].data.get(), CsTopic::kHtInfo, 1)->Value(CsTopic::kSText), u"晴天");
  const UINT64 rain = At(log_[0].data.get(), CsTopic::kHtInfo, 0)->Value(CsTopic::kTopicId);
  ASSERT_NE(rain, 0u);

  // One known id and one unknown: a partial answer is a failure that still carries its entries.
  auto ids = Util::Data::CreateMVArray();
  ids->Append(rain);
  ids->Append(UINT64{987654321});
  ASSERT_EQ(by_id.SendSubCmd0xf743(ids.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(log_[1].data->Value(CmdKey::kResult), CsTopic::kResultPartly);
  ComPtr<IMVData> info = At(log_[1].data.get(), CsTopic::kTopicInfo, 0);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Value(CsTopic::kHtText), u"rain");
  EXPECT_EQ(info->Value(CsTopic::kMessages), 2u);

  // An unknown id alone is left out as well: a partial answer without entries.
  auto unknown = Util::Data::CreateMVArray();
  unknown->Append(UINT64{987654321});
  ASSERT_EQ(by_id.SendSubCmd0xf743(unknown.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(log_[2].data->Value(CmdKey::kResult), CsTopic::kResultPartly);
  EXPECT_EQ(Count(log_[2].data.get(), CsTopic::kTopicInfo), 0u);
}

// A kind TLV is read as eight bytes whatever its length says; an unknown one is skipped by its length.
TEST(TopicCodec, ReadsKindTlvsWholeAndSkipsUnknownOnes) {
  const MVBuffer reply = {
      0xf7, 0xca, 0, 1, 1,   0,   0, 0, 0, 0, 0, 0,  // reply header
      0,    0,    0, 0, 0,   0,   0, 0, 0, 1, 0, 1,  // result, query type, over 0, next position 1, one topic
      0,    3,                                       // three TLVs
      0,    1,    0, 2, 4,   9,   0, 0, 0, 0, 0, 0,  // kind, its length saying 2
      0,    9,    0, 5, 1,   2,   3, 4, 5,           // unknown
      0,    4,    0, 2, 'h', 'i',                    // introduction
  };
  MVBuffer whole = reply;
  whole.insert(whole.end(), 16, 0);
  whole.insert(whole.end(), {0, 0});
  ComPtr<Cs0xf7ca::CCsCodec> codec = com::Make<Cs0xf7ca::CCsCodec>();
  ComPtr<IMVData> decoded;
  ASSERT_EQ(codec->DecodeBuffer(whole.data(), whole.size(), decoded.Put(), nullptr), S_OK);
  ComPtr<IMVData> topic = At(decoded.get(), CsTopic::kTopics, 0);
  ASSERT_TRUE(topic);
  EXPECT_EQ(topic->Value(CsTopic::kType), 4);
  EXPECT_EQ(topic->Value(CsTopic::kHotValue), 9);
  EXPECT_EQ(topic->Value(CsTopic::kIntroduction), u"hi");
  EXPECT_EQ(decoded->Value(CsTopic::kNextPos), 1u);
}

}  // namespace
}  // namespace subcmd_test
