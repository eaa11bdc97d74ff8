// The whole program as a person meets it: skrib-server and two zimo hosts with the
// plug-in library, each a process of its own on a private X display, driven with
// the pointer and the keys and looked at in screenshots (build/screenshots/walk_*).
// What the clicks did is read back from the server's store. One account goes
// offline and online again, mentions the other, whose @me count and message
// arrive; no log holds a login key.
//
// The points clicked are those of the panel's layout at its own size (320 x 640).

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "server/store/database.h"
#include "support/child_program.h"
#include "support/test_world.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr int64_t kAlice = 10001, kBen = 10002;
constexpr char kBenAccount[] = "ben_cole";
// A sanitized program's start (its libraries perhaps read from the disk again) or its end (the leak checker's walk)
// among a whole parallel run.
constexpr auto kStartBound = 90s;
constexpr auto kStepBound = 20s;
constexpr auto kStopBound = 30s;
constexpr auto kBoxBound = 4s;
constexpr auto kHomeSwitch = 800ms;

// Points of the panel window. The home list starts with its search row; the points in the list stand below it.
constexpr int kSearchRow = 44;
constexpr QPoint kMicroblogTab{76, 95};
constexpr QPoint kHomeButton{179, 139};
constexpr QPoint kAtMeButton{204, 139};
constexpr QPoint kFoldedBox{170, 181 + kSearchRow};
constexpr QPoint kList{160, 450 + kSearchRow};
// The action bar of the first row under the folded box, for a one-line text.
constexpr QPoint kFirstRowPraise{120, 267 + kSearchRow};
constexpr QPoint kFirstRowRebroadcast{172, 267 + kSearchRow};
// The open box's picture button, the middle of its first attached thumbnail, and the red dot of the @me button.
constexpr QPoint kBoxPicture{100, 285 + kSearchRow};
constexpr QPoint kBoxFace{22, 285 + kSearchRow};
constexpr QPoint kBoxThumbnail{52, 267 + kSearchRow};
constexpr QPoint kOpenBoxPublish{243, 285 + kSearchRow};
constexpr QPoint kAtMeDot{209, 131};
// The own message with its picture, first under the folded box: the picture and the row's menu button.
constexpr QPoint kOwnPicture{110, 302 + kSearchRow};
constexpr QPoint kOwnMenu{278, 361 + kSearchRow};
// Points of the windows that open over the panel: the tip beside the tab, the rebroadcast window's send
// button, the row menu's "Delete" and the question's "Yes".
constexpr QSize kTabTipSize{212, 42};
constexpr QPoint kTipClose{200, 12};
constexpr QPoint kRebroadcastSend{365, 265};
constexpr QPoint kMenuDelete{52, 58};
constexpr QPoint kQuestionYes{246, 101};
// Ben's panel stands beside Alice's.
constexpr QPoint kBenPanel{480, 60};
// The own status under the name, and the entries of its menu; the picture viewer's close button.
constexpr QPoint kOwnStatus{90, 47};
constexpr QPoint kMenuOnline{52, 19};
constexpr QPoint kMenuOffline{52, 49};
constexpr QPoint kViewerClose{504, 372};
// The face picker's first face (the smile), held down as a slow hand does.
constexpr QPoint kFirstFace{15, 15};
constexpr auto kSlowPress = 400ms;
constexpr int kFacesWidth = 150;
// The praise button of the first row; the head of the list where the folded box stands.
constexpr QRect kFirstRowPraiseButton{94, 255 + kSearchRow, 53, 24};
constexpr QRect kListHead{10, 165 + kSearchRow, 300, 32};
// The picture viewer's picture, its caption, and its Previous and Next buttons.
constexpr QRect kViewerPicture{12, 12, 536, 320};
constexpr QRect kViewerCaption{12, 338, 240, 20};
constexpr QPoint kViewerNext{408, 372};
// Where the pointer rests over the panel's title, hovering nothing.
constexpr QPoint kResting{300, 20};
// The list's column where a row's thumbnail stands, under the banner, and the least height of a thumbnail.
constexpr QRect kPictureColumn{52, 230 + kSearchRow, 120, 410 - kSearchRow};
constexpr int kPictureLines = 40;

/// One host: its profile and its process, and its panel on the display.
struct Host {
  DWORD uin;
  fs::path profile;
  support::ChildProgram process;
  QString panel;
};

class DesktopWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.Start()) << x_.error().toStdString();
    pass_ = QString::number(QRandomGenerator::system()->generate());
    env_ = x_.Environment();
    env_.insert(QStringLiteral("SKRIB_SERVICE_PASS"), pass_);
    // The walk follows the plug-in's trace in the hosts' logs.
    env_.insert(QStringLiteral("ZIMO_LOG_LEVEL"), QStringLiteral("9"));
    db_path_ = folder_.path() / "server.db";
    ASSERT_TRUE(server_.Start(support::BuildBin() / "skrib-server",
                              {QStringLiteral("--db"), QString::fromStdString(db_path_.string())}, env_,
                              folder_.path() / "server.log"));
    const QStringList ports = server_.WaitForLine(QStringLiteral("listening on "), kStartBound).split(u' ');
    ASSERT_EQ(ports.size(), 4) << "the server names its two ports";
    command_port_ = ports[2];
    file_port_ = ports[3];
    ASSERT_TRUE(db_.Open(QString::fromStdString(db_path_.string()))) << db_.error().toStdString();
  }

  void TearDown() override {
    for (Host* host : {&alice_, &ben_}) host->process.Stop(kStopBound);
    server_.Stop(kStopBound);
    // The folder goes with the test: what the programs said is printed while it is there.
    if (!HasFailure()) return;
    for (const Host* host : {&alice_, &ben_}) {
      if (host->profile.empty()) continue;
      std::printf("--- %u's output ends:\n%s\n--- its zimo.log ends:\n%s\n", static_cast<unsigned>(host->uin),
                  host->process.Tail().c_str(), support::FileTail(host->profile / "zimo.log").c_str());
    }
    std::printf("--- server.log ends:\n%s\n", server_.Tail().c_str());
  }

  // Starts the host and waits for its panel; the first start of a profile closes the tip beside the tab.
  void StartHost(Host& host) {
    host.profile = folder_.path() / ("profile-" + std::to_string(host.uin));
    const QString address = QStringLiteral("127.0.0.1:");
    ASSERT_TRUE(host.process.Start(
        support::BuildBin() / "zimo",
        {QStringLiteral("--profile"), QString::fromStdString(host.profile.string()), QStringLiteral("--user"),
         QString::number(host.uin), QStringLiteral("--server"), address + command_port_,
         QStringLiteral("--file-server"), address + file_port_, QStringLiteral("--server-secret"),
         QString::fromStdString((folder_.path() / "server.secret").string())},
        env_, host.profile.string() + ".out"));
    host.panel = x_.WaitForWindow(host.process.pid(), QStringLiteral("Zimo"), kStartBound);
    ASSERT_FALSE(host.panel.isEmpty()) << "the host shows its panel";
    KeepSessionKeys(host.uin);
  }

  void OpenMicroblog(Host& host, bool first_start) {
    ASSERT_TRUE(x_.Click(host.panel, kMicroblogTab));
    const bool came = support::WaitUntil([&] { return LogHas(host, "SetArray: bsName:Msg"); }, kStartBound);
    x_.Screenshot(QStringLiteral("walk_opened_%1").arg(host.uin));
    ASSERT_TRUE(came) << "the home timeline's messages came";
    if (first_start) {
      // The tip for putting the tab first shows on a profile's first start, beside the tab.
      const QString tip = TabTip(host);
      ASSERT_FALSE(tip.isEmpty()) << "the tip beside the tab";
      ASSERT_TRUE(x_.Click(tip, kTipClose));
    }
    Settle();
  }

  // The host's tip beside the microblog tab, known by its size; empty when it does not show.
  QString TabTip(const Host& host) {
    for (const QString& window : x_.Windows(host.process.pid())) {
      if (x_.Geometry(window).size() == kTabTipSize) return window;
    }
    return {};
  }

  // Lets the programs draw what the last input brought.
  void Settle() {
    support::WaitUntil([] { return false; }, 1500ms);
  }

  // Under the address sanitizer the leak checker decides the exit code, and reports in the program's output: a host on
  // a display may report the GL driver's blocks that no suppression can name (tests/lsan.supp).
  static void ExpectCleanExit(const support::ChildProgram& program) {
#ifndef __SANITIZE_ADDRESS__
    EXPECT_EQ(program.exit_code(), 0);
#else
    EXPECT_GE(program.exit_code(), 0);
#endif
  }

  bool LogHas(const Host& host, const std::string& text, qsizetype from = 0) const {
    return ReadAll(host.profile / "zimo.log").indexOf(text, from) >= 0;
  }

  // The heads the host has downloaded into its profile.
  static int HeadFiles(const Host& host) {
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(host.profile)) {
      if (entry.is_regular_file() && entry.path().string().find("/SkribCustomHeadImage/") != std::string::npos) ++files;
    }
    return files;
  }

  // Chooses an entry of the own status's menu.
  bool ChooseStatus(const Host& host, QPoint entry, const QString& shot) {
    const QStringList before = x_.Windows(host.process.pid());
    if (!x_.Click(host.panel, kOwnStatus)) return false;
    const QString menu = x_.WaitForNewWindow(host.process.pid(), before, kStepBound);
    x_.Screenshot(shot);
    return !menu.isEmpty() && x_.Click(menu, entry);
  }

  static QByteArray ReadAll(const fs::path& file) {
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The one number that `sql` gives with `args` bound to ?1, ?2...; -1 when the store cannot answer.
  int64_t Count(const char* sql, std::initializer_list<int64_t> args) {
    server::Statement q = db_.Prepare(sql);
    int n = 0;
    for (int64_t a : args) q.Bind(++n, a);
    return q.Step() ? q.ColumnInt(0) : -1;
  }
  int64_t Newest(int64_t sender, int type) {
    return Count("SELECT COALESCE(MAX(id), 0) FROM messages WHERE sender_uin = ?1 AND type = ?2", {sender, type});
  }
  // Waits until the server holds a message of `sender` and `type` newer than `than`; its id, or 0.
  int64_t WaitForMessage(int64_t sender, int type, int64_t than) {
    int64_t id = 0;
    support::WaitUntil([&] { return (id = Newest(sender, type)) > than; }, kStepBound);
    return id > than ? id : 0;
  }

  // The stored text of a message with each short link the server made in it replaced by its address.
  QString LongText(int64_t id) {
    server::Statement text = db_.Prepare("SELECT text FROM messages WHERE id = ?1");
    text.Bind(1, id);
    QString stored = text.Step() ? text.ColumnText(0) : QString();
    static const QRegularExpression kShort(QStringLiteral("http://s\\.skrib\\.net/(s[0-9A-Za-z]+)"));
    for (QRegularExpressionMatch m = kShort.match(stored); m.hasMatch(); m = kShort.match(stored, m.capturedStart())) {
      server::Statement link = db_.Prepare("SELECT long_url FROM short_links WHERE suffix = ?1");
      link.Bind(1, m.captured(1));
      if (!link.Step()) break;
      stored.replace(m.capturedStart(), m.capturedLength(), link.ColumnText(0));
    }
    return stored;
  }

  // The keys of every sign-in: the server makes new ones each time, so they are read after each start, and
  // after coming back online (`renewed`: once the keys differ from those read before).
  void KeepSessionKeys(DWORD uin, bool renewed = false) {
    QByteArray signature, web_key;
    ASSERT_TRUE(support::WaitUntil(
        [&] {
          server::Statement q =
              db_.Prepare("SELECT signature, web_key FROM session_key_pairs WHERE uin = ?1 ORDER BY id DESC LIMIT 1");
          q.Bind(1, static_cast<int64_t>(uin));
          if (!q.Step()) return false;
          signature = q.ColumnBlob(0).toHex();
          web_key = q.ColumnText(1).toLatin1();
          return !renewed || !secrets_.contains(signature);
        },
        kStartBound))
        << "the sign-in's keys";
    secrets_.insert(signature);
    secrets_.insert(signature.toUpper());
    secrets_.insert(web_key);
  }

  // Goes home, up to the head of the list, and clicks the folded box until its publish button shows (greyed while the
  // box is empty) where the folded box has the white of the first row, as a person clicks again on a slow screen.
  bool OpenBox(const Host& host) {
    return support::WaitUntil(
        [&] {
          x_.Click(host.panel, kHomeButton);  // the box heads the home page
          // The list keeps its place when rows come above it, so the box may have gone up out of sight.
          x_.Scroll(host.panel, kList, -40);
          support::WaitUntil([] { return false; }, kHomeSwitch);
          x_.Click(host.panel, kFoldedBox);
          return support::WaitUntil(
              [&] {
                const QColor c = x_.Screenshot(QStringLiteral("walk_box_%1").arg(host.uin))
                                     .pixelColor(x_.Geometry(host.panel).topLeft() + kOpenBoxPublish);
                return c.isValid() && c.lightness() < 250;
              },
              kBoxBound);
        },
        kStepBound);
  }

  // Whether the list shows a picture: many lines of the thumbnail column in a row are nearly all coloured, where
  // text, faces and the empty rows leave most of a line white.
  bool ShowsPicture(const QImage& screen, const Host& host) {
    const QRect column = kPictureColumn.translated(x_.Geometry(host.panel).topLeft());
    int run = 0;
    for (int y = column.top(); y <= column.bottom(); ++y) {
      int coloured = 0;
      for (int x = column.left(); x <= column.right(); ++x) coloured += screen.pixelColor(x, y).lightness() < 235;
      run = coloured * 4 >= column.width() * 3 ? run + 1 : 0;
      if (run >= kPictureLines) return true;
    }
    return false;
  }

  // The blue of the picture the walk attaches, where the box's white and grey are not.
  bool SkyAt(const QImage& screen, const Host& host, QPoint at) {
    const QColor c = screen.pixelColor(x_.Geometry(host.panel).topLeft() + at);
    return c.isValid() && c.blue() > c.red() + 40 && c.lightness() < 200;
  }

  // The part of the screen at `area` of `window`.
  QImage Part(const QString& window, QRect area, const QString& shot) {
    return x_.Screenshot(shot).copy(area.translated(x_.Geometry(window).topLeft()));
  }
  // Whether `area` of an image holds more than a few pixels darker than the surface: text, lines or a picture.
  static bool Drawn(const QImage& area) {
    int dark = 0;
    for (int y = 0; y < area.height(); ++y) {
      for (int x = 0; x < area.width(); ++x) dark += area.pixelColor(x, y).lightness() < 200;
    }
    return dark > 20;
  }
  // The messages whose rows read them, from `from` on in the host's log.
  std::vector<int64_t> ReadMessages(const Host& host, qsizetype from = 0) const {
    static const QRegularExpression read(QStringLiteral("bsName:Msg Key:(\\d+)"));
    std::vector<int64_t> ids;
    const QString log = QString::fromUtf8(ReadAll(host.profile / "zimo.log").mid(from));
    for (auto m = read.globalMatch(log); m.hasNext();) ids.push_back(m.next().captured(1).toLongLong());
    return ids;
  }
  qsizetype LogSize(const Host& host) const { return ReadAll(host.profile / "zimo.log").size(); }
  // Clicks `at` of `window` until `done` holds, waiting a moment after each click: a button may still rest
  // while what it works on is fetched.
  bool ClickUntil(const QString& window, QPoint at, const std::function<bool()>& done) {
    return support::WaitUntil([&] { return x_.Click(window, at) && support::WaitUntil(done, kBoxBound); }, kStepBound);
  }

  bool RedAt(const QImage& screen, const Host& host, QPoint at) {
    const QRect panel = x_.Geometry(host.panel);
    const QColor c = screen.pixelColor(panel.topLeft() + at);
    return c.red() > 180 && c.green() < 120 && c.blue() < 120;
  }

  support::TempFolder folder_;
  support::XDisplay x_;
  QProcessEnvironment env_;
  QString pass_, command_port_, file_port_;
  fs::path db_path_;
  support::ChildProgram server_;
  server::Database db_;
  Host alice_{static_cast<DWORD>(kAlice)};
  Host ben_{static_cast<DWORD>(kBen)};
  std::set<QByteArray> secrets_;
};

