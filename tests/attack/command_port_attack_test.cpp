// The command port against another process of the machine that has no secret: it holds connections open, renews
// them, fills frames it never ends, or ends its side of a stream early. The owner is never kept out, memory comes
// back, and what was read before a half-close is answered.

#include "attack_peer.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace attack {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uint8_t kResultOk = 0;
constexpr uint16_t kLoginDataSub = 0x0001;
constexpr uint16_t kCountsSub = 0x0011;
constexpr uint16_t kPublishSub = 0xf7a0;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A plain publish of `text` by the frame's account.
Bytes Publish(const Bytes& text) {
  return Body()
      .Raw(RequestHeader(kPublishSub))
      .U8(0)   // not verified
      .U16(0)  // no sign
      .U16(0)  // no answer
      .U32(0)
      .U16(0)   // no extension
      .U32(31)  // sequence
      .U16(2)
      .U16(2)  // the publish head
      .Text16(Bytes("\x01\x00\x01\x00", 4))
      .U16(20001)  // the text
      .Text16(text);
}

// Holds `count` connections that never sign in, opening each again as soon as the server closes it, until stopped.
class Crowd {
 public:
  Crowd(uint16_t port, int count) : port_(port), count_(count), thread_([this] { Run(); }) {}
  ~Crowd() {
    stop_ = true;
    thread_.join();
  }
  // Waits until every connection was opened once.
  bool WaitFull() const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kProgramMs);
    while (!full_ && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return full_;
  }
  long renewed() const { return renewed_; }

 private:
  void Run() {
    std::vector<RawConnection> held;
    held.reserve(count_);
    while (!stop_ && static_cast<int>(held.size()) < count_) held.emplace_back(port_, kConnectMs);
    full_ = true;
    std::vector<pollfd> watch(held.size());
    while (!stop_) {
      for (size_t i = 0; i < held.size(); ++i) watch[i] = {held[i].fd(), POLLIN, 0};
      poll(watch.data(), watch.size(), 5);
      for (size_t i = 0; i < held.size() && !stop_; ++i) {
        if (held[i].connected() && watch[i].revents == 0) continue;
        if (held[i].connected() && held[i].ReadSome(0)) continue;
        held[i] = RawConnection(port_, kConnectMs);
        ++renewed_;
      }
    }
  }

  static constexpr int kConnectMs = 200;
  const uint16_t port_;
  const int count_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> full_{false};
  std::atomic<long> renewed_{0};
  std::thread thread_;
};

// However late the owner's first bytes come after its connect, up to half a second, its sign-in is answered within a
// second of the connect: a connection is given a second for its first bytes before it may be closed to make room.
TEST(CommandPortAttack, TheOwnerSignsInWithinASecondWhileAThousandConnectionsWithoutTheSecretAreHeld) {
  constexpr int kHeld = 1000;
  constexpr long long kWithinMs = 1000;
  ServerProcess server;
  ASSERT_TRUE(server.started());
  Crowd crowd(server.port(), kHeld);
  ASSERT_TRUE(crowd.WaitFull());
  const struct {
    int first_write_ms;
    int sign_ins;
  } kinds[] = {{0, LongForm() ? 300 : 20}, {50, LongForm() ? 300 : 10}, {200, 5}, {500, 5}};
  for (const auto& kind : kinds) {
    std::vector<long long> took;
    const long renewed_before = crowd.renewed();
    for (int i = 0; i < kind.sign_ins; ++i) {
      const auto start = Clock::now();
      RawConnection owner(server.port(), kWithinMs);
      std::this_thread::sleep_for(std::chrono::milliseconds(kind.first_write_ms));
      const std::optional<uint8_t> result =
          owner.SignIn(kAnn, server.Secret(), static_cast<int>(std::max<long long>(1, kWithinMs - MsSince(start))));
      took.push_back(result == kResultOk ? MsSince(start) : kWithinMs);
      EXPECT_EQ(result, kResultOk) << "sign-in " << i << " writing " << kind.first_write_ms << " ms after its connect, "
                                   << MsSince(start) << " ms";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::sort(took.begin(), took.end());
    std::cout << "figure: the owner's sign-in written " << kind.first_write_ms << " ms after its connect, with "
              << kHeld << " connections held without the secret: median " << took[took.size() / 2] << " ms, longest "
              << took.back() << " ms of " << took.size() << " from the connect; " << crowd.renewed() - renewed_before
              << " connections renewed meanwhile\n";
    EXPECT_LT(took.back(), kWithinMs) << "first bytes " << kind.first_write_ms << " ms after the connect";
  }
}

TEST(CommandPortAttack, AConnectionThatDoesNotSignInIsClosedWithinThreeSeconds) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  const auto start = Clock::now();
  RawConnection idle(server.port());
  EXPECT_TRUE(idle.WaitClosed(kWaitMs));
  EXPECT_LE(MsSince(start), 3000 + 1000);
}

