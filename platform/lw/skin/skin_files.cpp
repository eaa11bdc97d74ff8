#include "platform/lw/skin/skin_files.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include "platform/corekit/mv_log.h"

namespace lw::skin {
namespace {

struct State {
  QString root;
  QHash<QString, QString> resolved;  // lower-case relative path -> file, or empty
};

State& state() {
  static State s;
  return s;
}

// Pictures are read on other threads too.
struct Told {
  QMutex lock;
  QSet<QString> missing;
};
Told& told() {
  static Told t;
  return t;
}

QString Normalize(QString path) {
  path.replace('\\', '/');
  while (path.startsWith('/')) path.remove(0, 1);
  return path;
}

// The file below `dir` that `parts` from `at` on name, each matched without regard to case. Folders whose names
// differ only in case ("Skrib" and "skrib") are each looked in.
QString Walk(const QDir& dir, const QStringList& parts, qsizetype at) {
  if (parts[at] == "..") return {};  // a reference never leaves the skin
  const bool last = at + 1 == parts.size();
  for (const QString& e : dir.entryList(last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (e.compare(parts[at], Qt::CaseInsensitive) != 0) continue;
    if (last) return dir.filePath(e);
    QDir below(dir);
    if (!below.cd(e)) continue;
    if (QString found = Walk(below, parts, at + 1); !found.isEmpty()) return found;
  }
  return {};
}

}  // namespace

// $SKRIB_SKIN_DIR, else "skin" beside the program, else $SKRIB_BUILD_DIR/bin/skin.
QString Root() {
  State& s = state();
  if (s.root.isEmpty()) {
    const QString env = qEnvironmentVariable("SKRIB_SKIN_DIR");
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                         : QFileInfo("/proc/self/exe").canonicalPath();
    const QString beside = QDir(program).filePath("skin");
    const QString build = qEnvironmentVariable("SKRIB_BUILD_DIR");
    if (!env.isEmpty()) {
      s.root = env;
    } else if (QFileInfo(beside).isDir() || build.isEmpty()) {
      s.root = beside;
    } else {
      s.root = QDir(build).filePath("bin/skin");
    }
  }
  return s.root;
}

void SetRoot(const QString& folder) {
  State& s = state();
  s.root = folder;
  s.resolved.clear();
  Told& t = told();
  QMutexLocker hold(&t.lock);
  t.missing.clear();
}

void LogMissing(int level, const QString& what) {
  {
    Told& t = told();
    QMutexLocker hold(&t.lock);
    if (t.missing.contains(what)) return;
    t.missing.insert(what);
  }
  Util::Log::Write(level, Util::Log::kTagMissing, u"%s", what.toStdU16String().c_str());
}

QString PathOfReference(const QString& reference) {
  static constexpr QStringView kMarks[] = {u"sysres:", u"res:", u"xtml:"};
  for (QStringView mark : kMarks) {
    const qsizetype at = reference.indexOf(mark, 0, Qt::CaseInsensitive);
    if (at >= 0) return reference.mid(at + mark.size());
  }
  return reference;
}

QString Resolve(const QString& path) {
  const QString rel = Normalize(path);
  if (rel.isEmpty()) return {};
  State& s = state();
  const QString key = rel.toLower();
  if (auto it = s.resolved.constFind(key); it != s.resolved.constEnd()) return *it;
  QString found;
  const QString direct = QDir(Root()).filePath(rel);
  if (QFileInfo(direct).isFile()) {
    found = direct;
  } else {
    const QStringList parts = rel.split('/', Qt::SkipEmptyParts);
    if (!parts.isEmpty()) found = Walk(QDir(Root()), parts, 0);
  }
  if (rel.contains("..")) found.clear();
  s.resolved.insert(key, found);
  return found;
}

QString ResolveImage(const QString& path, qreal device_pixel_ratio, int* scale_out) {
  if (scale_out) *scale_out = 1;
  if (device_pixel_ratio > 1.25) {
    QString hi = Normalize(path);
    const qsizetype dot = hi.lastIndexOf('.');
    if (dot > 0) {
      hi.insert(dot, "@2x");
      QString file = Resolve(hi);
      if (!file.isEmpty()) {
        if (scale_out) *scale_out = 2;
        return file;
      }
    }
  }
  return Resolve(path);
}

FileStamp StampOf(const QString& file) {
  struct stat info {};
  if (::stat(QFile::encodeName(file).constData(), &info) != 0) return {};
  constexpr qint64 kNsPerSecond = 1000000000;
  return FileStamp{static_cast<qint64>(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec,
                   static_cast<qint64>(info.st_size)};
}

}  // namespace lw::skin
