// Message-id lists end to end: the plug-in's pairs against the server's handlers, over real tables.

#include <gtest/gtest.h>

#include "net/api/msgids/cs_0x105c.h"
#include "net/api/msgids/cs_0x151.h"
#include "net/api/msgids/cs_0x22b.h"
#include "net/api/msgids/cs_0x249.h"
#include "net/api/msgids/cs_0xf106.h"
#include "net/api/msgids/cs_0xf706.h"
#include "server/transport/skrib_server.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

using server::ControlAction;
using server::ControlRule;
using server::NewMessage;

// The defaulted equality lets whole vectors be compared, so each expectation below checks the
// order of a page as well as its content.
struct IdTime {
  UINT64 id;
  DWORD time;
  bool operator==(const IdTime&) const = default;
};

// Reads the id and time pairs in the order of the reply. A null record, an absent field and an
// empty array all give an empty vector, so a test that must tell these apart has to ask HasField
// instead. Lists kept under another field pass their own key, as the mentions do with kTweets.
std::vector<IdTime> IdTimes(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key = SubKey::kMsgIdAndTime) {
  std::vector<IdTime> out;
  ComPtr<IMVArray> items;
  if (!record || !record->Get(key, &items) || !items) return out;
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    items->GetAt(i, &item);
    out.push_back({item->Value(SubKey::kTweetId), item->Value(SubKey::kTime)});
  }
  return out;
}

using MsgIdListTest = SubCmdTest;

