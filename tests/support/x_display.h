#pragma once
// A private X server (Xvfb) on a free display, for programs that a test starts as
// processes of their own: the pointer and the keyboard come from xdotool, pictures
// of the whole screen from ImageMagick's import. It ends its own server by its id.
//
//   support::XDisplay x;
//   ASSERT_TRUE(x.Start()) << x.error();
//   const QString panel = x.WaitForWindow(host.pid(), "Zimo", 30s);
//   x.Click(panel, {76, 95});
//   x.Screenshot("walk_home");

#include <QImage>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class QProcess;

namespace support {

class XDisplay {
 public:
  XDisplay();
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  /// Starts Xvfb on the first free display; false with error() when it cannot.
  bool Start(QSize screen = QSize(1280, 900));
  const QString& error() const { return error_; }
  /// `base` with DISPLAY set to this display and the X platform for Qt programs.
  QProcessEnvironment Environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

  /// The shown top windows of process `pid` (all, or those titled `title`), oldest first.
  QStringList Windows(qint64 pid, const QString& title = {}) const;
  /// The first shown window of `pid` titled `title`, waiting up to `bound`; empty when none came.
  QString WaitForWindow(qint64 pid, const QString& title, std::chrono::milliseconds bound) const;
  /// A shown window of `pid` that is not among `known`, waiting up to `bound`; empty when none came.
  QString WaitForNewWindow(qint64 pid, const QStringList& known, std::chrono::milliseconds bound) const;
  /// A window of the process, not among `known`, once it has the keyboard focus (a tooltip that comes first is
  /// passed over); empty if none has it within `bound`.
  QString WaitForNewFocus(qint64 pid, const QStringList& known, std::chrono::milliseconds bound) const;
  /// The window's place on the screen; empty when it is gone.
  QRect Geometry(const QString& window) const;

  /// Moves the window's top-left corner to a point of the screen.
  bool Move(const QString& window, QPoint to) const;
  /// The pointer to a point of the window, a press and release of `button` there.
  bool Click(const QString& window, QPoint at, int button = 1) const;
  bool Hover(const QString& window, QPoint at) const;
  /// A press of the first button held for `hold` before the release, as a slow hand clicks.
  bool SlowClick(const QString& window, QPoint at, std::chrono::milliseconds hold) const;
  /// Wheel notches at a point of the window: positive moves towards the end of the content.
  bool Scroll(const QString& window, QPoint at, int notches) const;
  /// Waits until `window` has the keyboard focus, so that keys sent now reach it; false when it did not get it.
  bool WaitForFocus(const QString& window, std::chrono::milliseconds bound) const;
  /// Types text into the window that has the focus, one key a character.
  bool Type(const QString& text) const;
  /// Presses keys by their X names ("Return", "Escape", "ctrl+Return").
  bool Key(const QString& keys) const;

  /// The whole screen, also saved as build/screenshots/<name>.png; null when it cannot be taken.
  QImage Screenshot(const QString& name) const;

 private:
  bool Xdotool(const QStringList& args, QString* out = nullptr) const;

  std::unique_ptr<QProcess> server_;
  QString display_;
  QString error_;
};

/// Calls `done` every few milliseconds until it holds or `bound` has passed; whether it held.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);

}  // namespace support
