// The public skin functions over the skin's look-ups and theme.

#include <QFileInfo>
#include <cstdio>

#include "platform/lw/api/skin.h"
#include "platform/lw/skin/skin_files.h"
#include "platform/lw/skin/theme.h"

namespace Util::LW {
namespace {

QString Q(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())); }
std::u16string U(const QString& s) { return s.toStdU16String(); }

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

void SetSkinRoot(std::u16string_view folder) {
  lw::skin::SetRoot(Q(folder));
  lw::skin::Theme::Reload();
}

std::u16string GetSkinRoot() { return U(lw::skin::Root()); }

bool ResolveSkinFile(std::u16string_view reference, std::u16string* file) {
  const QString ref = Q(reference);
  QString found;
  const QFileInfo direct(ref);
  if (direct.isAbsolute() && direct.isFile()) {
    found = ref;
  } else {
    found = lw::skin::Resolve(lw::skin::PathOfReference(ref));
  }
  if (found.isEmpty()) return false;
  if (file) *file = U(found);
  return true;
}

bool GetThemeColor(std::u16string_view name, COLORREF* argb) {
  const QColor c = lw::skin::Theme::Get().Color(Q(name));
  if (!c.isValid()) return false;
  if (argb) *argb = c.rgba();
  return true;
}

bool GetThemeFont(std::u16string_view name, ThemeFont* out) {
  if (!lw::skin::Theme::Get().HasFont(Q(name))) return false;
  const QFont f = lw::skin::Theme::Get().Font(Q(name));
  if (out) {
    out->family = U(f.families().value(0, f.family()));
    out->pixels = f.pixelSize();
    out->bold = f.weight() >= QFont::DemiBold;
  }
  return true;
}

bool GetStyleAttribute(std::u16string_view style, std::u16string_view attribute, std::u16string* value) {
  const lw::skin::Style* s = lw::skin::Theme::Get().FindStyle(Q(style));
  if (!s) return false;
  auto it = s->attributes.constFind(Q(attribute));
  if (it == s->attributes.constEnd()) return false;
  if (value) *value = U(*it);
  return true;
}

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

void Log(int level, std::u16string_view line) {
  if (Sink()) {
    Sink()(level, line);
    return;
  }
  std::fprintf(stderr, "lw: %s\n", Q(line).toUtf8().constData());
}

}  // namespace Util::LW
