// A client written from docs/protocol.md alone: its own framing, its own reader, and the bodies as the document lays
// them out. It takes one exchange of each command the host and the plug-in send from the real server and decodes
// it to the last byte; a reply that the document does not describe fails here.

#include "server_harness.h"

#include <QTcpSocket>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001;
constexpr uint32_t kBen = 10002;

// Big-endian reads that fail for good once one runs past the end.
class Reader {
 public:
  explicit Reader(QByteArray bytes) : bytes_(std::move(bytes)) {}
  uint64_t Number(int width) {
    uint64_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | Byte();
    return value;
  }
  uint8_t U8() { return static_cast<uint8_t>(Number(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Number(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Number(4)); }
  uint64_t U64() { return Number(8); }
  QByteArray Bytes(qsizetype count) {
    if (count > bytes_.size() - at_) failed_ = true;
    if (failed_) return {};
    at_ += count;
    return bytes_.mid(at_ - count, count);
  }
  QByteArray Text8() { return Bytes(U8()); }
  QByteArray Text16() { return Bytes(U16()); }
  QByteArray Rest() { return Bytes(bytes_.size() - at_); }
  bool whole() const { return !failed_ && at_ == bytes_.size(); }
  bool failed() const { return failed_; }

 private:
  uint8_t Byte() {
    if (at_ >= bytes_.size()) failed_ = true;
    return failed_ ? 0 : static_cast<uint8_t>(bytes_[at_++]);
  }
  QByteArray bytes_;
  qsizetype at_ = 0;
  bool failed_ = false;
};

class Writer {
 public:
  Writer& N(uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) bytes_.append(static_cast<char>(value >> (8 * i) & 0xFF));
    return *this;
  }
  Writer& U8(uint8_t v) { return N(v, 1); }
  Writer& U16(uint16_t v) { return N(v, 2); }
  Writer& U32(uint32_t v) { return N(v, 4); }
  Writer& U64(uint64_t v) { return N(v, 8); }
  Writer& Raw(const QByteArray& b) {
    bytes_.append(b);
    return *this;
  }
  Writer& Text16(const QByteArray& b) { return U16(static_cast<uint16_t>(b.size())).Raw(b); }
  // The request header: sub-command, version, from, head ext, fetch id, 4 reserved, ext flag.
  Writer& Header(uint16_t sub) { return U16(sub).U16(1).U8(1).U8(0).U8(0).U32(0).U8(0); }
  const QByteArray& bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

struct Frame {
  uint8_t kind = 0;
  uint16_t command = 0;
  uint32_t sequence = 0;
  uint32_t uin = 0;
  QByteArray body;
};

class DocClient {
 public:
  DocClient(uint16_t port, uint32_t uin) : uin_(uin) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    SpinUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; });
  }
  uint32_t Send(uint8_t kind, uint16_t command, const QByteArray& body) {
    Writer frame;
    constexpr uint32_t kHead = 1 + 2 + 4 + 4;
    frame.U32(kHead + static_cast<uint32_t>(body.size())).U8(kind).U16(command).U32(++sequence_).U32(uin_).Raw(body);
    socket_.write(frame.bytes());
    socket_.flush();
    return sequence_;
  }
  // The next frame that is not a push; pushes are kept aside.
  std::optional<Frame> Next(bool skip_pushes = true) {
    for (;;) {
      std::optional<Frame> frame = ReadFrame();
      if (!frame || !skip_pushes || frame->kind != 3) return frame;
      pushes.push_back(*frame);
    }
  }
  // The reply to a request of `command` with `body`: the reader placed after the 12-byte reply header, which echoes
  // `sub`.
  Reader Ask(uint16_t command, uint16_t sub, const QByteArray& body) {
    const uint32_t sequence = Send(1, command, body);
    const std::optional<Frame> reply = Next();
    EXPECT_TRUE(reply && reply->kind == 2 && reply->command == command && reply->sequence == sequence);
    Reader in(reply ? reply->body : QByteArray());
    EXPECT_EQ(in.U16(), sub);
    in.Bytes(10);
    return in;
  }
  std::vector<Frame> pushes;

 private:
  std::optional<Frame> ReadFrame() {
    const bool whole = SpinUntil([&] {
      buffer_ += socket_.readAll();
      if (buffer_.size() < 4) return false;
      return buffer_.size() >= 4 + static_cast<qsizetype>(Reader(buffer_.left(4)).U32());
    });
    if (!whole) return std::nullopt;
    Reader in(buffer_);
    const uint32_t length = in.U32();
    Frame frame{in.U8(), in.U16(), in.U32(), in.U32(), {}};
    frame.body = in.Bytes(length - 11);
    buffer_.remove(0, 4 + length);
    return frame;
  }
  QTcpSocket socket_;
  QByteArray buffer_;
  uint32_t uin_;
  uint32_t sequence_ = 0;
};

