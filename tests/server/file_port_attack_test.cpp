// The file port against hostile neighbours, played as outside processes would: the server is a program of its own
// and the peers are raw sockets. Many clients fetching a big picture's smaller size while commands are timed on a
// signed-in connection (SKRIB_ATTACK_SECONDS sets how long, 3 s here); sockets that send nothing; uploads held open
// with a valid cookie.

#include "server/handlers/commands.h"
#include "server/transport/byte_reader.h"
#include "server/transport/file_http_server.h"
#include "server/transport/http_front.h"
#include "server_harness.h"
#include "support/wait_limit.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/imaging/cx_image.h"

namespace server_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFetchers = 32;
constexpr uint32_t kUin = 10002;
constexpr uint16_t kUnknownSub = 0x7777;
// The bound on a command's answer while the pictures are fetched; the sanitizers make every command several times
// slower, where a port held by the pictures answered nothing for seconds.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kCommandBoundMs = 1000.0;
#else
constexpr double kCommandBoundMs = 100.0;
#endif

std::chrono::seconds FetchLength() {
  const char* text = std::getenv("SKRIB_ATTACK_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 3);
}

// The Cookie header of a new session of `uin`, from the session keys that `commands` (signed in) gets.
QByteArray SessionCookieOn(RawClient& commands, uint32_t uin) {
  constexpr uint16_t kKeysSub = 0x0008;
  commands.Request(server::kHostUserCommand, RequestHeader(kKeysSub), uin);
  const std::optional<server::Frame> keys = commands.NextFrame();
  if (!keys || ReplyResult(*keys, kKeysSub) != server::kResultOk) return {};
  server::ByteReader in(keys->body);
  in.Skip(server::kReplyHeaderBytes + 1);
  uint16_t length = 0;
  QByteArray signature, web_key;
  in.ReadU16(length);
  in.ReadBytes(length, signature);
  in.ReadU16(length);
  in.ReadBytes(length, web_key);
  return "clientuin=" + QByteArray::number(uin) + "; clientkey=" + signature.toHex() + "; skey=" + web_key + ";";
}

// A blocking loopback connection; -1 when it cannot be made.
int Connect(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// What comes on `fd` within `ms`, until the peer closes or the time is up.
std::string ReadFor(int fd, int ms) {
  std::string in;
  char buffer[4096];
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) break;
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    in.append(buffer, static_cast<size_t>(got));
  }
  return in;
}

// A picture whose pixels vary, so that its decoding costs what a photograph's does.
QByteArray BigJpeg(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) row[x] = qRgb((x * 7) & 0xff, (y * 3) & 0xff, ((x ^ y) * 5) & 0xff);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 85);
  return bytes;
}

// One keep-alive connection that asks for `path` again and again until `stop`; counts whole answers.
void Fetch(uint16_t port, const std::string& path, const std::atomic<bool>& stop, std::atomic<int>& fetched) {
  const int fd = Connect(port);
  if (fd < 0) return;
  const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::string in;
  char buffer[65536];
  while (!stop) {
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) break;
    size_t head_end = std::string::npos;
    size_t length = 0;
    bool broken = false;
    for (;;) {
      if (head_end == std::string::npos) {
        head_end = in.find("\r\n\r\n");
        if (head_end != std::string::npos) {
          const size_t field = in.find("Content-Length: ");
          length = field < head_end ? std::stoul(in.substr(field + 16)) : 0;
          head_end += 4;
        }
      }
      if (head_end != std::string::npos && in.size() >= head_end + length) break;
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        broken = true;
        break;
      }
      in.append(buffer, static_cast<size_t>(got));
    }
    if (broken) break;
    in.erase(0, head_end + length);
    ++fetched;
  }
  ::close(fd);
}

