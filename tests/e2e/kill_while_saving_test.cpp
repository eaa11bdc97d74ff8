// The host killed at random moments of its run (when the sign-in keeps the
// contacts' flags and the own record) and of its saving at exit, on one profile,
// until 45 kills have fallen while it stopped: every next start succeeds, and
// no store is found damaged, so each holds what an earlier run or the killed one
// saved.
//
// And every store the plug-in writes (the area history, the tag registry, the
// lists' hot values, the settings and the user's aspects, the message files and
// the home page's cache), each given a new generation's value before every
// stop, with the host killed while it saves: after each kill the next start
// reads every store back, holding the generation of the last finished save or a
// later one; the message stores hold that save's messages still, wherever a later
// save moved them.
//
// SKRIB_KILLS sets how many kills of each test must fall while the host saves
// (./dev stress: 200); the kills aimed elsewhere come on top, and each test says
// how many of each kind it made.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/api/settings.h"
#include "core/api/singleton.h"
#include "core/users/api/user_api.h"
#include "data/api/data_center.h"
#include "data/api/msg_keys.h"
#include "data/api/msg_query.h"
#include "discover/api/location.h"
#include "discover/api/tag_codec.h"
#include "discover/tags/tag_registry.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_msg_pack.h"
#include "platform/services/contact.h"
#include "platform/services/setting_store.h"
#include "social/api/lists/list_logic_helper.h"
#include "support/child_mode.h"
#include "support/child_program.h"
#include "support/slips/logged_slips.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "timeline/api/page_cache_store.h"
#include "zimo/core/host.h"
#include "zimo/core/server_process.h"
#include "zimo/services/profile_db.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 1229;
// How many kills must fall while the host saves (./dev stress: 200); the kills that miss the saving come on top.
constexpr char kKillsVariable[] = "SKRIB_KILLS";
// A run that needs more kills than this many for each one that falls while saving aims them wrongly.
constexpr int kMostKillsPerSavingKill = 4;
// Without SKRIB_KILLS: about a hundred kills in all.
constexpr int kDefaultKillsWhileStopping = 45;
// A start that has not reached the plug-in by then failed.
constexpr int kStartLimitMs = 60000;
// The moments of a run: the stop is asked for within this span after the start; the kill
// comes within a usual stop's span (and at least this) after that.
constexpr int kRunSpanMs = 1200;
constexpr qint64 kLeastStopSpanMs = 5;
// The default run stays within this, under the sanitizers too; a run of more kills within its share more.
constexpr qint64 kBudgetMs = 12 * 60 * 1000;
constexpr char kStartLine[] = "starts the plug-in";
// Logged as a sign-in's answer starts to be kept: the contacts' flags, then the own record.
constexpr char kSignInSaveLine[] = "keeping the contacts' flags of this sign-in";
// The kills aimed at that saving come within this span after the line.
constexpr int kSignInSaveSpanMs = 40;
constexpr char kServicePass[] = "1229";

int KillsWhileSaving(int fallback) {
  const char* text = std::getenv(kKillsVariable);
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : fallback;
}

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
    env_ = support::WithSlipFile(QProcessEnvironment::systemEnvironment(), host_slips_);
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
  support::ChildSlips host_slips_{"zimo"};  // each run of the host appends to it
  QProcessEnvironment env_;
};

