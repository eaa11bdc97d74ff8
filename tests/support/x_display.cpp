/*
 * Runs a private Xvfb server and drives the programs shown on it by starting a short-lived command
 * for each action. Start has to succeed first, because it fills the display name that Environment
 * hands to each xdotool and import run. Window ids travel as the text xdotool prints: the search
 * and wait methods return them, and the pointer and geometry methods take them back. Key and Type
 * name no window, so their input goes wherever the focus is, which is what WaitForFocus is for.
 * The waits share one polling loop, WaitUntil, and block the calling thread.
 */
#include "support/x_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <thread>

#include "support/test_world.h"

namespace support {
namespace {

using namespace std::chrono_literals;

// Start applies this twice, to launching the process and then to reading the display number, so it
// can block for about 20 s.
constexpr auto kStartBound = 10s;
constexpr auto kCommandBound = 10s;
constexpr auto kPollStep = 50ms;
constexpr int kStopMs = 3000;
// xdotool's pause between typed keys, long enough for the program to take each key.
constexpr char kTypeDelayMs[] = "15";
// X reports wheel turns as presses of buttons 4 (up) and 5 (down).
constexpr int kWheelDown = 5, kWheelUp = 4;

QString ScreenshotDir() {
  QDir dir(QString::fromStdString(BuildBin().string()));
  dir.cdUp();  // the preset's folder
  dir.cdUp();  // build
  dir.mkpath(QStringLiteral("screenshots"));
  return dir.filePath(QStringLiteral("screenshots"));
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a zero bound, and
// once more after the last sleep. The bound is not checked while `done` runs, so a slow condition
// can overrun it.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
  const auto until = std::chrono::steady_clock::now() + bound;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

// Constructor and destructor are defined here because the header only forward-declares QProcess,
// and unique_ptr needs the complete type to delete it.
XDisplay::XDisplay() = default;

// Asks the server to end first and kills it only if it is still running after kStopMs, so this can
// take up to twice that time.
XDisplay::~XDisplay() {
  if (!server_ || server_->state() == QProcess::NotRunning) return;
  server_->terminate();
  if (!server_->waitForFinished(kStopMs)) {
    server_->kill();
    server_->waitForFinished(kStopMs);
  }
}

bool XDisplay::Start(QSize screen) {
  // Xvfb picks the first free display itself and writes its number on the descriptor given.
  server_ = std::make_unique<QProcess>();
  server_->setStandardErrorFile(QProcess::nullDevice());
  const QString size = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
  server_->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                  size, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  if (!server_->waitForStarted(static_cast<int>(std::chrono::milliseconds(kStartBound).count()))) {
    error_ = QStringLiteral("Xvfb does not start: ") + server_->errorString();
    return false;
  }
  // The number may arrive in pieces, so it is gathered until the newline: "9" alone could still
  // become "99". waitForReadyRead does the reading, as no event loop runs here.
  QByteArray number;
  const bool told = WaitUntil(
      [&] {
        server_->waitForReadyRead(static_cast<int>(std::chrono::milliseconds(kPollStep).count()));
        number += server_->readAllStandardOutput();
        return number.contains('\n') || server_->state() == QProcess::NotRunning;
      },
      kStartBound);
  // The wait also ends when the server exits early, so success needs the newline too.
  if (!told || !number.contains('\n')) {
    error_ = QStringLiteral("Xvfb did not name its display");
    return false;
  }
  // "99\n" becomes ":99".
  display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  return true;
}

QProcessEnvironment XDisplay::Environment(QProcessEnvironment base) const {
  base.insert(QStringLiteral("DISPLAY"), display_);
  base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  // Without this, a toolkit that prefers Wayland could open its windows on the desktop session
  // instead of this display.
  base.remove(QStringLiteral("WAYLAND_DISPLAY"));
  return base;
}

// Output is handed over even when the exit code reports failure, but `out` stays untouched after a
// timeout. True needs a normal exit with code 0.
bool XDisplay::Xdotool(const QStringList& args, QString* out) const {
  QProcess tool;
  tool.setProcessEnvironment(Environment());
  tool.start(QStringLiteral("xdotool"), args);
  const int bound = static_cast<int>(std::chrono::milliseconds(kCommandBound).count());
  if (!tool.waitForFinished(bound)) {
    tool.kill();
    tool.waitForFinished(bound);
    return false;
  }
  if (out) *out = QString::fromLocal8Bit(tool.readAllStandardOutput());
  return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// xdotool reads the name as a regular expression. The anchors make it cover the whole title, so
// "Zimo" does not match "Zimo 2".
QStringList XDisplay::Windows(qint64 pid, const QString& title) const {
  QStringList args{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                   QString::number(pid)};
  // Both the process and the title must match, not either.
  if (!title.isEmpty())
    args << QStringLiteral("--all") << QStringLiteral("--name") << QStringLiteral("^%1$").arg(title);
  QString out;
  Xdotool(args, &out);  // no match ends with a failure code and no lines
  return out.split(u'\n', Qt::SkipEmptyParts);
}

QString XDisplay::WaitForWindow(qint64 pid, const QString& title, std::chrono::milliseconds bound) const {
  QString found;
  WaitUntil(
      [&] {
        const QStringList windows = Windows(pid, title);
        if (!windows.isEmpty()) found = windows.first();
        return !found.isEmpty();
      },
      bound);
  return found;
}

QString XDisplay::WaitForNewWindow(qint64 pid, const QStringList& known, std::chrono::milliseconds bound) const {
  QString found;
  WaitUntil(
      [&] {
        // There is no early exit, so among several new windows the last one listed is returned.
        for (const QString& w : Windows(pid)) {
          if (!known.contains(w)) found = w;
        }
        return !found.isEmpty();
      },
      bound);
  return found;
}

QString XDisplay::WaitForNewFocus(qint64 pid, const QStringList& known, std::chrono::milliseconds bound) const {
  QString found;
  WaitUntil(
      [&] {
        QString focused;
        if (!Xdotool({QStringLiteral("getwindowfocus")}, &focused)) return false;
        focused = focused.trimmed();
        // The focus may be on another program's window or on one already known; polling goes on
        // until it is a visible new window of this process.
        if (known.contains(focused) || !Windows(pid).contains(focused)) return false;
        found = focused;
        return true;
      },
      bound);
  return found;
}

QRect XDisplay::Geometry(const QString& window) const {
  QString out;
  if (!Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &out)) return {};
  QRect r;
  // Lines look like "WIDTH=400"; other keys are ignored. moveLeft and moveTop shift the rectangle
  // without changing its size, so the order of the lines does not matter.
  for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
    const QString key = line.section(u'=', 0, 0);
    const int value = line.section(u'=', 1).toInt();
    if (key == u"X") r.moveLeft(value);
    if (key == u"Y") r.moveTop(value);
    if (key == u"WIDTH") r.setWidth(value);
    if (key == u"HEIGHT") r.setHeight(value);
  }
  return r;
}

bool XDisplay::Move(const QString& window, QPoint to) const {
  return Xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QString::number(to.x()),
                  QString::number(to.y())});
}

