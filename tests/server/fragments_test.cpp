// Long publishes in slices: an account holds a few transfers under way at most, so that starting transfers without
// end does not grow the store; the newest go on.

#include "server/handlers/commands.h"
#include "server/transport/byte_writer.h"
#include "server_harness.h"

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001, kBob = 10002;
constexpr uint16_t kFirstSub = 0x13f, kNextSub = 0x13d;
constexpr uint16_t kTotal = 10;
const QByteArray kHalf(kTotal / 2, 'x');

void WriteSlice(server::ByteWriter& body, uint16_t offset) {
  body.WriteZeros(16);
  body.WriteU16(kTotal);
  body.WriteU16(offset);
  body.WriteU16(static_cast<uint16_t>(kHalf.size()));
  body.WriteBytes(kHalf);
}

QByteArray First(uint32_t uin, uint32_t seq_id) {
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(kFirstSub));
  body.WriteU8(0);
  for (int buffers = 0; buffers < 2; ++buffers) body.WriteU16(0);  // signature, answer
  body.WriteU32(0);
  body.WriteU16(0);  // extension
  body.WriteU32(uin);
  body.WriteU32(seq_id);
  body.WriteU32(0);  // checksum of the whole
  WriteSlice(body, 0);
  return body.bytes();
}

QByteArray Next(uint32_t uin, uint32_t seq_id) {
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(kNextSub));
  body.WriteU32(uin);
  body.WriteU32(seq_id);
  WriteSlice(body, kTotal / 2);
  return body.bytes();
}

using Fragments = ServerTest;

TEST_F(Fragments, AnAccountKeepsItsNewestTransfersUnderWayOnly) {
  auto ask = [&](uint32_t uin, uint16_t sub, const QByteArray& body) {
    RawClient& client = Client(uin);
    client.Request(server::kMicroblogCommand, body, uin);
    const std::optional<server::Frame> reply = client.NextFrame();
    return reply ? ReplyResult(*reply, sub) : std::nullopt;
  };
  ASSERT_EQ(ask(kBob, kFirstSub, First(kBob, 1)), server::kResultOk);
  constexpr uint32_t kStarted = 20;
  for (uint32_t seq_id = 1; seq_id <= kStarted; ++seq_id) {
    ASSERT_EQ(ask(kAnn, kFirstSub, First(kAnn, seq_id)), server::kResultOk) << seq_id;
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM publish_fragments WHERE uin = 10001"), 8);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM publish_fragments WHERE uin = 10002"), 1) << "another's stays";
  EXPECT_EQ(ask(kAnn, kNextSub, Next(kAnn, 1)), server::kResultRefused) << "the oldest was dropped";
  // The newest finishes; its damaged checksum refuses it, and it is gone as every ended transfer.
  EXPECT_EQ(ask(kAnn, kNextSub, Next(kAnn, kStarted)), server::kResultOk);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM publish_fragments WHERE uin = 10001"), 7);
}

}  // namespace
}  // namespace server_test
