// The music client as a person meets it: a host with a server of its own on a private X display plays a message's
// song in the tab's player; the player's pop-out icon hands the song to the music client, which opens its window
// beside the panel and goes on from where the song was. When the host ends, asked to or killed, every program it
// started (the server, the player, the client) ends with it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRegularExpression>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <vector>

#include "support/child_program.h"
#include "support/shown_windows.h"
#include "support/test_world.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using support::ShownElement;
using support::ShownWindows;

// The host's first start fills its own server's store with the demo world; under the sanitizers that is slow.
constexpr auto kStartBound = 120s;
constexpr auto kStepBound = 20s;
constexpr auto kAskBound = 5s;
constexpr auto kEndBound = 30s;
constexpr QSize kTabTipSize{212, 42};
constexpr QPoint kTipClose{200, 12};
constexpr int kPlaying = 3;
const QStringList kHelpers = {QStringLiteral("skrib-server"), QStringLiteral("skrib-player"),
                              QStringLiteral("skrib-music")};

struct Program {
  qint64 pid;
  QString name;
  QStringList args;
};

// The programs of the build that run on this test's display: the host hands its display to each it starts.
std::vector<Program> ProgramsOn(const QString& display) {
  std::vector<Program> out;
  const QByteArray wanted = "DISPLAY=" + display.toUtf8();
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!environ.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly)) continue;
    if (!environ.readAll().split('\0').contains(wanted)) continue;
    QStringList args;
    for (const QByteArray& arg : cmdline.readAll().split('\0')) args << QString::fromUtf8(arg);
    if (args.isEmpty()) continue;
    const QString name = QFileInfo(args.takeFirst()).fileName();
    // A process that has ended but is not yet waited for keeps its files for a moment.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ")) continue;
    if (name == QStringLiteral("zimo") || kHelpers.contains(name)) out.push_back({pid, name, args});
  }
  return out;
}

class MusicPopOutTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.Start()) << x_.error().toStdString();
    env_ = x_.Environment();
    profile_ = folder_.path() / "profile";
    // No --server: the host starts one of its own.
    ASSERT_TRUE(host_.Start(support::BuildBin() / "zimo",
                            {QStringLiteral("--profile"), QString::fromStdString(profile_.string())}, env_,
                            folder_.path() / "host.out"));
    panel_ = x_.WaitForWindow(host_.pid(), QStringLiteral("Zimo"), kStartBound);
    ASSERT_FALSE(panel_.isEmpty()) << "the host shows its panel";
  }

  void TearDown() override {
    host_.Stop(kEndBound);
    // What the test left running goes with it, by its own id.
    for (const Program& p : ProgramsOn(env_.value(QStringLiteral("DISPLAY"))))
      ::kill(static_cast<pid_t>(p.pid), SIGKILL);
    if (HasFailure()) {
      std::printf("--- host.out ends:\n%s\n--- zimo.log ends:\n%s\n", host_.Tail().c_str(),
                  support::FileTail(profile_ / "zimo.log").c_str());
    }
  }

  ShownWindows Ask() const { return ShownWindows::Ask(host_.pid(), profile_, kAskBound); }
  std::optional<ShownElement> WaitFor(const QString& what, std::chrono::milliseconds bound = kStepBound) const {
    std::optional<ShownElement> found;
    support::WaitUntil([&] { return (found = Ask().Find(what, panel_)).has_value(); }, bound);
    return found;
  }
  bool ClickOn(const QString& what) const {
    const std::optional<ShownElement> e = WaitFor(what);
    return e && x_.Click(e->window, e->rect.center());
  }
  // Clicks a part of a message row once it stands where the look before found it: rows laid out again as their
  // counts and pictures come move what is below them, and a click at an old place lands on another row's parts.
  bool ClickOnRowPart(const QString& what) const {
    std::optional<ShownElement> e, before;
    const bool settled = support::WaitUntil(
        [&] {
          before = e;
          e = Ask().Find(what, panel_);
          return e && before && e->window == before->window && e->rect == before->rect;
        },
        kStepBound);
    return settled && x_.Click(e->window, e->rect.center());
  }
  // The seconds the tab's player shows, -1 while it shows none.
  int BarSeconds() const {
    const std::optional<ShownElement> time = Ask().Find(QStringLiteral("MusicTime"), panel_);
    static const QRegularExpression kTime(QStringLiteral("^(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch m = kTime.match(time ? time->text : QString());
    return m.hasMatch() ? m.captured(1).toInt() * 60 + m.captured(2).toInt() : -1;
  }

  std::optional<Program> Helper(const QString& name) const {
    for (const Program& p : ProgramsOn(env_.value(QStringLiteral("DISPLAY")))) {
      if (p.name == name) return p;
    }
    return std::nullopt;
  }

  // What the music client answers on the endpoint it was started with.
  static QJsonObject AskClient(const Program& client, const QByteArray& request) {
    const qsizetype at = client.args.indexOf(QStringLiteral("--endpoint"));
    if (at < 0 || at + 1 >= client.args.size()) return {};
    QLocalSocket socket;
    socket.connectToServer(client.args[at + 1]);
    if (!socket.waitForConnected(2000)) return {};
    socket.write(request + '\n');
    QByteArray line;
    while (!line.contains('\n') && socket.waitForReadyRead(2000)) line += socket.readAll();
    return QJsonDocument::fromJson(line.left(line.indexOf('\n'))).object();
  }

  // The microblog tab, its banner's tip closed, and the page of mentions, where a message carries a song.
  void OpenMentions() const {
    ASSERT_TRUE(support::WaitUntil(
        [&] {
          return Ask().FindIf([](const ShownElement& e) { return e.name.startsWith(u"Tab{"); }, panel_).has_value();
        },
        kStartBound));
    const std::optional<ShownElement> tab =
        Ask().FindIf([](const ShownElement& e) { return e.name.startsWith(u"Tab{"); }, panel_);
    ASSERT_TRUE(tab && x_.Click(tab->window, tab->rect.center())) << "the microblog tab";
    ASSERT_TRUE(WaitFor(QStringLiteral("SKAtMeBtn"), kStartBound)) << "the banner shows";
    for (const QString& window : x_.Windows(host_.pid())) {
      if (x_.Geometry(window).size() == kTabTipSize) x_.Click(window, kTipClose);
    }
    ASSERT_TRUE(ClickOn(QStringLiteral("SKAtMeBtn")));
  }

  // The client that the pop-out started, once it plays the song.
  std::optional<Program> ClientPlaying() const {
    std::optional<Program> client;
    if (!support::WaitUntil([&] { return (client = Helper(QStringLiteral("skrib-music"))).has_value(); }, kStepBound))
      return std::nullopt;
    const bool playing = support::WaitUntil(
        [&] { return AskClient(*client, R"({"op":"playing"})").value("state").toInt() == kPlaying; }, kStepBound);
    return playing ? client : std::nullopt;
  }

  support::XDisplay x_;
  QProcessEnvironment env_;
  support::TempFolder folder_;
  fs::path profile_;
  support::ChildProgram host_;
  QString panel_;
};

TEST_P(MusicPopOutTest, ThePopOutGoesOnWithTheSongBesideThePanelAndEndsWithTheHost) {
  const int end_signal = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenMentions());
  ASSERT_TRUE(ClickOnRowPart(QStringLiteral("Evening Hymn"))) << "the song line of a mention";
  ASSERT_TRUE(support::WaitUntil([&] { return BarSeconds() >= 2; }, kStepBound)) << "the tab's player plays";

  // The bar may show the next second by the time the host takes the click: the second read before it is the least
  // the client may be handed.
  const int handed_at = BarSeconds();
  ASSERT_TRUE(ClickOn(QStringLiteral("btnMusicExe"))) << "the pop-out icon";
  std::optional<Program> client;
  ASSERT_TRUE(
      support::WaitUntil([&] { return (client = Helper(QStringLiteral("skrib-music"))).has_value(); }, kStepBound))
      << "the music client runs";
  const QString window = x_.WaitForWindow(client->pid, QStringLiteral("Skrib music"), kStepBound);
  ASSERT_FALSE(window.isEmpty()) << "its window shows";

  // It plays the song on from where the tab's player was, not from its start, and goes on.
  QJsonObject playing;
  ASSERT_TRUE(support::WaitUntil(
      [&] {
        playing = AskClient(*client, R"({"op":"playing"})");
        return playing.value("state").toInt() == kPlaying;
      },
      kStepBound))
      << QJsonDocument(playing).toJson().toStdString();
  EXPECT_EQ(playing.value("name").toString(), QStringLiteral("Evening Hymn"));
  const int first = playing.value("seconds").toInt();
  EXPECT_GE(first, handed_at);
  support::WaitUntil([] { return false; }, 1500ms);
  EXPECT_GT(AskClient(*client, R"({"op":"playing"})").value("seconds").toInt(), first) << "it keeps playing";
  // The tab's player pauses where the song was, so that it does not play twice.
  EXPECT_TRUE(Ask().Find(QStringLiteral("btnPlay"), panel_).has_value());
  EXPECT_GE(BarSeconds(), handed_at);

  // Its window stands beside the panel, at its bottom: the host opens its own windows beside the panel at its top.
  const QRect beside = x_.Geometry(window), panel = x_.Geometry(panel_);
  EXPECT_TRUE(beside.left() > panel.right() || beside.right() < panel.left())
      << beside.x() << "," << beside.y() << " panel " << panel.x() << "," << panel.y();
  EXPECT_LT(std::abs(beside.bottom() - panel.bottom()), 40);
  // My tags, opened from the panel now, leaves the music client's window in sight.
  ASSERT_TRUE(ClickOn(QStringLiteral("TagsBtn")));
  const QString tags = x_.WaitForWindow(host_.pid(), QStringLiteral("My tags"), kStepBound);
  ASSERT_FALSE(tags.isEmpty()) << "My tags opens";
  const QRect tags_at = x_.Geometry(tags);
  EXPECT_FALSE(tags_at.intersects(x_.Geometry(window)))
      << "My tags at " << tags_at.x() << "," << tags_at.y() << " over the music client at " << beside.x() << ","
      << beside.y();
  const QImage screen = x_.Screenshot(QStringLiteral("music_pop_out"));
  ASSERT_FALSE(screen.isNull());

  // The host ends; so does every program it started.
  ASSERT_TRUE(Helper(QStringLiteral("skrib-server")) && Helper(QStringLiteral("skrib-player")));
  if (end_signal == SIGTERM) {
    EXPECT_TRUE(host_.Stop(kEndBound)) << "the host ends when asked";
  } else {
    ::kill(static_cast<pid_t>(host_.pid()), end_signal);
    host_.Stop(kEndBound);
  }
  std::vector<Program> left;
  support::WaitUntil(
      [&] {
        left = ProgramsOn(env_.value(QStringLiteral("DISPLAY")));
        return left.empty();
      },
      kEndBound);
  for (const Program& p : left) ADD_FAILURE() << p.name.toStdString() << " outlived the host";
}

