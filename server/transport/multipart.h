#pragma once
// Splits a multipart/form-data body into its parts. The HTTP request itself is parsed by the HTTP server.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include "server/export.h"

namespace server {

struct FormPart {
  QString name;
  std::optional<QString> file_name;   // present for file fields
  bool file_name_unreadable = false;  // the file name's bytes are not UTF-8 (file_name holds replacement characters)
  QByteArray content_type;
  QByteArray data;
};

/// The boundary named by a Content-Type value; empty when the type is not multipart/form-data.
SERVER_EXPORT QByteArray FormBoundary(const QByteArray& content_type);

/// The parts in order; none when the body does not follow the boundary's layout.
SERVER_EXPORT std::optional<std::vector<FormPart>> SplitForm(const QByteArray& body, const QByteArray& boundary);

}  // namespace server