TEST_F(KillWhileSavingTest, EveryStartAfterAKillSucceedsAndNoStoreIsDamaged) {
  QElapsedTimer budget;
  budget.start();
  std::mt19937 random(kSeed);
  auto roll = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  // How long the stops took that ended before their kill, from the signal to the end. The kills after a stop aim
  // into half as much again as their middle one: a rare long stop (one that waits for the server's last answers)
  // would otherwise send most kills past the end of the usual ones.
  std::vector<qint64> stops;
  const auto stop_span = [&stops] {
    std::vector<qint64> sorted = stops;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    return std::max(kLeastStopSpanMs, sorted[sorted.size() / 2] * 3 / 2);
  };
  QElapsedTimer stopping;

  // One whole run first, so that every store has content to lose.
  {
    QProcess host;
    ASSERT_TRUE(StartRun(host, 1)) << Log();
    QThread::msleep(kRunSpanMs);
    stopping.start();
    host.terminate();
    ASSERT_TRUE(host.waitForFinished(kStartLimitMs));
    stops.push_back(stopping.elapsed());
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  }
  const fs::path user = profile_ / "users" / std::to_string(zimo::kDefaultUin);
  const std::set<std::u16string> saved = SoundSaves(user);
  ASSERT_TRUE(saved.contains(u"contact_cache 1") && saved.contains(u"contact_cache 2"))
      << "the first run kept the sign-in's flag words and the own record";
  ASSERT_GT(saved.size(), 2u) << "the first run saved its configuration";

  const int wanted = KillsWhileSaving(kDefaultKillsWhileStopping);
  int kills = 0, while_stopping = 0, stopped_first = 0, at_sign_in = 0;
  for (int kill = 1; while_stopping < wanted; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    ASSERT_LE(kill, wanted * kMostKillsPerSavingKill) << "too few kills came while the host stopped";
    kills = kill;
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
      stopping.start();
      ::kill(static_cast<pid_t>(host.processId()), SIGTERM);
      ++stopped_first;
      // A host still running then is killed in its stop, where it saves; one that ends first finished it, and the
      // wait ends with it, so that its stop is measured as it was and not as long as the wait.
      if (host.waitForFinished(roll(static_cast<int>(stop_span())))) {
        stops.push_back(stopping.elapsed());
      } else {
        ++while_stopping;
      }
    }
    host.kill();
    ASSERT_TRUE(host.state() == QProcess::NotRunning || host.waitForFinished(kStartLimitMs));
    const std::set<std::u16string> now = SoundSaves(user);
    EXPECT_TRUE(std::includes(now.begin(), now.end(), saved.begin(), saved.end()))
        << "a saved section or cache row was lost";
    ASSERT_LT(budget.elapsed(), kBudgetMs * std::max(wanted, kDefaultKillsWhileStopping) / kDefaultKillsWhileStopping)
        << "too slow for its time limit";
  }
  EXPECT_GT(stopped_first, kills / 2);
  EXPECT_GT(at_sign_in, kills / 10);
  std::printf("%d kills, %d of them while the host stopped and saved, %d while it kept a sign-in's answer\n", kills,
              while_stopping, at_sign_in);

  // The last start runs whole again and stops as it should.
  QProcess host;
  ASSERT_TRUE(StartRun(host, kills + 2)) << Log();
  host.terminate();
  ASSERT_TRUE(host.waitForFinished(kStartLimitMs));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();

  EXPECT_EQ(DamagedFiles(profile_), std::vector<std::string>{});
  const std::string log = Log();
  EXPECT_EQ(Count(log, "damaged"), 0) << log;
  EXPECT_EQ(Count(log, "in memory for this run"), 0) << log;
}

// ---- Every store of the plug-in ----

constexpr char kFolderVariable[] = "SKRIB_KILL_FOLDER";
// The first generation a child writes: every one before it may be in the stores.
constexpr char kGenerationVariable[] = "SKRIB_KILL_GENERATION";
// The generation of the last finished save, which every store must still hold.
constexpr char kSavedVariable[] = "SKRIB_KILL_SAVED";
// Set: the child only reads what the stores hold.
constexpr char kReadOnlyVariable[] = "SKRIB_KILL_READ_ONLY";
// Without SKRIB_KILLS: about 40 kills in all.
constexpr int kDefaultStoreKillsWhileSaving = 27;
// A child that was not killed stops after this many generations.
constexpr DWORD kChildGenerations = 12;
// The kills that come while the host runs, not while it saves: one in this many.
constexpr int kRunKillShare = 5;
constexpr int kRunKillSpanMs = 30;
// A kill waits a random part of the last saves' longest span (and at least this) after the save began.
constexpr qint64 kLeastSaveSpanMs = 5;
constexpr int kChildLimitMs = 60000;