// A song that had ended, popped out, plays again in the tab's player at the next click on its line, and the
// player's own button plays it too.
TEST_F(MusicPopOutTest, ASongThatHadEndedPlaysAgainInTheTabAfterItsPopOut) {
  ASSERT_NO_FATAL_FAILURE(OpenMentions());
  ASSERT_TRUE(ClickOnRowPart(QStringLiteral("Evening Hymn"))) << "the song line of a mention";
  ASSERT_TRUE(support::WaitUntil([&] { return BarSeconds() >= 2; }, kStepBound)) << "the tab's player plays";
  ASSERT_TRUE(support::WaitUntil(
      [&] { return BarSeconds() == 0 && Ask().Find(QStringLiteral("btnPlay"), panel_).has_value(); }, kStepBound))
      << "the song ends";
  ASSERT_TRUE(ClickOn(QStringLiteral("btnMusicExe"))) << "the pop-out icon";
  ASSERT_TRUE(ClientPlaying()) << "the client plays the song";
  ASSERT_TRUE(ClickOnRowPart(QStringLiteral("Evening Hymn"))) << "the song line again";
  EXPECT_TRUE(support::WaitUntil([&] { return BarSeconds() >= 2; }, kStepBound)) << "the tab's player plays again";
  x_.Screenshot(QStringLiteral("music_after_ended_pop_out"));
  ASSERT_TRUE(support::WaitUntil(
      [&] { return BarSeconds() == 0 && Ask().Find(QStringLiteral("btnPlay"), panel_).has_value(); }, kStepBound))
      << "and ends again";
  ASSERT_TRUE(ClickOn(QStringLiteral("btnPlay")));
  EXPECT_TRUE(support::WaitUntil([&] { return BarSeconds() >= 2; }, kStepBound)) << "its play button plays it";
}

INSTANTIATE_TEST_SUITE_P(AskedOrKilled, MusicPopOutTest, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == SIGTERM ? std::string("AskedToEnd") : std::string("Killed");
                         });

}  // namespace