// The page runs from the newest time down, and equal times put the larger id first: 902 comes
// before 901, both at 400. A message of kSelf is listed beside those of the buddy.
TEST_F(MsgIdListTest, TheFriendTimelineSends42BodyBytesAndPagesBackByPosition) {
  Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, 10002});
  AddMessage({.id = 900, .sender_uin = 10002, .time = 300});
  AddMessage({.id = 901, .sender_uin = kSelf, .time = 400});
  AddMessage({.id = 902, .sender_uin = 10002, .time = 400});
  AddMessage({.id = 903, .sender_uin = 10003, .time = 500});  // no buddy
  // This private message is the newest of all, so it would head the page if the handler did not
  // leave its type out.
  AddMessage({.id = 904, .sender_uin = 10002, .time = 600, .type = server::kMessagePrivate, .receiver_uin = kSelf});

  Cs0x151::CCsJob job;
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0x151(0, 0, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(IdTimes(log_[0].data.get()), (std::vector<IdTime>{{902, 400}, {901, 400}, {900, 300}}));

  // The position is a time and an id together, in that order. Message 902 has the same time 400
  // but sorts ahead of 901, so it must not come back; only 900 lies behind the position.
  ASSERT_EQ(job.SendSubCmd0x151(400, 901, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(IdTimes(log_[1].data.get()), (std::vector<IdTime>{{900, 300}}));

  const auto sent = Requests(Cs0x151::kSubCmd);
  ASSERT_EQ(sent.size(), 2u);
  // The caller never names a page type: a zero position goes out as the newest page, and any real
  // position as an older one.
  EXPECT_EQ(sent[0]->Value(SubKey::kPageType), kPageNewest);
  EXPECT_EQ(sent[1]->Value(SubKey::kPageType), kPageOlder);
  const MVBuffer body = Body<Cs0x151::CCsCodec>(sent[1].get());
  ASSERT_EQ(body.size(), 42u);
  // "dwExt" twice, then the page type and the count of 70.
  EXPECT_EQ(MVBuffer(body.begin() + 8, body.begin() + 19), (MVBuffer{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 70}));
}

// Both lists read private messages that involve kSelf and differ only in the side: 10 has kSelf as
// receiver, 11 as sender. Message 12 is sent by kSelf too but is not private, so neither list may
// show it.
TEST_F(MsgIdListTest, PrivateListsAnswerTheirOwnSideAndARefusalCarriesOnlyItsResult) {
  AddMessage({.id = 10, .sender_uin = 10002, .time = 50, .type = server::kMessagePrivate, .receiver_uin = kSelf});
  AddMessage({.id = 11, .sender_uin = kSelf, .time = 60, .type = server::kMessagePrivate, .receiver_uin = 10002});
  AddMessage({.id = 12, .sender_uin = kSelf, .time = 70});

  Cs0x22b::CCsJob received;
  Cs0x22c::CCsJob sent;
  auto key = Sink();
  ASSERT_EQ(received.SendSubCmd0x22b(0, 0, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  // The second request waits until the first has answered, which fixes log_[0] as the received
  // list and log_[1] as the sent one.
  ASSERT_EQ(sent.SendSubCmd0x22c(0, 0, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(IdTimes(log_[0].data.get()), (std::vector<IdTime>{{10, 50}}));
  EXPECT_EQ(IdTimes(log_[1].data.get()), (std::vector<IdTime>{{11, 60}}));
  EXPECT_EQ(Body<Cs0x22b::CCsCodec>(Requests(Cs0x22b::kSubCmd)[0].get()).size(), 30u);

  // The rule matches this command and sub-command and refuses with 2. The callback reports just
  // the general failure; the number itself is found in the record, under kResult.
  world_.server().controls().Add(ControlRule{0x165, Cs0x22b::kSubCmd, ControlAction::kRefuse, 2});
  ASSERT_EQ(received.SendSubCmd0x22b(0, 0, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(log_[2].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(log_[2].data->Value(CmdKey::kResult), 2);
  // HasField is needed here, since IdTimes would give the same empty vector for a list that is
  // present but has no items.
  EXPECT_FALSE(log_[2].data->HasField(SubKey::kMsgIdAndTime.name));
  EXPECT_FALSE(log_[2].data->HasField(SubKey::kError.name));
}

TEST_F(MsgIdListTest, MentionsRefuseACountAbove70AndKeepTheirFilters) {
  const uint64_t empty = AddMessage({.sender_uin = 10002, .time = 100, .text = ""});
  const uint64_t first = AddMessage({.sender_uin = 10002, .time = 110, .text = "hi @alice_hart"});
  const uint64_t second = AddMessage({.sender_uin = 10003, .time = 120, .content_type = 4, .text = "look @alice_hart"});
  // These rows are what make the messages mentions of kSelf, not the text: the one with empty text
  // names nobody and is still on the first page.
  for (uint64_t id : {empty, first, second}) {
    Exec("INSERT INTO mentions (message_id, uin) VALUES (?1, ?2)", {static_cast<int64_t>(id), kSelf});
  }

  Cs0xf106::CCsJob job;
  auto key = Sink();
  // The missing sink and the excessive count fail with different codes, and 70 is the largest
  // count that passes.
  EXPECT_EQ(job.SendSubCmd0xf106(0, 0, 0, 70, 0, 0, nullptr, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(job.SendSubCmd0xf106(0, 0, 0, 71, 0, 0, key.get(), nullptr, nullptr), E_FAIL);
  // Settling gives a request that was sent by mistake the chance to arrive, without which a count
  // of 0 would prove little.
  world_.Settle();
  EXPECT_EQ(Sent(Cs0xf106::kSubCmd), 0);

  // A page flag without a position asks for the newest page.
  ASSERT_EQ(job.SendSubCmd0xf106(0, 0, 1, 70, 0, 7, key.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(IdTimes(log_[0].data.get(), Cs0xf106::kTweets),
            (std::vector<IdTime>{{second, 120}, {first, 110}, {empty, 100}}));
  EXPECT_EQ(log_[0].data->Value(Cs0xf106::kValidNum), 3u);

  // Here the id comes before the time, the reverse of the friend timeline's call. Behind `second`
  // lie `first` and `empty`, and the filter drops the one without text.
  ASSERT_EQ(job.SendSubCmd0xf106(second, 120, 1, 70, Cs0xf106::kNotEmptyOnly, 7, key.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(IdTimes(log_[1].data.get(), Cs0xf106::kTweets), (std::vector<IdTime>{{first, 110}}));
  // The filter 4 matches the content type of `second` alone, so the two messages added without a
  // content type fall out.
  ASSERT_EQ(job.SendSubCmd0xf106(0, 0, 0, 70, 4, 7, key.get(), nullptr, nullptr), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(IdTimes(log_[2].data.get(), Cs0xf106::kTweets), (std::vector<IdTime>{{second, 120}}));

  const auto sent = Requests(Cs0xf106::kSubCmd);
  ASSERT_EQ(sent.size(), 3u);
  // The first call passed page flag 1 with no position, and 0 went out. The second had a position,
  // so its 1 was kept.
  EXPECT_EQ(sent[0]->Value(Cs0xf106::kPageFlag), 0);
  EXPECT_EQ(sent[1]->Value(Cs0xf106::kPageFlag), 1);
  EXPECT_EQ(sent[0]->Value(CmdKey::kFetchId), 7);
  EXPECT_EQ(Body<Cs0xf106::CCsCodec>(sent[0].get()).size(), 30u);
}

TEST_F(MsgIdListTest, AChannelPagesByMessageIdAndFiltersByContent) {
  AddMessage({.id = 50, .sender_uin = 10002, .time = 10, .content_type = 4, .channel = 8});
  AddMessage({.id = 51, .sender_uin = 10003, .time = 20, .content_type = 0, .channel = 8});
  AddMessage({.id = 52, .sender_uin = 10002, .time = 30, .content_type = 6, .channel = 8});
  // Its content type would pass the filter, so only the channel number keeps this message out.
  AddMessage({.id = 53, .sender_uin = 10002, .time = 40, .content_type = 4, .channel = 9});

  Cs0x249::CCsJob job;
  auto key = Sink();
  // This filter lets content types 4 and 6 through and drops 0. The total of 2 therefore counts
  // the messages that match, not the three in the channel.
  ASSERT_EQ(job.SendSubCmd0x249(8, Cs0x249::kChannelContentType, 0, 0, 75, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(IdTimes(log_[0].data.get()), (std::vector<IdTime>{{52, 30}, {50, 10}}));
  EXPECT_EQ(log_[0].data->Value(Cs0x249::kTotalNum), 2);
  // A filter of 0 means no filter, which brings 51 back in. The message at the position, 52, is
  // not repeated.
  ASSERT_EQ(job.SendSubCmd0x249(8, 0, 52, 30, 75, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(IdTimes(log_[1].data.get()), (std::vector<IdTime>{{51, 20}, {50, 10}}));
  const auto sent = Requests(Cs0x249::kSubCmd);
  EXPECT_EQ(sent[0]->Value(SubKey::kPageType), kPageNewest);
  EXPECT_EQ(sent[1]->Value(SubKey::kPageType), kPageOlder);
}

// One fetch is split into several requests, yet the callers hear a single answer with the entries
// of all replies joined in the order asked.
TEST_F(MsgIdListTest, NewestIdsGoSeventyUsersARequestAndAnswerOnce) {
  auto uins = Util::Data::CreateMVArray();
  {
    server::Transaction batch(world_.server().db());
    for (uint32_t uin = 20001; uin <= 20149; ++uin) {
      AddAccount(uin, QStringLiteral("u%1").arg(uin), QStringLiteral("User %1").arg(uin));
      // The times run from 1 to 149, so a user's time tells its place in the list: 20149 must show
      // 149.
      AddMessage({.sender_uin = uin, .time = uin - 20000});
      uins->Append(DWORD{uin});
      // A zero uin in the middle of the list has to be skipped. The requests below hold 70, 70 and
      // 9 users, 149 in all; had the zero been sent, the last would hold 10.
      if (uin == 20075) uins->Append(DWORD{0});
    }
    ASSERT_TRUE(batch.Commit());
  }
  Cs0xf706::CCsJob job;
  auto key = Sink();
  DWORD cookie = 0;
  ASSERT_EQ(job.FetchMsg(uins.get(), key.get(), &cookie), S_OK);
  // A job runs one fetch at a time. The call made while the first is under way fails and leaves
  // that one to finish undisturbed.
  EXPECT_EQ(job.FetchMsg(uins.get(), key.get(), nullptr), E_FAIL);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  // The cookie handed out at the start is the key the answer carries, which lets a caller match
  // the two.
  EXPECT_EQ(log_[0].key, cookie);
  ComPtr<IMVArray> entries;
  ASSERT_TRUE(log_[0].data->Get(SubKey::kResultData, &entries));
  ASSERT_EQ(entries->GetCount(), 149u);
  ComPtr<IMVData> last;
  entries->GetAt(148, &last);
  EXPECT_EQ(last->Value(SubKey::kUin), 20149u);
  EXPECT_EQ(IdTimes(last.get()).at(0).time, 149u);

  const auto sent = Requests(Cs0xf706::kSubCmd);
  std::vector<DWORD> sizes;
  for (const auto& r : sent) sizes.push_back(r->Value(SubKey::kUinArray)->GetCount());
  EXPECT_EQ(sizes, (std::vector<DWORD>{70, 70, 9}));

  // A refused second request ends the fetch; what the first brought stays.
  world_.server().controls().Add(ControlRule{0x165, Cs0xf706::kSubCmd, ControlAction::kDelay, 0});
  // Each rule serves one request, in the order added. The first request uses up the kDelay rule
  // and still brings its 70 users, so the refusal falls on the second.
  world_.server().controls().Add(ControlRule{0x165, Cs0xf706::kSubCmd, ControlAction::kRefuse, 1});
  ASSERT_EQ(job.FetchMsg(uins.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].result, kResultRefusedByServer);
  ASSERT_TRUE(log_[1].data->Get(SubKey::kResultData, &entries));
  EXPECT_EQ(entries->GetCount(), 70u);

  EXPECT_EQ(job.FetchMsg(Util::Data::CreateMVArray().get(), key.get(), nullptr), E_FAIL);
}

// A praise is a message of its own. The list gives the id and time of the praise, while the
// message that was liked appears as its parent.
TEST_F(MsgIdListTest, ThePraiseListReadsItsItemsByTlvType) {
  const uint64_t liked = AddMessage({.sender_uin = 10002, .time = 5, .root_id = 77});
  const uint64_t praise =
      AddMessage({.sender_uin = kSelf, .time = 9, .type = server::kMessagePraise, .root_id = 77, .parent_id = liked});
  Exec("INSERT INTO praises (uin, message_id, praise_id, time) VALUES (?1, ?2, ?3, 9)",
       {kSelf, static_cast<int64_t>(liked), static_cast<int64_t>(praise)});
  Cs0x105c::CCsJob job;
  auto key = Sink();
  ASSERT_EQ(job.SendSubCmd0x105c(Cs0x105c::kPraisePageFlags, Cs0x105c::kPraisePageCount, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> items;
  ASSERT_TRUE(log_[0].data->Get(Cs0x105c::kInfo, &items));
  ASSERT_EQ(items->GetCount(), 1u);
  ComPtr<IMVData> item;
  items->GetAt(0, &item);
  EXPECT_EQ(item->Value(SubKey::kTweetId), praise);
  EXPECT_EQ(item->Value(SubKey::kTime), 9u);
  EXPECT_EQ(item->Value(Cs0x105c::kRootId), 77u);
  EXPECT_EQ(item->Value(Cs0x105c::kParentId), liked);

  // The reserve block goes out twice: 2 + 4 + 16 + 2 + 1 + 16 bytes before the first reserve text.
  const MVBuffer body = Body<Cs0x105c::CCsCodec>(Requests(Cs0x105c::kSubCmd)[0].get());
  ASSERT_GE(body.size(), 43u);
  // Offset 22 is 2 + 4 + 16, where the two-byte count of 70 starts, high byte first.
  EXPECT_EQ(MVBuffer(body.begin() + 22, body.begin() + 25), (MVBuffer{0, 70, 0}));
  EXPECT_EQ(MVBuffer(body.begin() + 41, body.begin() + 45), (MVBuffer{0, 0, 0, 3}));  // empty text, three TLVs
}

// A reply item's TLVs that are unknown or too short for their type are skipped by their length.
TEST(PraiseListCodec, SkipsUnknownAndShortTlvs) {
  // Each TLV is a two-byte type, a two-byte length and the value, high byte first. The id comes
  // last, so it is found only if the three before it are passed over by exactly 3, 2 and 1 bytes.
  const MVBuffer reply = {
      0x10, 0x5c, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0,        // reply header
      0,    0,    1, 0, 0, 0, 5, 0, 0, 0, 0, 1, 0, 1,  // result, version, sequence, flags, valid, one item
      0,    4,                                         // four TLVs
      0,    5,    0, 3, 9, 9, 9,                       // unknown type 5
      0,    2,    0, 2, 7, 7,                          // a time too short
      0,    0x35, 0, 1, 1,                             // unknown 0x35
      0,    1,    0, 8, 0, 0, 0, 0, 0, 0, 1, 2,        // the id
  };
  ComPtr<Cs0x105c::CCsCodec> codec = com::Make<Cs0x105c::CCsCodec>();
  ComPtr<IMVData> decoded;
  ASSERT_EQ(codec->DecodeBuffer(reply.data(), reply.size(), decoded.Put(), nullptr), S_OK);
  ComPtr<IMVArray> items;
  ASSERT_TRUE(decoded->Get(Cs0x105c::kInfo, &items));
  ComPtr<IMVData> item;
  ASSERT_TRUE(items->GetAt(0, &item));
  EXPECT_EQ(item->Value(SubKey::kTweetId), 0x102u);
  // A time of two bytes leaves the field unset, rather than set to zero or to a value made of the
  // bytes that follow.
  EXPECT_FALSE(item->HasField(SubKey::kTime.name));
  EXPECT_EQ(decoded->Value(SubKey::kUpdateSequence), 5u);
}

}  // namespace
}  // namespace subcmd_test
