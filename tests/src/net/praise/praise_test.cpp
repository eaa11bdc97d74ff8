// Praise and taking it back, end to end over the server's tables.

#include <gtest/gtest.h>

#include "net/api/praise/cs_praise.h"
#include "server/store/database.h"
#include "server/store/message_tables.h"
#include "src/net/sub_cmd_fixture.h"

namespace subcmd_test {
namespace {

class CFixedVerifier final : public com::Object<ISkribPraiseVerifier> {
 public:
  HRESULT AddVerification(IMVData* request) override {
    request->Set(CsPraise::kVerified, true);
    request->Set(CsPraise::kSign, MVBuffer(20, 0xAB));
    request->Set(CsPraise::kVerifyData, MVBuffer(6, 0xCD));
    return S_OK;
  }
};

class PraiseTest : public SubCmdTest {
 protected:
  int CountPraises() {
    server::Statement count = world_.server().db().Prepare("SELECT COUNT(*) FROM praises WHERE uin = ?1");
    count.Bind(1, kSelf);
    return count.Step() ? static_cast<int>(count.ColumnInt(0)) : -1;
  }
};

TEST_F(PraiseTest, APraiseReturnsItsOwnMessageIdAndRefusalsCarryTheirText) {
  const uint64_t liked = AddMessage({.sender_uin = 10002, .time = 100});
  Cs0x11b4::CCsJob praise;
  Cs0x11b3::CCsJob cancel;
  auto key = Sink();
  ASSERT_EQ(praise.SendSubCmd0x11b4(10002, liked, 10002, liked, u"", nullptr, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  ASSERT_EQ(log_[0].result, CALLBACK_RESULT_SUCCEED);
  const UINT64 own_id = log_[0].data->Value(SubKey::kTweetId);
  EXPECT_NE(own_id, 0u);
  EXPECT_NE(own_id, liked);
  EXPECT_EQ(log_[0].data->Value(SubKey::kUpdateSequence), 1u);
  server::Statement row = world_.server().db().Prepare("SELECT praise_id FROM praises WHERE uin = ?1");
  row.Bind(1, kSelf);
  ASSERT_TRUE(row.Step());
  EXPECT_EQ(static_cast<UINT64>(row.ColumnInt(0)), own_id);

  struct Case {
    const char* what;
    bool praise;
    UINT64 id;
    BYTE result;
    const char16_t* text;
  };
  const Case cases[] = {
      {"twice", true, liked, 1, u"You praised this message already."},
      {"no message", true, liked + 100, 4, u"The message does not exist."},
      {"taken back", false, liked, 0, nullptr},
      {"taken back again", false, liked, 3, u"Not praised."},
  };
  std::size_t n = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HRESULT hr = c.praise ? praise.SendSubCmd0x11b4(10002, c.id, 10002, c.id, u"", nullptr, key.get(), nullptr)
                                : cancel.SendSubCmd0x11b3(10002, c.id, 10002, c.id, nullptr, key.get(), nullptr);
    ASSERT_EQ(hr, S_OK);
    ASSERT_TRUE(Heard(++n));
    const net_test::Heard& h = log_.back();
    EXPECT_EQ(h.data->Value(CmdKey::kResult), c.result);
    EXPECT_EQ(h.result, c.result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED);
    if (c.text) {
      EXPECT_EQ(h.data->Value(CsPraise::kErrorCode), c.text);
    }
  }
  EXPECT_EQ(world_.server().commands().RequestCount(0x165, Cs0x11b4::kSubCmd), 3);
}

TEST_F(PraiseTest, AnAccountThatMustVerifyIsAskedFirstAndItsAnswerLetsThePraiseThrough) {
  const uint64_t liked = AddMessage({.sender_uin = 10002, .time = 100});
  ASSERT_TRUE(server::RequireVerification(world_.server().db(), kSelf, QByteArray(6, '\xCD')));
  Cs0x11b4::CCsJob praise;
  auto key = Sink();
  ASSERT_EQ(praise.SendSubCmd0x11b4(10002, liked, 10002, liked, u"", nullptr, key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(1));
  EXPECT_EQ(log_[0].data->Value(CmdKey::kResult), CsPraise::kResultVerify);
  EXPECT_EQ(log_[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_TRUE(log_[0].data->HasField(CsPraise::kErrorCode.name, MVT_STRING)) << "the challenge comes along";
  EXPECT_EQ(CountPraises(), 0);

  auto verifier = com::Make<CFixedVerifier>();
  ASSERT_EQ(praise.SendSubCmd0x11b4(10002, liked, 10002, liked, u"", verifier.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));
  EXPECT_EQ(log_[1].data->Value(CmdKey::kResult), 0);
  EXPECT_EQ(CountPraises(), 1);
}

TEST_F(PraiseTest, WithoutAVerifierTheBodyEndsInAReserveTextWithOneInItsBlock) {
  const uint64_t liked = AddMessage({.sender_uin = 10002, .time = 100});
  Cs0x11b3::CCsJob cancel;
  Cs0x11b4::CCsJob praise;
  auto key = Sink();
  auto verifier = com::Make<CFixedVerifier>();
  ASSERT_EQ(cancel.SendSubCmd0x11b3(10002, liked, 10003, 5, nullptr, key.get(), nullptr), S_OK);
  ASSERT_EQ(praise.SendSubCmd0x11b4(10002, liked, 10003, 5, u"ok", verifier.get(), key.get(), nullptr), S_OK);
  ASSERT_TRUE(Heard(2));

  const MVBuffer plain = Body<Cs0x11b3::CCsCodec>(Requests(Cs0x11b3::kSubCmd)[0].get());
  ASSERT_EQ(plain.size(), 4u + 8 + 4 + 8 + 4 + 8 + 1 + 32 + 2);
  EXPECT_EQ(plain[36], 1);  // from

  const ComPtr<IMVData> signed_request = Requests(Cs0x11b4::kSubCmd)[0];
  EXPECT_EQ(signed_request->Value(Key<WORD>{u"wLen"}), 37);
  EXPECT_EQ(signed_request->Value(Key<WORD>{u"wStrLen"}), 43);
  const MVBuffer body = Body<Cs0x11b4::CCsCodec>(signed_request.get());
  // uin, parent, root, from, source, "ok", reserved, then the block's length and 43 bytes.
  const std::size_t head = 4 + 4 + 8 + 4 + 8 + 1 + 4 + 2 + 2 + 32;
  ASSERT_EQ(body.size(), head + 2 + 43);
  EXPECT_EQ(body[head], 0);
  EXPECT_EQ(body[head + 1], 43);
  // The server read the block and the praise went through.
  EXPECT_EQ(log_[1].result, CALLBACK_RESULT_SUCCEED);
}

// The code a refusal's reason ends with, as both praise links read it.
TEST(PraiseRefusal, TheCodeIsTheNumberAfterTheLastComma) {
  struct Case {
    const char16_t* reason;
    DWORD code;
  } cases[] = {
      {u"busy, 10", 10}, {u"a,b,10", 10},      {u"10", 10}, {u",\t7", 7}, {u"rate,10x", 10},
      {u"10, later", 0}, {u"Not praised.", 0}, {u"", 0},    {u"3,", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CsPraise::RefusalCode(c.reason), c.code) << std::u16string(c.reason).size();
}

}  // namespace
}  // namespace subcmd_test
