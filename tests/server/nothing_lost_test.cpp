// Nothing is lost without a word: an answer too big for a frame is refused with its code, a text that is not UTF-8
// is refused at publish and never stored changed, and a damaged store is set aside for a new one.

#include "server/handlers/commands.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001;
constexpr uint16_t kPublishSub = 0xf7a0;
constexpr uint16_t kContentsSub = 0xf102;
constexpr uint16_t kTlvPublishHead = 2;
constexpr uint16_t kTlvText = 20001;

constexpr uint16_t kTlvPictures = 20005;

struct Tlv {
  uint16_t type;
  QByteArray value;
};

QByteArray Publish(const QByteArray& text, const std::vector<Tlv>& more = {}) {
  server::ByteWriter out;
  out.WriteBytes(RequestHeader(kPublishSub));
  out.WriteU8(0);                               // not verified
  for (int i = 0; i < 2; ++i) out.WriteU16(0);  // no sign, no answer
  out.WriteU32(0);
  out.WriteU16(0);   // no extension
  out.WriteU32(31);  // sequence
  out.WriteU16(static_cast<uint16_t>(2 + more.size()));
  out.WriteU16(kTlvPublishHead);
  out.WriteU16(4);
  out.WriteBytes(QByteArray("\x01\x00\x01\x00", 4));
  out.WriteU16(kTlvText);
  out.WriteU16(static_cast<uint16_t>(text.size()));
  out.WriteBytes(text);
  for (const Tlv& tlv : more) {
    out.WriteU16(tlv.type);
    out.WriteU16(static_cast<uint16_t>(tlv.value.size()));
    out.WriteBytes(tlv.value);
  }
  return out.bytes();
}

// A pictures TLV of a publish: `count` pictures with addresses of `address_bytes` bytes elsewhere, no second address.
Tlv Pictures(int count, int address_bytes) {
  server::ByteWriter value;
  value.WriteU8(static_cast<uint8_t>(count));
  const QByteArray address = "http://pictures.example/" + QByteArray(address_bytes - 24, 'p');
  for (int i = 0; i < count; ++i) {
    value.WriteU16(static_cast<uint16_t>(address.size()));
    value.WriteBytes(address);
    value.WriteU16(0);
  }
  return {kTlvPictures, value.bytes()};
}

using NothingLostTest = ServerTest;

TEST_F(NothingLostTest, ATextThatIsNotUtf8IsRefusedAtPublishAndNotStored) {
  RawClient& ann = Client(kAnn);
  const struct {
    const char* what;
    QByteArray text;
    uint8_t result;
  } cases[] = {
      {"a stray continuation byte", QByteArray("caf\x80", 4), server::kResultRefused},
      {"a sequence cut short", QByteArray("\xe6\x97", 2), server::kResultRefused},
      {"an overlong form", QByteArray("\xc0\xaf", 2), server::kResultRefused},
      {"good UTF-8", QByteArray("caf\xc3\xa9 \xe6\x97\xa5"), server::kResultOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t stored = CountRows("SELECT COUNT(*) FROM messages");
    ann.Request(server::kMicroblogCommand, Publish(c.text), kAnn);
    std::optional<server::Frame> reply = ann.NextFrame();
    while (reply && reply->kind == server::FrameKind::kPush) reply = ann.NextFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyResult(*reply, kPublishSub), c.result);
    EXPECT_EQ(CountRows("SELECT COUNT(*) FROM messages"), stored + (c.result == server::kResultOk ? 1 : 0));
  }
  server::Statement text = srv().db().Prepare("SELECT text FROM messages ORDER BY id DESC LIMIT 1");
  ASSERT_TRUE(text.Step());
  EXPECT_EQ(text.ColumnText(0).toUtf8(), cases[3].text) << "stored as it came";
}

