#include "platform/os/file_ops.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "platform/os/detail/fs_path.h"

namespace FS {
namespace {

using os::detail::ResolvePath;

bool CopyContent(const QString& from, QFileDevice& to) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return false;
  while (!source.atEnd()) {
    QByteArray chunk = source.read(1 << 16);
    if (chunk.isEmpty() || to.write(chunk) != chunk.size()) return false;
  }
  return true;
}

}  // namespace

BOOL IsFileExist(LPCWSTR path) {
  QString real = ResolvePath(path);
  return !real.isEmpty() && QFileInfo(real).isFile() ? TRUE : FALSE;
}

BOOL IsDirectoryExist(LPCWSTR path) {
  QString real = ResolvePath(path);
  return !real.isEmpty() && QFileInfo(real).isDir() ? TRUE : FALSE;
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists) {
  QString source = ResolvePath(from);
  QString target = ResolvePath(to);
  if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile()) return FALSE;
  if (fail_if_exists && QFileInfo::exists(target)) return FALSE;
  return os::detail::ReplaceFile(target, [&](QFileDevice& copy) { return CopyContent(source, copy); }) ? TRUE : FALSE;
}

BOOL RenameFile(LPCWSTR from, LPCWSTR to) {
  QString source = ResolvePath(from);
  QString target = ResolvePath(to);
  if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile() || QFileInfo(target).isDir()) return FALSE;
  if (source == target) return TRUE;
  if (!os::detail::MakeParentFolder(target)) return FALSE;
  if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0) return TRUE;
  if (errno != EXDEV) return FALSE;
  if (!os::detail::ReplaceFile(target, [&](QFileDevice& copy) { return CopyContent(source, copy); })) return FALSE;
  return QFile::remove(source) ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR path) {
  QString real = ResolvePath(path);
  if (real.isEmpty() || !QFileInfo(real).isFile()) return FALSE;
  return QFile::remove(real) ? TRUE : FALSE;
}

BOOL CreateDirectoryW(LPCWSTR path) {
  QString real = ResolvePath(path);
  if (real.isEmpty() || QFileInfo(real).isFile()) return FALSE;
  return QDir().mkpath(real) ? TRUE : FALSE;
}

}  // namespace FS

namespace Util::FS {

BOOL GetFileHash(LPCWSTR path, std::vector<BYTE>* hash) {
  if (!hash) return FALSE;
  QString real = os::detail::ResolvePath(path);
  if (real.isEmpty() || !QFileInfo(real).isFile()) return FALSE;
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) return FALSE;
  QCryptographicHash md5(QCryptographicHash::Md5);
  if (!md5.addData(&file)) return FALSE;
  QByteArray digest = md5.result();
  hash->assign(digest.begin(), digest.end());
  return TRUE;
}

std::u16string GetFileHashHex(LPCWSTR path) {
  std::vector<BYTE> hash;
  if (!GetFileHash(path, &hash)) return {};
  QByteArray bytes(reinterpret_cast<const char*>(hash.data()), static_cast<qsizetype>(hash.size()));
  return os::detail::ToWide(QString::fromLatin1(bytes.toHex()));
}

}  // namespace Util::FS
