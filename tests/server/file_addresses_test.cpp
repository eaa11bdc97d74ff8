// Addresses of heads and message pictures are kept without the file port: a server started again on another file
// port gives them on its own port, also those that a store made before kept whole. A store's server takes its file
// port of before again when it is free, so that the addresses its clients saved keep reaching it.

#include "server/store/file_addresses.h"
#include "server/handlers/commands.h"
#include "server/handlers/head_pictures.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server_harness.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001;
constexpr uint32_t kBen = 10002;
constexpr uint16_t kShare = 0x10c4;
constexpr uint16_t kContents = 0xf102;
constexpr uint16_t kAccountsSub = 0x0002;
constexpr uint16_t kPictures = 20005;

TEST(FileAddresses, OwnAddressesAreStoredAsPathsAndServedOnThePortOfTheRun) {
  const struct {
    const char* given;
    const char* stored;
    const char* served;  // on port 4242
  } cases[] = {
      {"http://127.0.0.1:39001/mblogpic/ab12", "/mblogpic/ab12", "http://127.0.0.1:4242/mblogpic/ab12"},
      {"http://localhost:5/head/10001/pic", "/head/10001/pic", "http://127.0.0.1:4242/head/10001/pic"},
      {"http://127.0.0.1/files/x?y=1", "/files/x?y=1", "http://127.0.0.1:4242/files/x?y=1"},
      {"/head/10002/pic", "/head/10002/pic", "http://127.0.0.1:4242/head/10002/pic"},
      // Somebody else's pictures, and other routes of this server, stay as they are.
      {"http://pics.example.org/mblogpic/1", "http://pics.example.org/mblogpic/1",
       "http://pics.example.org/mblogpic/1"},
      {"http://127.0.0.1:39001/web/page", "http://127.0.0.1:39001/web/page", "http://127.0.0.1:39001/web/page"},
      {"http://127.0.0.1.example.org/head/1/pic", "http://127.0.0.1.example.org/head/1/pic",
       "http://127.0.0.1.example.org/head/1/pic"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(server::StoredAddress(QString::fromLatin1(c.given)), QString::fromLatin1(c.stored));
    EXPECT_EQ(server::ServedAddress(QString::fromLatin1(c.stored), 4242), QString::fromLatin1(c.served));
  }
}

// A share-form publish of one original with a text and one picture.
QByteArray PublishWithPicture(const QString& url) {
  server::ByteWriter tlvs;
  tlvs.WriteU16(2);  // kinds: an original
  tlvs.WriteU16(4);
  tlvs.WriteU8(1);
  tlvs.WriteU8(0);
  tlvs.WriteU8(1);
  tlvs.WriteU8(0);
  const QByteArray text = QByteArrayLiteral("A view");
  tlvs.WriteU16(20001);
  tlvs.WriteU16(static_cast<uint16_t>(text.size()));
  tlvs.WriteBytes(text);
  server::ByteWriter picture;
  picture.WriteU8(1);
  picture.WriteString16(url);
  picture.WriteString16(QString());
  tlvs.WriteU16(kPictures);
  tlvs.WriteU16(static_cast<uint16_t>(picture.size()));
  tlvs.WriteBytes(picture.bytes());
  server::ByteWriter body;
  body.WriteU32(7);
  body.WriteU16(3);
  body.WriteBytes(tlvs.bytes());
  return body.bytes();
}

class StoredAddressesTest : public ::testing::Test {
 protected:
  std::unique_ptr<server::SkribServer> Start() {
    auto srv = std::make_unique<server::SkribServer>(server::ServerOptions{0, 0, dir_.filePath("server.db")});
    QString error;
    EXPECT_TRUE(srv->Start(error)) << error.toStdString();
    return srv;
  }

  // The reply body after its header, skipping pushes.
  static QByteArray Ask(server::SkribServer& srv, uint16_t command, uint16_t sub, const QByteArray& rest) {
    RawClient client(srv.port(), srv.secret());
    client.Request(command, RequestHeader(sub) + rest, kAnn);
    std::optional<server::Frame> reply = client.NextFrame();
    while (reply && reply->kind == server::FrameKind::kPush) reply = client.NextFrame();
    EXPECT_TRUE(reply);
    return reply ? reply->body.mid(server::kReplyHeaderBytes) : QByteArray();
  }

  static uint64_t Publish(server::SkribServer& srv, const QString& url) {
    const QByteArray answer = Ask(srv, server::kMicroblogCommand, kShare, PublishWithPicture(url));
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

  // The picture addresses of one message.
  static QStringList Pictures(server::SkribServer& srv, uint64_t id) {
    server::ByteWriter q;
    q.WriteU16(0);
    q.WriteU16(1);
    q.WriteU64(id);
    q.WriteU16(0);
    q.WriteU16(1);
    q.WriteU16(kPictures);
    const QByteArray answer = Ask(srv, server::kMicroblogCommand, kContents, q.bytes());
    server::ByteReader in(answer);
    uint8_t result = 1;
    uint16_t messages = 0, tlvs = 0;
    in.ReadU8(result);
    in.ReadU16(messages);
    in.ReadU16(tlvs);
    QStringList urls;
    for (uint16_t i = 0; messages == 1 && i < tlvs; ++i) {
      uint16_t type = 0, length = 0;
      QByteArray value;
      in.ReadU16(type);
      in.ReadU16(length);
      in.ReadBytes(length, value);
      if (type != kPictures) continue;
      server::ByteReader v(value);
      uint8_t count = 0;
      v.ReadU8(count);
      for (uint8_t p = 0; p < count; ++p) {
        QString url;
        uint16_t details = 0;
        v.ReadString16(url);
        v.ReadU16(details);
        v.Skip(details);
        urls << url;
      }
      EXPECT_TRUE(v.AtEnd());
    }
    EXPECT_FALSE(in.failed());
    return urls;
  }

  // The head URLs of accounts as the host's accounts request gives them.
  static QStringList Heads(server::SkribServer& srv, std::initializer_list<uint32_t> uins) {
    server::ByteWriter q;
    q.WriteU16(static_cast<uint16_t>(uins.size()));
    for (uint32_t uin : uins) q.WriteU32(uin);
    q.WriteU16(0);
    const QByteArray answer = Ask(srv, server::kHostUserCommand, kAccountsSub, q.bytes());
    server::ByteReader in(answer);
    uint8_t result = 1;
    uint16_t count = 0;
    in.ReadU8(result);
    in.ReadU16(count);
    QStringList heads;
    for (uint16_t i = 0; i < count; ++i) {
      uint32_t uin = 0, flag = 0;
      QString account, nick, head;
      in.ReadU32(uin);
      in.ReadString16(account);
      in.ReadString16(nick);
      in.ReadU32(flag);
      in.ReadU32(flag);
      in.ReadString16(head);
      heads << head;
    }
    EXPECT_FALSE(in.failed());
    return heads;
  }

  int Get(const QString& url) {
    QNetworkAccessManager http;
    std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(QUrl(url))));
    EXPECT_TRUE(SpinUntil([&] { return reply->isFinished(); }));
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  }

  QTemporaryDir dir_;
};

