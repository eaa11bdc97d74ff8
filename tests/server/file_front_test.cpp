// The file port's front over loopback: heads and bodies past the limits, uploads without a session or from another
// site, answered at once and never stored; a connection that asks to close is closed after its answer; and a crowd
// of peers sending endless header lines leaves the server's memory bounded.

#include "server/transport/http_front.h"
#include "server_harness.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint32_t kAnn = 10001;

struct Answer {
  int status = 0;
  QByteArray head;
  QByteArray body;
};

// A peer that speaks HTTP a byte at a time, as a hostile one would.
class HttpPeer {
 public:
  explicit HttpPeer(uint16_t port) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    SpinUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; });
    QObject::connect(&socket_, &QIODevice::readyRead, [this] { raw_ += socket_.readAll(); });
  }

  void Send(const QByteArray& bytes) { socket_.write(bytes); }

  /// The next whole answer; none when it did not come in time.
  std::optional<Answer> NextAnswer(int timeout_ms = kWaitMs) {
    std::optional<Answer> answer;
    SpinUntil(
        [&] {
          const qsizetype end = raw_.indexOf("\r\n\r\n");
          if (end < 0) return false;
          Answer next;
          next.head = raw_.left(end);
          next.status = next.head.mid(9, 3).toInt();
          qsizetype length = 0;
          for (const QByteArray& line : next.head.split('\n')) {
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
          }
          if (raw_.size() < end + 4 + length) return false;
          next.body = raw_.mid(end + 4, length);
          raw_.remove(0, end + 4 + length);
          answer = next;
          return true;
        },
        timeout_ms);
    return answer;
  }

  /// True when the server closed the connection within `timeout_ms`.
  bool Closed(int timeout_ms = kWaitMs) {
    return SpinUntil([&] { return socket_.state() == QAbstractSocket::UnconnectedState; }, timeout_ms);
  }

 private:
  QTcpSocket socket_;
  QByteArray raw_;
};

