/*
 * Turns the buddy text into records and keeps them until the file's stamp changes. Each look-up
 * goes through the cached list, so a reload replaces the records that earlier pointers and
 * references led to.
 */
#include "zimo/core/buddy_file.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace zimo {

namespace {

std::u16string Text(const QString& s) { return s.trimmed().toStdU16String(); }

}  // namespace

std::vector<BuddyLine> ParseBuddyLines(const std::string& text) {
  std::vector<BuddyLine> out;
  for (const QString& raw : QString::fromUtf8(text.data(), static_cast<int>(text.size())).split('\n')) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QStringList parts = line.split('|');
    if (parts.size() < 2) continue;
    BuddyLine b;
    b.group = Text(parts[0]);
    b.name = Text(parts[1]);
    if (parts.size() > 2) b.signature = Text(parts[2]);
    b.online = parts.size() > 3 && parts[3].trimmed() == "1";
    if (parts.size() > 4) b.uin = parts[4].trimmed().toUInt();
    if (parts.size() > 5) b.remark = Text(parts[5]);
    if (!b.name.empty()) out.push_back(std::move(b));
  }
  return out;
}

const std::vector<BuddyLine>& BuddyFile::Lines() {
  const QFileInfo info(QString::fromStdString(path_));
  // Modification time plus size. A missing file gives -2, which differs from the initial -1, so
  // its absence is cached as well.
  const long long stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() + info.size() : -2;
  if (stamp == stamp_) return lines_;
  stamp_ = stamp;
  lines_.clear();
  QFile f(info.filePath());
  if (f.open(QIODevice::ReadOnly)) lines_ = ParseBuddyLines(f.readAll().toStdString());
  return lines_;
}

const BuddyLine* BuddyFile::Find(DWORD uin) {
  // A line without a readable uin holds 0, so 0 must never match.
  if (!uin) return nullptr;
  for (const BuddyLine& line : Lines())
    if (line.uin == uin) return &line;
  return nullptr;
}

}  // namespace zimo
