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
  static const std::string root = [] {
    const char* build = std::getenv("SKRIB_BUILD_DIR");
    return std::string(build ? build : ".") + "/bin/skin";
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