TEST_F(DesktopWalkTest, ANewcomerReadsPublishesAndIsMentionedAcrossTwoHostsAndNoLogHoldsALoginKey) {
  StartHost(alice_);
  x_.Screenshot(QStringLiteral("walk_started"));
  OpenMicroblog(alice_, true);
  x_.Screenshot(QStringLiteral("walk_home"));
  // The demo people's heads and the pictures of their messages come from the server's file port.
  EXPECT_TRUE(support::WaitUntil([&] { return HeadFiles(alice_) > 0; }, kStepBound)) << "heads were downloaded";
  EXPECT_TRUE(support::WaitUntil([&] { return Count("SELECT COUNT(*) FROM picture_gets", {}) > 0; }, kStepBound))
      << "pictures of the timeline were asked for";

  // Praise and rebroadcast the newest message: the button takes the praised look, the row counts the praise.
  const int64_t praised = Count("SELECT COUNT(*) FROM praises WHERE uin = ?1", {kAlice});
  ASSERT_TRUE(x_.Hover(alice_.panel, kResting));
  const QImage unpraised = Part(alice_.panel, kFirstRowPraiseButton, QStringLiteral("walk_unpraised"));
  const qsizetype before_praise = LogSize(alice_);
  ASSERT_TRUE(x_.Click(alice_.panel, kFirstRowPraise));
  EXPECT_TRUE(support::WaitUntil(
      [&] { return Count("SELECT COUNT(*) FROM praises WHERE uin = ?1", {kAlice}) == praised + 1; }, kStepBound))
      << "the praise reached the server";
  const int64_t praised_message =
      Count("SELECT message_id FROM praises WHERE uin = ?1 ORDER BY rowid DESC LIMIT 1", {kAlice});
  const std::string count_line =
      "m_dwPraiseCnt ++ m_dwPraiseCnt= " +
      std::to_string(Count("SELECT COUNT(*) FROM praises WHERE message_id = ?1", {praised_message}));
  EXPECT_TRUE(support::WaitUntil([&] { return LogHas(alice_, count_line, before_praise); }, kStepBound))
      << "the row counts the praise as the server does: " << count_line;
  ASSERT_TRUE(x_.Hover(alice_.panel, kResting));
  EXPECT_TRUE(support::WaitUntil(
      [&] { return Part(alice_.panel, kFirstRowPraiseButton, QStringLiteral("walk_praised")) != unpraised; },
      kStepBound))
      << "the praise button shows the row as praised";
  const int64_t last_rebroadcast = Newest(kAlice, 2);
  const QStringList before_rebroadcast = x_.Windows(alice_.process.pid());
  ASSERT_TRUE(x_.Click(alice_.panel, kFirstRowRebroadcast));
  const QString rebroadcast = x_.WaitForNewFocus(alice_.process.pid(), before_rebroadcast, kStepBound);
  ASSERT_FALSE(rebroadcast.isEmpty()) << "the rebroadcast window opened and takes the keys";
  ASSERT_TRUE(x_.Type(QStringLiteral("Passing this on")));
  x_.Screenshot(QStringLiteral("walk_rebroadcast"));
  ASSERT_TRUE(x_.Click(rebroadcast, kRebroadcastSend));
  EXPECT_NE(WaitForMessage(kAlice, 2, last_rebroadcast), 0) << "the rebroadcast reached the server";
  Settle();

  // Scroll back until rows of messages older than the first page's show, and up again to the head of the list.
  const std::vector<int64_t> first_page = ReadMessages(alice_);
  ASSERT_FALSE(first_page.empty());
  const int64_t oldest = *std::min_element(first_page.begin(), first_page.end());
  const qsizetype before_scroll = LogSize(alice_);
  EXPECT_TRUE(support::WaitUntil(
      [&] {
        x_.Scroll(alice_.panel, kList, 15);
        const std::vector<int64_t> read = ReadMessages(alice_, before_scroll);
        return std::any_of(read.begin(), read.end(), [&](int64_t id) { return id < oldest; });
      },
      kStepBound))
      << "older messages than " << oldest << " came";
  x_.Screenshot(QStringLiteral("walk_scrolled"));
  // At the head of the list a further turn up moves nothing.
  const QImage scrolled = Part(alice_.panel, kListHead, QStringLiteral("walk_scrolled"));
  QImage head = scrolled;
  EXPECT_TRUE(support::WaitUntil(
      [&] {
        x_.Scroll(alice_.panel, kList, -40);
        const QImage now = Part(alice_.panel, kListHead, QStringLiteral("walk_scrolled_up"));
        const bool still = now == head;
        head = now;
        return still && now != scrolled;
      },
      kStepBound))
      << "the list went back to its head";

  // Publish with a face and a picture from the box at the head of the list.
  QImage picture(320, 200, QImage::Format_RGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, y, QColor(70 + y / 2, 140 + y / 4, 220 - y / 3));
  }
  const QString picture_file = QString::fromStdString((folder_.path() / "sky.png").string());
  ASSERT_TRUE(picture.save(picture_file));
  const int64_t last_original = Newest(kAlice, 1);
  ASSERT_TRUE(OpenBox(alice_)) << "the publishing box opens";
  ASSERT_TRUE(x_.Type(QStringLiteral("A clear sky today ")));
  // The face comes from the picker's grid, with a press held as long as a slow hand holds it.
  const QStringList before_faces = x_.Windows(alice_.process.pid());
  ASSERT_TRUE(x_.Click(alice_.panel, kBoxFace));
  // The picker is known by its width of a row of faces, where the button's narrow tip may also show.
  QString faces;
  support::WaitUntil(
      [&] {
        for (const QString& window : x_.Windows(alice_.process.pid())) {
          if (!before_faces.contains(window) && x_.Geometry(window).width() >= kFacesWidth) faces = window;
        }
        return !faces.isEmpty();
      },
      kStepBound);
  ASSERT_FALSE(faces.isEmpty()) << "the face picker opened";
  x_.Screenshot(QStringLiteral("walk_faces"));
  ASSERT_TRUE(x_.SlowClick(faces, kFirstFace, kSlowPress));
  EXPECT_TRUE(support::WaitUntil([&] { return !x_.Windows(alice_.process.pid()).contains(faces); }, kStepBound))
      << "the picker closed with the choice";
  const QStringList before_dialog = x_.Windows(alice_.process.pid());
  ASSERT_TRUE(x_.Click(alice_.panel, kBoxPicture));
  // Keys sent before the dialog has the focus would go to the box.
  const QString dialog = x_.WaitForNewFocus(alice_.process.pid(), before_dialog, kStepBound);
  ASSERT_FALSE(dialog.isEmpty()) << "the file dialog opened and takes the keys";
  ASSERT_TRUE(x_.Type(picture_file));
  ASSERT_TRUE(x_.Key(QStringLiteral("Return")));
  // A key sent while the dialog still has the focus would be lost with it: the send waits for the picture's thumbnail.
  ASSERT_TRUE(support::WaitUntil([&] { return !x_.Windows(alice_.process.pid()).contains(dialog); }, kStepBound))
      << "the file dialog took the picture";
  ASSERT_TRUE(support::WaitUntil(
      [&] { return SkyAt(x_.Screenshot(QStringLiteral("walk_publish_box")), alice_, kBoxThumbnail); }, kStepBound))
      << "the picture shows as attached";
  ASSERT_TRUE(x_.Key(QStringLiteral("ctrl+Return")));
  const int64_t published = WaitForMessage(kAlice, 1, last_original);
  ASSERT_NE(published, 0) << "the message reached the server";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM message_media WHERE message_id = ?1", {published}), 1) << "with its picture";
  {
    server::Statement text = db_.Prepare("SELECT text FROM messages WHERE id = ?1");
    text.Bind(1, published);
    ASSERT_TRUE(text.Step());
    EXPECT_TRUE(text.ColumnText(0).contains(QStringLiteral("/smile")))
        << "with the face: " << text.ColumnText(0).toStdString();
  }
  // The list keeps its place as the new row comes above it; back at the top the row shows and reads its message.
  // The home button's red dot tells of the new message; a click on it brings the list up to date.
  Settle();
  ASSERT_TRUE(x_.Click(alice_.panel, kHomeButton));
  const bool came = support::WaitUntil(
      [&] {
        x_.Scroll(alice_.panel, kList, -10);
        return LogHas(alice_, "Key:" + std::to_string(published));
      },
      kStepBound);
  Settle();
  x_.Screenshot(QStringLiteral("walk_published"));
  ASSERT_TRUE(came) << "the own message came to the home timeline";

  // Open its picture, and close the viewer with its own button.
  const QStringList before_viewer = x_.Windows(alice_.process.pid());
  const qsizetype before_open = LogSize(alice_);
  ASSERT_TRUE(x_.Click(alice_.panel, kOwnPicture));
  const QString viewer = x_.WaitForNewWindow(alice_.process.pid(), before_viewer, kStepBound);
  ASSERT_FALSE(viewer.isEmpty()) << "the picture viewer opened";
  const QPoint viewer_middle = kViewerPicture.center();
  auto sky_shows = [&](const QString& shot) {
    const QColor c = x_.Screenshot(shot).pixelColor(x_.Geometry(viewer).topLeft() + viewer_middle);
    return c.isValid() && c.blue() > c.red() + 40 && c.lightness() < 200;
  };
  EXPECT_TRUE(support::WaitUntil([&] { return sky_shows(QStringLiteral("walk_picture")); }, kStepBound))
      << "the viewer shows the picture";
  const QImage caption = Part(viewer, kViewerCaption, QStringLiteral("walk_picture"));
  EXPECT_TRUE(Drawn(caption)) << "the caption names whose picture it is";
  // The viewer stays with this message: on its only picture Next does nothing. The messages around it are read
  // as the viewer opens (and the timeline looks its rows over once they are fetched), so what tells is the
  // viewer itself: the same picture and caption, and its source asked for no further message.
  EXPECT_TRUE(support::WaitUntil([&] { return LogHas(alice_, "the viewer is called back", before_open); }, kStepBound))
      << "the viewer heard of the messages around its own";
  Settle();
  const QImage shown = Part(viewer, kViewerPicture, QStringLiteral("walk_picture_before_next"));
  const qsizetype before_next = LogSize(alice_);
  ASSERT_TRUE(x_.Click(viewer, kViewerNext));
  Settle();
  EXPECT_EQ(Part(viewer, kViewerPicture, QStringLiteral("walk_picture_next")), shown) << "Next shows no other picture";
  EXPECT_EQ(Part(viewer, kViewerCaption, QStringLiteral("walk_picture_next_caption")), caption);
  EXPECT_FALSE(LogHas(alice_, "[Skrib|ImageSource]", before_next)) << "Next pages to no other message";
  ASSERT_TRUE(x_.Click(viewer, kViewerClose));
  EXPECT_TRUE(support::WaitUntil([&] { return !x_.Windows(alice_.process.pid()).contains(viewer); }, kStepBound))
      << "the viewer closed";

  // Delete it through the row's menu, answering the question.
  const QStringList before_menu = x_.Windows(alice_.process.pid());
  ASSERT_TRUE(x_.Click(alice_.panel, kOwnMenu));
  const QString menu = x_.WaitForNewWindow(alice_.process.pid(), before_menu, kStepBound);
  ASSERT_FALSE(menu.isEmpty()) << "the row's menu";
  x_.Screenshot(QStringLiteral("walk_row_menu"));
  ASSERT_TRUE(x_.Click(menu, kMenuDelete));
  // The menu may still be up for a moment: it is no question.
  const QString question = x_.WaitForNewWindow(alice_.process.pid(), QStringList(before_menu) << menu, kStepBound);
  ASSERT_FALSE(question.isEmpty()) << "the question before a delete";
  x_.Screenshot(QStringLiteral("walk_delete_question"));
  ASSERT_TRUE(x_.Click(question, kQuestionYes));
  EXPECT_TRUE(support::WaitUntil([&] { return Count("SELECT COUNT(*) FROM messages WHERE id = ?1", {published}) == 0; },
                                 kStepBound))
      << "the server deleted the message";
  Settle();
  x_.Screenshot(QStringLiteral("walk_deleted"));

  // The @me page, whose rows came while it was not shown: the demo mentions' pictures show on it.
  ASSERT_TRUE(x_.Click(alice_.panel, kAtMeButton));
  Settle();
  EXPECT_TRUE(
      support::WaitUntil([&] { return ShowsPicture(x_.Screenshot(QStringLiteral("walk_at_me")), alice_); }, kStepBound))
      << "the mentions show their pictures";

  // Offline and online again; what follows shows that the pages and publishing work on. Offline the banner's
  // buttons rest, so the walk goes home first.
  ASSERT_TRUE(x_.Click(alice_.panel, kHomeButton));
  Settle();
  ASSERT_TRUE(ChooseStatus(alice_, kMenuOffline, QStringLiteral("walk_status_menu")));
  EXPECT_TRUE(support::WaitUntil([&] { return LogHas(alice_, "own status 10 -> 20"); }, kStepBound));
  EXPECT_TRUE(LogHas(alice_, "offline: no connection")) << "offline, the host lets go of the server";
  Settle();
  x_.Screenshot(QStringLiteral("walk_offline"));
  // Offline a publish fails with its tip and keeps its text; back online the same text goes out.
  const int64_t before_offline = Newest(kAlice, 1);
  ASSERT_TRUE(OpenBox(alice_)) << "the publishing box opens";
  ASSERT_TRUE(x_.Type(QStringLiteral("Written while offline")));
  ASSERT_TRUE(x_.Key(QStringLiteral("ctrl+Return")));
  Settle();
  x_.Screenshot(QStringLiteral("walk_offline_publish"));
  EXPECT_EQ(Newest(kAlice, 1), before_offline) << "nothing reached the server";
  ASSERT_TRUE(ChooseStatus(alice_, kMenuOnline, QStringLiteral("walk_status_menu_offline")));
  EXPECT_TRUE(support::WaitUntil([&] { return LogHas(alice_, "own status 20 -> 10"); }, kStepBound));
  KeepSessionKeys(alice_.uin, true);  // back online the host signs in again
  Settle();
  x_.Screenshot(QStringLiteral("walk_online"));
  ASSERT_TRUE(OpenBox(alice_)) << "the box with the kept text";
  ASSERT_TRUE(x_.Key(QStringLiteral("ctrl+Return")));
  const int64_t kept = WaitForMessage(kAlice, 1, before_offline);
  ASSERT_NE(kept, 0) << "the kept text went out once online";
  {
    // A statement left open would keep the server's store locked.
    server::Statement kept_text = db_.Prepare("SELECT text FROM messages WHERE id = ?1");
    kept_text.Bind(1, kept);
    ASSERT_TRUE(kept_text.Step());
    EXPECT_EQ(kept_text.ColumnText(0), QStringLiteral("Written while offline"));
  }
  Settle();

  // Web addresses go out as they were typed: no face comes in at their slashes or the blanks after them. The server
  // keeps each address behind a short link of its own.
  const QString addresses = QStringLiteral("see https://example.org/ and https://example.org/news/today ok");
  const int64_t before_addresses = Newest(kAlice, 1);
  ASSERT_TRUE(OpenBox(alice_)) << "the publishing box opens";
  ASSERT_TRUE(x_.Type(addresses));
  x_.Screenshot(QStringLiteral("walk_addresses"));
  ASSERT_TRUE(x_.Key(QStringLiteral("ctrl+Return")));
  const int64_t with_addresses = WaitForMessage(kAlice, 1, before_addresses);
  ASSERT_NE(with_addresses, 0) << "the message with the addresses reached the server";
  EXPECT_EQ(LongText(with_addresses).toStdString(), addresses.toStdString());
  Settle();

  // A second host on the same server: Alice mentions Ben; his count and the message arrive.
  StartHost(ben_);
  ASSERT_TRUE(x_.Move(ben_.panel, kBenPanel));
  OpenMicroblog(ben_, true);
  ASSERT_TRUE(OpenBox(alice_)) << "the publishing box opens";
  const QString mention = QStringLiteral("@%1 see you at the walk").arg(QString::fromLatin1(kBenAccount));
  const int64_t before_mention = Newest(kAlice, 1);
  ASSERT_TRUE(x_.Type(mention));
  ASSERT_TRUE(x_.Key(QStringLiteral("ctrl+Return")));
  const int64_t mentioning = WaitForMessage(kAlice, 1, before_mention);
  ASSERT_NE(mentioning, 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mentions WHERE message_id = ?1 AND uin = ?2", {mentioning, kBen}), 1);
  bool dot = false;
  EXPECT_TRUE(support::WaitUntil(
      [&] {
        dot = RedAt(x_.Screenshot(QStringLiteral("walk_ben_count")), ben_, kAtMeDot);
        return dot;
      },
      kStepBound))
      << "the @me count reached Ben's host";
  ASSERT_TRUE(x_.Click(ben_.panel, kAtMeButton));
  EXPECT_TRUE(support::WaitUntil([&] { return LogHas(ben_, "Key:" + std::to_string(mentioning)); }, kStepBound))
      << "the mention came to Ben's @me page";
  Settle();
  x_.Screenshot(QStringLiteral("walk_ben_at_me"));

  // Quit, and start again on the same profile: no tip this time, and the timeline comes back.
  ASSERT_TRUE(alice_.process.Stop(kStopBound)) << "the host quits when asked; its output ends:\n"
                                               << ReadAll(alice_.profile.string() + ".out").right(3000).toStdString();
  ExpectCleanExit(alice_.process);
  const qsizetype earlier_log = ReadAll(alice_.profile / "zimo.log").size();
  StartHost(alice_);
  ASSERT_TRUE(x_.Click(alice_.panel, kMicroblogTab));
  Settle();
  EXPECT_TRUE(TabTip(alice_).isEmpty()) << "the tip beside the tab shows once a profile";
  ASSERT_TRUE(support::WaitUntil(
      [&] { return ReadAll(alice_.profile / "zimo.log").indexOf("SetArray: bsName:Msg", earlier_log) >= 0; },
      kStartBound))
      << "the home timeline came again";
  // The rows read again are the kept messages; the deleted one stays gone.
  EXPECT_TRUE(support::WaitUntil(
      [&] {
        const std::vector<int64_t> read = ReadMessages(alice_, earlier_log);
        return std::find(read.begin(), read.end(), kept) != read.end();
      },
      kStepBound))
      << "the message written offline shows again";
  const std::vector<int64_t> read_again = ReadMessages(alice_, earlier_log);
  EXPECT_EQ(std::find(read_again.begin(), read_again.end(), published), read_again.end())
      << "the deleted message came back";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM messages WHERE id = ?1", {published}), 0);
  Settle();
  x_.Screenshot(QStringLiteral("walk_started_again"));

  for (support::ChildProgram* program : {&alice_.process, &ben_.process, &server_}) {
    EXPECT_TRUE(program->Stop(kStopBound)) << "ends when asked";
    ExpectCleanExit(*program);
  }

  // No login key, nor the service pass, in anything written during the walk.
  std::vector<fs::path> logs;
  for (const auto& entry : fs::recursive_directory_iterator(folder_.path())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && (name.ends_with(".log") || name.ends_with(".out"))) logs.push_back(entry.path());
  }
  ASSERT_GE(logs.size(), 5u) << "the server's output, and each host's log and output";
  secrets_.insert(pass_.toLatin1());
  ASSERT_GE(secrets_.size(), 4u);
  for (const fs::path& log : logs) {
    const QByteArray text = ReadAll(log);
    for (const QByteArray& secret : secrets_) {
      EXPECT_FALSE(text.contains(secret)) << log << " holds a login key";
    }
  }
}

}  // namespace
