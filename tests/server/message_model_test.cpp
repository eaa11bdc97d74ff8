// The server's message model between two accounts on one server: what one publishes the other sees on its home
// timeline and can read, with the counts of what hangs on it; a private message reaches its two ends only.

#include "server/handlers/commands.h"
#include "server/handlers/reminders.h"
#include "server/store/database.h"
#include "server/store/message_tables.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/skrib_server.h"
#include "server_harness.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <optional>

#include <vector>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001;
constexpr uint32_t kBob = 10002;
constexpr uint32_t kCyd = 10003;

// A publish body of the private form (sequence first in the answer): kinds, relation and text TLVs.
QByteArray PublishBody(uint8_t type, const QString& text, uint64_t root = 0, uint64_t parent = 0,
                       uint32_t parent_sender = 0, std::optional<QByteArray> source = std::nullopt) {
  server::ByteWriter tlvs;
  if (source) {  // the publishing client 1, twelve reserved bytes and what it calls itself
    tlvs.WriteU16(102);
    tlvs.WriteU16(static_cast<uint16_t>(4 + 12 + 1 + source->size()));
    tlvs.WriteU32(1);
    tlvs.WriteBytes(QByteArray(12, '\0'));
    tlvs.WriteU8(static_cast<uint8_t>(source->size()));
    tlvs.WriteBytes(*source);
  }
  tlvs.WriteU16(2);  // kinds
  tlvs.WriteU16(4);
  tlvs.WriteU8(type);
  tlvs.WriteU8(0);
  tlvs.WriteU8(1);
  tlvs.WriteU8(0);
  tlvs.WriteU16(10);  // root and parent
  tlvs.WriteU16(24);
  tlvs.WriteU64(root);
  tlvs.WriteU32(0);
  tlvs.WriteU64(parent);
  tlvs.WriteU32(parent_sender);
  const QByteArray utf8 = text.toUtf8();
  tlvs.WriteU16(20001);
  tlvs.WriteU16(static_cast<uint16_t>(utf8.size()));
  tlvs.WriteBytes(utf8);
  server::ByteWriter body;
  body.WriteU32(7);  // sequence
  body.WriteU16(source ? 4 : 3);
  body.WriteBytes(tlvs.bytes());
  return body.bytes();
}