using WireDocumentTest = ServerTest;

TEST_F(WireDocumentTest, EveryCommandOfTheHostAndThePlugInDecodesAsTheDocumentSays) {
  DocClient ann(srv().port(), kAnn);
  constexpr uint16_t kHost = 0x0F10, kBlog = 0x165;

  // Sign-in: the secret as text16; the result byte and what the server takes (timed requests).
  Reader signed_in = ann.Ask(kHost, 9, Writer().Header(9).Text16(srv().secret()).bytes());
  EXPECT_EQ(signed_in.U8(), 0);
  EXPECT_EQ(signed_in.U8(), 1);
  EXPECT_TRUE(signed_in.whole());

  // 1: four uin lists, three counts, the mask words' lower halves, then the upper halves not 0.
  Reader snapshot = ann.Ask(kHost, 1, Writer().Header(1).bytes());
  EXPECT_EQ(snapshot.U8(), 0);
  for (int list = 0; list < 4; ++list) snapshot.Bytes(4 * snapshot.U16());
  for (int count = 0; count < 3; ++count) snapshot.U32();
  for (int half = 0; half < 2; ++half) {
    for (uint16_t words = snapshot.U16(); words > 0; --words) {
      snapshot.U32();
      snapshot.U8();
      snapshot.U32();
    }
  }
  EXPECT_TRUE(snapshot.whole());

  // 2: account records by uin.
  Reader accounts = ann.Ask(kHost, 2, Writer().Header(2).U16(1).U32(kBen).U16(0).bytes());
  EXPECT_EQ(accounts.U8(), 0);
  ASSERT_EQ(accounts.U16(), 1);
  EXPECT_EQ(accounts.U32(), kBen);
  EXPECT_FALSE(accounts.Text16().isEmpty());  // account id
  EXPECT_FALSE(accounts.Text16().isEmpty());  // nick
  accounts.U32();
  accounts.U32();
  accounts.Text16();
  EXPECT_TRUE(accounts.whole());

  // 3: a profile, whole, then the user's account as 2 gives it.
  Reader profile = ann.Ask(kHost, 3, Writer().Header(3).U32(kBen).U32(0xFFFFFFFF).bytes());
  EXPECT_EQ(profile.U8(), 0);
  EXPECT_EQ(profile.U32(), kBen);
  profile.Text16();
  profile.Bytes(2 + 1 + 1 + 1 + 4 * 4);
  for (int text = 0; text < 3; ++text) profile.Text16();
  profile.Bytes(4 + 1 + 4 * 3 + 1);
  for (uint8_t jobs = profile.U8(); jobs > 0; --jobs) {
    profile.Text16();
    profile.Text16();
    profile.Bytes(6);
  }
  for (uint8_t schools = profile.U8(); schools > 0; --schools) profile.Bytes(4 + 4);
  ASSERT_EQ(profile.U16(), 1);
  EXPECT_EQ(profile.U32(), kBen);
  profile.Text16();
  EXPECT_FALSE(profile.Text16().isEmpty());  // nick
  profile.Bytes(4 + 4);
  profile.Text16();
  EXPECT_TRUE(profile.whole());

  // 4 and 5: follow and unfollow, each answered with the idols and blocked users afterwards.
  for (uint16_t sub : {4, 5}) {
    Reader changed = ann.Ask(kHost, sub, Writer().Header(sub).U32(kBen).bytes());
    EXPECT_EQ(changed.U8(), 0);
    EXPECT_EQ(changed.U32(), sub == 4 ? 1u : 0u);
    changed.U32();
    EXPECT_TRUE(changed.whole());
  }

  // 8: the session keys.
  Reader keys = ann.Ask(kHost, 8, Writer().Header(8).bytes());
  EXPECT_EQ(keys.U8(), 0);
  EXPECT_EQ(keys.Text16().size(), 32);
  EXPECT_FALSE(keys.Text16().isEmpty());
  EXPECT_TRUE(keys.whole());

  // 0x11 and 0x12: unread counts and a list count.
  Reader counts = ann.Ask(kHost, 0x11, Writer().Header(0x11).U16(1).U16(5).bytes());
  EXPECT_EQ(counts.U8(), 0);
  ASSERT_EQ(counts.U16(), 1);
  EXPECT_EQ(counts.U16(), 5);
  counts.U32();
  EXPECT_TRUE(counts.whole());
  Reader blocked = ann.Ask(kHost, 0x12, Writer().Header(0x12).U8(1).bytes());
  EXPECT_EQ(blocked.U8(), 0);
  EXPECT_EQ(blocked.U8(), 1);
  EXPECT_EQ(blocked.U32(), 0u);
  EXPECT_TRUE(blocked.whole());

  // 0xf7a0: a publish with the kinds and a text; result, then sequence, update sequence, id and time.
  const QByteArray text = "hello from the document";
  auto message = [&](uint32_t sequence, uint8_t type, uint32_t parent_sender) {
    Writer m;
    m.U32(sequence).U16(parent_sender ? 3 : 2);
    m.U16(2).U16(4).U8(type).U8(1).U8(1).U8(0);
    if (parent_sender) m.U16(10).U16(24).U64(0).U32(0).U64(0).U32(parent_sender);
    m.U16(20001).Text16(text);
    return m.bytes();
  };
  Reader published =
      ann.Ask(kBlog, 0xf7a0, Writer().Header(0xf7a0).U8(0).U16(0).U16(0).U32(0).U16(0).Raw(message(41, 1, 0)).bytes());
  EXPECT_EQ(published.U8(), 0);
  EXPECT_EQ(published.U32(), 41u);
  EXPECT_EQ(published.U32(), 0u);
  const uint64_t id = published.U64();
  EXPECT_NE(id, 0u);
  published.U32();
  EXPECT_TRUE(published.whole());

  // 0x10c4 and 0x229: the sequence before the result; a refusal carries a text8.
  Reader shared = ann.Ask(kBlog, 0x10c4, Writer().Header(0x10c4).Raw(message(42, 1, 0)).bytes());
  EXPECT_EQ(shared.U32(), 42u);
  EXPECT_EQ(shared.U8(), 0);
  shared.Bytes(4 + 8 + 4);
  EXPECT_TRUE(shared.whole());
  Reader refused = ann.Ask(kBlog, 0x229, Writer().Header(0x229).Raw(message(43, 3, 4242)).bytes());
  EXPECT_EQ(refused.U32(), 43u);
  EXPECT_EQ(refused.U8(), 1) << "an unknown receiver";
  EXPECT_FALSE(refused.Text8().isEmpty());
  EXPECT_TRUE(refused.whole());

  // 0xf107: the home timeline, newest first.
  Reader home = ann.Ask(kBlog, 0xf107,
                        Writer().Header(0xf107).U32(kAnn).U8(0).U16(20).U32(0).U8(0x1f).U32(0).U8(0).U8(1).bytes());
  EXPECT_EQ(home.U8(), 0);
  EXPECT_EQ(home.U8(), 2) << "no older ids";
  ASSERT_EQ(home.U16(), 2);
  home.U64();
  home.U32();
  EXPECT_EQ(home.U64(), id);
  home.U32();
  EXPECT_TRUE(home.whole());

  // 0xf102: the contents of the first message, every TLV.
  Reader contents = ann.Ask(kBlog, 0xf102, Writer().Header(0xf102).U16(0).U16(1).U64(id).U16(0).U16(0).bytes());
  EXPECT_EQ(contents.U8(), 0);
  ASSERT_EQ(contents.U16(), 1);
  std::map<uint16_t, QByteArray> tlvs;
  for (uint16_t n = contents.U16(); n > 0; --n) {
    const uint16_t type = contents.U16();
    tlvs[type] = contents.Text16();
  }
  EXPECT_TRUE(contents.whole());
  EXPECT_EQ(tlvs[20001], text);
  ASSERT_TRUE(tlvs.count(3)) << "the own head";
  Reader head(tlvs[3]);
  EXPECT_EQ(head.U64(), id);
  head.U32();
  head.U8();
  EXPECT_EQ(head.U8(), 1) << "an original";
  head.Bytes(3);
  EXPECT_TRUE(head.whole());
  EXPECT_EQ(tlvs[11].size(), 8);
  EXPECT_EQ(tlvs[15].size(), 8);
  Reader praises(tlvs[21]);
  EXPECT_EQ(praises.U16(), 1);
  EXPECT_EQ(praises.U16(), 7);
  EXPECT_EQ(praises.U16(), 4);
  EXPECT_EQ(praises.U32(), 0u);
  EXPECT_TRUE(praises.whole());

  // 0x11b4 twice (the second refused with a text16), then 0x11b3.
  auto praise = Writer().Header(0x11b4).U32(kAnn).U32(kAnn).U64(id).U32(kAnn).U64(id).U8(1).U32(0).Text16({});
  praise.Raw(QByteArray(32, '\0')).U16(0);
  Reader praised = ann.Ask(kBlog, 0x11b4, praise.bytes());
  EXPECT_EQ(praised.U8(), 0);
  praised.U32();
  const uint64_t praise_id = praised.U64();
  praised.U32();
  EXPECT_TRUE(praised.whole());
  Reader again = ann.Ask(kBlog, 0x11b4, praise.bytes());
  EXPECT_EQ(again.U8(), 1);
  EXPECT_FALSE(again.Text8().isEmpty());
  EXPECT_TRUE(again.whole());
  auto cancel = Writer().Header(0x11b3).U32(kAnn).U64(praise_id).U32(kAnn).U64(id).U32(kAnn).U64(id).U8(1);
  cancel.Raw(QByteArray(32, '\0')).U16(0);
  Reader cancelled = ann.Ask(kBlog, 0x11b3, cancel.bytes());
  EXPECT_EQ(cancelled.U8(), 0);
  EXPECT_TRUE(cancelled.whole());

  // The pushes the publishes brought: 0x0C03, kind and count pairs.
  ASSERT_FALSE(ann.pushes.empty());
  for (const Frame& push : ann.pushes) {
    EXPECT_EQ(push.command, 0x0C03);
    EXPECT_EQ(push.sequence, 0u);
    Reader body(push.body);
    for (uint16_t n = body.U16(); n > 0; --n) body.Bytes(2 + 4);
    EXPECT_TRUE(body.whole());
  }

  // A frame naming another account, and a control frame: status and u32.
  DocClient stranger(srv().port(), kBen);
  Reader not_signed = stranger.Ask(kHost, 0x12, Writer().Header(0x12).U8(1).bytes());
  EXPECT_EQ(not_signed.U8(), 0xFB);
  stranger.Send(4, 4, Writer().U16(kBlog).U16(0xf7a0).bytes());
  const std::optional<Frame> control = stranger.Next();
  ASSERT_TRUE(control);
  EXPECT_EQ(control->kind, 4);
  Reader answer(control->body);
  EXPECT_EQ(answer.U8(), 0);
  EXPECT_EQ(answer.U32(), 1u);
  EXPECT_TRUE(answer.whole());
}