// Requests, then the end of our side: every one is answered, in order, then the server closes.
TEST(CommandPortAttack, AHalfCloseAfterRequestsGetsEveryAnswerThenTheEnd) {
  ServerProcess server;
  ASSERT_TRUE(server.started());
  for (const int count : {1, 40, 400}) {
    SCOPED_TRACE(count);
    RawConnection client(server.port());
    ASSERT_EQ(client.SignIn(kAnn, server.Secret()), kResultOk);
    Bytes burst;
    for (int i = 0; i < count; ++i)
      burst += RequestFrame(kHostUserCommand, 100 + i, kAnn, RequestHeader(kLoginDataSub));
    ASSERT_TRUE(client.Write(burst));
    client.ShutdownWrite();
    int answered = 0;
    while (const std::optional<cs::Frame> reply = client.NextReply()) {
      EXPECT_EQ(reply->sequence, static_cast<uint32_t>(100 + answered));
      EXPECT_EQ(ReplyResult(*reply, kLoginDataSub), kResultOk);
      ++answered;
    }
    EXPECT_EQ(answered, count);
    EXPECT_TRUE(client.WaitClosed());
  }
  // A publish sent so is answered as done: it is done.
  RawConnection client(server.port());
  ASSERT_EQ(client.SignIn(kAnn, server.Secret()), kResultOk);
  client.Request(kMicroblogCommand, kAnn, Publish("sent before the end of the stream"));
  client.ShutdownWrite();
  const std::optional<cs::Frame> reply = client.NextReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(ReplyResult(*reply, kPublishSub), kResultOk);
  EXPECT_TRUE(client.WaitClosed());
}

TEST(CommandPortAttack, BeforeItsSignInAConnectionMaySendOnlyAFrameTheSizeOfASignIn) {
  constexpr size_t kSignInFrameBytes = 305;  // the length word, the head, a 256-byte secret and the scene block
  ServerProcess server;
  ASSERT_TRUE(server.started());
  // A frame of `bytes` in all, whose body is not one the handler takes.
  auto frame = [](size_t bytes) {
    const size_t head = 4 + cs::kFrameHeadSize + RequestHeader(kLoginDataSub).size();
    return RequestFrame(kHostUserCommand, 1, kAnn, RequestHeader(kLoginDataSub) + Bytes(bytes - head, 'x'));
  };
  const struct {
    size_t bytes;
    bool answered;
  } cases[] = {{kSignInFrameBytes, true}, {kSignInFrameBytes + 1, false}, {64 * 1024, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes");
    ASSERT_EQ(frame(c.bytes).size(), c.bytes);
    RawConnection stranger(server.port());
    stranger.Write(frame(c.bytes), 1000);
    const std::optional<cs::Frame> reply = stranger.NextFrame(2000);
    if (c.answered) {
      ASSERT_TRUE(reply);
      EXPECT_EQ(ReplyResult(*reply, kLoginDataSub), 0xFB) << "not signed in";
    } else {
      EXPECT_FALSE(reply);
      // At once, long before the sign-in's deadline.
      EXPECT_TRUE(stranger.WaitClosed(1000));
    }
  }
  // Signed in, the same frame is read and answered.
  RawConnection owner(server.port());
  ASSERT_EQ(owner.SignIn(kAnn, server.Secret()), kResultOk);
  ASSERT_TRUE(owner.Write(frame(64 * 1024)));
  const std::optional<cs::Frame> reply = owner.NextFrame();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->sequence, 1u);
  EXPECT_TRUE(ReplyResult(*reply, kLoginDataSub).has_value());
}

// Writes `bytes` on every connection, as far as the server takes them; stops once none took a byte for `stall_ms`.
void WriteAsTaken(std::vector<RawConnection>& peers, const Bytes& bytes, int stall_ms) {
  std::vector<size_t> sent(peers.size(), 0);
  auto last = Clock::now();
  while (MsSince(last) < stall_ms) {
    std::vector<pollfd> watch;
    for (const RawConnection& peer : peers) watch.push_back({peer.fd(), POLLOUT, 0});
    if (poll(watch.data(), watch.size(), 50) <= 0) continue;
    bool more = false;
    for (size_t i = 0; i < peers.size(); ++i) {
      if (sent[i] == bytes.size() || !(watch[i].revents & POLLOUT)) {
        more = more || sent[i] < bytes.size();
        continue;
      }
      const ssize_t wrote = send(peers[i].fd(), bytes.data() + sent[i], bytes.size() - sent[i], MSG_NOSIGNAL);
      if (wrote > 0) {
        sent[i] += static_cast<size_t>(wrote);
        last = Clock::now();
      }
      more = more || sent[i] < bytes.size();
    }
    if (!more) return;
  }
}

