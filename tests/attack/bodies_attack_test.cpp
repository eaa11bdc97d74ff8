// Request bodies another process builds to have the server store something other than what it answers: a TLV the
// format has once sent twice, or text that is not UTF-8. Each is refused with a result that says so.

#include "attack_peer.h"

#include <gtest/gtest.h>

namespace attack {
namespace {

constexpr uint8_t kResultOk = 0;
constexpr uint8_t kResultRefused = 1;
constexpr uint16_t kPublishSub = 0xf7a0;
constexpr uint16_t kModifySub = 0xf7a4;
constexpr uint16_t kProfilesCommand = 0x0164;
constexpr uint16_t kFetchSub = 0xf803;
constexpr uint16_t kTlvPublishHead = 2;
constexpr uint16_t kTlvText = 20001;
constexpr uint16_t kIntroduction = 24027;

struct Tlv {
  uint16_t type;
  Bytes value;
};

Tlv Head(uint8_t kind) { return {kTlvPublishHead, Bytes{static_cast<char>(kind), 0, 1, 0}}; }
Tlv Text(const Bytes& text) { return {kTlvText, text}; }

Bytes Publish(const std::vector<Tlv>& tlvs) {
  Body body;
  body.Raw(RequestHeader(kPublishSub)).U8(0).U16(0).U16(0).U32(0).U16(0).U32(31);
  body.U16(static_cast<uint16_t>(tlvs.size()));
  for (const Tlv& tlv : tlvs) body.U16(tlv.type).Text16(tlv.value);
  return body;
}

class BodiesAttack : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.started());
    ASSERT_EQ(ann_.SignIn(kAnn, server_.Secret()), kResultOk);
  }
  // The reply to a request of the microblog's command.
  std::optional<cs::Frame> Ask(const Bytes& body, uint16_t command = kMicroblogCommand) {
    ann_.Request(command, kAnn, body);
    return ann_.NextReply();
  }

  ServerProcess server_;
  RawConnection ann_{server_.port()};
};

TEST_F(BodiesAttack, APublishWithATlvItHasOnceSentTwiceIsRefusedAndSaysWhy) {
  const Bytes part(60000, 'w');
  std::vector<Tlv> seventeen = {Head(1)};
  for (int i = 0; i < 17; ++i) seventeen.push_back(Text(part));
  const struct {
    const char* what;
    std::vector<Tlv> tlvs;
    uint8_t result;
  } cases[] = {
      {"one head, one text", {Head(1), Text("plain")}, kResultOk},
      {"two texts", {Head(1), Text("first"), Text("second")}, kResultRefused},
      {"seventeen texts of 60,000 bytes", seventeen, kResultRefused},
      {"a message, then a comment", {Head(1), Head(4), Text("which one")}, kResultRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<cs::Frame> reply = Ask(Publish(c.tlvs));
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyResult(*reply, kPublishSub), c.result);
    if (c.result == kResultRefused) {
      EXPECT_NE(Bytes(reply->body.begin(), reply->body.end()).find("more than one TLV of type"), Bytes::npos);
    }
  }
}

TEST_F(BodiesAttack, AProfileTextThatIsNotUtf8IsRefusedAndNothingOfTheEditIsStored) {
  auto edit = [](const Bytes& introduction) {
    return Body()
        .Raw(RequestHeader(kModifySub))
        .U8(0)
        .U16(0)
        .U16(0)
        .U32(0)
        .U16(0)
        .U32(kAnn)
        .U16(1)
        .U16(kIntroduction)
        .Text16(introduction)
        .bytes();
  };
  auto introduction = [&] {
    const Bytes fetch = Body().Raw(RequestHeader(kFetchSub)).U16(0).U16(1).U16(kIntroduction).U16(1).U32(kAnn);
    const std::optional<cs::Frame> reply = Ask(fetch, kProfilesCommand);
    return reply ? Bytes(reply->body.begin(), reply->body.end()) : Bytes();
  };
  std::optional<cs::Frame> reply = Ask(edit("ok\xff\xfe"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, kModifySub), kResultRefused);
  EXPECT_EQ(introduction().find("ok"), Bytes::npos) << "the introduction was kept as it was";

  reply = Ask(edit("ok \xe2\x9c\x93"));
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, kModifySub), kResultOk);
  EXPECT_NE(introduction().find("ok \xe2\x9c\x93"), Bytes::npos);
}

}  // namespace
}  // namespace attack