QByteArray Post(const QByteArray& fields, qint64 length) {
  return "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=b\r\n" + fields +
         "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

QByteArray Form(const QByteArray& data) {
  return "--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"a.bin\"\r\n\r\n" + data + "\r\n--b--\r\n";
}

using FileFrontTest = ServerTest;

TEST_F(FileFrontTest, HeadsAndBodiesPastTheLimitsAndUploadsWithoutASessionAreAnsweredAtOnce) {
  const QByteArray cookie = "Cookie: " + SessionCookie(kAnn) + "\r\n";
  const QByteArray own = "Origin: http://127.0.0.1:" + QByteArray::number(srv().http_port()) + "\r\n";
  QByteArray many_fields = "GET /files/x HTTP/1.1\r\n";
  for (int i = 0; i <= server::HttpFront::kMaxFields; ++i)
    many_fields += "X-Field-" + QByteArray::number(i) + ": 1\r\n";
  const QByteArray form = Form("sent anyway");
  const struct {
    const char* what;
    QByteArray sent;  // a head, with no body unless the case says so
    int status;
  } cases[] = {
      // Neither of these two heads ends: the answer comes before the peer has finished.
      {"a request line too long", "GET /files/" + QByteArray(server::HttpFront::kMaxRequestLineBytes, 'a'), 414},
      {"a field too large", "GET /files/x HTTP/1.1\r\nX-Big: " + QByteArray(server::HttpFront::kMaxHeadBytes, 'b'),
       431},
      {"too many fields", many_fields + "\r\n", 431},
      {"a body past what a download may carry", "GET /files/x HTTP/1.1\r\nContent-Length: 65537\r\n\r\n", 413},
      {"an upload past its limit", Post(cookie, 16 * 1024 * 1024 + 1), 413},
      {"a body without a length", "POST /upload HTTP/1.1\r\n" + cookie + "Transfer-Encoding: chunked\r\n\r\n", 411},
      {"a length that is no number", "GET /files/x HTTP/1.1\r\nContent-Length: 1, 1\r\n\r\n", 400},
      {"two lengths", "GET /files/x HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
      {"a folded field", "GET /files/x HTTP/1.1\r\nX-A: 1\r\n 2\r\n\r\n", 400},
      {"another version", "GET /files/x HTTP/2.0\r\n\r\n", 505},
      {"an upload without a session", Post({}, form.size()) + form, 403},
      {"an upload with keys of no session", Post("Cookie: clientuin=10001; clientkey=00; skey=x;\r\n", form.size()),
       403},
      {"an upload from another site", Post(cookie + "Origin: http://elsewhere.example\r\n", form.size()), 403},
      {"an upload with two Origins, its own first",
       Post(cookie + own + "Origin: http://elsewhere.example\r\n", form.size()), 403},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HttpPeer peer(srv().http_port());
    peer.Send(c.sent);
    const std::optional<Answer> answer = peer.NextAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, c.status) << answer->head.toStdString();
    EXPECT_TRUE(answer->head.contains("Connection: close"));
    EXPECT_TRUE(peer.Closed());
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM files"), 0) << "nothing refused was stored";

  // The honest upload from the server's own page, and one with no Origin at all, as the host sends them.
  for (const QByteArray& origin : {own, QByteArray()}) {
    HttpPeer peer(srv().http_port());
    peer.Send(Post(cookie + origin, form.size()) + form);
    const std::optional<Answer> answer = peer.NextAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body.toStdString();
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM files WHERE uin = 10001"), 2) << "the uploads are the session's user's";
}

TEST_F(FileFrontTest, AConnectionThatAsksToCloseIsClosedAfterItsAnswerAndAnotherStaysOpen) {
  const QByteArray get = "GET /files/none HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  {
    HttpPeer peer(srv().http_port());
    for (int i = 0; i < 3; ++i) {
      peer.Send(get + "\r\n");
      const std::optional<Answer> answer = peer.NextAnswer();
      ASSERT_TRUE(answer) << "request " << i;
      EXPECT_EQ(answer->status, 404);
    }
    EXPECT_FALSE(peer.Closed(300)) << "a keep-alive connection stays open";
  }
  const struct {
    const char* what;
    QByteArray sent;
  } closing[] = {
      {"Connection: close", get + "Connection: close\r\n\r\n"},
      {"Connection: close among other options", get + "Connection: TE, Close\r\n\r\n"},
      {"HTTP/1.0", "GET /files/none HTTP/1.0\r\n\r\n"},
  };
  for (const auto& c : closing) {
    SCOPED_TRACE(c.what);
    HttpPeer peer(srv().http_port());
    peer.Send(c.sent);
    const std::optional<Answer> answer = peer.NextAnswer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404);
    EXPECT_TRUE(peer.Closed());
  }
}

int ConnectTo(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

TEST(FileFront, FortyPeersSendingEightMegabyteHeaderLinesLeaveMemoryBounded) {
  constexpr int kPeers = 40;
  constexpr qsizetype kLineBytes = 8 * 1024 * 1024;
  constexpr qsizetype kChunk = 64 * 1024;
  constexpr long kBoundKb = 100 * 1024;
  ChildServer program({}, MeasuredChildEnvironment());
  ASSERT_NE(program.http_port(), 0);
  const long before = program.ResidentKb();
  ASSERT_GT(before, 0);

  std::vector<int> peers;
  for (int i = 0; i < kPeers; ++i) {
    const int fd = ConnectTo(program.http_port());
    ASSERT_GE(fd, 0);
    peers.push_back(fd);
  }
  const QByteArray start = "GET /files/x HTTP/1.1\r\nX-Line: ";
  const QByteArray chunk(kChunk, 'x');
  for (const int fd : peers) send(fd, start.constData(), static_cast<size_t>(start.size()), MSG_NOSIGNAL);
  long highest = before;
  // Every peer goes on writing its line until it has sent 8 MB or the server has stopped taking it.
  std::vector<qsizetype> sent(peers.size(), 0);
  std::vector<bool> open(peers.size(), true);
  QElapsedTimer took;
  took.start();
  constexpr int kGiveUpMs = 60000;
  for (int round = 0; took.elapsed() < kGiveUpMs; ++round) {
    bool busy = false;
    for (size_t i = 0; i < peers.size(); ++i) {
      if (!open[i] || sent[i] >= kLineBytes) continue;
      busy = true;
      const ssize_t n = send(peers[i], chunk.constData(), static_cast<size_t>(kChunk), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent[i] += n;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) open[i] = false;
    }
    if (!busy) break;
    if (round % 16 == 0) highest = std::max(highest, program.ResidentKb());
    usleep(200);
  }
  highest = std::max(highest, program.ResidentKb());
  EXPECT_LE(highest - before, kBoundKb + kQuarantineKb) << "before " << before << " kB, at most " << highest << " kB";

  // The server answers a new peer while they hold on.
  HttpPeer honest(program.http_port());
  honest.Send("GET /files/none HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  const std::optional<Answer> answer = honest.NextAnswer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 404);
  for (const int fd : peers) close(fd);
}

}  // namespace
}  // namespace server_test