TEST(FilePortAttackTest, CommandsAreAnsweredWithin100MsWhile32ClientsFetchABigPicture) {
  ChildServer server;
  ASSERT_NE(server.port(), 0) << server.Errors().toStdString();
  RawClient commands(server.port(), server.Secret());

  const QByteArray cookie = SessionCookieOn(commands, kUin);
  ASSERT_FALSE(cookie.isEmpty());

  QHttpMultiPart form(QHttpMultiPart::FormDataType);
  QHttpPart file;
  file.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"SkribImage\"; filename=\"big.jpg\"");
  file.setBody(BigJpeg(5000));
  form.append(file);
  QNetworkRequest upload(QUrl(QStringLiteral("http://127.0.0.1:%1/mblogpic/upload").arg(server.http_port())));
  upload.setRawHeader("Cookie", cookie);
  QNetworkAccessManager http;
  std::unique_ptr<QNetworkReply> reply(http.post(upload, &form));
  ASSERT_TRUE(SpinUntil([&] { return reply->isFinished(); }, kProgramMs));
  const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
  ASSERT_EQ(answer["RetCode"].toInt(-1), 0) << answer["RetMsg"].toString().toStdString();
  const std::string path = QUrl(answer["RetUrl"].toArray().at(0).toString()).path().toStdString() + "/2000";

  std::atomic<bool> stop{false};
  std::atomic<int> fetched{0};
  std::vector<std::thread> fetchers;
  for (int i = 0; i < kFetchers; ++i) {
    fetchers.emplace_back([&] { Fetch(server.http_port(), path, stop, fetched); });
  }
  // Let the fetching begin before the first command is timed.
  SpinUntil([&] { return fetched >= kFetchers; }, kWaitMs);
  std::vector<double> latencies;
  const auto until = Clock::now() + FetchLength();
  bool lost = false;
  while (Clock::now() < until && !lost) {
    const auto sent = Clock::now();
    commands.Request(server::kMicroblogCommand, RequestHeader(kUnknownSub), kUin);
    lost = !commands.NextFrame(10000);
    latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    SpinFor(20);
  }
  stop = true;
  for (std::thread& t : fetchers) t.join();

  ASSERT_FALSE(lost) << "a command got no answer within 10 s";
  ASSERT_FALSE(latencies.empty());
  std::sort(latencies.begin(), latencies.end());
  const double median = latencies[latencies.size() / 2];
  const double p90 = latencies[latencies.size() * 9 / 10];
  std::printf("%d clients fetching %s: %d pictures; %zu commands, median %.1f ms, 90th %.1f ms, slowest %.1f ms\n",
              kFetchers, path.c_str(), fetched.load(), latencies.size(), median, p90, latencies.back());
  EXPECT_GT(fetched.load(), kFetchers);
  EXPECT_LT(p90, kCommandBoundMs);
}

// Sockets that never send a byte cannot keep a request out: the newest takes the place of the one idle the longest,
// and one that says nothing is answered 408 and closed once the head's time is up, counted from its accept.
TEST(FilePortAttackTest, IdleSocketsNeitherHoldThePortNorStayPastTheHeadsTime) {
  ChildServer server;
  ASSERT_NE(server.http_port(), 0) << server.Errors().toStdString();
  constexpr int kIdle = 300;
  std::vector<int> idle;
  for (int i = 0; i < kIdle; ++i) {
    const int fd = Connect(server.http_port());
    ASSERT_GE(fd, 0);
    idle.push_back(fd);
  }
  const int request = Connect(server.http_port());
  ASSERT_GE(request, 0);
  const std::string get = "GET /files/nothere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(request, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  const std::string answer = ReadFor(request, kWaitMs);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 404") << "the request after " << kIdle << " idle sockets";
  ::close(request);

  // The newest idle socket is still held; it is answered and closed within the head's time of its accept.
  const auto accepted = Clock::now();
  const std::string said = ReadFor(idle.back(), 10000 + kWaitMs);
  const double after = std::chrono::duration<double>(Clock::now() - accepted).count();
  EXPECT_EQ(said.substr(0, 12), "HTTP/1.1 408") << said;
  EXPECT_LT(after, 10.0 + kWaitMs / 1000.0);
  for (const int fd : idle) ::close(fd);
}