class MessageModel : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    for (auto [uin, account] : {std::pair{kAnn, "ann"}, std::pair{kBob, "bob"}, std::pair{kCyd, "cyd"}}) {
      server::Statement add =
          srv().db().Prepare("INSERT OR REPLACE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?2)");
      add.Bind(1, uin).Bind(2, QString::fromLatin1(account));
      ASSERT_TRUE(add.Run());
    }
    server::Statement follow = srv().db().Prepare("INSERT INTO follows (uin, idol_uin) VALUES (?1, ?2)");
    follow.Bind(1, kBob).Bind(2, kAnn);
    ASSERT_TRUE(follow.Run());
  }

  // The reply body after its header.
  QByteArray Ask(uint32_t uin, uint16_t sub, const QByteArray& rest) {
    RawClient& client = Client(uin);
    client.Request(0x165, RequestHeader(sub) + rest, uin);
    std::optional<server::Frame> reply = client.NextFrame();
    // Pushes of counts (to the sender, or to this user for another's message) may come before the reply.
    while (reply && reply->kind == server::FrameKind::kPush) reply = client.NextFrame();
    EXPECT_TRUE(reply);
    if (!reply) return {};
    EXPECT_TRUE(ReplyResult(*reply, sub)) << sub;
    return reply->body.mid(server::kReplyHeaderBytes);
  }
  // The share and private forms carry no verification prefix and answer their sequence first.
  uint64_t Publish(uint32_t uin, uint16_t sub, const QByteArray& body) {
    const QByteArray answer = Ask(uin, sub, body);
    server::ByteReader in(answer);
    uint32_t seq = 0, update = 0;
    uint8_t result = 1;
    uint64_t id = 0;
    in.ReadU32(seq);
    in.ReadU8(result);
    in.ReadU32(update);
    in.ReadU64(id);
    EXPECT_EQ(result, 0);
    return id;
  }
  std::vector<uint64_t> Home(uint32_t uin) {
    server::ByteWriter q;
    q.WriteU32(uin);
    q.WriteU8(0);
    q.WriteU16(70);
    q.WriteU32(0);
    q.WriteU8(0);
    q.WriteU32(123);
    q.WriteU8(0);
    q.WriteU8(0);
    const QByteArray answer = Ask(uin, 0xf107, q.bytes());
    server::ByteReader in(answer);
    uint8_t result = 1, storage = 0;
    in.ReadU8(result);
    EXPECT_EQ(result, 0);
    uint16_t n = 0;
    in.ReadU8(storage);
    in.ReadU16(n);
    std::vector<uint64_t> ids(n);
    for (uint64_t& id : ids) {
      uint32_t time = 0;
      in.ReadU64(id);
      in.ReadU32(time);
    }
    EXPECT_EQ(storage, 2);  // nothing older
    return ids;
  }
  // The contents of `id` as `uin` sees them: text and the rebroadcast and comment counts; none when not visible.
  struct Seen {
    std::optional<uint8_t> status;  // from the head, when it was asked for
    uint64_t root = 0;
    uint32_t root_sender = 0;
    std::optional<uint32_t> parent_sender;  // from TLV 10, when it came
    QString text;
    uint32_t rebroadcasts = 0;
    uint32_t comments = 0;
    std::optional<QByteArray> source;  // the source line's bytes after the client and the reserved bytes
  };
  std::optional<Seen> Read(uint32_t uin, uint64_t id, std::vector<uint16_t> types = {15, 102, 20001}) {
    server::ByteWriter q;
    q.WriteU16(0);
    q.WriteU16(1);
    q.WriteU64(id);
    q.WriteU16(0);
    q.WriteU16(static_cast<uint16_t>(types.size()));
    for (uint16_t type : types) q.WriteU16(type);
    const QByteArray answer = Ask(uin, 0xf102, q.bytes());
    server::ByteReader in(answer);
    uint8_t result = 1;
    uint16_t messages = 0, tlvs = 0;
    in.ReadU8(result);
    EXPECT_EQ(result, 0);
    in.ReadU16(messages);
    if (messages == 0) return std::nullopt;
    in.ReadU16(tlvs);
    Seen seen;
    for (uint16_t i = 0; i < tlvs; ++i) {
      uint16_t type = 0, length = 0;
      QByteArray value;
      in.ReadU16(type);
      in.ReadU16(length);
      in.ReadBytes(length, value);
      server::ByteReader v(value);
      if (type == 1 || type == 3) {  // id, time, the sender (another's only), status
        uint64_t head_id = 0;
        uint32_t skipped = 0;
        uint8_t status = 0;
        v.ReadU64(head_id);
        v.ReadU32(skipped);
        if (type == 1) v.ReadU32(skipped);
        v.ReadU8(status);
        seen.status = status;
      }
      if (type == 10) {
        uint64_t parent = 0;
        uint32_t parent_sender = 0;
        v.ReadU64(seen.root), v.ReadU32(seen.root_sender), v.ReadU64(parent), v.ReadU32(parent_sender);
        seen.parent_sender = parent_sender;
      }
      if (type == 20001) seen.text = QString::fromUtf8(value);
      if (type == 15) v.ReadU32(seen.rebroadcasts), v.ReadU32(seen.comments);
      if (type == 102) seen.source = value.mid(16);
    }
    EXPECT_FALSE(in.failed());
    return seen;
  }
};

constexpr uint16_t kShare = 0x10c4;
constexpr uint16_t kPrivate = 0x229;

TEST_F(MessageModel, TheIdOfADeletedMessageIsNeverGivenAgain) {
  // Hosts keep messages by id: a new message under a deleted one's id would show as the old one.
  server::NewMessage m;
  m.sender_uin = kAnn;
  m.time = 1700000000;
  m.text = QStringLiteral("first");
  const uint64_t first = server::AddMessage(srv().db(), m);
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(server::RemoveMessage(srv().db(), first));
  m.text = QStringLiteral("second");
  EXPECT_GT(server::AddMessage(srv().db(), m), first);
}

