#pragma once
// Readers of attribute values and the text conversions the framework uses.

#include <QColor>
#include <QMargins>
#include <QString>
#include <string>
#include <string_view>

#include "platform/com/types.h"

namespace lw {

inline QString ToQ(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}
inline std::u16string ToU16(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

bool ParseBool(const QString& v, bool* out);
bool ParseInt(const QString& v, int* out);
/// "N" or "l,t,r,b" (blanks allowed).
bool ParseMargins(const QString& v, QMargins* out);
/// A theme colour "@name", "#AARRGGBB", "#RRGGBB" or a palette name.
bool ParseColor(const QString& v, QColor* out);
QColor FromArgb(COLORREF argb);
COLORREF ToArgb(const QColor& c);

}  // namespace lw
