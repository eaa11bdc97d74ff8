// The host asked to end (SIGTERM) at any moment of its start ends by itself, in order: it does not die of the
// signal, and the server it started for itself goes with it. (Before its main has run, a program has no say.)

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_program.h"
#include "support/test_world.h"
#include "support/x_display.h"
#include "zimo/windows/shown_windows.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Bounds for a sanitized host among a whole parallel test run.
constexpr auto kMomentBound = 60s;
constexpr auto kStopBound = 30s;
constexpr auto kAskBound = 5s;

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

QByteArray CommandOf(qint64 pid) {
  QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
  return cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll() : QByteArray();
}

bool Alive(qint64 pid) { return fs::exists("/proc/" + std::to_string(pid)); }

class HostSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path runtime = folder_.path() / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
  }

  // The host's own server, once it has started it; 0 before.
  qint64 OwnServer() const {
    for (const qint64 child : Children(host_.pid())) {
      if (CommandOf(child).contains("skrib-server")) return child;
    }
    return 0;
  }

  bool PluginRuns() const {
    QFile log(QString::fromStdString((profile_ / "zimo.log").string()));
    return log.open(QIODevice::ReadOnly) && log.readAll().contains("starts the plug-in for account");
  }
  // Whether the host's loop turns: it writes down its windows when asked. (Asked before it has taken its signals,
  // a program dies of this one.)
  bool LoopAnswers() const {
    const fs::path answer = profile_ / zimo::kShownWindowsFile;
    fs::remove(answer);
    ::kill(static_cast<pid_t>(host_.pid()), SIGUSR1);
    return support::WaitUntil([&] { return fs::exists(answer); }, kAskBound);
  }

  support::TempFolder folder_;
  fs::path profile_;
  QProcessEnvironment env_;
  support::ChildProgram host_;
};

TEST_F(HostSignalsTest, AStopAskedAtAnyMomentOfTheStartEndsTheHostAndItsOwnServer) {
  const struct {
    const char* moment;
    std::function<bool()> reached;
  } moments[] = {
      {"once it started its server", [&] { return OwnServer() != 0; }},
      {"once the plug-in runs", [&] { return PluginRuns(); }},
      {"once its loop answers", [&] { return PluginRuns() && LoopAnswers(); }},
  };
  int run = 0;
  for (const auto& m : moments) {
    SCOPED_TRACE(m.moment);
    profile_ = folder_.path() / ("profile-" + std::to_string(++run));
    ASSERT_TRUE(host_.Start(support::BuildBin() / "zimo",
                            {QStringLiteral("--profile"), QString::fromStdString(profile_.string())}, env_,
                            profile_.string() + ".out"));
    ASSERT_TRUE(support::WaitUntil(m.reached, kMomentBound)) << host_.Tail();
    const qint64 server = OwnServer();
    EXPECT_TRUE(host_.Stop(kStopBound)) << "the host ends by itself when asked\n" << host_.Tail();
    if (server != 0) {
      EXPECT_FALSE(Alive(server)) << "the host's own server ends with it";
      if (Alive(server)) ::kill(static_cast<pid_t>(server), SIGKILL);
    }
  }
}

// The drivers start the host with the question ignored until the host takes it, so that one asked too soon (while
// the program is still being loaded, before its main has run) is lost, not fatal: the host starts and answers later.
TEST_F(HostSignalsTest, AQuestionAskedBeforeTheHostRunsIsLostNotFatal) {
  profile_ = folder_.path() / "profile-early";
  ASSERT_TRUE(host_.Start(support::BuildBin() / "zimo",
                          {QStringLiteral("--profile"), QString::fromStdString(profile_.string())}, env_,
                          profile_.string() + ".out"));
  for (int i = 0; i < 20; ++i) {
    ::kill(static_cast<pid_t>(host_.pid()), SIGUSR1);
    std::this_thread::sleep_for(2ms);  // a burst over the loading, not a wait for anything
  }
  ASSERT_TRUE(support::WaitUntil([&] { return PluginRuns() || !host_.running(); }, kMomentBound)) << host_.Tail();
  ASSERT_TRUE(host_.running()) << "the host outlived the early questions\n" << host_.Tail();
  EXPECT_TRUE(LoopAnswers()) << "and answers once it runs";
  EXPECT_TRUE(host_.Stop(kStopBound)) << host_.Tail();
}

}  // namespace