// A full port gives the place of the connection that has waited the longest since its last request, not of the one
// that came first: a keep-alive connection just answered stays, and the oldest silent one goes.
TEST(FilePortAttackTest, AFullPortClosesTheConnectionIdleTheLongestNotTheOldest) {
  ChildServer server;
  ASSERT_NE(server.http_port(), 0) << server.Errors().toStdString();
  const std::string get = "GET /files/nothere HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const int kept = Connect(server.http_port());
  ASSERT_GE(kept, 0);
  std::vector<int> silent;
  for (int i = 1; i < server::HttpFront::kMaxConnectionsPerAddress; ++i) {
    const int fd = Connect(server.http_port());
    ASSERT_GE(fd, 0);
    silent.push_back(fd);
  }
  SpinFor(300);
  ASSERT_EQ(::send(kept, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  EXPECT_EQ(ReadFor(kept, 500).substr(0, 12), "HTTP/1.1 404");
  const int newest = Connect(server.http_port());
  ASSERT_GE(newest, 0);
  pollfd first{silent.front(), POLLIN, 0};
  EXPECT_EQ(::poll(&first, 1, 2000), 1) << "the connection waiting the longest is still open";
  ASSERT_EQ(::send(kept, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  EXPECT_EQ(ReadFor(kept, 500).substr(0, 12), "HTTP/1.1 404") << "the connection just answered was closed";
  ::close(newest);
  ::close(kept);
  for (const int fd : silent) ::close(fd);
}

// Bodies trickled a byte at a time cannot hold the port either: a body must bring its next 64 KiB (or its end)
// within the head's time, so that each trickler is answered 408 and a request after them is served.
TEST(FilePortAttackTest, BodiesTrickledAByteAtATimeDoNotHoldThePort) {
  ChildServer server;
  ASSERT_NE(server.http_port(), 0) << server.Errors().toStdString();
  constexpr int kTricklers = server::HttpFront::kMaxConnectionsPerAddress;
  const std::string head = "GET /files/nothere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 60000\r\n\r\n";
  std::vector<int> tricklers;
  for (int i = 0; i < kTricklers; ++i) {
    const int fd = Connect(server.http_port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    tricklers.push_back(fd);
  }
  // A byte from each every 2 s: no pause as long as the head's time, and 6 bytes of 60,000 in 12 s.
  for (int round = 0; round < 6; ++round) {
    for (const int fd : tricklers) ::send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    SpinFor(2000);
  }
  // By now each has had its answer; closed, they leave their places.
  int timed_out = 0;
  for (const int fd : tricklers) {
    timed_out += ReadFor(fd, 100).substr(0, 12) == "HTTP/1.1 408";
    ::close(fd);
  }
  EXPECT_EQ(timed_out, kTricklers);
  SpinFor(2500);
  const int request = Connect(server.http_port());
  ASSERT_GE(request, 0);
  const std::string get = "GET /files/nothere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ASSERT_EQ(::send(request, get.data(), get.size(), MSG_NOSIGNAL), static_cast<ssize_t>(get.size()));
  const std::string answer = ReadFor(request, kWaitMs);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 404") << "the request after " << kTricklers << " trickled bodies";
  ::close(request);
}

// A loopback connection from `from` (any address of 127.0.0.0/8 is this machine); -1 when it cannot be made.
int ConnectFrom(uint16_t port, const char* from) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in own{};
  own.sin_family = AF_INET;
  ::inet_pton(AF_INET, from, &own.sin_addr);
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
    ::close(fd);
    return -1;
  }
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// The status line's start of a request for a missing file from `from`, on a connection of its own.
std::string MissingFileFrom(uint16_t port, const char* from) {
  const int fd = ConnectFrom(port, from);
  if (fd < 0) return "no connection";
  const std::string get = "GET /files/nothere HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  ::send(fd, get.data(), get.size(), MSG_NOSIGNAL);
  const std::string answer = ReadFor(fd, kWaitMs).substr(0, 12);
  ::close(fd);
  return answer;
}

// Neighbours that fill the port with heads or small bodies they never finish cannot keep a request out, from their
// address or from another: the newcomer takes the place of the one that has waited the longest. An upload sent slowly
// but steadily all the while, longer than the head's time, keeps its place and is taken.
TEST(FilePortAttackTest, StalledHeadsAndSmallBodiesGiveWayWhileASteadyUploadGoesThrough) {
  ChildServer server;
  ASSERT_NE(server.port(), 0) << server.Errors().toStdString();
  RawClient commands(server.port(), server.Secret());
  const QByteArray cookie = SessionCookieOn(commands, kUin);
  ASSERT_FALSE(cookie.isEmpty());
  const uint16_t port = server.http_port();

  const std::string form_head =
      "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"slow.bin\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n";
  const std::string form_tail = "\r\n--b--\r\n";
  const std::string body = form_head + std::string(server::kMaxUploadBytes - 1024, 'u') + form_tail;
  const std::string upload_head =
      "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nCookie: " + cookie.toStdString() +
      "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\n\r\n";
  const int uploader = Connect(port);
  ASSERT_GE(uploader, 0);
  ASSERT_EQ(::send(uploader, upload_head.data(), upload_head.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(upload_head.size()));
  // 128 KiB every 95 ms: 16 MiB in about 12 s, far more than the 64 KiB each 10 s asks.
  std::atomic<bool> sent_whole{false};
  std::thread steady([&] {
    constexpr size_t kStep = 128 * 1024;
    for (size_t at = 0; at < body.size(); at += kStep) {
      const size_t n = std::min(kStep, body.size() - at);
      if (::send(uploader, body.data() + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(95));
    }
    sent_whole = true;
  });

  const struct {
    const char* kind;
    std::string stall;
  } kStalls[] = {
      {"heads", "GET /files/nothere HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
      {"small bodies", "GET /files/nothere HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 60000\r\n\r\nxx"},
  };
  for (const auto& [kind, stall] : kStalls) {
    SCOPED_TRACE(kind);
    // Both the address's budget (the uploader is one of 127.0.0.1's) and the port's are full.
    std::vector<int> stalled;
    for (int i = 0; i < server::HttpFront::kMaxConnections - 1; ++i) {
      const int fd =
          ConnectFrom(port, i < server::HttpFront::kMaxConnectionsPerAddress - 1 ? "127.0.0.1" : "127.0.0.2");
      ASSERT_GE(fd, 0);
      ::send(fd, stall.data(), stall.size(), MSG_NOSIGNAL);
      stalled.push_back(fd);
    }
    SpinFor(300);
    EXPECT_EQ(MissingFileFrom(port, "127.0.0.1"), "HTTP/1.1 404") << "a newcomer of the stalling address";
    EXPECT_EQ(MissingFileFrom(port, "127.0.0.3"), "HTTP/1.1 404") << "a newcomer of another address";
    for (const int fd : stalled) ::close(fd);
    SpinFor(300);
  }

  steady.join();
  ASSERT_TRUE(sent_whole) << "the upload's connection was closed while it sent";
  const std::string answer = ReadFor(uploader, kProgramMs);
  ::close(uploader);
  EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << answer.substr(0, 300);
  EXPECT_NE(answer.find("\"result\":0"), std::string::npos) << answer.substr(0, 300);
}

// Peers that ask for answers and read none of them hold no place for long: once nothing of an answer has gone for the
// head's time, a newcomer takes that connection's place.
TEST(FilePortAttackTest, PeersThatReadNoneOfTheirAnswersGiveWayToANewcomer) {
  ChildServer server;
  ASSERT_NE(server.http_port(), 0) << server.Errors().toStdString();
  // More pieces of music than the kernel's buffers of a connection hold, so that the server keeps the rest.
  std::string asks;
  for (int i = 0; i < 24; ++i) asks += "GET /music/choir.wav HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<int> unread;
  for (int i = 0; i < server::HttpFront::kMaxConnectionsPerAddress; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    constexpr int kTinyReceiveBuffer = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kTinyReceiveBuffer, sizeof kTinyReceiveBuffer);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(server.http_port());
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::send(fd, asks.data(), asks.size(), MSG_NOSIGNAL), static_cast<ssize_t>(asks.size()));
    unread.push_back(fd);
  }
  SpinFor(server::HttpFront::kHeadDeadlineMs + 1000);
  // The server may still be writing what the peers' buffers took when the head's time is up (slowly under the
  // sanitizers): the newcomer asks again until the places of the peers that read nothing are given.
  std::string answer = MissingFileFrom(server.http_port(), "127.0.0.1");
  for (int waited = 0; answer != "HTTP/1.1 404" && waited < support::kWaitLimitMs; waited += 500) {
    SpinFor(500);
    answer = MissingFileFrom(server.http_port(), "127.0.0.1");
  }
  EXPECT_EQ(answer, "HTTP/1.1 404");
  for (const int fd : unread) ::close(fd);
}

// A new connection's head is due within the head's time of its accept, however late its first byte comes.
TEST(FilePortAttackTest, ANewConnectionsHeadIsDueWithinTheHeadsTimeOfItsAccept) {
  ChildServer server;
  ASSERT_NE(server.http_port(), 0) << server.Errors().toStdString();
  const int fd = Connect(server.http_port());
  ASSERT_GE(fd, 0);
  const auto accepted = Clock::now();
  SpinFor(server::HttpFront::kHeadDeadlineMs - 4000);
  ASSERT_EQ(::send(fd, "G", 1, MSG_NOSIGNAL), 1);
  const std::string said = ReadFor(fd, 4000 + kWaitMs);
  const double after = std::chrono::duration<double>(Clock::now() - accepted).count();
  EXPECT_EQ(said.substr(0, 12), "HTTP/1.1 408") << said;
  EXPECT_LT(after, server::HttpFront::kHeadDeadlineMs / 1000.0 + 1.0) << "seconds from the accept to the answer";
  ::close(fd);
}

// Uploads held open with a valid cookie take no more than the budget for bodies in flight: past it each is answered
// 503 at once, and the server's memory stays near that budget.
TEST(FilePortAttackTest, HeldUploadsPastTheBudgetForBodiesInFlightAreAnswered503) {
  ChildServer server;
  ASSERT_NE(server.port(), 0) << server.Errors().toStdString();
  RawClient commands(server.port(), server.Secret());
  const QByteArray cookie = SessionCookieOn(commands, kUin);
  ASSERT_FALSE(cookie.isEmpty());
  const long before_kb = server.ResidentKb();

  constexpr int kUploads = 40;
  constexpr qint64 kDeclared = 16 * 1024 * 1024;
  constexpr qint64 kSent = 8 * 1024 * 1024;
  const std::string head =
      "POST /upload HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: " + cookie.toStdString() +
      "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: " + std::to_string(kDeclared) + "\r\n\r\n";
  const std::string chunk(1024 * 1024, 'x');
  std::vector<int> held;
  int refused = 0;
  for (int i = 0; i < kUploads; ++i) {
    const int fd = Connect(server.http_port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    const std::string answer = ReadFor(fd, 200);
    if (answer.substr(0, 12) == "HTTP/1.1 503") {
      ++refused;
      ::close(fd);
      continue;
    }
    for (qint64 sent = 0; sent < kSent; sent += static_cast<qint64>(chunk.size())) {
      if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) break;
    }
    held.push_back(fd);
  }
  SpinFor(500);
  const long held_kb = server.ResidentKb();
  std::printf("%d uploads of %lld MiB held with %lld MiB sent: %d answered 503; the server went from %ld to %ld MB\n",
              kUploads, static_cast<long long>(kDeclared >> 20), static_cast<long long>(kSent >> 20), refused,
              before_kb / 1024, held_kb / 1024);
  // All of one account: its share of the budget.
  const int taken = static_cast<int>(server::HttpFront::kBodiesOfAccountBytes / kDeclared);
  EXPECT_EQ(refused, kUploads - taken);
  EXPECT_LT(held_kb - before_kb, 4 * server::HttpFront::kBodiesInFlightBytes / 1024);
  for (const int fd : held) ::close(fd);
}

}  // namespace
}  // namespace server_test