// The kind and count pairs of the 0x0C03 pushes among `pushes`, from the `from`th on.
std::vector<std::pair<uint16_t, uint32_t>> PushedCounts(const std::vector<Frame>& pushes, size_t from) {
  std::vector<std::pair<uint16_t, uint32_t>> counts;
  for (size_t i = from; i < pushes.size(); ++i) {
    if (pushes[i].command != 0x0C03) continue;
    Reader body(pushes[i].body);
    for (uint16_t n = body.U16(); n > 0; --n) {
      const uint16_t kind = body.U16();
      counts.emplace_back(kind, body.U32());
    }
  }
  return counts;
}

// A host shows its tip of new private messages at every count of them that it hears: a publish tells each account
// only the counts that it changed, so an unread private message is told once, not again at every later publish.
TEST_F(WireDocumentTest, APublishPushesOnlyTheCountsItChanged) {
  constexpr uint16_t kHost = 0x0F10, kBlog = 0x165;
  DocClient ann(srv().port(), kAnn), ben(srv().port(), kBen);
  for (DocClient* client : {&ann, &ben}) {
    Reader signed_in = client->Ask(kHost, 9, Writer().Header(9).Text16(srv().secret()).bytes());
    EXPECT_EQ(signed_in.U8(), 0);
  }
  auto message = [](uint32_t sequence, uint8_t type, uint32_t receiver) {
    Writer m;
    m.U32(sequence).U16(receiver ? 3 : 2);
    m.U16(2).U16(4).U8(type).U8(1).U8(1).U8(0);
    if (receiver) m.U16(10).U16(24).U64(0).U32(0).U64(0).U32(receiver);
    m.U16(20001).Text16("a word");
    return m.bytes();
  };
  auto publish = [&](DocClient& who, uint32_t sequence) {
    Reader published = who.Ask(
        kBlog, 0xf7a0, Writer().Header(0xf7a0).U8(0).U16(0).U16(0).U32(0).U16(0).Raw(message(sequence, 1, 0)).bytes());
    EXPECT_EQ(published.U8(), 0);
  };
  // A question that changes nothing, so that what was pushed before its answer is read.
  auto settle = [&](DocClient& who) { who.Ask(kHost, 0x12, Writer().Header(0x12).U8(1).bytes()); };

  Reader sent = ben.Ask(kBlog, 0x229, Writer().Header(0x229).Raw(message(51, 3, kAnn)).bytes());
  sent.U32();
  ASSERT_EQ(sent.U8(), 0);
  settle(ann);
  const auto told = PushedCounts(ann.pushes, 0);
  EXPECT_NE(std::find(told.begin(), told.end(), std::pair<uint16_t, uint32_t>{7, 1}), told.end())
      << "Ann hears of Ben's private message";

  for (uint32_t sequence : {52u, 53u}) {
    const size_t before = ann.pushes.size();
    publish(ann, sequence);
    settle(ann);
    const auto counts = PushedCounts(ann.pushes, before);
    EXPECT_FALSE(counts.empty()) << "her own message counts";
    for (auto [kind, count] : counts) EXPECT_NE(kind, 7) << "the private message, unchanged, told again";
  }
}

