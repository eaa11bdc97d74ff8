/*
 * Reads a folder of JSON files into one Manifest. LoadManifest passes the same Manifest and Seen
 * to ReadFile for each file, so lists grow across files and repeats are noticed between them.
 * Reader turns a fault into an error text that starts with the file name, and the first fault ends
 * the load.
 */
#include "zimo/core/manifest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zimo {
namespace {

// 1,048,576 bytes; a file of exactly this size is still accepted.
constexpr qint64 kMaxManifestBytes = 1 << 20;

class Reader {
 public:
  Reader(const QString& file, std::string* error) : file_(file), error_(error) {}

  // Returns false in all cases, so a caller can report and leave in one statement. The error
  // pointer must not be null.
  bool Fail(const QString& what) {
    *error_ = (file_ + QStringLiteral(": ") + what).toStdString();
    return false;
  }

  // The key is required here: an absent one is not a string and fails too. Callers test for
  // optional keys first.
  bool Guid(const QJsonObject& o, const char* key, GUID* out) {
    QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString() || !com::GuidFromString(v.toString().toStdU16String(), out)) {
      return Fail(QStringLiteral("\"%1\" is not a GUID").arg(QLatin1String(key)));
    }
    return true;
  }

  // An absent key is fine and leaves both outputs untouched, while an empty string is refused.
  // That lets ReadFile take an empty result to mean "not in this file".
  bool Text(const QJsonObject& o, const char* key, QString* out, bool* seen) {
    QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return true;
    if (!v.isString() || v.toString().isEmpty()) return Fail(QStringLiteral("\"%1\" is not a text").arg(key));
    if (*seen) return Fail(QStringLiteral("\"%1\" is given twice").arg(key));
    *seen = true;
    *out = v.toString();
    return true;
  }

 private:
  QString file_;
  std::string* error_;
};

// Shared by all files of one load, so a key found in a second file is reported against that second
// file.
struct Seen {
  bool name = false, version = false, library = false, entry = false;
};

// Fills the Manifest as it goes, so after a failure it may hold part of a file; LoadManifest then
// drops it.
bool ReadFile(const QString& path, Manifest* m, Seen* seen, std::string* error) {
  Reader r(QFileInfo(path).fileName(), error);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return r.Fail(QStringLiteral("cannot be read"));
  if (f.size() > kMaxManifestBytes) return r.Fail(QStringLiteral("is too large"));
  QJsonParseError perr{};
  QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &perr);
  if (perr.error != QJsonParseError::NoError) return r.Fail(perr.errorString());
  if (!doc.isObject()) return r.Fail(QStringLiteral("is not an object"));
  QJsonObject o = doc.object();

  QString name, version, library;
  if (!r.Text(o, "name", &name, &seen->name) || !r.Text(o, "version", &version, &seen->version) ||
      !r.Text(o, "library", &library, &seen->library)) {
    return false;
  }
  if (!name.isEmpty()) m->name = name.toStdU16String();
  if (!version.isEmpty()) m->version = version.toStdU16String();
  if (!library.isEmpty()) {
    // A slash could lead out of the folder, and a leading dot covers "." and ".." as well as
    // hidden names.
    if (library.contains(QLatin1Char('/')) || library.startsWith(QLatin1Char('.'))) {
      return r.Fail(QStringLiteral("\"library\" must be a file name beside the manifest"));
    }
    m->library = library.toStdString();
  }
  if (o.contains(QStringLiteral("entry"))) {
    if (seen->entry) return r.Fail(QStringLiteral("\"entry\" is given twice"));
    if (!r.Guid(o, "entry", &m->entry)) return false;
    seen->entry = true;
  }

  // A missing list reads as an empty array, so each of the three lists is optional.
  for (const auto& v : o.value(QStringLiteral("services")).toArray()) {
    QJsonObject s = v.toObject();
    ManifestService svc{};
    if (!r.Guid(s, "id", &svc.id) || !r.Guid(s, "class", &svc.clsid)) return false;
    QJsonValue exit = s.value(QStringLiteral("exit"));
    if (!exit.isUndefined() && exit != QJsonValue(QStringLiteral("last"))) {
      return r.Fail(QStringLiteral("\"exit\" can only be \"last\""));
    }
    svc.exit_last = !exit.isUndefined();
    // Compares with the services of earlier files too, as the list is shared.
    for (const ManifestService& other : m->services) {
      if (other.id == svc.id) return r.Fail(QStringLiteral("a service id is listed twice"));
    }
    m->services.push_back(svc);
  }
  for (const auto& v : o.value(QStringLiteral("extensions")).toArray()) {
    QJsonObject e = v.toObject();
    ManifestExtension ext{};
    if (!r.Guid(e, "point", &ext.point) || !r.Guid(e, "provider", &ext.provider) || !r.Guid(e, "class", &ext.clsid)) {
      return false;
    }
    // Without the key the filter keeps the zero value from the initialiser, which is GUID_NULL.
    if (e.contains(QStringLiteral("filter")) && !r.Guid(e, "filter", &ext.filter)) return false;
    m->extensions.push_back(ext);
  }
  for (const auto& v : o.value(QStringLiteral("managers")).toArray()) {
    const QJsonObject e = v.toObject();
    ManifestManager manager{};
    if (!r.Guid(e, "class", &manager.clsid)) return false;
    const QJsonValue frame = e.value(QStringLiteral("frame"));
    if (frame == QJsonValue(QStringLiteral("main"))) {
      manager.frame = HostFrame::kMain;
    } else if (frame == QJsonValue(QStringLiteral("group"))) {
      // With no "frame" neither branch applies and the manager keeps kAny; a value other than the
      // two names is an error.
      manager.frame = HostFrame::kGroup;
    } else if (!frame.isUndefined()) {
      return r.Fail(QStringLiteral("\"frame\" can only be \"main\" or \"group\""));
    }
    m->managers.push_back(manager);
  }
  return true;
}

}  // namespace

// Works on a local Manifest and moves it out at the end, so the caller's object is unchanged on
// failure.
bool LoadManifest(const std::string& dir, Manifest* out, std::string* error) {
  QDir d(QString::fromStdString(dir));
  if (!d.exists()) {
    *error = dir + ": no manifest folder";
    return false;
  }
  Manifest m;
  Seen seen;
  // By their ending rather than a name filter, which would compile a pattern for one suffix.
  for (const QString& file : d.entryList(QDir::Files, QDir::Name)) {
    if (!file.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)) continue;
    if (!ReadFile(d.filePath(file), &m, &seen, error)) return false;
  }
  // Can be tested only after the last file, since the required keys may be spread over several. A
  // missing version is accepted and stays empty.
  if (!seen.entry || !seen.name || !seen.library) {
    *error = dir + ": the manifest needs \"name\", \"library\" and \"entry\"";
    return false;
  }
  *out = std::move(m);
  return true;
}

}  // namespace zimo
