/*
 * Marks who plays now by a token in a shared file: a claim writes this object's own random token,
 * and a change in the folder makes a player that holds the claim read the file back and give the
 * claim up if another token stands there.
 */
#include "player/play_source.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace player {

namespace {

constexpr char kFileName[] = "source";
constexpr qint64 kMaxToken = 64;

}  // namespace

PlaySource::PlaySource(QString folder, std::function<void()> taken)
    : mine_(QUuid::createUuid().toString(QUuid::WithoutBraces)), taken_(std::move(taken)) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) return;
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  file_ = QDir(folder).filePath(QString::fromLatin1(kFileName));
  // The file is replaced whole, so the folder is watched, not the file.
  watcher_.addPath(folder);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { Check(); });
}

void PlaySource::Claim() {
  if (file_.isEmpty()) return;
  QSaveFile out(file_);
  if (!out.open(QIODevice::WriteOnly)) return;
  out.write(mine_.toUtf8());
  claimed_ = out.commit();
}

void PlaySource::Check() {
  if (!claimed_) return;
  QFile in(file_);
  if (!in.open(QIODevice::ReadOnly)) return;
  const QString owner = QString::fromUtf8(in.read(kMaxToken));
  if (owner == mine_) return;
  // Dropped before the callback, so that later folder changes stay silent until the next claim.
  claimed_ = false;
  if (taken_) taken_();
}

}  // namespace player
