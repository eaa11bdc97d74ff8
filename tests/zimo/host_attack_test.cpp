// The host against a hostile or failing neighbour, played as the outside process would: a listener that accepts
// and closes every connection at once, a server that floods it with pushes it cannot take, the host's own server
// killed under it, and a profile made under an open umask with a link planted in the log's place. SKRIB_ATTACK_SECONDS
// sets how long the listener runs (8 s here; `./dev stress` runs a minute and prints the figures).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/cs_frame.h"
#include "support/child_program.h"
#include "support/test_world.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kStartBound = 60s;
constexpr auto kStopBound = 30s;

std::chrono::seconds AttackLength() {
  const char* text = std::getenv("SKRIB_ATTACK_SECONDS");
  const int seconds = text ? std::atoi(text) : 0;
  return std::chrono::seconds(seconds > 0 ? seconds : 8);
}

// A port that takes every connection and closes it at once, on a thread of its own.
class ClosingListener {
 public:
  ClosingListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(fd_, 64) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
      return;
    }
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int peer = ::accept(fd_, nullptr, nullptr);
        if (peer < 0) continue;
        ++accepted_;
        ::close(peer);
      }
    });
  }
  ~ClosingListener() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  uint16_t port() const { return port_; }
  int accepted() const { return accepted_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

// A port that takes one connection, answers its sign-in as a server that takes it, then sends `pushes` pushes of
// a command that nobody takes, and holds the connection until it ends.
class FloodingServer {
 public:
  explicit FloodingServer(int pushes) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(fd_, 4) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
      return;
    }
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this, pushes] { Serve(pushes); });
  }
  ~FloodingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  uint16_t port() const { return port_; }
  bool flooded() const { return flooded_; }

 private:
  void Serve(int pushes) {
    int peer = -1;
    while (!stop_ && peer < 0) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) peer = ::accept(fd_, nullptr, nullptr);
    }
    if (peer < 0) return;
    cs::FrameReader reader;
    cs::Frame sign_in;
    std::uint8_t buffer[4096];
    while (!stop_ && reader.Next(&sign_in) != cs::FrameReader::Result::kFrame) {
      pollfd p{peer, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      reader.Feed(buffer, static_cast<size_t>(got));
    }
    // The reply header echoes the sub-command; result 0 takes the sign-in.
    std::vector<std::uint8_t> body(sign_in.body.begin(),
                                   sign_in.body.begin() + std::min<size_t>(12, sign_in.body.size()));
    body.resize(12);
    body.push_back(0);
    std::vector<std::uint8_t> out =
        cs::EncodeFrame({cs::FrameKind::kReply, sign_in.command, sign_in.sequence, sign_in.uin, body});
    for (int i = 0; i < pushes; ++i) {
      cs::AppendFrame({cs::FrameKind::kPush, 0x7777, 0, sign_in.uin, {1, 2, 3}}, &out);
    }
    flooded_ = ::send(peer, out.data(), out.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(out.size());
    while (!stop_) {
      pollfd p{peer, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0 && ::recv(peer, buffer, sizeof buffer, 0) <= 0) break;
    }
    ::close(peer);
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> flooded_{false};
  std::thread thread_;
};

std::uintmax_t FileSize(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? 0 : size;
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The processes that `pid` started and that still run.
std::vector<qint64> Children(qint64 pid) {
  std::vector<qint64> out;
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile children(tasks.filePath(task + QStringLiteral("/children")));
    if (!children.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& child : children.readAll().split(' ')) {
      if (const qint64 id = child.trimmed().toLongLong(); id > 0) out.push_back(id);
    }
  }
  return out;
}

class HostAttackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path runtime = folder_.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    profile_ = folder_.path() / "profile";
  }
  void TearDown() override {
    if (host_.running()) host_.Stop(kStopBound);
  }
  bool StartHost(QStringList args) {
    args << QStringLiteral("--profile") << QString::fromStdString(profile_.string());
    return host_.Start(support::BuildBin() / "zimo", args, env_, folder_.path() / "host.out");
  }
  fs::path Log() const { return profile_ / "zimo.log"; }
  qint64 OwnServer() const {
    for (const qint64 child : Children(host_.pid())) {
      QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(child));
      if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains("skrib-server")) return child;
    }
    return 0;
  }

  support::TempFolder folder_;
  fs::path profile_;
  QProcessEnvironment env_;
  support::ChildProgram host_;
};

// A listener that accepts and closes at once is tried a few times a minute, as a refused port is, and the log says
// that the connection is down once, not once a try.
TEST_F(HostAttackTest, AListenerThatAcceptsAndClosesGetsFewReconnectsAndOneLogLine) {
  ClosingListener listener;
  ASSERT_NE(listener.port(), 0);
  const fs::path secret = folder_.path() / "server.secret";
  { std::ofstream(secret) << std::string(64, 'a') << '\n'; }
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(StartHost({QStringLiteral("--server"), QStringLiteral("127.0.0.1:%1").arg(listener.port()),
                         QStringLiteral("--server-secret"), QString::fromStdString(secret.string())}));
  // Counted from the first try on, once the host has started.
  ASSERT_TRUE(support::WaitUntil([&] { return listener.accepted() > 0; }, kStartBound)) << host_.Tail();
  ASSERT_TRUE(
      support::WaitUntil([&] { return FileText(Log()).find("starts the plug-in") != std::string::npos; }, kStartBound));
  const int accepted_before = listener.accepted();
  const std::uintmax_t log_before = FileSize(Log());
  const auto length = AttackLength();
  std::this_thread::sleep_for(length);
  const int reconnects = listener.accepted() - accepted_before;
  const std::uintmax_t log_bytes = FileSize(Log()) - log_before;
  const double minutes = std::chrono::duration<double>(length).count() / 60;
  std::printf(
      "against a listener that accepts and closes: %d reconnects and %ju log bytes in %lld s "
      "(%.0f reconnects and %.0f bytes a minute)\n",
      reconnects, log_bytes, static_cast<long long>(length.count()), reconnects / minutes,
      static_cast<double>(log_bytes) / minutes);
  // One try every 2 s, as to a refused port; the log said at the first that the connection is down.
  EXPECT_LE(reconnects, 1 + static_cast<int>(length.count() / 2));
  EXPECT_LE(log_bytes, 1024u) << FileText(Log());
  EXPECT_EQ(Count(FileText(Log()), "Zimo|cs"), 1) << FileText(Log());
  EXPECT_TRUE(host_.running()) << host_.Tail();
}

