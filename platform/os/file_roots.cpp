#include "platform/os/file_roots.h"

#include <QDir>
#include <map>
#include <mutex>

#include "platform/os/detail/fs_path.h"

namespace os::detail {
namespace {

constexpr char16_t kUserDataRoot[] = u"userdataroot";
constexpr char16_t kUserDataImage[] = u"userdataimage";
constexpr char16_t kOSRoot[] = u"osroot";
const char16_t* const kKnownRoots[] = {kUserDataRoot,    kUserDataImage,    u"globalsystemp",
                                       u"globalsysroot", u"globaldatamisc", kOSRoot};

struct RootTable {
  std::mutex mu;
  std::map<QString, QString> folders{{QString::fromUtf16(kOSRoot), QStringLiteral("/")}};
};

RootTable& Roots() {
  alignas(RootTable) static unsigned char storage[sizeof(RootTable)];
  static RootTable* roots = ::new (storage) RootTable();
  return *roots;
}

// The root's key ("userdataroot") of a name with or without its colon; null when unknown.
QString RootKey(const QString& name) {
  QString key = name.endsWith(u':') ? name.chopped(1).toLower() : name.toLower();
  for (const char16_t* known : kKnownRoots) {
    if (key == QString::fromUtf16(known)) return key;
  }
  return {};
}

// The root part ("UserDataRoot") of a host path and the rest after the colon.
bool SplitRoot(const QString& path, QString* key, QString* rest) {
  qsizetype colon = path.indexOf(u':');
  if (colon <= 0) return false;
  *key = RootKey(path.left(colon));
  if (key->isNull()) return false;
  *rest = path.mid(colon + 1);
  return true;
}

QString RootFolder(const QString& key) {
  RootTable& roots = Roots();
  std::lock_guard lock(roots.mu);
  auto it = roots.folders.find(key);
  if (it != roots.folders.end()) return it->second;
  if (key == QString::fromUtf16(kUserDataImage)) {
    auto user = roots.folders.find(QString::fromUtf16(kUserDataRoot));
    if (user != roots.folders.end()) return user->second + QStringLiteral("/Image");
  }
  return {};
}

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

}  // namespace

QString FromWide(LPCWSTR text) { return text ? QString::fromUtf16(text) : QString(); }

std::u16string ToWide(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

QString ResolvePath(LPCWSTR path) {
  QString key, rest;
  if (!SplitRoot(FromWide(path), &key, &rest)) return {};
  QString folder = RootFolder(key);
  if (folder.isEmpty()) return {};
  QStringList parts;
  for (qsizetype begin = 0, end = 0; begin < rest.size(); begin = end + 1) {
    end = begin;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    if (end == begin) continue;
    const QStringView part = QStringView(rest).sliced(begin, end - begin);
    if (part == u"..") return {};
    if (part.contains(u':') || part.contains(QChar(0))) return {};
    if (part != u".") parts.push_back(part.toString());
  }
  if (parts.isEmpty()) return folder;
  return (folder.endsWith(u'/') ? folder : folder + u'/') + parts.join(u'/');
}

}  // namespace os::detail

namespace FS {

using os::detail::FromWide;
using os::detail::ToWide;

BOOL SetRootFolder(LPCWSTR root, LPCWSTR folder) {
  QString key = os::detail::RootKey(FromWide(root));
  QString real = FromWide(folder);
  if (key.isNull() || real.isEmpty() || !QDir::isAbsolutePath(real)) return FALSE;
  auto& roots = os::detail::Roots();
  std::lock_guard lock(roots.mu);
  roots.folders[key] = QDir::cleanPath(real);
  return TRUE;
}

std::u16string GetRootFolder(LPCWSTR root) {
  QString key = os::detail::RootKey(FromWide(root));
  return key.isNull() ? std::u16string() : ToWide(os::detail::RootFolder(key));
}

BOOL IsFileSystemFile(LPCWSTR path) {
  QString key, rest;
  return os::detail::SplitRoot(FromWide(path), &key, &rest) ? TRUE : FALSE;
}

std::u16string ConvertToPureFile(LPCWSTR path) {
  if (!IsFileSystemFile(path)) return path ? std::u16string(path) : std::u16string();
  return ToWide(os::detail::ResolvePath(path));
}

std::u16string CombineQNC(LPCWSTR folder, LPCWSTR name) {
  QString f = FromWide(folder);
  QString n = FromWide(name);
  if (f.isEmpty()) return ToWide(n);
  while (!n.isEmpty() && os::detail::IsSeparator(n.front())) n.remove(0, 1);
  if (n.isEmpty()) return ToWide(f);
  if (os::detail::IsSeparator(f.back()) || f.back() == u':') return ToWide(f + n);
  return ToWide(f + u'\\' + n);
}

}  // namespace FS

namespace Util::FS {
namespace {

// Where the file name starts: after the last separator, else after the root's colon.
qsizetype NameStart(const QString& path) {
  for (qsizetype i = path.size(); i > 0; --i) {
    if (os::detail::IsSeparator(path[i - 1])) return i;
  }
  qsizetype colon = path.indexOf(u':');
  return colon >= 0 ? colon + 1 : 0;
}

}  // namespace

std::u16string CombinePath(LPCWSTR folder, LPCWSTR name) { return ::FS::CombineQNC(folder, name); }

std::u16string GetFileName(LPCWSTR path) {
  QString p = os::detail::FromWide(path);
  return os::detail::ToWide(p.mid(NameStart(p)));
}

std::u16string GetFileSuffix(LPCWSTR path) {
  QString p = os::detail::FromWide(path);
  QString name = p.mid(NameStart(p));
  qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? std::u16string() : os::detail::ToWide(name.mid(dot + 1));
}

std::u16string GetParentFolder(LPCWSTR path) {
  QString p = os::detail::FromWide(path);
  return os::detail::ToWide(p.left(NameStart(p)));
}

}  // namespace Util::FS