TEST_F(StoredAddressesTest, HeadsAndPicturesOfAnEarlierRunAndOfAnOlderStoreComeOnTheNewPort) {
  auto first = Start();
  ASSERT_TRUE(
      server::StoreHeadPicture(first->db(), kAnn, QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("image/png")));
  const QString own = QStringLiteral("http://127.0.0.1:%1/mblogpic/p1").arg(first->http_port());
  const QString foreign = QStringLiteral("http://pics.example.org/p2.jpg");
  const uint64_t with_own = Publish(*first, own);
  const uint64_t with_foreign = Publish(*first, foreign);
  // What a store made before kept: whole addresses with the port of its run. The statements end before the
  // first run's database closes.
  {
    server::Statement old_head = first->db().Prepare(
        "INSERT INTO profiles (uin, head_url) VALUES (?2, ?1) ON CONFLICT(uin) DO UPDATE SET head_url = ?1");
    old_head.Bind(1, QStringLiteral("http://127.0.0.1:1/head/%1/pic").arg(kBen)).Bind(2, kBen);
    ASSERT_TRUE(old_head.Run());
    server::ByteWriter old_item;
    old_item.WriteString16(QStringLiteral("http://127.0.0.1:1/mblogpic/p3"));
    old_item.WriteU16(0);
    server::Statement old_picture =
        first->db().Prepare("UPDATE message_media SET item = ?1 WHERE message_id = ?2 AND kind = ?3");
    old_picture.Bind(1, old_item.bytes()).Bind(2, static_cast<int64_t>(with_foreign)).Bind(3, kPictures);
    ASSERT_TRUE(old_picture.Run());
  }

  {
    server::Statement stored = first->db().Prepare("SELECT head_url FROM profiles WHERE uin = ?1");
    stored.Bind(1, kAnn);
    ASSERT_TRUE(stored.Step());
    EXPECT_EQ(stored.ColumnText(0), QStringLiteral("/head/%1/pic").arg(kAnn)) << "kept without the port";
  }
  EXPECT_EQ(Pictures(*first, with_own), QStringList{own}) << "the same run gives back what it was sent";

  // The second run starts while the first still holds its ports, so its ports are others.
  auto second = Start();
  ASSERT_NE(second->http_port(), first->http_port());
  first.reset();
  const QString port = QString::number(second->http_port());
  EXPECT_EQ(Pictures(*second, with_own), QStringList{"http://127.0.0.1:" + port + "/mblogpic/p1"});
  EXPECT_EQ(Pictures(*second, with_foreign), QStringList{"http://127.0.0.1:" + port + "/mblogpic/p3"});
  const QStringList heads = Heads(*second, {kAnn, kBen});
  ASSERT_EQ(heads.size(), 2);
  EXPECT_EQ(heads[0], server::HeadUrl(second->http_port(), kAnn));
  EXPECT_EQ(heads[1], server::HeadUrl(second->http_port(), kBen));
  EXPECT_EQ(Get(heads[0] + "/40"), 200) << "the head is there on the new port";
  // A foreign picture stays where it is.
  auto third = Start();
  const uint64_t elsewhere = Publish(*third, foreign);
  EXPECT_EQ(Pictures(*third, elsewhere), QStringList{foreign});
}

