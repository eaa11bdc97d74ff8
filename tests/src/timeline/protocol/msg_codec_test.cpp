// The message codec against the server's handlers, over real tables, and on reply bytes it must read as given.

#include <gtest/gtest.h>

#include <functional>

#include "net/api/cmd_data.h"
#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "platform/corekit/mv_msg_pack.h"
#include "server/store/database.h"
#include "src/net/sub_cmd_fixture.h"
#include "timeline/api/msg_codec.h"
#include "timeline/api/msg_record_keys.h"

namespace subcmd_test {
namespace {

using namespace MsgRecKey;

class CMsgJob final : public CSKCsSubJob<CMsgCodec> {
 public:
  template <class Fill>
  HRESULT Send(WORD sub, IMVCallbackKey* callback, Fill&& fill) {
    return SendSubCmd(sub, callback, nullptr, std::forward<Fill>(fill));
  }
};

ComPtr<IMVData> Item(std::initializer_list<std::pair<const char16_t*, std::u16string>> texts) {
  ComPtr<IMVData> item = Util::Data::CreateMVData();
  for (const auto& [key, text] : texts) item->Set(Key<std::u16string>(key), text);
  return item;
}

ComPtr<IMVArray> Items(std::initializer_list<ComPtr<IMVData>> items) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (const auto& i : items) out->Append(i);
  return out;
}

void FillMessage(IMVData* r, BYTE type, const std::u16string& text) {
  r->Set(Key<BOOL>(u"bVarified"), BOOL{FALSE});
  r->Set(Key<DWORD>(u"dwSeq"), DWORD{7});
  r->Set(kType, type);
  r->Set(kContentType, BYTE{0x1c});
  r->Set(kFrom, BYTE{0});
  r->Set(kAccessLevel, BYTE{0});
  r->Set(kContent, text);
}

std::u16string TextOf(IMVDataRead* msg) {
  ComPtr<IMVMsgPack> pack = msg->GetObject<IMVMsgPack>(kMsgPack);
  ComPtr<IMVMsgElement> element;
  std::u16string text;
  if (pack && SUCCEEDED(pack->GetElement(0, element.Put()))) element.As<IMVMsgTextElement>()->GetText(&text);
  return text;
}

ComPtr<IMVData> At(IMVDataRead* record, const Key<ComPtr<IMVArray>>& key, DWORD index) {
  ComPtr<IMVArray> items;
  ComPtr<IMVData> item;
  if (record && record->Get(key, &items) && items) items->GetAt(index, &item);
  return item;
}

using MsgCodecTest = SubCmdTest;

TEST_F(MsgCodecTest, APublishedMessageComesBackWithItsMediaAndAnotherAccountsMessageWithItsSender) {
  AddAccount(10002, QStringLiteral("bob"), QStringLiteral("Bob"));
  const uint64_t theirs = AddMessage({.sender_uin = 10002, .time = 100, .text = QStringLiteral("hello @me")});

  CMsgJob job;
  auto key = Sink();
  ASSERT_EQ(job.Send(MsgSub::kPublish, key.get(),
                     [&](IMVData* r) {
                       FillMessage(r, 1, u"first @bob");
                       r->Set(kPictures, Items({Item({{u"strPicUrl", u"http://p/1"}, {u"strPicUrlEx", u"x"}})}));
                       r->Set(kVideos, Items({Item({{u"strTitle", u"clip"}, {u"strPlayerUrl", u"a&amp;b"}})}));
                       ComPtr<IMVData> song = Item({{u"strMusicName", u"song"}});
                       song->Set(kMusicId, DWORD{42});
                       r->Set(kMusic, Items({song}));
                     }),
            S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  const UINT64 mine = log_[0].data->Value(kTweetId);
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(log_[0].data->Value(MsgReplyKey::kSeq), 7u);

  ASSERT_EQ(job.Send(MsgSub::kContents, key.get(),
                     [&](IMVData* r) {
                       ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
                       for (UINT64 id : {mine, UINT64{theirs}, UINT64{999999}}) {
                         ComPtr<IMVData> item = Util::Data::CreateMVData();
                         item->Set(kTweetId, id);
                         ids->Append(item);
                       }
                       r->Set(Key<ComPtr<IMVArray>>(u"arrMsgIdAndTime"), ids);
                     }),
            S_OK);
  ASSERT_TRUE(Heard(2));
  ASSERT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> messages;
  ASSERT_TRUE(log_[1].data->Get(MsgReplyKey::kMessages, &messages) && messages);
  ASSERT_EQ(messages->GetCount(), 2u);  // the unknown id is left out

  ComPtr<IMVData> first = At(log_[1].data.get(), MsgReplyKey::kMessages, 0);
  EXPECT_EQ(first->Value(kTweetId), mine);
  EXPECT_EQ(first->Value(kSenderUin), kSelf);  // the own-message head
  EXPECT_EQ(first->Value(kContentType), 0x1c);
  EXPECT_EQ(TextOf(first.get()), u"first @bob");
  EXPECT_EQ(first->Value(kSignature).size(), 8u);
  EXPECT_EQ(At(first.get(), kPictures, 0)->Value(kPicUrl), u"http://p/1");
  EXPECT_EQ(At(first.get(), kVideos, 0)->Value(kTitle), u"clip");
  EXPECT_EQ(At(first.get(), kVideos, 0)->Value(kPlayerUrl), u"a&b");
  EXPECT_EQ(At(first.get(), kMusic, 0)->Value(kMusicId), 42u);
  EXPECT_EQ(At(first.get(), kMusic, 0)->Value(kMusicName), u"song");

  ComPtr<IMVData> second = At(log_[1].data.get(), MsgReplyKey::kMessages, 1);
  EXPECT_EQ(second->Value(kSenderUin), 10002u);
  EXPECT_EQ(TextOf(second.get()), u"hello @me");
  EXPECT_FALSE(second->HasField(kPictures.name));

  // The mention names bob's account.
  server::Statement mention = world_.server().db().Prepare("SELECT uin FROM mentions WHERE message_id = ?1");
  mention.Bind(1, static_cast<int64_t>(mine));
  ASSERT_TRUE(mention.Step());
  EXPECT_EQ(mention.ColumnInt(0), 10002);
}

TEST_F(MsgCodecTest, PrivateMessagesGoByTheirOwnCommandAndOnlyToAKnownReceiver) {
  AddAccount(10002, QStringLiteral("bob"), QStringLiteral("Bob"));
  CMsgJob job;
  auto key = Sink();
  const auto send = [&](WORD sub, BYTE type, DWORD receiver) {
    return job.Send(sub, key.get(), [&](IMVData* r) {
      FillMessage(r, type, u"psst");
      r->Set(kRootId, UINT64{0});
      r->Set(kRootSenderUin, DWORD{0});
      r->Set(kParentId, UINT64{0});
      r->Set(kParentSenderUin, receiver);
    });
  };
  struct Case {
    WORD sub;
    BYTE type;
    DWORD receiver;
    BYTE result;
  } cases[] = {
      {MsgSub::kPublishPrivate, 3, 10002, 0},
      {MsgSub::kPublishPrivate, 3, 55555, 1},
      {MsgSub::kPublish, 3, 10002, 1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(send(cases[i].sub, cases[i].type, cases[i].receiver), S_OK);
    ASSERT_TRUE(Heard(i + 1));
    EXPECT_EQ(log_[i].data->Value(CmdKey::kResult), cases[i].result) << i;
    EXPECT_EQ(log_[i].data->Value(MsgReplyKey::kSeq), 7u) << i;
    EXPECT_EQ(log_[i].data->HasField(MsgReplyKey::kError.name) != FALSE, cases[i].result == 1) << i;
  }
  EXPECT_NE(log_[0].data->Value(kTweetId), 0u);
}

TEST_F(MsgCodecTest, ADeleteThatMustBeVerifiedGetsItsChallengeThenGoesThroughOnce) {
  const uint64_t id = AddMessage({.sender_uin = kSelf, .time = 100, .text = QStringLiteral("bye")});
  Exec("INSERT INTO publish_checks (uin, challenge) VALUES (?1, X'0A0B0C')", {kSelf});
  CMsgJob job;
  auto key = Sink();
  const auto remove = [&](bool verified, MVBuffer answer) {
    return job.Send(MsgSub::kDelete, key.get(), [&](IMVData* r) {
      r->Set(Key<BOOL>(u"bVarified"), BOOL{verified});
      r->Set(MsgReplyKey::kVerification, answer);
      r->Set(kTweetId, UINT64{id});
    });
  };
  const MVBuffer challenge = {0x0a, 0x0b, 0x0c};
  ASSERT_EQ(remove(false, {}), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].data->Value(CmdKey::kResult), kMsgResultVerify);
  EXPECT_EQ(log_[0].data->Value(MsgReplyKey::kVerification), challenge);
  ASSERT_EQ(remove(true, {1}), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].data->Value(CmdKey::kResult), kMsgResultVerifyAgain);
  ASSERT_EQ(remove(true, challenge), S_OK);
  ASSERT_TRUE(Heard(3));
  EXPECT_EQ(log_[2].data->Value(CmdKey::kResult), 0);
  EXPECT_FALSE(log_[2].data->HasField(MsgReplyKey::kVerification.name));
  ASSERT_EQ(remove(false, {}), S_OK);
  ASSERT_TRUE(Heard(4));
  EXPECT_EQ(log_[3].data->Value(CmdKey::kResult), 1);
  EXPECT_TRUE(log_[3].data->HasField(MsgReplyKey::kError.name));
}

// The request bytes of `sub` as the message manager and the id manager make its record.
MVBuffer Encode(WORD sub, BYTE query_id_status, const std::function<void(IMVData*)>& fill) {
  ComPtr<IMVData> request;
  EXPECT_TRUE(CreateCmdDataEx(kCsCmdMicroblog, sub, request.Put(), query_id_status, nullptr));
  // The sub-command codec's header fields, which these requests never carry, must not reach the wire.
  request->Set(CmdKey::kHeadExt, BYTE{0x77});
  request->Set(CmdKey::kFetchId, BYTE{0x66});
  fill(request.get());
  ComPtr<CMsgCodec> codec = com::Make<CMsgCodec>();
  MVBuffer out;
  EXPECT_EQ(codec->CodeMVData(request.get(), &out), S_OK);
  return out;
}

TEST(MsgCodecRequestTest, EveryRequestCarriesTheServerReserveAndTheQueryIdStatusInItsHeader) {
  const MVBuffer home = Encode(MsgSub::kHomeIds, 4, [](IMVData* r) {
    r->Set(Key<DWORD>(u"dwSenderUin"), DWORD{0x01020304});
    r->Set(Key<BYTE>(u"cPageFlag"), BYTE{1});
    r->Set(Key<WORD>(u"wReqNum"), WORD{70});
    r->Set(Key<DWORD>(u"dwPageTime"), DWORD{0x0a0b0c0d});
    r->Set(Key<BYTE>(u"cContentType"), BYTE{0});
    r->Set(Key<DWORD>(u"dwType"), DWORD{123});
    r->Set(Key<BYTE>(u"cAccessLevel"), BYTE{2});
    r->Set(Key<BYTE>(u"cMsgFrom"), BYTE{3});
  });
  EXPECT_EQ(home, (MVBuffer{0xf1, 0x07, 0, 1, 1, 0, 4,  0,  0,  0,  0,  0,  // header
                            1,    2,    3, 4, 1, 0, 70, 10, 11, 12, 13, 0, 0, 0, 0, 123, 2, 3}));

  const struct {
    WORD sub;
    BYTE status;
  } requests[] = {
      {MsgSub::kMentionIds, 1}, {MsgSub::kUserIds, 4}, {MsgSub::kHotIds, 0},
      {MsgSub::kContents, 0},   {MsgSub::kPublish, 0}, {MsgSub::kDelete, 0},
  };
  for (const auto& r : requests) {
    const MVBuffer bytes = Encode(r.sub, r.status, [](IMVData*) {});
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(MVBuffer(bytes.begin(), bytes.begin() + 12),
              (MVBuffer{static_cast<BYTE>(r.sub >> 8), static_cast<BYTE>(r.sub), 0, 1, 1, 0, r.status, 0, 0, 0, 0, 0}))
        << std::hex << r.sub;
  }
}

// Reply bytes: the 12-byte header of `sub`, then `body`.
ComPtr<IMVData> Decode(WORD sub, MVBuffer body) {
  MVBuffer bytes = {static_cast<BYTE>(sub >> 8), static_cast<BYTE>(sub), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.end(), body.begin(), body.end());
  ComPtr<CMsgCodec> codec = com::Make<CMsgCodec>();
  ComPtr<IMVData> reply;
  codec->DecodeBuffer(bytes.data(), bytes.size(), reply.Put(), nullptr);
  return reply;
}

TEST(MsgCodecReplyTest, EachSubCommandReadsItsOwnFieldOrderAndRefusalForm) {
  // The private form reads its sequence first and skips an unknown result's body.
  ComPtr<IMVData> priv = Decode(MsgSub::kPublishPrivate, {0, 0, 0, 9, 5, 0xde, 0xad});
  EXPECT_EQ(priv->Value(MsgReplyKey::kSeq), 9u);
  EXPECT_EQ(priv->Value(CmdKey::kResult), 5);
  EXPECT_EQ(priv->GetCount(), 6u);  // four header fields, sequence and result
  // The usual form reads its result first.
  ComPtr<IMVData> pub = Decode(MsgSub::kPublish, {0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2a, 0, 0, 0, 1});
  EXPECT_EQ(pub->Value(MsgReplyKey::kSeq), 9u);
  EXPECT_EQ(pub->Value(kTweetId), 0x2au);
  // Home refusals carry no message; one user's do.
  EXPECT_FALSE(Decode(MsgSub::kHomeIds, {1, 1, 'x'})->HasField(MsgReplyKey::kError.name));
  EXPECT_EQ(Decode(MsgSub::kUserIds, {1, 1, 'x'})->Value(MsgReplyKey::kError), u"x");
  // A delete with another result keeps only it.
  ComPtr<IMVData> del = Decode(MsgSub::kDelete, {2, 0, 1, 'x'});
  EXPECT_EQ(del->Value(CmdKey::kResult), 2);
  EXPECT_FALSE(del->HasField(MsgReplyKey::kError.name));
  ComPtr<IMVArray> none;
  ASSERT_TRUE(Decode(MsgSub::kContents, {0, 0, 0})->Get(MsgReplyKey::kMessages, &none) && none);
  EXPECT_EQ(none->GetCount(), 0u);
}

}  // namespace
}  // namespace subcmd_test