// A page head of the searches: total, position "0", page, more or last, 16 reserved, count.
uint16_t SearchHead(Reader& in, uint32_t page) {
  in.U32();
  EXPECT_EQ(in.Text8(), "0");
  EXPECT_EQ(in.U32(), page);
  const uint8_t last = in.U8();
  EXPECT_TRUE(last == 1 || last == 2);
  in.Bytes(16);
  return in.U16();
}

TEST_F(WireDocumentTest, TheSearchesListsAndTheRestDecodeAsTheDocumentSays) {
  DocClient ann(srv().port(), kAnn);
  constexpr uint16_t kHost = 0x0F10, kBlog = 0x165;
  Reader signed_in = ann.Ask(kHost, 9, Writer().Header(9).Text16(srv().secret()).bytes());
  ASSERT_EQ(signed_in.U8(), 0);

  // Ben's nick, to look him up by a part of it.
  Reader accounts = ann.Ask(kHost, 2, Writer().Header(2).U16(1).U32(kBen).U16(0).bytes());
  ASSERT_EQ(accounts.U8(), 0);
  ASSERT_EQ(accounts.U16(), 1);
  accounts.U32();
  accounts.Text16();
  const QByteArray nick = accounts.Text16();
  ASSERT_GE(nick.size(), 3);

  // 0xf712 with one condition (the entrance, which narrows nothing): the uins, then the split keyword.
  Writer users = Writer().Header(0xf712).Text16(nick.left(3)).U32(10).U32(1).U16(0).U8(0).U16(0).U16(0);
  users.U8(0).Raw(QByteArray(30, '\0')).U16(1).U16(16).U16(8).U64(7);
  Reader found = ann.Ask(kBlog, 0xf712, users.bytes());
  ASSERT_EQ(found.U8(), 0);
  std::vector<uint32_t> uins(SearchHead(found, 1));
  for (uint32_t& uin : uins) uin = found.U32();
  EXPECT_NE(std::find(uins.begin(), uins.end(), kBen), uins.end());
  ASSERT_EQ(found.U16(), 1);
  EXPECT_EQ(found.U16(), 1);
  EXPECT_EQ(found.Text16(), nick.left(3));
  EXPECT_TRUE(found.whole());

  // 0xf7ad: topic ids and no extension item; a count of 0 is refused with a text8.
  Writer topics = Writer().Header(0xf7ad).Text16("a").U32(5).U32(1).U16(0).U8(0).U32(0).U32(0).U8(0);
  topics.Raw(QByteArray(32, '\0'));
  Reader topic_page = ann.Ask(kBlog, 0xf7ad, topics.bytes());
  ASSERT_EQ(topic_page.U8(), 0);
  topic_page.Bytes(8 * SearchHead(topic_page, 1));
  EXPECT_EQ(topic_page.U16(), 0);
  EXPECT_TRUE(topic_page.whole());
  Writer no_count = Writer().Header(0xf7ad).Text16("a").U32(0).U32(1).U16(0).U8(0).U32(0).U32(0).U8(0);
  no_count.Raw(QByteArray(32, '\0'));
  Reader refused = ann.Ask(kBlog, 0xf7ad, no_count.bytes());
  EXPECT_EQ(refused.U8(), 1);
  EXPECT_FALSE(refused.Text8().isEmpty());
  EXPECT_TRUE(refused.whole());

  // 0xf7ef: prompts.
  Writer schools = Writer().Header(0xf7ef).Text16("Uni").U16(5).U32(1).U32(0).U8(0).Raw(QByteArray(32, '\0'));
  schools.U16(0);
  Reader prompts = ann.Ask(kBlog, 0xf7ef, schools.bytes());
  ASSERT_EQ(prompts.U8(), 0);
  EXPECT_EQ(prompts.Text8(), "0");
  prompts.Bytes(16);
  for (uint16_t n = prompts.U16(); n > 0; --n) prompts.Text8();
  EXPECT_TRUE(prompts.whole());

  // 0x11c, 0x11f, 0x120, 0x122: a list made, its attributes, a member and the members' page.
  Writer create = Writer().Header(0x11c).U32(0).U8(2).U16(25001).Text16("Doc list").U16(15007).Text16("0");
  Reader made = ann.Ask(kBlog, 0x11c, create.bytes());
  ASSERT_EQ(made.U8(), 0);
  const uint64_t list = made.U64();
  EXPECT_GT(list, uint64_t{1} << 32);
  EXPECT_TRUE(made.whole());
  Reader added = ann.Ask(kBlog, 0x120, Writer().Header(0x120).U64(list).U16(1).U32(kBen).bytes());
  ASSERT_EQ(added.U8(), 0);
  EXPECT_EQ(added.U16(), 0) << "nobody left out";
  EXPECT_TRUE(added.whole());
  Writer info = Writer().Header(0x11f).U8(1).U64(list).U64(0).U8(2).U16(25001).U16(15003);
  Reader attributes = ann.Ask(kBlog, 0x11f, info.bytes());
  ASSERT_EQ(attributes.U8(), 0);
  EXPECT_EQ(attributes.U8(), 0);
  ASSERT_EQ(attributes.U8(), 1);
  EXPECT_EQ(attributes.U64(), list);
  attributes.Bytes(8);
  ASSERT_EQ(attributes.U8(), 2);
  EXPECT_EQ(attributes.U16(), 25001);
  EXPECT_EQ(attributes.Text16(), "Doc list");
  EXPECT_EQ(attributes.U16(), 15003);
  EXPECT_EQ(attributes.Text16(), "1");
  EXPECT_TRUE(attributes.whole());
  Reader members = ann.Ask(kBlog, 0x122, Writer().Header(0x122).U64(list).U32(0).U16(10).U32(0).bytes());
  ASSERT_EQ(members.U8(), 0);
  EXPECT_EQ(members.U64(), list);
  EXPECT_EQ(members.U16(), 1);
  ASSERT_EQ(members.U16(), 1);
  EXPECT_EQ(members.U32(), kBen);
  members.U32();
  EXPECT_TRUE(members.whole());

  // 0x108d without pages asked: every page the server keeps (none here), then u8 0.
  Reader pages = ann.Ask(kBlog, 0x108d, Writer().Header(0x108d).U32(kAnn).bytes());
  ASSERT_EQ(pages.U8(), 0);
  EXPECT_EQ(pages.U16(), 0);
  EXPECT_EQ(pages.U8(), 0);
  EXPECT_TRUE(pages.whole());

  // 0x11ef: one record; the result byte alone.
  Writer report = Writer().Header(0x11ef).U32(1).U16(1).U32(kAnn).U32(0x7F000001).U16(1);
  report.Text16("skrib://home").U32(1700000000).U8(1).U32(0x8002386).Text16("1");
  Reader reported = ann.Ask(kBlog, 0x11ef, report.bytes());
  EXPECT_EQ(reported.U8(), 0);
  EXPECT_TRUE(reported.whole());

  // 0x1d2: the TLVs after their length; the records after theirs.
  Writer ask;
  ask.U8(1).U16(4).U32(kAnn).U8(3).U16(2).U16(5);
  Reader friends = ann.Ask(
      kBlog, 0x1d2, Writer().Header(0x1d2).U16(static_cast<uint16_t>(ask.bytes().size())).Raw(ask.bytes()).bytes());
  ASSERT_EQ(friends.U8(), 0);
  EXPECT_EQ(friends.U32(), kAnn);
  EXPECT_EQ(friends.U16(), 5);
  const uint16_t count = friends.U16();
  Reader records(friends.Text16());
  for (uint16_t n = 0; n < count; ++n) {
    records.U32();
    EXPECT_EQ(records.U16(), 0) << "no buddy code: the reasons say why";
    records.Bytes(2);
    EXPECT_EQ(records.U8(), 1);
    Reader via(records.Text8());
    const uint16_t idols = via.U16();
    EXPECT_EQ(via.U8(), idols);
    via.Bytes(4 * idols);
    EXPECT_TRUE(via.whole());
  }
  EXPECT_TRUE(records.whole());
  EXPECT_TRUE(friends.whole());

  // 0x17f: an address nobody listed lies where the asker's profile says, or is refused with 1 alone.
  Reader place = ann.Ask(kBlog, 0x17f, Writer().Header(0x17f).U32(0x0A000001).Raw(QByteArray(64, '\0')).bytes());
  const uint8_t located = place.U8();
  if (located == 0) {
    EXPECT_EQ(place.U32(), 0x0A000001u);
    place.Bytes(12 + 64);
  } else {
    EXPECT_EQ(located, 1);
  }
  EXPECT_TRUE(place.whole());
}

}  // namespace
}  // namespace server_test