TEST_F(MessageModel, WhatOneAccountPublishesTheOtherSeesWithWhatHangsOnIt) {
  const uint64_t hi = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("hi")));
  ASSERT_NE(hi, 0u);
  EXPECT_EQ(Home(kBob), std::vector<uint64_t>{hi});
  std::optional<Seen> seen = Read(kBob, hi);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->text, QStringLiteral("hi"));

  const uint64_t again = Publish(kBob, kShare, PublishBody(2, QStringLiteral("look"), hi, hi, kAnn));
  const uint64_t comment = Publish(kCyd, kShare, PublishBody(4, QStringLiteral("nice"), hi, hi, kAnn));
  seen = Read(kAnn, hi);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->rebroadcasts, 1u);
  EXPECT_EQ(seen->comments, 1u);
  // Bob's own rebroadcast and Ann's message; Cyd is nobody Bob follows.
  EXPECT_EQ(Home(kBob), (std::vector<uint64_t>{again, hi}));
  EXPECT_TRUE(Read(kBob, comment));
}

// A reply (4) and a comment from the comment window (7) are both comments of the message they name as root and
// parent: its count, its conversation's comments, its rank among the hot messages and the reminders take both.
TEST_F(MessageModel, BothKindsOfCommentAreCountedListedRankedAndReminded) {
  const uint64_t hi = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("hi")));
  const uint64_t other = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("other")));
  const uint64_t reply = Publish(kCyd, kShare, PublishBody(4, QStringLiteral("nice"), hi, hi, kAnn));
  const uint64_t comment = Publish(kBob, kShare, PublishBody(7, QStringLiteral("agreed"), hi, hi, kAnn));
  const uint64_t again = Publish(kBob, kShare, PublishBody(2, QStringLiteral("look"), hi, hi, kAnn));
  std::optional<Seen> seen = Read(kAnn, hi);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->rebroadcasts, 1u);
  EXPECT_EQ(seen->comments, 2u);

  // The conversation of hi: everything under it, or its comments alone (type 64).
  auto conversation = [&](uint32_t type) {
    server::ByteWriter q;
    q.WriteU32(kAnn);
    q.WriteU64(hi);
    q.WriteU64(hi);
    q.WriteU8(0);   // page flag
    q.WriteU32(0);  // time
    q.WriteU64(0);  // id
    q.WriteU8(0);   // content bits
    q.WriteU32(type);
    q.WriteU8(0);
    q.WriteU8(0);
    q.WriteU8(0);
    q.WriteU16(70);
    q.WriteU16(0);
    const QByteArray answer = Ask(kAnn, 0xf705, q.bytes());
    server::ByteReader in(answer);
    uint8_t result = 1, storage = 0;
    uint32_t total = 0;
    uint16_t n = 0;
    in.ReadU8(result);
    in.ReadU8(storage);
    in.ReadU32(total);
    in.ReadU16(n);
    std::vector<uint64_t> ids(n);
    for (uint64_t& id : ids) {
      uint32_t time = 0;
      in.ReadU64(id);
      in.ReadU32(time);
    }
    EXPECT_EQ(total, 3u) << "the conversation counts all three";
    return ids;
  };
  EXPECT_EQ(conversation(64), (std::vector<uint64_t>{comment, reply}));
  EXPECT_EQ(conversation(0), (std::vector<uint64_t>{again, comment, reply}));

  // Hot messages: hi, with a rebroadcast and two comments under it, ranks first with 3.
  server::ByteWriter q;
  q.WriteU16(0);
  q.WriteU16(0);
  q.WriteU32(0);
  q.WriteU16(10);
  q.WriteBytes(QByteArray(16, '\0'));
  q.WriteString16(QString());
  const QByteArray ranks = Ask(kAnn, 0xf7b8, q.bytes());
  server::ByteReader hot(ranks);
  uint8_t result = 1, over = 0;
  uint16_t type = 0, sub_type = 0, n = 0;
  uint32_t next = 0, score = 0;
  uint64_t first = 0;
  hot.ReadU8(result), hot.ReadU16(type), hot.ReadU16(sub_type), hot.ReadU8(over), hot.ReadU32(next), hot.ReadU16(n);
  hot.ReadU64(first), hot.ReadU32(score);
  EXPECT_EQ(first, hi);
  EXPECT_EQ(score, 3u);
  EXPECT_NE(first, other);

  EXPECT_FALSE(server::ReminderOf(srv().db(), static_cast<int64_t>(comment)).isEmpty()) << "its followers hear of it";
}