constexpr UINT64 kTagId = 7'700'000'001ULL;
constexpr UINT64 kListId = (UINT64{1} << 32) + 7'700;
constexpr UINT64 kMainMsgBase = 7'800'000'000ULL, kBuddyMsgBase = 7'900'000'000ULL;
constexpr DWORD kStranger = 4'000'000'000U;
constexpr char16_t kGenerationKey[] = u"dwKillTestGeneration";
inline constexpr Key<std::u16string> kCacheMark{u"strKillTestMark"};

std::u16string Mark(DWORD generation) {
  const std::string text = "generation " + std::to_string(generation);
  return std::u16string(text.begin(), text.end());
}
// The generation a mark names; 0 for anything else.
DWORD GenerationOf(const std::u16string& mark) {
  constexpr std::u16string_view kPrefix = u"generation ";
  if (mark.size() <= kPrefix.size() || mark.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  DWORD n = 0;
  for (char16_t c : mark.substr(kPrefix.size())) {
    if (c < u'0' || c > u'9') return 0;
    n = n * 10 + (c - u'0');
  }
  return n;
}

ComPtr<IMVDataCenterMgr> Center() {
  ComPtr<IMVDataCenterMgr> center;
  QueryDataCenterMgr(center.Put());
  return center;
}

ComPtr<IMVData> TextMsg(UINT64 id, DWORD time, DWORD sender, const std::u16string& text) {
  ComPtr<IMVData> msg = Util::Data::CreateMVData();
  msg->Set(MsgKey::kTweetId, id);
  msg->Set(MsgKey::kTime, time);
  msg->Set(MsgKey::kSenderUin, sender);
  ComPtr<IMVMsgPack> pack = Util::Msg::CreateMsgPack();
  ComPtr<IMVMsgElement> element;
  pack->AddElement(kMsgElementText, element.Put());
  element.As<IMVMsgTextElement>()->SetText(text);
  msg->SetObject<IMVMsgPack>(MsgKey::kMsgPack, pack.get());
  return msg;
}

// Whether the data center holds generation `g`'s message, with its text intact.
bool HoldsMsg(UINT64 base, DWORD g) {
  ComPtr<IMVData> msg;
  if (FAILED(Center()->QueryData(kStoreMsg, base + g, msg.Put())) || !msg) return false;
  std::u16string text;
  ComPtr<IMVMsgPack> pack = msg->GetObject<IMVMsgPack>(MsgKey::kMsgPack);
  ComPtr<IMVMsgElement> element;
  if (pack && SUCCEEDED(pack->GetElement(0, element.Put()))) element.As<IMVMsgTextElement>()->GetText(&text);
  return GenerationOf(text) == g;
}

// The newest generation below `below` whose message the data center holds.
DWORD NewestMsg(UINT64 base, DWORD below) {
  for (DWORD g = below; g-- > 1;)
    if (HoldsMsg(base, g)) return g;
  return 0;
}

// A buddy of the account (as the host says), whose newest message the buddies' file keeps.
constexpr DWORD kBuddy = 20001;

ComPtr<ISkribSettings> Settings() {
  ComPtr<ISkribSettings> settings;
  if (auto store = Util::Core::GetSingleton<ISkribSettingStore>()) store->GetSettings(settings.Put());
  return settings;
}

/// A store the plug-in writes: how a generation goes in and which one comes back out (0: none). A store that keeps
/// every generation (the messages) says whether it still holds one: a later save must not lose an earlier one, as a
/// buddy's message that a newer one sends from the buddies' file to the main file.
struct PluginStore {
  const char* name;
  std::function<void(DWORD generation)> write;
  std::function<DWORD(DWORD below)> read;
  std::function<bool(DWORD generation)> holds = nullptr;
};

// One message a generation from `sender`, under ids from `base`.
PluginStore MessageStore(const char* name, UINT64 base, DWORD sender) {
  return {name,
          [=](DWORD g) { Center()->SetData(kStoreMsg, base + g, TextMsg(base + g, 1000 + g, sender, Mark(g)).get()); },
          [=](DWORD below) { return NewestMsg(base, below); }, [=](DWORD g) { return HoldsMsg(base, g); }};
}

std::vector<PluginStore> PluginStores() {
  return {
      {"area history",
       [](DWORD g) {
         ComPtr<IMVData> area = Util::Data::CreateMVData();
         area->Set(AreaKey::kCountry, Mark(g));
         area->Set(AreaKey::kProvince, std::u16string());
         area->Set(AreaKey::kCity, std::u16string());
         SKLocation::API::AddAreaToHistory(area.get());
       },
       [](DWORD) -> DWORD {
         ComPtr<IMVArray> history;
         ComPtr<IMVData> newest;
         if (FAILED(SKLocation::API::LoadAreaHistory(history.Put())) || !history || history->GetCount() == 0 ||
             !history->GetAt(history->GetCount() - 1, &newest) || !newest)
           return 0;
         return GenerationOf(newest->Value(AreaKey::kCountry));
       }},
      {"tag registry",
       [](DWORD g) {
         ComPtr<IMVData> tag = Util::Data::CreateMVData();
         tag->Set(TagKey::kTagId, kTagId);
         tag->Set(TagKey::kRefCounter, DWORD{1});
         tag->Set(TagKey::kContent, Mark(g));
         ComPtr<IMVArray> tags = Util::Data::CreateMVArray();
         tags->Append(tag);
         CSkribTagRegistry::GetInstance()->OnTagContentListUpdate(tags.get());
       },
       [](DWORD) -> DWORD {
         ComPtr<IMVData> tag;
         if (!CSkribTagRegistry::GetInstance()->GetTagContent(kTagId, tag.Put()) || !tag) return 0;
         return GenerationOf(tag->Value(TagKey::kContent));
       }},
      {"lists' hot values",
       [](DWORD g) {
         int hot = 0;
         GetListLogicHelper()->GetMaxListHot(&hot);
         GetListLogicHelper()->AddListHot(kListId, static_cast<int>(g) - hot);
       },
       [](DWORD) -> DWORD {
         int hot = 0;
         return GetListLogicHelper() && SUCCEEDED(GetListLogicHelper()->GetMaxListHot(&hot)) && hot > 0
                    ? static_cast<DWORD>(hot)
                    : 0;
       }},
      {"settings", [](DWORD g) { Settings()->SetDWord(kGenerationKey, g); },
       [](DWORD) -> DWORD {
         DWORD g = 0;
         return Settings() && SUCCEEDED(Settings()->GetDWord(kGenerationKey, &g)) ? g : 0;
       }},
      {"user's aspects", [](DWORD g) { SKUser::API::SetAspectDWord(Util::Contact::GetSelfUin(), kGenerationKey, g); },
       [](DWORD) { return SKUser::API::GetAspectDWord(Util::Contact::GetSelfUin(), kGenerationKey, 0); }},
      MessageStore("message file", kMainMsgBase, kStranger),
      MessageStore("buddies' message file", kBuddyMsgBase, kBuddy),
      {"home page's cache",
       [](DWORD g) {
         ComPtr<IMVData> entry = Util::Data::CreateMVData();
         entry->Set(kCacheMark, Mark(g));
         ComPtr<IMVArray> entries = Util::Data::CreateMVArray();
         entries->Append(entry);
         CSkribPageCacheStore::GetInstance()->SaveHome(entries.get());
       },
       [](DWORD) -> DWORD {
         ComPtr<IMVArray> entries;
         ComPtr<IMVData> entry;
         CSkribPageCacheStore* cache = CSkribPageCacheStore::GetInstance();
         if (!cache || !cache->LoadHome(entries.Put()) || !entries || !entries->GetAt(0, &entry) || !entry) return 0;
         return GenerationOf(entry->Value(kCacheMark));
       }},
  };
}

void Tell(const std::string& line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

// The child that the test below starts and kills, a mode of this program: it reads every store and says what it
// found ("found G NAME"), then, generation after generation, writes each store and stops the host, which saves
// them ("writing G", "saving G", "saved G"). Exit code 1: the host did not sign in again.
constexpr char kStoreSaverMode[] = "store-saver";

int SaveEveryStoreUntilKilled() {
  const char* folder = std::getenv(kFolderVariable);
  if (!folder || !*folder) {
    std::fprintf(stderr, "%s names no folder\n", kFolderVariable);
    return 2;
  }
  const char* first_text = std::getenv(kGenerationVariable);
  const DWORD first = first_text ? static_cast<DWORD>(std::strtoul(first_text, nullptr, 10)) : 1;
  const char* saved_text = std::getenv(kSavedVariable);
  const DWORD saved = saved_text ? static_cast<DWORD>(std::strtoul(saved_text, nullptr, 10)) : 0;
  int code = 0;
  ui::EnsureApp();
  {
    support::TestWorld::Options options;
    options.folder = folder;
    support::TestWorld world(options);
    const std::vector<PluginStore> stores = PluginStores();
    for (DWORD g = first; g < first + kChildGenerations; ++g) {
      if (!world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; })) {
        Tell("not signed in");
        code = 1;
        break;
      }
      Util::Contact::SetRType(kBuddy, Util::Contact::kRelationBuddy);
      if (g == first) {
        UtilSkrib::Msg::LoadMsg();
        for (const PluginStore& store : stores) {
          // A store that lost the last finished save's generation is found holding none.
          const bool lost = store.holds && saved > 0 && !store.holds(saved);
          Tell("found " + std::to_string(lost ? 0 : store.read(first)) + " " + store.name);
        }
        if (std::getenv(kReadOnlyVariable)) break;
      }
      Tell("writing " + std::to_string(g));
      for (const PluginStore& store : stores) store.write(g);
      Tell("saving " + std::to_string(g));
      world.StopHost();
      Tell("saved " + std::to_string(g));
      world.StartHost();
    }
  }
  ui::CloseApp();
  return code;
}
const support::ChildMode kStoreSaver(kStoreSaverMode, &SaveEveryStoreUntilKilled);