// The host's own server killed under it is started again on its ports, the log says so, and the host connects to
// it again.
TEST_F(HostAttackTest, ItsOwnServerKilledUnderTheHostComesBack) {
  ASSERT_TRUE(StartHost({}));
  ASSERT_TRUE(
      support::WaitUntil([&] { return FileText(Log()).find("starts the plug-in") != std::string::npos; }, kStartBound))
      << host_.Tail();
  const qint64 first = OwnServer();
  ASSERT_NE(first, 0);
  ASSERT_EQ(::kill(static_cast<pid_t>(first), SIGKILL), 0);
  ASSERT_TRUE(support::WaitUntil(
      [&] {
        const qint64 now = OwnServer();
        return now != 0 && now != first;
      },
      kStartBound))
      << "no new server\n"
      << FileText(Log());
  ASSERT_TRUE(support::WaitUntil(
      [&] {
        const std::string log = FileText(Log());
        return log.find("the server ended (killed)") != std::string::npos &&
               log.find("the server is started again") != std::string::npos &&
               log.find("connected to 127.0.0.1") != std::string::npos;
      },
      kStartBound))
      << FileText(Log());
}

// 5,000 pushes the host cannot take write a few lines, not one each.
TEST_F(HostAttackTest, AFloodOfPushesItCannotTakeWritesAFewLogLines) {
  constexpr int kPushes = 5000;
  FloodingServer server(kPushes);
  ASSERT_NE(server.port(), 0);
  const fs::path secret = folder_.path() / "server.secret";
  { std::ofstream(secret) << std::string(64, 'a') << '\n'; }
  fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(StartHost({QStringLiteral("--server"), QStringLiteral("127.0.0.1:%1").arg(server.port()),
                         QStringLiteral("--server-secret"), QString::fromStdString(secret.string())}));
  ASSERT_TRUE(support::WaitUntil([&] { return server.flooded(); }, kStartBound)) << host_.Tail();
  const std::string push_line = "nobody takes pushes of command " + std::to_string(0x7777);
  ASSERT_TRUE(support::WaitUntil([&] { return Count(FileText(Log()), push_line) > 0; }, kStartBound)) << host_.Tail();
  std::this_thread::sleep_for(2s);  // every push read
  const std::string log = FileText(Log());
  std::printf("%d pushes nobody takes: %d of their lines, %ju bytes of log in all\n", kPushes, Count(log, push_line),
              FileSize(Log()));
  EXPECT_LE(Count(log, push_line), 20);
  EXPECT_LT(FileSize(Log()), 16u * 1024u) << log.substr(0, 4000);
}

// A profile made under an open umask, its log's place holding a link to another file: the host follows no link,
// leaves the other file as it was, and keeps every folder of the profile 0700 and every file 0600.
TEST_F(HostAttackTest, UnderAnOpenUmaskTheProfileIsTheUsersAloneAndALinkInTheLogsPlaceIsNotFollowed) {
  fs::create_directories(profile_);
  const fs::path outside = folder_.path() / "outside.txt";
  { std::ofstream(outside) << "not the log\n"; }
  fs::create_symlink(outside, profile_ / "zimo.log");
  const mode_t umask_before = ::umask(0);
  fs::permissions(profile_, fs::perms::all);
  const bool started = StartHost({});
  ::umask(umask_before);
  ASSERT_TRUE(started);
  const auto started_plugin = [&] {
    return host_.Tail().find("starts the plug-in") != std::string::npos ||
           FileText(outside).find("starts the plug-in") != std::string::npos;
  };
  ASSERT_TRUE(support::WaitUntil(started_plugin, kStartBound)) << host_.Tail();
  EXPECT_TRUE(host_.Stop(kStopBound)) << host_.Tail();
  EXPECT_EQ(FileText(outside), "not the log\n");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(profile_ / "zimo.log")));
  EXPECT_NE(host_.Tail().find("a link is not followed"), std::string::npos) << host_.Tail();

  constexpr auto kOthers = fs::perms::group_all | fs::perms::others_all;
  int folders = 0, files = 0;
  std::vector<std::string> open;
  const auto check = [&](const fs::path& path, fs::file_status status) {
    if (fs::is_directory(status)) {
      ++folders;
    } else if (fs::is_regular_file(status)) {
      ++files;
      if ((status.permissions() & fs::perms::owner_exec) != fs::perms::none) open.push_back(path.string() + " +x");
    } else {
      return;
    }
    if ((status.permissions() & kOthers) != fs::perms::none) open.push_back(path.string());
  };
  check(profile_, fs::status(profile_));
  for (const auto& entry : fs::recursive_directory_iterator(profile_)) check(entry.path(), entry.symlink_status());
  EXPECT_TRUE(open.empty()) << open.size() << " entries others may reach, the first " << open.front();
  EXPECT_GT(folders, 5);
  EXPECT_GT(files, 5);
}

}  // namespace