TEST(CommandPortAttack, FramesLeftUnfinishedBeforeTheSignInCostTheServerNoMemory) {
  constexpr int kPeers = 500;
  constexpr uint32_t kLength = cs::kMaxFrameLength;
  constexpr size_t kSent = 1000 * 1000;  // most of the frame, never its end
  constexpr long kSlackKb = 30 * 1024;
  ServerProcess server({}, MeasuredEnvironment());
  ASSERT_TRUE(server.started());
  {
    RawConnection owner(server.port());
    ASSERT_EQ(owner.SignIn(kAnn, server.Secret()), kResultOk);
  }
  const long before = server.ResidentKb();
  ASSERT_GT(before, 0);
  Bytes partial = Body().U32(kLength).U8(static_cast<uint8_t>(cs::FrameKind::kRequest)).U16(kHostUserCommand);
  partial.resize(kSent, 'p');
  std::vector<RawConnection> peers;
  for (int i = 0; i < kPeers; ++i) {
    peers.emplace_back(server.port(), 1000);
    peers.back().Write(partial, 200);  // the server may close it before it takes it all
  }
  const long during = server.ResidentKb();
  peers.clear();
  long after = server.ResidentKb();
  const auto settle = Clock::now();
  while (after - before > kSlackKb + kQuarantineKb && MsSince(settle) < 5000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    after = server.ResidentKb();
  }
  std::cout << "figure: the server's memory with " << kPeers
            << " peers sending unfinished frames before the sign-in: " << before / 1024 << " MB before, "
            << during / 1024 << " MB once all were sent, " << after / 1024 << " MB after they left\n";
  EXPECT_LE(during - before, kSlackKb + kQuarantineKb);
  EXPECT_LE(after - before, kSlackKb + kQuarantineKb);
  RawConnection owner(server.port());
  EXPECT_EQ(owner.SignIn(kAnn, server.Secret()), kResultOk) << "the server carries on";
}

