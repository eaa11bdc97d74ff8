#include "platform/os/detail/fs_path.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

namespace os::detail {

bool MakeParentFolder(const QString& real_path) {
  QString parent = QFileInfo(real_path).absolutePath();
  return QDir().mkpath(parent);
}

bool CommitFile(QFileDevice& temp, const QString& target) {
  if (!temp.flush() || ::fsync(temp.handle()) != 0) return false;
  return std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) == 0;
}

bool ReplaceFile(const QString& target, const std::function<bool(QFileDevice&)>& fill) {
  if (QFileInfo(target).isDir() || !MakeParentFolder(target)) return false;
  QTemporaryFile temp(target + QStringLiteral(".XXXXXX.part"));
  if (!temp.open()) return false;
  if (!fill(temp) || !CommitFile(temp, target)) return false;
  temp.setAutoRemove(false);
  return true;
}

}  // namespace os::detail
