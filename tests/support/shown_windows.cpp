/*
 * Asks a running process by signal to describe its windows, waits for the answer file in its
 * profile folder, and parses the tab-separated lines into two lists. The searches then work on
 * that snapshot alone, so a later change on the screen needs a new Ask().
 */
#include "support/shown_windows.h"

#include <QFile>
#include <QStringList>

#include <signal.h>

#include "support/x_display.h"

namespace support {
namespace {

// Both kinds begin with a tag, a window id and four numbers for the place; a window adds one text,
// an element two.
constexpr int kWindowFields = 7, kElementFields = 8;

// Reads fields 2 to 5, so the caller checks the field count first.
QRect PlaceOf(const QStringList& f) { return QRect(f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()); }

}  // namespace

ShownWindows ShownWindows::Ask(qint64 pid, const std::filesystem::path& profile, std::chrono::milliseconds bound) {
  ShownWindows shown;
  const QString path = QString::fromStdString((profile / "shown.txt").string());
  // An answer left from an earlier question would end the wait below at once and be taken for the
  // new one.
  QFile::remove(path);
  if (kill(static_cast<pid_t>(pid), SIGUSR1) != 0) return shown;
  if (!WaitUntil([&] { return QFile::exists(path); }, bound)) return shown;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return shown;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList f = line.split(u'\t');
    // A line with another tag or field count is passed over, and the rest are still read.
    if (f[0] == u"window" && f.size() == kWindowFields) {
      shown.windows_.push_back({f[1], PlaceOf(f), f[6]});
    } else if (f[0] == u"element" && f.size() == kElementFields) {
      shown.elements_.push_back({f[1], PlaceOf(f), f[6], f[7]});
    }
  }
  return shown;
}

std::optional<ShownElement> ShownWindows::FindIf(const std::function<bool(const ShownElement&)>& match,
                                                 const QString& window) const {
  for (const ShownElement& e : elements_) {
    // An empty `window` means every window; the order of the answer file decides which match is
    // first.
    if ((window.isEmpty() || e.window == window) && match(e)) return e;
  }
  return std::nullopt;
}

std::optional<ShownElement> ShownWindows::Find(const QString& what, const QString& window) const {
  return FindIf([&](const ShownElement& e) { return e.name == what || e.text == what; }, window);
}

std::vector<ShownElement> ShownWindows::In(const QString& window) const {
  std::vector<ShownElement> found;
  for (const ShownElement& e : elements_) {
    if (e.window == window) found.push_back(e);
  }
  return found;
}

}  // namespace support