// What one child said, line by line, with when each came.
struct ChildRun {
  std::map<std::string, DWORD> found;
  DWORD last_written = 0, last_saved = 0;
  bool killed_while_saving = false;
};

class StoreChild {
 public:
  StoreChild(const fs::path& folder, DWORD first, DWORD saved, bool read_only = false) {
    QProcessEnvironment env = support::WithSlipFile(QProcessEnvironment::systemEnvironment(), slips_);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(support::kChildModeVariable, kStoreSaverMode);
    env.insert(kFolderVariable, QString::fromStdString(folder.string()));
    env.insert(kGenerationVariable, QString::number(first));
    env.insert(kSavedVariable, QString::number(saved));
    if (read_only) env.insert(kReadOnlyVariable, "1");
    process_.setProcessEnvironment(env);
    // What the child says on its standard error (a sanitizer's report among it) is kept for a failure's message.
    errors_ = folder / "child.err";
    process_.setStandardErrorFile(QString::fromStdString(errors_.string()));
    process_.start(QString::fromStdString(fs::read_symlink("/proc/self/exe").string()), {});
  }
  ~StoreChild() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kChildLimitMs);
    }
  }

  // Reads lines until it has had one that starts with `prefix` (and, with `generation`, names it); false when the
  // child ends first.
  bool WaitFor(const std::string& prefix, DWORD generation = 0) {
    const auto matches = [&](const std::string& line) {
      return line.rfind(prefix, 0) == 0 && (generation == 0 || line == prefix + " " + std::to_string(generation));
    };
    if (std::any_of(lines_.begin(), lines_.end(), matches)) return true;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kChildLimitMs) {
      while (process_.canReadLine()) {
        const std::string line = process_.readLine().trimmed().toStdString();
        Take(line);
        if (matches(line)) return true;
      }
      if (process_.state() == QProcess::NotRunning) return false;
      process_.waitForReadyRead(1);
    }
    return false;
  }

  // Kills the child and reads what it said before it died.
  void Kill() {
    process_.kill();
    process_.waitForFinished(kChildLimitMs);
    while (process_.canReadLine()) Take(process_.readLine().trimmed().toStdString());
    const QByteArray rest = process_.readAll().trimmed();
    if (!rest.isEmpty()) Take(rest.toStdString());
    run_.killed_while_saving = saving_ != 0;
  }

  bool Finish() {
    const bool ended = process_.waitForFinished(kChildLimitMs);
    while (process_.canReadLine()) Take(process_.readLine().trimmed().toStdString());
    return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
  }

  const ChildRun& run() const { return run_; }
  /// Every line the child wrote so far, for a failure's message.
  std::string said() const {
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all + "standard error:\n" + support::FileTail(errors_);
  }
  /// The longest save seen so far, in milliseconds.
  qint64 longest_save() const { return longest_save_; }

 private:
  void Take(const std::string& line) {
    lines_.push_back(line);
    std::istringstream words(line);
    std::string what;
    DWORD g = 0;
    words >> what >> g;
    if (what == "found") {
      std::string name;
      std::getline(words >> std::ws, name);
      run_.found[name] = g;
    } else if (what == "writing") {
      run_.last_written = g;
    } else if (what == "saving") {
      saving_ = g;
      save_clock_.start();
    } else if (what == "saved") {
      run_.last_saved = g;
      saving_ = 0;
      longest_save_ = std::max(longest_save_, save_clock_.elapsed());
    }
  }

  support::ChildSlips slips_{"the store saver"};  // read once the process has ended
  QProcess process_;
  fs::path errors_;
  std::vector<std::string> lines_;
  ChildRun run_;
  DWORD saving_ = 0;
  QElapsedTimer save_clock_;
  qint64 longest_save_ = 0;
};