// A picture grows by its details in the answer: 255 pictures that fit a publish may not fit one answer, nor may two
// lists that together pass the 255 an answer counts.
TEST_F(NothingLostTest, AMessageItsAnswerCouldNotCarryWholeIsRefusedAtPublish) {
  RawClient& ann = Client(kAnn);
  const struct {
    const char* what;
    std::vector<Tlv> media;
    uint8_t result;
  } cases[] = {
      {"255 pictures whose answer would pass 65535 bytes", {Pictures(255, 252)}, server::kResultRefused},
      {"two lists of 200 pictures", {Pictures(200, 40), Pictures(200, 40)}, server::kResultRefused},
      {"255 pictures whose answer fits", {Pictures(255, 200)}, server::kResultOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t stored = CountRows("SELECT COUNT(*) FROM messages");
    ann.Request(server::kMicroblogCommand, Publish("pictures", c.media), kAnn);
    std::optional<server::Frame> reply = ann.NextFrame();
    while (reply && reply->kind == server::FrameKind::kPush) reply = ann.NextFrame();
    ASSERT_TRUE(reply);
    EXPECT_EQ(ReplyResult(*reply, kPublishSub), c.result);
    EXPECT_EQ(CountRows("SELECT COUNT(*) FROM messages"), stored + (c.result == server::kResultOk ? 1 : 0));
  }

  // The one kept comes back with every picture.
  const int64_t id = CountRows("SELECT MAX(id) FROM messages");
  server::ByteWriter ask;
  ask.WriteBytes(RequestHeader(kContentsSub));
  ask.WriteU16(0);
  ask.WriteU16(1);
  ask.WriteU64(static_cast<uint64_t>(id));
  ask.WriteU16(0);
  ask.WriteU16(1);
  ask.WriteU16(kTlvPictures);
  ann.Request(server::kMicroblogCommand, ask.bytes(), kAnn);
  std::optional<server::Frame> reply = ann.NextFrame();
  while (reply && reply->kind == server::FrameKind::kPush) reply = ann.NextFrame();
  ASSERT_TRUE(reply);
  ASSERT_EQ(ReplyResult(*reply, kContentsSub), server::kResultOk);
  server::ByteReader in(reply->body);
  in.Skip(server::kReplyHeaderBytes + 1);
  uint16_t found = 0, tlvs = 0, type = 0, length = 0;
  uint8_t pictures = 0;
  ASSERT_TRUE(in.ReadU16(found) && in.ReadU16(tlvs) && in.ReadU16(type) && in.ReadU16(length) && in.ReadU8(pictures));
  EXPECT_EQ(found, 1);
  EXPECT_EQ(tlvs, 1);
  EXPECT_EQ(type, kTlvPictures);
  EXPECT_EQ(pictures, 255);
}

TEST_F(NothingLostTest, AContentsAnswerTooBigForAFrameIsRefusedWithItsCode) {
  constexpr int kLongMessages = 20;
  const QString long_text(60000, QChar(u'x'));
  std::vector<uint64_t> ids;
  for (int i = 0; i < kLongMessages; ++i) {
    ids.push_back(server::AddMessage(srv().db(), {.sender_uin = kAnn, .time = 1, .text = long_text}));
  }
  server::ByteWriter ask;
  ask.WriteBytes(RequestHeader(kContentsSub));
  ask.WriteU16(0);
  for (int count : {kLongMessages, 2}) {
    SCOPED_TRACE(count);
    server::ByteWriter body;
    body.WriteBytes(ask.bytes());
    body.WriteU16(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) {
      body.WriteU64(ids[i]);
      body.WriteU16(0);
    }
    body.WriteU16(1);
    body.WriteU16(kTlvText);
    Client(kAnn).Request(server::kMicroblogCommand, body.bytes(), kAnn);
    const std::optional<server::Frame> reply = Client(kAnn).NextFrame();
    ASSERT_TRUE(reply) << "answered, never dropped";
    EXPECT_EQ(ReplyResult(*reply, kContentsSub), count == 2 ? server::kResultOk : server::kResultTooLarge);
  }
}

TEST(DamagedStore, IsSetAsideWithItsPathLoggedAndTheServerStartsOnANewOne) {
  QTemporaryDir dir;
  const QString path = dir.filePath("server.db");
  QByteArray sound;
  {
    server::SkribServer first({0, 0, path});
    QString error;
    ASSERT_TRUE(first.Start(error)) << error.toStdString();
  }
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the store is the server user's alone";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    sound = file.readAll();
  }
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"truncated", sound.left(sound.size() / 3)},
      {"garbage", QByteArray(8192, 'x')},
      {"garbage after the header", sound.left(100) + QByteArray(sound.size() - 100, '\x5a')},
  };
  static QStringList warnings;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& old : QDir(dir.path()).entryList({"server.db*"})) QFile::remove(dir.filePath(old));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();

    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings.append(message); });
    server::SkribServer srv({0, 0, path});
    QString error;
    const bool started = srv.Start(error);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(started) << error.toStdString();
    EXPECT_TRUE(QFile::exists(path + ".damaged"));
    QFile aside(path + ".damaged");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), c.bytes) << "kept as it was";
    EXPECT_TRUE(warnings.filter(path).size() == 1) << warnings.join('\n').toStdString();
    RawClient client(srv.port(), srv.secret());
    EXPECT_EQ(client.SignIn(kAnn, srv.secret()), server::kResultOk) << "the new store serves";
  }
}