// A rebroadcast (2), a reply (4) and a comment (7) are kept only under the messages their root and parent name: one
// that names nothing, or a message its sender cannot read, would hang under nothing that any list or count shows.
TEST_F(MessageModel, AnAnswerIsKeptOnlyUnderMessagesItsSenderCanRead) {
  const uint64_t hi = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("hi")));
  const uint64_t again = Publish(kBob, kShare, PublishBody(2, QStringLiteral("look"), hi, hi, kAnn));
  const uint64_t reply = Publish(kCyd, kShare, PublishBody(4, QStringLiteral("nice"), hi, hi, kAnn));
  const uint64_t psst = Publish(kAnn, kPrivate, PublishBody(3, QStringLiteral("psst"), 0, 0, kBob));
  const uint64_t gone = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("soon gone")));
  ASSERT_TRUE(server::RemoveMessage(srv().db(), gone));
  constexpr uint64_t kNever = 987654321;
  // The kinds and text TLVs alone: no root, no parent.
  const auto unrelated = [](uint8_t type, const QString& text = QStringLiteral("of nothing")) {
    QByteArray body = PublishBody(type, text);
    body.remove(4 + 2 + 8, 4 + 24);  // the sequence, the count, the kinds; then the relation
    body[5] = 2;
    return body;
  };
  constexpr uint8_t kGone = 11;  // the client says that the original was deleted
  const struct {
    const char* what;
    uint32_t sender;
    QByteArray body;
    uint8_t result;
  } cases[] = {
      {"a rebroadcast without a relation", kBob, unrelated(2), server::kResultRefused},
      {"a reply without a relation", kBob, unrelated(4), server::kResultRefused},
      {"a comment naming no message", kBob, PublishBody(7, QStringLiteral("x")), server::kResultRefused},
      {"a comment naming its root only", kBob, PublishBody(7, QStringLiteral("x"), hi, 0, kAnn),
       server::kResultRefused},
      {"a reply to a message never published", kBob, PublishBody(4, QStringLiteral("x"), kNever, kNever),
       server::kResultRefused},
      {"a rebroadcast under a known root and an unknown parent", kBob,
       PublishBody(2, QStringLiteral("x"), hi, kNever, kAnn), server::kResultRefused},
      {"a comment on a private message of others", kCyd, PublishBody(7, QStringLiteral("x"), psst, psst, kAnn),
       server::kResultRefused},
      {"a reply to a deleted message", kBob, PublishBody(4, QStringLiteral("x"), gone, gone, kAnn), kGone},
      {"a rebroadcast whose root was deleted", kBob, PublishBody(2, QStringLiteral("x"), gone, hi, kAnn), kGone},
      // What the client sends: both name the message answered, a rebroadcast or a comment as well as an original.
      {"a rebroadcast of a rebroadcast", kCyd, PublishBody(2, QStringLiteral("me too"), again, again, kBob),
       server::kResultOk},
      {"a reply to a reply", kAnn, PublishBody(4, QStringLiteral("thanks"), reply, reply, kCyd), server::kResultOk},
      {"a comment under its root and another comment", kBob, PublishBody(7, QStringLiteral("yes"), hi, reply, kCyd),
       server::kResultOk},
      {"an original without a relation", kBob, unrelated(1), server::kResultOk},
      {"a rebroadcast with nothing of its own", kCyd, PublishBody(2, QString(), hi, hi, kAnn), server::kResultOk},
      {"a rebroadcast of nothing with nothing of its own", kCyd, unrelated(2, QString()), server::kResultRefused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server::Statement count = srv().db().Prepare("SELECT COUNT(*) FROM messages");
    ASSERT_TRUE(count.Step());
    const int64_t before = count.ColumnInt(0);
    const QByteArray answer = Ask(c.sender, kShare, c.body);
    server::ByteReader in(answer);
    uint32_t seq = 0;
    uint8_t result = 0xFF;
    QString why;
    in.ReadU32(seq);
    in.ReadU8(result);
    EXPECT_EQ(result, c.result);
    count.Reset();
    ASSERT_TRUE(count.Step());
    if (c.result == server::kResultOk) {
      EXPECT_EQ(count.ColumnInt(0), before + 1);
      continue;
    }
    EXPECT_EQ(count.ColumnInt(0), before) << "nothing is kept";
    ASSERT_TRUE(in.ReadString8(why));
    EXPECT_TRUE(why.contains(QStringLiteral("message it answers"))) << why.toStdString();
  }
  const std::optional<Seen> seen = Read(kAnn, hi);
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->rebroadcasts, 2u) << "the refused ones count nowhere";
  EXPECT_EQ(seen->comments, 1u);
}