// Signed-in connections may each send a frame up to 1 MB; those they hold unfinished are counted together, so that
// 500 of them cannot take the server's memory. A frame within a connection's read-ahead is answered meanwhile.
TEST(CommandPortAttack, FramesLeftUnfinishedAfterTheSignInAreCountedAcrossConnections) {
  constexpr int kPeers = 500;
  constexpr size_t kSent = 1000 * 1000;  // most of a 1 MB frame, never its end
  constexpr long kBoundKb = 96 * 1024;   // the frames' budget, the read-ahead of each connection, and slack
  ServerProcess server({}, MeasuredEnvironment());
  ASSERT_TRUE(server.started());
  RawConnection owner(server.port());
  ASSERT_EQ(owner.SignIn(kAnn, server.Secret()), kResultOk);
  std::vector<RawConnection> peers;
  for (int i = 0; i < kPeers; ++i) {
    peers.emplace_back(server.port());
    ASSERT_EQ(peers.back().SignIn(kAnn, server.Secret()), kResultOk) << "peer " << i;
  }
  const long before = server.ResidentKb();
  Bytes partial =
      Body().U32(cs::kMaxFrameLength).U8(static_cast<uint8_t>(cs::FrameKind::kRequest)).U16(kMicroblogCommand);
  partial.resize(kSent, 'p');
  WriteAsTaken(peers, partial, 1000);
  // What the kernel holds for the server is read on after the writes end.
  long during = 0;
  for (const auto until = Clock::now() + std::chrono::seconds(3); Clock::now() < until;) {
    during = std::max(during, server.ResidentKb());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // A frame within the read-ahead of a connection is read and answered meanwhile.
  owner.Request(kHostUserCommand, kAnn, RequestHeader(kCountsSub) + Bytes(60 * 1024, 'o'));
  const std::optional<cs::Frame> reply = owner.NextReply();
  std::cout << "figure: the server's memory with " << kPeers
            << " signed-in peers sending unfinished frames of 1 MB: " << before / 1024 << " MB before, "
            << during / 1024 << " MB at most while they held them\n";
  EXPECT_LE(during - before, kBoundKb + kQuarantineKb);
  ASSERT_TRUE(reply) << "the owner is answered meanwhile";
  EXPECT_TRUE(ReplyResult(*reply, kCountsSub).has_value());
  // Once the peers have gone (a reset: their unsent bytes would hold back a plain end), a whole frame of 1 MB comes
  // through.
  for (RawConnection& peer : peers) {
    const linger reset{1, 0};
    setsockopt(peer.fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  peers.clear();
  const Bytes whole =
      RequestFrame(kHostUserCommand, 7, kAnn, RequestHeader(kCountsSub) + Bytes(cs::kMaxFrameBody - 12, 'r'));
  ASSERT_TRUE(owner.Write(whole));
  const std::optional<cs::Frame> answered = owner.NextReply();
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->sequence, 7u);
}

// Requests a second of `connections` signed-in connections that each send `requests` at once; -1 when an answer
// is missing. The connections come from two loopback addresses, as from two peers.
double RequestsASecond(const ServerProcess& server, int connections, int requests) {
  const Bytes secret = server.Secret();
  std::vector<RawConnection> clients;
  for (int i = 0; i < connections; ++i) {
    clients.emplace_back(server.port(), kWaitMs, i % 2 ? "127.0.0.2" : "127.0.0.1");
    if (clients.back().SignIn(kAnn, secret) != kResultOk) return -1;
  }
  Bytes burst;
  for (int i = 1; i <= requests; ++i)
    burst += RequestFrame(kHostUserCommand, 1000 + i, kAnn, Body().Raw(RequestHeader(kCountsSub)).U16(0));
  const auto start = Clock::now();
  for (RawConnection& client : clients) {
    if (!client.Write(burst)) return -1;
  }
  std::vector<int> answered(clients.size(), 0);
  int done = 0;
  const auto deadline = start + std::chrono::milliseconds(kProgramMs);
  while (done < connections && Clock::now() < deadline) {
    std::vector<pollfd> watch;
    for (const RawConnection& client : clients) watch.push_back({client.fd(), POLLIN, 0});
    poll(watch.data(), watch.size(), 100);
    for (size_t i = 0; i < clients.size(); ++i) {
      if (answered[i] == requests || !(watch[i].revents & POLLIN)) continue;
      clients[i].ReadSome(0);
      while (const std::optional<cs::Frame> reply = clients[i].NextFrame(0)) {
        if (reply->kind != cs::FrameKind::kReply) continue;
        if (reply->sequence != static_cast<uint32_t>(1001 + answered[i])) return -1;
        if (++answered[i] == requests) ++done;
      }
    }
  }
  if (done < connections) return -1;
  return connections * requests * 1000.0 / std::max<long long>(1, MsSince(start));
}

// The budgets cost a signed-in owner nothing: 200 connections of 300 requests lose nothing. The long form measures
// this build beside another (SKRIB_BASELINE_SERVER: the server of the revision before the budgets), in turns.
TEST(CommandPortAttack, TwoHundredConnectionsOfThreeHundredRequestsLoseNothing) {
  constexpr int kConnections = 200;
  constexpr int kRequests = 300;
  const char* baseline = std::getenv("SKRIB_BASELINE_SERVER");
  if (!LongForm() || !baseline) {
    ServerProcess server;
    ASSERT_TRUE(server.started());
    const double rate = RequestsASecond(server, kConnections, kRequests);
    EXPECT_GT(rate, 0) << "every request answered";
    std::cout << "figure: " << kConnections << " x " << kRequests << " requests, " << static_cast<long>(rate)
              << " a second\n";
    return;
  }
  constexpr int kTurns = 5;
  std::vector<double> ours, theirs;
  for (int turn = 0; turn < kTurns; ++turn) {
    for (const bool own : {true, false}) {
      ServerProcess server({}, {}, own ? std::string() : std::string(baseline));
      ASSERT_TRUE(server.started());
      const double rate = RequestsASecond(server, kConnections, kRequests);
      EXPECT_GT(rate, 0) << (own ? "this build" : "the baseline") << " answered every request";
      (own ? ours : theirs).push_back(rate);
    }
  }
  std::sort(ours.begin(), ours.end());
  std::sort(theirs.begin(), theirs.end());
  const double ratio = ours[kTurns / 2] / theirs[kTurns / 2];
  std::cout << "figure: " << kConnections << " x " << kRequests << " requests a second, median of " << kTurns
            << " turns: this build " << static_cast<long>(ours[kTurns / 2]) << ", the baseline "
            << static_cast<long>(theirs[kTurns / 2]) << ", ratio " << ratio << "\n";
  EXPECT_GE(ratio, 0.95);
}

}  // namespace
}  // namespace attack