// A store keeps a write-ahead log: what was written last may be in the log alone. A damaged store is set aside with
// its log and the log's index under its new name, untouched: neither copied into it nor lost.
TEST(DamagedStore, IsSetAsideWithItsLogAsTheyWere) {
  QTemporaryDir dir;
  const QString path = dir.filePath("server.db");
  {
    server::SkribServer first({0, 0, path});
    QString error;
    ASSERT_TRUE(first.Start(error)) << error.toStdString();
  }
  const auto read = [](const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  QByteArray store, log, index;
  {
    server::Database writer;
    ASSERT_TRUE(writer.Open(path)) << writer.error().toStdString();
    ASSERT_TRUE(writer.Exec("PRAGMA wal_autocheckpoint = 0"));
    ASSERT_TRUE(writer.Exec("INSERT INTO picture_gets (path, count) VALUES ('last', 1)"));
    store = read(path);
    log = read(path + "-wal");
    index = read(path + "-shm");
  }
  ASSERT_FALSE(log.isEmpty());
  ASSERT_GT(store.size(), 4096);
  // The first page stands, with the mark of a store that keeps a log; every other is spoilt.
  store = store.left(4096) + QByteArray(store.size() - 4096, '\x5a');
  const std::pair<QString, QByteArray> files[] = {{path, store}, {path + "-wal", log}, {path + "-shm", index}};
  for (const auto& [name, bytes] : files) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  server::SkribServer srv({0, 0, path});
  QString error;
  ASSERT_TRUE(srv.Start(error)) << error.toStdString();
  EXPECT_TRUE(read(path + ".damaged") == store) << "the store as it was, its log not copied into it";
  EXPECT_TRUE(read(path + ".damaged-wal") == log) << "its log beside it";
  EXPECT_TRUE(QFile::exists(path + ".damaged-shm")) << "the log's index beside it";
  RawClient client(srv.port(), srv.secret());
  EXPECT_EQ(client.SignIn(kAnn, srv.secret()), server::kResultOk) << "the new store serves";
}

// The pictures' worker writes the store on a connection of its own while the loop's transactions run: one that
// reads before it writes still writes, after the worker's write or before it, and neither is lost.
TEST(StoreConnections, ATransactionThatReadsFirstWritesWhileTheOtherConnectionWrites) {
  QTemporaryDir dir;
  server::Database loop;
  ASSERT_TRUE(loop.Open(dir.filePath("server.db"))) << loop.error().toStdString();
  server::Database worker;
  ASSERT_TRUE(worker.OpenBeside(loop)) << worker.error().toStdString();
  const char* count = "INSERT INTO picture_gets (path, count) VALUES (?1, 1)";

  server::Transaction transaction(loop);
  ASSERT_TRUE(loop.Prepare("SELECT COUNT(*) FROM picture_gets").Step());
  std::future<bool> other = std::async(std::launch::async, [&] {
    server::Statement write = worker.Prepare(count);
    write.Bind(1, QStringLiteral("worker"));
    return write.Run();
  });
  // Where the loop's transaction lets the worker write now, the loop writes after it.
  other.wait_for(std::chrono::milliseconds(300));
  server::Statement write = loop.Prepare(count);
  write.Bind(1, QStringLiteral("loop"));
  EXPECT_TRUE(write.Run()) << "the loop's write, after a read in its transaction";
  EXPECT_TRUE(transaction.Commit());
  EXPECT_TRUE(other.get()) << "the worker's write";
  server::Statement rows = loop.Prepare("SELECT COUNT(*) FROM picture_gets");
  ASSERT_TRUE(rows.Step());
  EXPECT_EQ(rows.ColumnInt(0), 2);
}

// A commit the store refuses (here for a check deferred to the commit) undoes the transaction: the connection takes
// the next one, and what that one writes is kept where the other connection reads it.
TEST(StoreConnections, ACommitThatFailsRollsBackAndTheNextTransactionIsKept) {
  QTemporaryDir dir;
  server::Database loop;
  ASSERT_TRUE(loop.Open(dir.filePath("server.db"))) << loop.error().toStdString();
  server::Database worker;
  ASSERT_TRUE(worker.OpenBeside(loop)) << worker.error().toStdString();
  ASSERT_TRUE(loop.Exec("CREATE TABLE parents (id INTEGER PRIMARY KEY)"));
  ASSERT_TRUE(
      loop.Exec("CREATE TABLE children (parent INTEGER REFERENCES parents (id) DEFERRABLE INITIALLY DEFERRED)"));
  {
    server::Transaction refused(loop);
    ASSERT_TRUE(loop.Exec("INSERT INTO children (parent) VALUES (7)"));
    EXPECT_FALSE(refused.Commit()) << "a child without its parent";
  }
  {
    server::Transaction next(loop);
    ASSERT_TRUE(loop.Exec("INSERT INTO parents (id) VALUES (8)"));
    EXPECT_TRUE(next.Commit()) << "the next transaction begins and commits";
  }
  const auto count = [&worker](const char* sql) {
    server::Statement rows = worker.Prepare(sql);
    return rows.Step() ? rows.ColumnInt(0) : -1;
  };
  EXPECT_EQ(count("SELECT COUNT(*) FROM parents"), 1) << "the next transaction's row is kept";
  EXPECT_EQ(count("SELECT COUNT(*) FROM children"), 0) << "the refused one's is not";
}

// A transaction that cannot take the write lock from the other connection keeps nothing: its statements fail, also
// when the lock is freed before they run (where each would be kept on its own), and so does its commit; the next
// transaction takes the freed lock and keeps what it writes.
TEST(StoreConnections, ATransactionThatCannotBeginKeepsNoneOfItsWrites) {
  QTemporaryDir dir;
  server::Database loop;
  ASSERT_TRUE(loop.Open(dir.filePath("server.db"))) << loop.error().toStdString();
  server::Database worker;
  ASSERT_TRUE(worker.OpenBeside(loop)) << worker.error().toStdString();
  const auto count = [&loop] {
    server::Statement rows = loop.Prepare("SELECT COUNT(*) FROM picture_gets");
    return rows.Step() ? rows.ColumnInt(0) : -1;
  };
  const auto write = [&loop](const char* path) {
    server::Statement insert = loop.Prepare("INSERT INTO picture_gets (path, count) VALUES (?1, 1)");
    insert.Bind(1, QString::fromLatin1(path));
    return insert.Run();
  };

  ASSERT_TRUE(worker.Exec("BEGIN IMMEDIATE"));
  {
    server::Transaction refused(loop);
    ASSERT_TRUE(worker.Exec("COMMIT")) << "the lock is free again before the handler writes";
    EXPECT_FALSE(write("first"));
    EXPECT_FALSE(loop.Exec("INSERT INTO picture_gets (path, count) VALUES ('second', 1)"));
    EXPECT_EQ(count(), -1) << "a read inside it fails too";
    EXPECT_FALSE(refused.Commit());
  }
  EXPECT_EQ(count(), 0) << "nothing of the refused transaction is kept";
  {
    server::Transaction next(loop);
    EXPECT_TRUE(write("third"));
    EXPECT_TRUE(next.Commit());
  }
  EXPECT_EQ(count(), 1) << "the next transaction's row is kept";
}

}  // namespace
}  // namespace server_test
