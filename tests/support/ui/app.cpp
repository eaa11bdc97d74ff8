#include "support/ui/app.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <cstdlib>
#include <string>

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

void EnsureApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests";
  static char* argv[] = {name, nullptr};
  // Lives until the program ends; tests never make a second one.
  static QApplication app(argc, argv);
  lw::skin::SetRoot(QString::fromUtf8(SkinRoot()));
  lw::skin::Theme::Reload();
}

}  // namespace ui
