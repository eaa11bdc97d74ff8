// Famous users, block-list pages, recommendations and the small user facts, end to end.

#include <gtest/gtest.h>

#include "core/api/singleton.h"
#include "net/api/users/cs_contacts.h"
#include "net/api/users/cs_recommend.h"
#include "net/api/users/cs_uin_lists.h"
#include "platform/services/block_list.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

std::vector<DWORD> Uins(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key) {
  std::vector<DWORD> out;
  ComPtr<IMVArray> items;
  if (!record || !record->Get(key, &items) || !items) return out;
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    DWORD uin = 0;
    if (items->GetAt(i, &item) && item) {
      uin = item->Value(SubKey::kUin);
    } else {
      items->GetAt(i, &uin);
    }
    out.push_back(uin);
  }
  return out;
}

ComPtr<IMVData> At(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key, DWORD index) {
  ComPtr<IMVArray> items;
  ComPtr<IMVData> item;
  if (record && record->Get(key, &items) && items) items->GetAt(index, &item);
  return item;
}

using UserListTest = SubCmdTest;

TEST_F(UserListTest, FamousUsersOfAClassComeWithoutTheirTlvs) {
  Exec("INSERT INTO profiles (uin, famous_class) VALUES (10002, 3), (10004, 3), (10005, 1)");
  Cs0x282::CCsJob job;
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0x282(3, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Uins(log_[0].data.get(), SubKey::kResultData), (std::vector<DWORD>{10002, 10004}));
  EXPECT_EQ(At(log_[0].data.get(), SubKey::kResultData, 0)->GetCount(), 1u);

  const ComPtr<IMVData> request = Requests(Cs0x282::kSubCmd)[0];
  EXPECT_EQ(request->Value(CmdKey::kFrom), 5);
  EXPECT_EQ(Body<Cs0x282::CCsCodec>(request.get()),
            (MVBuffer{5, 1, 0, 0, 0x27, 0x11, 0, 0x3C, 0, 1, 2, 0, 4, 3, 0, 0, 0x64}));
}

