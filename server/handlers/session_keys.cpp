#include "server/handlers/session_keys.h"

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

#include <QDateTime>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <chrono>

namespace server {

namespace {

constexpr uint16_t kSessionKeysSub = 0x0008;
constexpr int kSignatureBytes = 32;
constexpr int kWebKeyBytes = 16;
// How long a signed web address holds after the time it names, and how far ahead of the server's clock that time may
// be (the host signs on the server's time, as its sign-in learnt it).
constexpr std::chrono::seconds kWebSignLifetime = std::chrono::minutes(15);
constexpr std::chrono::seconds kWebSignAhead = std::chrono::minutes(1);

// The newest pairs an account keeps: each of its hosts asks for one at its sign-in, and a new one does not end the
// sessions of the others.
constexpr int kPairsKept = 8;

const SchemaRegistrar kSchema("session_key_pairs", R"sql(
  CREATE TABLE IF NOT EXISTS session_key_pairs (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    uin INTEGER NOT NULL,
    signature BLOB NOT NULL,
    web_key TEXT NOT NULL);
  CREATE INDEX IF NOT EXISTS session_key_pairs_uin ON session_key_pairs (uin);
  DROP TABLE IF EXISTS session_keys;
)sql");

QByteArray RandomBytes(int n) {
  QByteArray bytes(n, '\0');
  QRandomGenerator* random = QRandomGenerator::system();
  for (char& b : bytes) b = static_cast<char>(random->bounded(256));
  return bytes;
}

// Nothing in the body; a new pair of keys for the frame's user each time: u16 length and the signature, the web
// key as text.
void HandleSessionKeys(RequestContext& request, ByteWriter& reply) {
  if (request.body.failed() || !request.body.AtEnd()) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (!AccountExists(request.db, request.uin)) {
    reply.WriteU8(kResultRefused);
    return;
  }
  const QByteArray signature = RandomBytes(kSignatureBytes);
  const QString web_key = QString::fromLatin1(RandomBytes(kWebKeyBytes).toHex());
  Transaction transaction(request.db);
  Statement keep = request.db.Prepare("INSERT INTO session_key_pairs (uin, signature, web_key) VALUES (?1, ?2, ?3)");
  keep.Bind(1, request.uin).Bind(2, signature).Bind(3, web_key);
  Statement trim = request.db.Prepare(
      "DELETE FROM session_key_pairs WHERE uin = ?1 AND id NOT IN "
      "(SELECT id FROM session_key_pairs WHERE uin = ?1 ORDER BY id DESC LIMIT ?2)");
  trim.Bind(1, request.uin).Bind(2, kPairsKept);
  if (!keep.Run() || !trim.Run() || !transaction.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(kSignatureBytes);
  reply.WriteBytes(signature);
  reply.WriteString16(web_key);
}

const HandlerRegistrar kSessionKeys(kHostUserCommand, kSessionKeysSub, HandleSessionKeys);

}  // namespace

uint32_t CheckSessionCookie(Database& db, const QByteArray& cookie) {
  QMap<QByteArray, QByteArray> values;
  for (const QByteArray& part : cookie.split(';')) {
    const qsizetype eq = part.indexOf('=');
    if (eq > 0) values.insert(part.left(eq).trimmed(), part.mid(eq + 1).trimmed());
  }
  bool ok = false;
  const uint32_t uin = values.value("clientuin").toUInt(&ok);
  if (!ok || uin == 0) return 0;
  const QByteArray signature = QByteArray::fromHex(values.value("clientkey"));
  const QByteArray web_key = values.value("skey");
  if (signature.isEmpty() || web_key.isEmpty()) return 0;
  Statement find =
      db.Prepare("SELECT 1 FROM session_key_pairs WHERE uin = ?1 AND signature = ?2 AND web_key = ?3 LIMIT 1");
  find.Bind(1, uin).Bind(2, signature).Bind(3, QString::fromLatin1(web_key));
  return find.Step() ? uin : 0;
}

bool CheckWebSign(Database& db, uint32_t uin, const QByteArray& time, const QByteArray& sign) {
  if (uin == 0 || time.isEmpty() || sign.isEmpty()) return false;
  // A signed address is good for a while after the host made it: one found later (in a history, a log) is not.
  bool number = false;
  const qint64 signed_at = time.toLongLong(&number);
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  if (!number || signed_at < now - kWebSignLifetime.count() || signed_at > now + kWebSignAhead.count()) return false;
  const QByteArray message = QByteArray::number(uin) + ':' + time;
  Statement keys = db.Prepare("SELECT web_key FROM session_key_pairs WHERE uin = ?1");
  keys.Bind(1, uin);
  while (keys.Step()) {
    const QByteArray expected =
        QMessageAuthenticationCode::hash(message, keys.ColumnText(0).toLatin1(), QCryptographicHash::Sha256).toHex();
    if (expected == sign.toLower()) return true;
  }
  return false;
}

}  // namespace server