TEST(StoreKillTest, EveryStoreKeepsItsLastFinishedSave) {
  ui::EnsureApp();
  support::TempFolder folder;
  std::mt19937 random(kSeed);
  auto roll = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const std::vector<PluginStore> stores = PluginStores();
  // What the stores must hold at least (the last finished save) and may hold at most (the last generation written).
  DWORD saved = 0, written = 0;
  qint64 save_span = kLeastSaveSpanMs;
  int while_saving = 0;
  const auto check = [&](const ChildRun& run) {
    ASSERT_EQ(run.found.size(), stores.size()) << "each store was read";
    for (const auto& [name, found] : run.found) {
      EXPECT_GE(found, saved) << name << " lost the last finished save";
      EXPECT_LE(found, written) << name << " holds a generation never written";
    }
  };

  // Kills go on until as many as asked for have fallen while the host saved.
  const int wanted = KillsWhileSaving(kDefaultStoreKillsWhileSaving);
  int kills = 0, aimed_at_writing = 0;
  for (int kill = 1; while_saving < wanted; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    ASSERT_LE(kill, wanted * kMostKillsPerSavingKill) << "too few kills came while the host saved";
    kills = kill;
    StoreChild child(folder.path(), written + 1, saved);
    ASSERT_TRUE(child.WaitFor("writing")) << "the child started and read every store:\n" << child.said();
    check(child.run());
    // Most kills fall into a save, of the first generation of this child or the next; the others into the writing.
    const DWORD target = written + 1 + static_cast<DWORD>(roll(2));
    if (roll(kRunKillShare) == 0) {
      ++aimed_at_writing;
      ASSERT_TRUE(child.WaitFor("writing", target)) << child.said();
      QThread::msleep(roll(kRunKillSpanMs));
    } else {
      ASSERT_TRUE(child.WaitFor("saving", target)) << child.said();
      QThread::usleep(static_cast<unsigned long>(roll(static_cast<int>(save_span * 1000))));
    }
    child.Kill();
    save_span = std::max(save_span, child.longest_save());
    if (child.run().killed_while_saving) ++while_saving;
    saved = std::max(saved, child.run().last_saved);
    written = std::max(written, child.run().last_written);
  }
  EXPECT_GT(aimed_at_writing, 0) << "some kills came while the stores were written";
  std::printf("%d kills, %d of them while the host saved, %d aimed at the writing; %lu generations written\n", kills,
              while_saving, aimed_at_writing, static_cast<unsigned long>(written));

  // A last start reads every store and stops as it should.
  StoreChild last(folder.path(), written + 1, saved, true);
  ASSERT_TRUE(last.Finish()) << last.said();
  check(last.run());
  EXPECT_EQ(DamagedFiles(folder.path()), std::vector<std::string>{});
  EXPECT_EQ(Count(ReadFile(folder.path() / "profile" / "zimo.log"), "damaged"), 0);
}

}  // namespace
