#include "support/ui/app.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/lw/skin/skin_files.h"
#include "platform/lw/skin/theme.h"

namespace ui {

const char* SkinRoot() {
  // Test programs sit in bin/ beside the skin; SKRIB_BUILD_DIR may name another build.
  static const std::string root = [] {
    if (const char* build = std::getenv("SKRIB_BUILD_DIR")) return std::string(build) + "/bin/skin";
    EnsureApp();
    return QDir(QCoreApplication::applicationDirPath()).filePath("skin").toStdString();
  }();
  return root.c_str();
}

namespace {

std::unique_ptr<QApplication>& App() {
  static std::unique_ptr<QApplication> app;
  return app;
}

// The application goes when the tests are done, before the program's statics
// (Qt's own among them) are torn down.
class AppEnvironment final : public ::testing::Environment {
 public:
  void TearDown() override { CloseApp(); }
};

// The window the keyboard types into, as a window system keeps it: the last window that took the focus. A
// window that never takes the focus never gets the keys, though the offscreen platform activates every
// window it shows.
class KeyboardFocus final : public QObject {
 public:
  QWindow* window() const { return window_; }

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    if (e->type() != QEvent::FocusIn) return false;
    // The target is matched against the top-level widgets' windows, never called through: some of Qt's own
    // windows (a quick widget's offscreen one) have a type other libraries cannot check.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (static_cast<QObject*>(widget->windowHandle()) != target) continue;
      if (!(widget->windowFlags() & Qt::WindowDoesNotAcceptFocus)) window_ = widget->windowHandle();
      break;
    }
    return false;
  }

 private:
  QPointer<QWindow> window_;
};

KeyboardFocus& Keyboard() {
  static auto* keyboard = new KeyboardFocus;  // lives as long as the program
  return *keyboard;
}

}  // namespace

void CloseApp() {
  if (!App()) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  App().reset();
}

QWindow* KeyboardWindow() {
  QWindow* w = Keyboard().window();
  return w && w->isVisible() ? w : nullptr;
}

void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests";
  static char* argv[] = {name, nullptr};
  // Web views may be made later; their engine shares the application's drawing contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  App() = std::make_unique<QApplication>(argc, argv);
  App()->installEventFilter(&Keyboard());
  ::testing::AddGlobalTestEnvironment(std::make_unique<AppEnvironment>().release());  // gtest owns it
  lw::skin::SetRoot(QString::fromUtf8(SkinRoot()));
  lw::skin::Theme::Reload();
}

}  // namespace ui
