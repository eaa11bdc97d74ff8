#include "server/store/file_addresses.h"

#include <QRegularExpression>

namespace server {

namespace {

// The server listens on loopback only; the routes it serves files from.
const QRegularExpression kOwnAddress(
    QStringLiteral("^http://(?:127\\.0\\.0\\.1|localhost)(?::\\d{1,5})?(/(?:head|mblogpic|files)/.*)$"),
    QRegularExpression::CaseInsensitiveOption);

}  // namespace

QString StoredAddress(const QString& address) {
  const QRegularExpressionMatch own = kOwnAddress.match(address);
  return own.hasMatch() ? own.captured(1) : address;
}

QString ServedAddress(const QString& stored, uint16_t file_port) {
  const QString path = StoredAddress(stored);
  if (!path.startsWith(u'/')) return stored;
  return QStringLiteral("http://127.0.0.1:%1%2").arg(file_port).arg(path);
}

}  // namespace server
