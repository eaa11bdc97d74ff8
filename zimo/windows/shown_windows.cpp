/*
 * Writes one tab-separated line for each shown window, followed by its elements' lines, which
 * repeat the window's id.
 */
#include "zimo/windows/shown_windows.h"

#include <QSaveFile>
#include <QString>
#include <QTextStream>

#include "platform/lw/api/snapshot.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

// A field of a line: tabs and line breaks would split it.
QString Field(const std::u16string& text) {
  QString s = QString::fromStdU16String(text);
  for (QChar& c : s) {
    if (c == u'\t' || c == u'\n' || c == u'\r') c = u' ';
  }
  return s;
}

// Left, top, width and height: edges 10, 20, 110, 70 become 10, 20, 100, 50.
QString Place(const RECT& r) {
  return QStringLiteral("%1\t%2\t%3\t%4").arg(r.left).arg(r.top).arg(r.right - r.left).arg(r.bottom - r.top);
}

}  // namespace

bool WriteShownWindows(const std::filesystem::path& file) {
  // Nothing replaces the old file until commit, so an earlier return leaves it as it was.
  QSaveFile out(QString::fromStdString(file.string()));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
    HostLog("shown", "cannot write " + file.string());
    return false;
  }
  QTextStream lines(&out);
  for (const LWShownWindow& window : Util::LW::DescribeShownWindows()) {
    const QString id = QString::number(window.native);
    lines << "window\t" << id << '\t' << Place(window.rect) << '\t' << Field(window.title) << '\n';
    for (const LWShownElement& e : window.elements) {
      lines << "element\t" << id << '\t' << Place(e.rect) << '\t' << Field(e.name) << '\t' << Field(e.text) << '\n';
    }
  }
  // The stream buffers its text, which must reach the file before commit renames it.
  lines.flush();
  if (!out.commit()) {
    HostLog("shown", "cannot write " + file.string());
    return false;
  }
  return true;
}

}  // namespace zimo
