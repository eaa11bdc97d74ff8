#pragma once
// The sign-in secret: a random text in a file beside the database that only the user who started the server can
// read. A client proves with it that it may act at all; among those who can read the file, accounts need no
// password. The file is made on the first start and kept, so that a restarted server takes the same secret.

#include <QByteArray>
#include <QString>

#include "server/export.h"

namespace server {

/// "NAME.secret" beside the database "NAME.db" (or beside whatever the database file is called).
SERVER_EXPORT QString SecretPathFor(const QString& db_path);

/// The secret in `path`, made anew (mode 0600) when the file is missing, not the server user's own, readable by
/// others, or not a secret. Empty with `error` set when it cannot be written.
QByteArray LoadOrMakeSecret(const QString& path, QString& error);

/// Compares in a time that does not depend on where the texts differ.
bool SameSecret(const QByteArray& given, const QByteArray& secret);

}  // namespace server