TEST_F(UserListTest, ABlockListPageMovesTheStartAndReachesTheHostsBlockList) {
  {
    server::Transaction batch(world_.server().db());
    for (int64_t i = 0; i < 60; ++i)
      Exec("INSERT INTO blocks (uin, blocked_uin, since) VALUES (?1, ?2, ?3)", {kSelf, 30000 + i, 1000 - i});
    ASSERT_TRUE(batch.Commit());
  }
  Cs0xf709::CCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(job.FetchUin(Cs0xf709::kSortNewest, 40, 20, key.get(), nullptr), S_OK);
  EXPECT_EQ(job.FetchUin(Cs0xf709::kSortNewest, 40, 20, key.get(), nullptr), E_FAIL);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  const std::vector<DWORD> page = Uins(log_[0].data.get(), SubKey::kUinArray);
  ASSERT_EQ(page.size(), 20u);
  EXPECT_EQ(page.front(), 30040u);
  EXPECT_EQ(job.start_index(), 60u);
  auto blocks = Util::Core::GetSingleton<IBlockList>();
  ASSERT_TRUE(blocks);
  BOOL blocked = FALSE;
  blocks->IsBlocked(30059, &blocked);
  EXPECT_TRUE(blocked);
  blocks->IsBlocked(30039, &blocked);
  EXPECT_FALSE(blocked);

  // Past the end: an empty page, which tells the block list nothing.
  ASSERT_EQ(job.FetchUin(Cs0xf709::kSortNewest, job.start_index(), 20, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, kResultRefusedByServer);
  EXPECT_EQ(job.start_index(), 60u);
}

class RecommendTest : public SubCmdTest {
 protected:
  RecommendTest() {
    Exec(
        "INSERT INTO follows (uin, idol_uin) VALUES (?1, 10002), (?1, 10003), (10002, 10004), (10003, 10004), "
        "(10002, 10005), (10002, ?1)",
        {kSelf});
    Exec("INSERT INTO profiles (uin, famous_class) VALUES (20000, 2)");
  }
};

TEST_F(RecommendTest, FamousRecommendationsCarryTheirClassWhenRich) {
  Cs0x19d::CCsJob rich, plain;
  auto key = Sink();
  ASSERT_EQ(rich.SendSubCmd0x19d(CsRecommend::kKindRich, TRUE, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(plain.SendSubCmd0x19d(CsRecommend::kKindRich, FALSE, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  for (const net_test::Heard& h : log_) ASSERT_EQ(h.result, CALLBACK_RESULT_SUCCEED);
  const auto sent = Requests(Cs0x19d::kSubCmd);
  IMVData* with = log_[0].data.get();
  IMVData* without = log_[1].data.get();
  EXPECT_EQ(Uins(with, SubKey::kResultData), (std::vector<DWORD>{20000}));
  // A famous user's reason is of a type that is only skipped.
  ComPtr<IMVData> famous = At(At(with, SubKey::kResultData, 0).get(), CsRecommend::kReasons, 0);
  ASSERT_TRUE(famous);
  EXPECT_EQ(famous->Value(CsRecommend::kReasonType), 7u);
  EXPECT_FALSE(famous->HasField(CsRecommend::kReasonUins.name));

  EXPECT_EQ(Uins(without, SubKey::kResultData), (std::vector<DWORD>{20000}));
  EXPECT_EQ(At(without, SubKey::kResultData, 0)->GetCount(), 1u);
  EXPECT_EQ(sent[0]->Value(SubKey::kBufExt).size(), 24u);
  EXPECT_EQ(sent[1]->Value(SubKey::kBufExt).size(), 19u);
}

TEST_F(RecommendTest, TheReasonListRequestIsItsLengthThenThreeTlvs) {
  Cs0x1d2::CCsJob job;
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0x1d2(CsRecommend::kKindReasons, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Requests(Cs0x1d2::kSubCmd)[0]->Value(SubKey::kBufExt),
            (MVBuffer{0, 0x13, 1, 0, 4, 0, 0, 0x27, 0x11, 2, 0, 4, 0, 0, 0, 0x65, 3, 0, 2, 0, 0x0F}));
  EXPECT_EQ(Uins(log_[0].data.get(), SubKey::kResultData), (std::vector<DWORD>{10004, 10005}));
  ComPtr<IMVData> second = At(log_[0].data.get(), SubKey::kResultData, 1);
  EXPECT_EQ(second->Value(CsRecommend::kReason), 0) << "not the code of a buddy";
  EXPECT_EQ(At(second.get(), CsRecommend::kReasons, 0)->Value(CsRecommend::kNum), 1);
  // The top one is followed by both idols, which its reason names.
  ComPtr<IMVData> reason = At(At(log_[0].data.get(), SubKey::kResultData, 0).get(), CsRecommend::kReasons, 0);
  ASSERT_TRUE(reason);
  EXPECT_EQ(reason->Value(CsRecommend::kReasonType), 1u);
  std::vector<DWORD> via;
  ComPtr<IMVArray> uins = reason->Value(CsRecommend::kReasonUins);
  for (DWORD i = 0; uins && i < uins->GetCount(); ++i) via.push_back(uins->At(i)->bits);
  EXPECT_EQ(via, (std::vector<DWORD>{10002, 10003}));
}

using UserFactTest = SubCmdTest;

TEST_F(UserFactTest, RecentContactsArePrivateMessageReceiversLatestFirst) {
  AddMessage({.sender_uin = kSelf, .time = 10, .type = server::kMessagePrivate, .receiver_uin = 10002});
  AddMessage({.sender_uin = kSelf, .time = 30, .type = server::kMessagePrivate, .receiver_uin = 10003});
  AddMessage({.sender_uin = kSelf, .time = 20, .type = server::kMessagePrivate, .receiver_uin = 10002});
  Cs0x1085::CCsJob job(nullptr);
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0x1085(key.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Uins(log_[0].data.get(), Cs0x1085::kContacts), (std::vector<DWORD>{10003, 10002}));
  ComPtr<IMVData> second = At(log_[0].data.get(), Cs0x1085::kContacts, 1);
  EXPECT_EQ(second->Value(Cs0x1085::kLastContactTime), 20u);
  EXPECT_EQ(second->Value(Cs0x1085::kContactCnt), 2);
  EXPECT_EQ(Body<Cs0x1085::CCsCodec>(Requests(Cs0x1085::kSubCmd)[0].get()).size(), 66u);
}

TEST_F(UserFactTest, APrivateMessageIsAllowedUnlessTheReceiverBlocksTheSender) {
  Exec("INSERT INTO blocks (uin, blocked_uin) VALUES (10003, ?1)", {kSelf});
  Cs0x1070::CCsJob job;
  auto key = Sink();
  for (DWORD uin : {10002u, 10003u, 55555u}) {
    ASSERT_EQ(job.SendSubCmd0x1070(uin, key.get(), nullptr), S_OK);
    ASSERT_TRUE(world_.RunUntil([&] { return !job.IsWorking(); }));
  }
  ASSERT_EQ(log_.size(), 3u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(log_[0].data->Value(Cs0x1070::kPrivilegeFlag), Cs0x1070::kAllowed);
  EXPECT_EQ(log_[1].data->Value(Cs0x1070::kPrivilegeFlag), 1);
  // A refusal is read in full too.
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_FAILED);
  EXPECT_TRUE(log_[2].data->HasField(Cs0x1070::kPrivilegeFlag.name));
  EXPECT_TRUE(log_[2].data->HasField(SubKey::kWstrExt.name));
}

TEST_F(UserFactTest, PeopleLinesComeAsTextTlvsOfKnownUsers) {
  Exec("INSERT INTO profiles (uin, introduction) VALUES (10002, 'Runner'), (10003, '')");
  auto uins = Util::Data::CreateMVArray();
  for (DWORD uin : {10002u, 10003u, 55555u}) uins->Append(uin);
  Cs0x257::CCsJob job;
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0x257(uins.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Uins(log_[0].data.get(), Cs0x257::kTexts), (std::vector<DWORD>{10002, 10003}));
  EXPECT_EQ(At(log_[0].data.get(), Cs0x257::kTexts, 0)->Value(Cs0x257::kMsg), u"Runner");
  EXPECT_FALSE(At(log_[0].data.get(), Cs0x257::kTexts, 1)->HasField(Cs0x257::kMsg.name));
  EXPECT_EQ(Body<Cs0x257::CCsCodec>(Requests(Cs0x257::kSubCmd)[0].get()).size(), 22u);
}

// A user count that outruns the reply ends the list where it breaks off.
TEST(RecommendCodec, ACountBeyondTheReplyMakesNoEmptyUsers) {
  const MVBuffer reply = {0x01, 0x9d, 0,    1,    1,    0, 0,    0,   0, 0, 0, 0,  // header
                          0,    0,    1,    0xff, 0xff,                            // result 0, asked 1, 65535 answered
                          0,    0,    0x27, 0x11, 0,    0, 0x27, 0x12};            // own uin, one user
  ComPtr<Cs0x19d::CCsCodec> codec = com::Make<Cs0x19d::CCsCodec>();
  ComPtr<IMVData> decoded;
  EXPECT_EQ(codec->DecodeBuffer(reply.data(), reply.size(), decoded.Put(), nullptr), CODEC_E_BROKEN);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(Uins(decoded.get(), SubKey::kResultData), (std::vector<DWORD>{10002, 0}))
      << "the one that came, the one that broke";
}

// Two texts in one record: the second stays.
TEST(UserTextCodec, ALaterTextReplacesAnEarlierOne) {
  const MVBuffer reply = {0x02, 0x57, 0, 1, 1, 0,    0,    0, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0,
                          0,    0,    1, 0, 0, 0x27, 0x12, 2, 0, 0, 5, 0, 1, 'a', 5, 0, 1, 'b'};
  ComPtr<Cs0x257::CCsCodec> codec = com::Make<Cs0x257::CCsCodec>();
  ComPtr<IMVData> decoded;
  ASSERT_EQ(codec->DecodeBuffer(reply.data(), reply.size(), decoded.Put(), nullptr), S_OK);
  EXPECT_EQ(At(decoded.get(), Cs0x257::kTexts, 0)->Value(Cs0x257::kMsg), u"b");
}

}  // namespace
}  // namespace subcmd_test
