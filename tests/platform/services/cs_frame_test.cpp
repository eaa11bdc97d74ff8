/*
 * Pins down the byte layout that EncodeFrame and AppendFrame write and the way FrameReader takes
 * it apart again. Bytes go in through Feed in pieces of whatever size, and Next is called until it
 * stops returning kFrame: kNeedMore asks for more bytes, while kGarbled lasts until Reset. The
 * remaining tests probe the size limits and feed damaged streams.
 */
#include "platform/services/cs_frame.h"

#include <gtest/gtest.h>

namespace {

using cs::Frame;
using cs::FrameKind;
using cs::FrameReader;
using Bytes = std::vector<std::uint8_t>;

// The fields use different bytes so that a swapped or reversed field shows up in the output. The
// body counts up from 1 and wraps after 255, since each value is cut to one byte.
Frame Sample(std::size_t body_size = 3) {
  Frame f;
  f.kind = FrameKind::kReply;
  f.command = 0x0162;
  f.sequence = 0x01020304;
  f.uin = 0xA0B0C0D0;
  for (std::size_t i = 0; i < body_size; ++i) f.body.push_back(static_cast<std::uint8_t>(i + 1));
  return f;
}

TEST(CsFrame, WritesTheLayoutBigEndian) {
  // The length does not count its own four bytes: kind 1 + command 2 + sequence 4 + uin 4 + body 3
  // = 14.
  const Bytes expect = {0, 0, 0, 14, 2, 0x01, 0x62, 1, 2, 3, 4, 0xA0, 0xB0, 0xC0, 0xD0, 1, 2, 3};
  EXPECT_EQ(cs::EncodeFrame(Sample()), expect);
}

TEST(CsFrame, ATimedRequestCarriesItsDeadlineInItsHeadAndOtherKindsNone) {
  Frame timed = Sample();
  timed.kind = FrameKind::kTimedRequest;
  timed.deadline_ms = 0x0000018D'12345678;
  // Eight bytes of deadline sit between the uin and the body, so the length grows from 14 to 22.
  const Bytes expect = {0,    0,    0, 22, 5,    0x01, 0x62, 1,    2,    3,    4, 0xA0, 0xB0,
                        0xC0, 0xD0, 0, 0,  0x01, 0x8D, 0x12, 0x34, 0x56, 0x78, 1, 2,    3};
  EXPECT_EQ(cs::EncodeFrame(timed), expect);
  Frame reply = Sample();
  reply.deadline_ms = 99;  // not a timed request: not written
  for (const Frame& f : {timed, reply}) {
    FrameReader reader;
    reader.Feed(cs::EncodeFrame(f));
    Frame got;
    ASSERT_EQ(reader.Next(&got), FrameReader::Result::kFrame);
    EXPECT_EQ(got.body, f.body);
    EXPECT_EQ(got.deadline_ms, f.kind == FrameKind::kTimedRequest ? f.deadline_ms : 0u);
  }
  // A timed request too short for its deadline is garbled.
  FrameReader reader;
  // The length of 15 leaves 4 bytes after the 11-byte head, where the deadline needs 8. The frame
  // is complete as declared, so waiting for more could not help.
  reader.Feed(Bytes{0, 0, 0, 15, 5, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
  Frame f;
  EXPECT_EQ(reader.Next(&f), FrameReader::Result::kGarbled);
}

TEST(CsFrame, ReadsFramesFedByteByByteAndInBulk) {
  Bytes stream;
  Frame a = Sample(0);
  // A body above 65535 bytes makes the length need more than its two low bytes.
  Frame b = Sample(70000);
  b.kind = FrameKind::kPush;
  b.sequence = 0;
  ASSERT_TRUE(cs::AppendFrame(a, &stream));
  ASSERT_TRUE(cs::AppendFrame(b, &stream));
  ASSERT_TRUE(cs::AppendFrame(a, &stream));

  // One byte at a time stops at every possible split, 7 cuts across field borders, and the last
  // size delivers three frames in a single Feed.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, stream.size()}) {
    FrameReader reader;
    std::vector<Frame> got;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
      reader.Feed(stream.data() + at, std::min(chunk, stream.size() - at));
      Frame f;
      FrameReader::Result r;
      while ((r = reader.Next(&f)) == FrameReader::Result::kFrame) got.push_back(f);
      // Once drained, the reader must ask for more, also when the stream ended exactly on a frame
      // border.
      ASSERT_EQ(r, FrameReader::Result::kNeedMore);
    }
    ASSERT_EQ(got.size(), 3u) << "chunk " << chunk;
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
    EXPECT_EQ(got[2], a);
    EXPECT_EQ(reader.pending(), 0u);
  }
}

TEST(CsFrame, GarbledLengthsAndKindsStopTheReader) {
  // Several rows stop short of a full head: a bad length or kind has to be reported from the bytes
  // at hand, without waiting for the rest.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"length below the head", {0, 0, 0, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"length zero", {0, 0, 0, 0}},
      {"length over the limit", {0, 0x10, 0, 1}},
      {"all ones", {0xFF, 0xFF, 0xFF, 0xFF}},
      {"unknown kind, known early", {0, 0, 0, 11, 9}},
      {"the kind after the expired one", {0, 0, 0, 11, 7}},
      {"kind zero", {0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    FrameReader reader;
    reader.Feed(c.bytes);
    Frame f;
    EXPECT_EQ(reader.Next(&f), FrameReader::Result::kGarbled) << c.what;
    // Good bytes after garbage change nothing: the stream cannot be trusted again.
    reader.Feed(cs::EncodeFrame(Sample()));
    EXPECT_EQ(reader.Next(&f), FrameReader::Result::kGarbled) << c.what;
    // Reset drops the garbled state together with the leftover bytes, so the next frame is read
    // from its start.
    reader.Reset();
    reader.Feed(cs::EncodeFrame(Sample()));
    EXPECT_EQ(reader.Next(&f), FrameReader::Result::kFrame) << c.what;
  }
}

TEST(CsFrame, LimitsAreExactOnBothSides) {
  Frame biggest = Sample(cs::kMaxFrameBody);
  Bytes bytes = cs::EncodeFrame(biggest);
  ASSERT_EQ(bytes.size(), cs::kFrameLengthSize + cs::kMaxFrameLength);
  FrameReader reader;
  reader.Feed(bytes);
  Frame f;
  ASSERT_EQ(reader.Next(&f), FrameReader::Result::kFrame);
  EXPECT_EQ(f.body.size(), cs::kMaxFrameBody);

  // The existing byte shows that a refused append leaves the output as it was, with no partial
  // head.
  Bytes out = {42};
  EXPECT_FALSE(cs::AppendFrame(Sample(cs::kMaxFrameBody + 1), &out));
  EXPECT_EQ(out, Bytes{42});
  EXPECT_TRUE(cs::EncodeFrame(Sample(cs::kMaxFrameBody + 1)).empty());
}

TEST(CsFrame, RandomStreamsGiveFramesOrGarbledNeverMore) {
  std::uint32_t seed = 99;
  // A small generator with a fixed seed, so a failing round comes back on the next run. The comma
  // expression advances the seed first and then yields 15 of its upper bits, 0 to 32767.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int round = 0; round < 300; ++round) {
    FrameReader reader;
    Bytes stream = cs::EncodeFrame(Sample(next() % 40));
    // Random damage to the head or the body, then random chunks.
    stream[next() % stream.size()] = static_cast<std::uint8_t>(next());
    std::size_t at = 0;
    // Neither outcome is demanded: the damage may hit only the body, or write the value that was
    // already there, and then the frame still reads.
    FrameReader::Result r = FrameReader::Result::kNeedMore;
    while (at < stream.size() && r != FrameReader::Result::kGarbled) {
      std::size_t n = std::min<std::size_t>(1 + next() % 9, stream.size() - at);
      reader.Feed(stream.data() + at, n);
      at += n;
      Frame f;
      while ((r = reader.Next(&f)) == FrameReader::Result::kFrame) ASSERT_LE(f.body.size(), cs::kMaxFrameBody);
    }
    // The reader may not hold more bytes than it was given, whatever length the damaged head
    // claims.
    ASSERT_LE(reader.pending(), stream.size());
  }
}

}  // namespace