TEST_F(MessageModel, AMessageKeepsTheSourceItsClientGaveOrTheClientsName) {
  const uint64_t named = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("a"), 0, 0, 0, QByteArray("Phone")));
  const uint64_t unnamed = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("b"), 0, 0, 0, QByteArray()));
  const uint64_t silent = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("c")));
  // A length byte, the text, a tab and a line feed, and no link after them.
  EXPECT_EQ(Read(kBob, named)->source, QByteArray("\x07Phone\t\n"));
  EXPECT_EQ(Read(kBob, unnamed)->source, QByteArray("\x06Zimo\t\n"));
  EXPECT_FALSE(Read(kBob, silent)->source);
  ASSERT_TRUE(server::RemoveMessage(srv().db(), named));
  server::Statement left = srv().db().Prepare("SELECT COUNT(*) FROM message_sources WHERE message_id = ?1");
  left.Bind(1, static_cast<int64_t>(named));
  ASSERT_TRUE(left.Step());
  EXPECT_EQ(left.ColumnInt(0), 0);
}

TEST_F(MessageModel, ASourceDescriptionIsKeptWholeOrTheMessageRefused) {
  const QByteArray longest(253, 'x');
  const uint64_t whole = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("a"), 0, 0, 0, longest));
  EXPECT_EQ(Read(kBob, whole)->source, QByteArray(1, char(255)) + longest + "\t\n");
  // One byte more would not fit in the answers' source line: refused, nothing stored.
  const QByteArray answer = Ask(kAnn, kShare, PublishBody(1, QStringLiteral("b"), 0, 0, 0, longest + "x"));
  server::ByteReader in(answer);
  uint32_t seq = 0;
  uint8_t result = 0;
  in.ReadU32(seq);
  in.ReadU8(result);
  EXPECT_EQ(result, server::kResultRefused);
  EXPECT_EQ(Home(kBob), std::vector<uint64_t>{whole});
}

TEST_F(MessageModel, WebAddressesArePublishedAsShortLinksOfTheirOwn) {
  const QString page = QStringLiteral("https://example.org/a/long/path/to/a/page?x=1&y=@cyd");
  const QString text =
      QStringLiteral("read %1 and HTTP://www.example.org:8080/b then http://s.skrib.net/s9 or mail@x.cn").arg(page);
  const uint64_t first = Publish(kAnn, kShare, PublishBody(1, text));
  const uint64_t again = Publish(kAnn, kShare, PublishBody(1, page));
  auto long_url = [&](const QString& suffix) {
    server::Statement q = srv().db().Prepare("SELECT long_url FROM short_links WHERE suffix = ?1");
    q.Bind(1, suffix);
    return q.Step() ? q.ColumnText(0) : QString();
  };
  static const QRegularExpression kShort(QStringLiteral("http://s\\.skrib\\.net/(\\w+)"));
  std::vector<QString> suffixes;
  const QString stored = Read(kBob, first)->text;
  for (auto it = kShort.globalMatch(stored); it.hasNext();) suffixes.push_back(it.next().captured(1));
  ASSERT_EQ(suffixes.size(), 3u) << stored.toStdString();
  EXPECT_EQ(stored, QStringLiteral("read http://s.skrib.net/%1 and http://s.skrib.net/%2 then http://s.skrib.net/s9 "
                                   "or mail@x.cn")
                        .arg(suffixes[0], suffixes[1]));
  EXPECT_EQ(long_url(suffixes[0]), page);
  EXPECT_EQ(long_url(suffixes[1]), QStringLiteral("HTTP://www.example.org:8080/b"));
  EXPECT_EQ(Read(kBob, again)->text, QStringLiteral("http://s.skrib.net/") + suffixes[0]) << "the same link again";
  // The at sign inside the address mentions nobody.
  server::Statement mentioned = srv().db().Prepare("SELECT COUNT(*) FROM mentions WHERE message_id = ?1");
  mentioned.Bind(1, static_cast<int64_t>(first));
  ASSERT_TRUE(mentioned.Step());
  EXPECT_EQ(mentioned.ColumnInt(0), 0);
}

