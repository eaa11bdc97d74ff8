// The host killed at random moments of its run (when the sign-in keeps the
// contacts' flags and the own record) and of its saving at exit, a hundred times
// on one profile: every next start succeeds, and no store is found damaged, so
// each holds what an earlier run or the killed one saved.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/corekit/mv_data.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "zimo/core/host.h"
#include "zimo/core/server_process.h"
#include "zimo/services/profile_db.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 1229;
constexpr int kKills = 100;
// A start that has not reached the plug-in by then failed.
constexpr int kStartLimitMs = 60000;
// The moments of a run: the stop is asked for within the first span after the start,
// the kill comes within the second after that.
constexpr int kRunSpanMs = 1200;
constexpr int kStopSpanMs = 600;
// The whole test stays within this, under the sanitizers too.
constexpr qint64 kBudgetMs = 12 * 60 * 1000;
constexpr char kStartLine[] = "starts the plug-in";
// Logged as a sign-in's answer starts to be kept: the contacts' flags, then the own record.
constexpr char kSignInSaveLine[] = "keeping the contacts' flags of this sign-in";
// The kills aimed at that saving come within this span after the line.
constexpr int kSignInSaveSpanMs = 40;
constexpr char kServicePass[] = "1229";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Files that a store set aside because it could not read them.
std::vector<std::string> DamagedFiles(const fs::path& profile) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(profile)) {
    if (entry.path().filename().string().find(".damaged") != std::string::npos) out.push_back(entry.path().string());
  }
  return out;
}

// The rows of a store that read back as records, by their key: what a kill must
// leave in its old or its new form.
std::set<std::u16string> SoundRows(const fs::path& db_file, const char* select_key_and_data) {
  std::set<std::u16string> keys;
  auto db = zimo::ProfileDb::Open(db_file.string(), "");
  EXPECT_FALSE(db->was_damaged()) << db_file;
  db->Run(select_key_and_data, {}, [&](const zimo::DbRow& row) {
    const std::vector<std::uint8_t> data = row.Blob(1);
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (SUCCEEDED(record->LoadFromBuffer(data.data(), data.size()))) keys.insert(row.Text(0));
  });
  return keys;
}

// The configuration sections that the host saves at each exit, and the contacts'
// flag words and the own account's record that each sign-in keeps.
std::set<std::u16string> SoundSaves(const fs::path& user) {
  std::set<std::u16string> saves = SoundRows(user / "config.db", "SELECT name, data FROM sections");
  for (const std::u16string& row : SoundRows(user / "settings.db", "SELECT id, data FROM contact_cache")) {
    saves.insert(u"contact_cache " + row);
  }
  return saves;
}

class KillWhileSavingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    qputenv(zimo::kServicePassVariable, kServicePass);
    std::string error;
    ASSERT_TRUE(
        server_.Start((support::BuildBin() / "skrib-server").string(), (folder_.path() / "s.db").string(), &error))
        << error;
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("QT_QPA_PLATFORM", "offscreen");
    env_.insert(zimo::kLogLevelVariable, "9");  // the test counts trace lines in the log
  }

  QStringList Arguments() const {
    return {"--profile",       QString::fromStdString(profile_.string()),
            "--server",        QString::fromStdString(server_.address()),
            "--server-secret", QString::fromStdString(server_.secret_file())};
  }

  std::string Log() const { return ReadFile(profile_ / "zimo.log"); }

  // Starts the host and waits until it has started the plug-in for the `runs`-th time.
  bool StartRun(QProcess& host, int runs) {
    host.setProcessEnvironment(env_);
    host.setProgram(QString::fromStdString((support::BuildBin() / "zimo").string()));
    host.setArguments(Arguments());
    host.start();
    return host.waitForStarted(kStartLimitMs) && WaitForLine(host, kStartLine, runs);
  }

  // Waits until the log holds `line` `times` times; false when the host ends first.
  bool WaitForLine(QProcess& host, const char* line, int times) {
    QElapsedTimer waited;
    waited.start();
    while (Count(Log(), line) < times) {
      if (host.state() == QProcess::NotRunning || waited.elapsed() > kStartLimitMs) return false;
      host.waitForFinished(1);
    }
    return true;
  }

  support::TempFolder folder_;
  fs::path profile_ = folder_.path() / "profile";
  zimo::ServerProcess server_;
  QProcessEnvironment env_;
};

TEST_F(KillWhileSavingTest, EveryStartAfterAKillSucceedsAndNoStoreIsDamaged) {
  QElapsedTimer budget;
  budget.start();
  std::mt19937 random(kSeed);
  auto roll = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  // One whole run first, so that every store has content to lose.
  {
    QProcess host;
    ASSERT_TRUE(StartRun(host, 1)) << Log();
    QThread::msleep(kRunSpanMs);
    host.terminate();
    ASSERT_TRUE(host.waitForFinished(kStartLimitMs));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  }
  const fs::path user = profile_ / "users" / std::to_string(zimo::kDefaultUin);
  const std::set<std::u16string> saved = SoundSaves(user);
  ASSERT_TRUE(saved.contains(u"contact_cache 1") && saved.contains(u"contact_cache 2"))
      << "the first run kept the sign-in's flag words and the own record";
  ASSERT_GT(saved.size(), 2u) << "the first run saved its configuration";

  int stopped_first = 0, at_sign_in = 0;
  for (int kill = 1; kill <= kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    QProcess host;
    const int sign_ins = Count(Log(), kSignInSaveLine);
    ASSERT_TRUE(StartRun(host, kill + 1)) << "the start after a kill failed:\n" << Log();
    // Two kills of three fall into the saving at exit, the others into the running host; of
    // those, every other one comes while the sign-in's answer is being kept.
    const int moment = roll(6);
    if (moment == 0 && WaitForLine(host, kSignInSaveLine, sign_ins + 1)) {
      ++at_sign_in;
      QThread::msleep(roll(kSignInSaveSpanMs));
    } else {
      QThread::msleep(roll(kRunSpanMs));
    }
    if (moment >= 2) {
      ::kill(static_cast<pid_t>(host.processId()), SIGTERM);
      ++stopped_first;
      QThread::msleep(roll(kStopSpanMs));
    }
    host.kill();
    ASSERT_TRUE(host.waitForFinished(kStartLimitMs));
    const std::set<std::u16string> now = SoundSaves(user);
    EXPECT_TRUE(std::includes(now.begin(), now.end(), saved.begin(), saved.end()))
        << "a saved section or cache row was lost";
    ASSERT_LT(budget.elapsed(), kBudgetMs) << "too slow for its time limit";
  }
  EXPECT_GT(stopped_first, kKills / 2);
  EXPECT_GT(at_sign_in, kKills / 10);

  // The last start runs whole again and stops as it should.
  QProcess host;
  ASSERT_TRUE(StartRun(host, kKills + 2)) << Log();
  host.terminate();
  ASSERT_TRUE(host.waitForFinished(kStartLimitMs));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

  EXPECT_EQ(DamagedFiles(profile_), std::vector<std::string>{});
  const std::string log = Log();
  EXPECT_EQ(Count(log, "damaged"), 0) << log;
  EXPECT_EQ(Count(log, "in memory for this run"), 0) << log;
}

}  // namespace