TEST_F(StoredAddressesTest, AServerStartedAgainOnItsStoreTakesItsFilePortOfBeforeUnlessThatIsTaken) {
  auto first = Start();
  ASSERT_TRUE(
      server::StoreHeadPicture(first->db(), kAnn, QByteArray("\x89PNG\r\n\x1a\n", 8), QStringLiteral("image/png")));
  const uint16_t port = first->http_port();
  const QStringList given = Heads(*first, {kAnn});
  first.reset();

  // What a client kept from the first run still reaches the second.
  auto second = Start();
  EXPECT_EQ(second->http_port(), port);
  EXPECT_EQ(Heads(*second, {kAnn}), given);
  ASSERT_EQ(given.size(), 1);
  EXPECT_EQ(Get(given[0] + "/40"), 200);
  second.reset();

  // With the port held by somebody else the server listens on another one and serves there.
  QTcpServer holder;
  ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, port));
  auto third = Start();
  ASSERT_NE(third->http_port(), 0);
  EXPECT_NE(third->http_port(), port);
  EXPECT_EQ(Heads(*third, {kAnn}), QStringList{server::HeadUrl(third->http_port(), kAnn)});
  EXPECT_EQ(Get(server::HeadUrl(third->http_port(), kAnn) + "/40"), 200);
  third.reset();
  holder.close();

  // The port of the latest run is the one kept.
  const uint16_t latest = Start()->http_port();
  EXPECT_EQ(Start()->http_port(), latest);
}

}  // namespace
}  // namespace server_test
