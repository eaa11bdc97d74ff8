// The host against a hostile or failing neighbour, played as the outside process would: a listener that accepts
// and closes every connection at once, and the host's own server killed under it. SKRIB_ATTACK_SECONDS sets how long
// the listener runs (8 s here; `./dev stress` runs a minute and prints the figures).

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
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

}  // namespace
