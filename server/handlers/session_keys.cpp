#include "server/handlers/session_keys.h"

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

#include <QMap>
#include <QRandomGenerator>

namespace server {

namespace {

constexpr uint16_t kSessionKeysSub = 0x0008;
constexpr int kSignatureBytes = 32;
constexpr int kWebKeyBytes = 16;

const SchemaRegistrar kSchema("session_keys", R"sql(
  CREATE TABLE IF NOT EXISTS session_keys (
    uin INTEGER PRIMARY KEY,
    signature BLOB NOT NULL,
    web_key TEXT NOT NULL);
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
  Statement keep =
      request.db.Prepare("INSERT OR REPLACE INTO session_keys (uin, signature, web_key) VALUES (?1, ?2, ?3)");
  keep.Bind(1, request.uin).Bind(2, signature).Bind(3, web_key);
  if (!keep.Run()) {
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
  Statement find = db.Prepare("SELECT signature, web_key FROM session_keys WHERE uin = ?1");
  find.Bind(1, uin);
  if (!find.Step()) return 0;
  const bool signed_in = find.ColumnBlob(0).toHex() == values.value("clientkey").toLower() &&
                         find.ColumnText(1).toLatin1() == values.value("skey");
  return signed_in ? uin : 0;
}

}  // namespace server