bool XDisplay::Hover(const QString& window, QPoint at) const {
  return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
                  QString::number(at.y())});
}

// The click command carries no position and acts where the pointer is, so nothing is pressed when
// the move fails.
bool XDisplay::Click(const QString& window, QPoint at, int button) const {
  return Hover(window, at) && Xdotool({QStringLiteral("click"), QString::number(button)});
}

// Press, pause and release form one xdotool run, so starting processes adds nothing to the hold;
// 250 ms is passed as 0.25 s. The hold must stay well below kCommandBound, which covers the whole
// run.
bool XDisplay::SlowClick(const QString& window, QPoint at, std::chrono::milliseconds hold) const {
  return Hover(window, at) &&
         Xdotool({QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                  QString::number(hold.count() / 1000.0), QStringLiteral("mouseup"), QStringLiteral("1")});
}

// The sign picks the button and the size the number of clicks: -3 gives three clicks of button 4.
bool XDisplay::Scroll(const QString& window, QPoint at, int notches) const {
  if (!Hover(window, at)) return false;
  return Xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(notches)),
                  QStringLiteral("--delay"), QStringLiteral("40"),
                  QString::number(notches > 0 ? kWheelDown : kWheelUp)});
}

bool XDisplay::WaitForFocus(const QString& window, std::chrono::milliseconds bound) const {
  return WaitUntil(
      [&] {
        QString focused;
        return Xdotool({QStringLiteral("getwindowfocus")}, &focused) && focused.trimmed() == window;
      },
      bound);
}

// The pauses count towards kCommandBound: 600 characters at 15 ms already take about 9 s.
bool XDisplay::Type(const QString& text) const {
  return Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QString::fromLatin1(kTypeDelayMs), text});
}

bool XDisplay::Key(const QString& keys) const { return Xdotool({QStringLiteral("key"), keys}); }

QImage XDisplay::Screenshot(const QString& name) const {
  const QString path = ScreenshotDir() + u'/' + name + QStringLiteral(".png");
  // Tests running side by side may take pictures of the same name: each reads back its own file, which then
  // takes the name as a whole.
  const QString own = path + QStringLiteral(".%1.png").arg(QCoreApplication::applicationPid());
  QProcess import;
  import.setProcessEnvironment(Environment());
  import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), own});
  const int bound = static_cast<int>(std::chrono::milliseconds(kCommandBound).count());
  if (!import.waitForFinished(bound)) {
    import.kill();
    import.waitForFinished(bound);
    QFile::remove(own);
    return {};
  }
  // Loaded before the rename, since afterwards another test may replace the shared file. A file
  // that is missing or unreadable gives a null image.
  QImage shot(own);
  // QFile::rename does not overwrite, so the old picture goes first. If another test takes the
  // name in between, the rename fails and this copy is dropped, while the returned image is still
  // this test's own.
  QFile::remove(path);
  if (!QFile::rename(own, path)) QFile::remove(own);
  return shot;
}

}  // namespace support
