#pragma once
// Keywords of the searches as SQL LIKE patterns, matched as text.

#include <QString>

namespace server {

/// `%keyword%` with '\', '%' and '_' escaped by '\': use with ESCAPE '\'.
inline QString LikePattern(const QString& keyword) {
  QString escaped;
  escaped.reserve(keyword.size() + 2);
  for (QChar c : keyword) {
    if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
    escaped += c;
  }
  return u'%' + escaped + u'%';
}

}  // namespace server
