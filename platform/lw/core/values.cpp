#include "platform/lw/core/values.h"

#include <QStringList>

#include "platform/lw/core/anchor.h"
#include "platform/lw/skin/theme.h"

namespace lw {

bool ParseBool(const QString& v, bool* out) {
  QString s = v.trimmed().toLower();
  if (s == u"true" || s == u"1" || s == u"yes") {
    *out = true;
  } else if (s == u"false" || s == u"0" || s == u"no" || s.isEmpty()) {
    *out = false;
  } else {
    return false;
  }
  return true;
}

bool ParseInt(const QString& v, int* out) {
  bool ok = false;
  int n = v.trimmed().toInt(&ok);
  if (ok) *out = n;
  return ok;
}

bool ParseMargins(const QString& v, QMargins* out) {
  QStringList parts = v.split(u',');
  int n[4];
  if (parts.size() == 1) {
    if (!ParseInt(parts[0], &n[0])) return false;
    *out = QMargins(n[0], n[0], n[0], n[0]);
    return true;
  }
  if (parts.size() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    if (!ParseInt(parts[i], &n[i])) return false;
  }
  *out = QMargins(n[0], n[1], n[2], n[3]);
  return true;
}

bool ParseColor(const QString& v, QColor* out) {
  QColor c = skin::Theme::Get().Color(v.trimmed());
  if (!c.isValid()) return false;
  *out = c;
  return true;
}

QColor FromArgb(COLORREF argb) { return QColor::fromRgba(static_cast<QRgb>(argb)); }

COLORREF ToArgb(const QColor& c) { return static_cast<COLORREF>(c.rgba()); }

bool ParseAnchor(std::u16string_view text, Anchor* out) {
  Anchor a;
  const QStringList tokens = QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()))
                                 .toUpper()
                                 .split(u',', Qt::SkipEmptyParts);
  bool any = false;
  for (const QString& raw : tokens) {
    QString t = raw.trimmed();
    if (t.isEmpty()) continue;
    any = true;
    if (t == u"TOPLEFT") {
      a.top = a.left = true;
    } else if (t == u"TOPRIGHT") {
      a.top = a.right = true;
    } else if (t == u"BOTTOMLEFT") {
      a.bottom = a.left = true;
    } else if (t == u"BOTTOMRIGHT") {
      a.bottom = a.right = true;
    } else if (t == u"TOP") {
      a.top = true;
    } else if (t == u"BOTTOM") {
      a.bottom = true;
    } else if (t == u"LEFT") {
      a.left = true;
    } else if (t == u"RIGHT") {
      a.right = true;
    } else if (t == u"CENTER") {
      a.hcenter = a.vcenter = true;
    } else if (t == u"LEFTCENTER") {
      a.left = a.vcenter = true;
    } else if (t == u"RIGHTCENTER") {
      a.right = a.vcenter = true;
    } else if (t == u"TOPCENTER") {
      a.top = a.hcenter = true;
    } else if (t == u"BOTTOMCENTER") {
      a.bottom = a.hcenter = true;
    } else if (t == u"HCENTER") {
      a.hcenter = true;
    } else if (t == u"VCENTER") {
      a.vcenter = true;
    } else if (t == u"FILL" || t == u"ALL") {
      a.left = a.top = a.right = a.bottom = true;
    } else {
      return false;
    }
  }
  if (!any) a.left = a.top = true;
  // A centre on an axis gives way to an edge named on it.
  if (a.left || a.right) a.hcenter = a.hcenter && !(a.left || a.right);
  if (a.top || a.bottom) a.vcenter = a.vcenter && !(a.top || a.bottom);
  *out = a;
  return true;
}

}  // namespace lw