TEST_F(MessageModel, AMentionNamesOthersOnlyNeverTheSender) {
  // A comment on one's own rebroadcast quotes it as "||@own_name: ...": that tells nobody anything new.
  const uint64_t hi = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("hi")));
  const uint64_t own = Publish(kAnn, kShare, PublishBody(2, QStringLiteral("see"), hi, hi, kAnn));
  const uint64_t id =
      Publish(kAnn, kShare, PublishBody(4, QStringLiteral("again ||@ann: see @bob and @cyd"), own, own, kAnn));
  ASSERT_NE(id, 0u);
  server::Statement mentioned = srv().db().Prepare("SELECT uin FROM mentions WHERE message_id = ?1 ORDER BY uin");
  mentioned.Bind(1, static_cast<int64_t>(id));
  std::vector<uint32_t> uins;
  while (mentioned.Step()) uins.push_back(static_cast<uint32_t>(mentioned.ColumnInt(0)));
  EXPECT_EQ(uins, (std::vector<uint32_t>{kBob, kCyd}));
  // What waits on the @me pages: one mention for Bob, none for the sender.
  const auto waiting = [&](uint32_t uin) {
    server::Statement count =
        srv().db().Prepare("SELECT COALESCE(SUM(count), 0) FROM unread_counts WHERE uin = ?1 AND kind = 6");
    count.Bind(1, uin);
    return count.Step() ? count.ColumnInt(0) : -1;
  };
  EXPECT_EQ(waiting(kBob), 1);
  EXPECT_EQ(waiting(kAnn), 0);
}

TEST_F(MessageModel, APrivateMessageReachesItsTwoEndsOnly) {
  const uint64_t psst = Publish(kAnn, kPrivate, PublishBody(3, QStringLiteral("psst"), 0, 0, kBob));
  ASSERT_NE(psst, 0u);
  EXPECT_TRUE(Read(kBob, psst));
  EXPECT_FALSE(Read(kCyd, psst));
  // Both ends read whom it went to, as its sent box names the receiver.
  for (uint32_t end : {kAnn, kBob}) {
    std::optional<Seen> seen = Read(end, psst, {10});
    ASSERT_TRUE(seen) << end;
    EXPECT_EQ(seen->parent_sender, std::optional<uint32_t>{kBob}) << end;
  }
  EXPECT_TRUE(Home(kBob).empty());
  EXPECT_TRUE(Home(kAnn).empty());
}

TEST_F(MessageModel, ADeletedMessageThatOthersQuoteAnswersWithItsHeadAloneAndTheStatusThatSaysSo) {
  const uint64_t hi = Publish(kAnn, kShare, PublishBody(1, QStringLiteral("hi")));
  const uint64_t again = Publish(kBob, kShare, PublishBody(2, QStringLiteral("look"), hi, hi, kAnn));
  const uint64_t psst = Publish(kAnn, kPrivate, PublishBody(3, QStringLiteral("psst"), 0, 0, kBob));
  std::optional<Seen> seen = Read(kBob, hi, {1, 3, 20001});
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->status, std::optional<uint8_t>{0});
  ASSERT_TRUE(server::RemoveMessage(srv().db(), hi));
  ASSERT_TRUE(server::RemoveMessage(srv().db(), psst));
  for (uint32_t asker : {kBob, kAnn}) {  // another's head, and the author's own
    seen = Read(asker, hi, {});
    ASSERT_TRUE(seen) << asker;
    EXPECT_EQ(seen->status, std::optional<uint8_t>{3}) << asker;
    EXPECT_TRUE(seen->text.isEmpty()) << "nothing of what it said";
  }
  EXPECT_EQ(Home(kBob), std::vector<uint64_t>{again}) << "in no list";
  seen = Read(kBob, again, {10});
  ASSERT_TRUE(seen);
  EXPECT_EQ(seen->root, hi);
  EXPECT_EQ(seen->root_sender, kAnn) << "the rebroadcast still names the author";
  EXPECT_FALSE(Read(kBob, psst, {})) << "a private message leaves nothing";
}

}  // namespace
}  // namespace server_test
