// The home page's operations content end to end.

#include <gtest/gtest.h>

#include "net/api/pages/cs_0x108d.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

ComPtr<IMVData> At(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key, DWORD index) {
  ComPtr<IMVArray> items;
  ComPtr<IMVData> item;
  if (record && record->Get(key, &items) && items) items->GetAt(index, &item);
  return item;
}

using HomePageTest = SubCmdTest;

TEST_F(HomePageTest, PagesOfUnknownTypesAreSkippedAndBlocksFillTheirPage) {
  Exec("INSERT INTO topics (id, text, description) VALUES (40, 'spring', 'flowers')");
  Exec(
      "INSERT INTO home_pages (page_type, update_seq, begin_time, end_time, disp_time) VALUES "
      "(1, 11, 100, 200, 150), (3, 33, 0, 0, 0), (7, 77, 0, 0, 0)");
  Exec(
      "INSERT INTO home_page_items (page_type, block_type, position, img_url, jump_page, item_id, jump_url) VALUES "
      "(1, 301, 0, 'http://img/1.png', 2, 900, ''), (7, 101, 0, '', 0, 0, '')");
  Exec("INSERT INTO home_page_items (page_type, block_type, position, topic_id) VALUES (1, 201, 1, 40)");
  Exec(
      "INSERT INTO home_page_items (page_type, block_type, position, tweet_id) VALUES (3, 101, 0, 5000), "
      "(3, 101, 1, 5001), (3, 401, 2, 0)");

  Cs0x108d::CCsJob job;
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0x108d(Cs0x108d::kAllPages, key.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> pages;
  ASSERT_TRUE(log_[0].data->Get(Cs0x108d::kPageInfo, &pages));
  ASSERT_EQ(pages->GetCount(), 2u);

  ComPtr<IMVData> first = At(log_[0].data.get(), Cs0x108d::kPageInfo, 0);
  EXPECT_EQ(first->Value(Cs0x108d::kPageType), 1);
  EXPECT_EQ(first->Value(SubKey::kUpdateSequence), 11u);
  EXPECT_EQ(first->Value(Cs0x108d::kBeginTime), 100u);
  EXPECT_EQ(first->Value(Cs0x108d::kDispTime), 150u);
  EXPECT_EQ(first->Value(Cs0x108d::kType), Cs0x108d::kBlockTopics);  // the last block read
  ComPtr<IMVData> banner = At(first.get(), Cs0x108d::kBanners, 0);
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->Value(Cs0x108d::kImgUrl), u"http://img/1.png");
  EXPECT_EQ(banner->Value(Cs0x108d::kBannerId), 900u);
  EXPECT_TRUE(banner->HasField(Cs0x108d::kJumpUrl.name));
  EXPECT_EQ(banner->Value(Cs0x108d::kJumpUrl), u"");
  ComPtr<IMVData> topic = At(first.get(), Cs0x108d::kTopics, 0);
  ASSERT_TRUE(topic);
  EXPECT_EQ(topic->Value(Cs0x108d::kTopicName), u"spring");
  EXPECT_EQ(topic->Value(Cs0x108d::kTopicDescription), u"flowers");

  ComPtr<IMVData> third = At(log_[0].data.get(), Cs0x108d::kPageInfo, 1);
  EXPECT_EQ(third->Value(Cs0x108d::kPageType), 3);
  EXPECT_EQ(third->Value(Cs0x108d::kType), Cs0x108d::kBlockKind401);
  EXPECT_EQ(At(third.get(), Cs0x108d::kTweets, 1)->Value(Cs0x108d::kTweetId), 5001u);

  // The location goes out as its text padded to twelve bytes.
  const MVBuffer body = Body<Cs0x108d::CCsCodec>(Requests(Cs0x108d::kSubCmd)[0].get());
  ASSERT_EQ(body.size(), 4u + 2 + 2 + 2 + 4 + 12 + 1 + 1);
  EXPECT_EQ(MVBuffer(body.begin() + 14, body.begin() + 26), (MVBuffer{'0', '-', '0', '-', '0', 0, 0, 0, 0, 0, 0, 0}));
}

TEST(HomePageCodec, ARefusalKeepsTheRestOfItsBody) {
  const MVBuffer reply = {0x10, 0x8d, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6};
  ComPtr<Cs0x108d::CCsCodec> codec = com::Make<Cs0x108d::CCsCodec>();
  ComPtr<IMVData> decoded;
  ASSERT_EQ(codec->DecodeBuffer(reply.data(), reply.size(), decoded.Put(), nullptr), S_OK);
  EXPECT_EQ(decoded->Value(SubKey::kBufExt), (MVBuffer{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(decoded->HasField(Cs0x108d::kPageInfo.name));
}

}  // namespace
}  // namespace subcmd_test
