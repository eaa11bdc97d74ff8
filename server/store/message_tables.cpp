/*
 * Writes the side tables of messages: the heads of deleted ones and the pending verification
 * challenges. Both functions use the caller's connection and open no transaction of their own, so
 * they join whichever one the caller holds.
 */
#include "server/store/message_tables.h"

#include "server/store/database.h"
#include "server/store/schema_registry.h"

namespace server {

namespace {

const SchemaRegistrar kSchema("messages", R"sql(
  CREATE TABLE IF NOT EXISTS message_media (
    message_id INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    position INTEGER NOT NULL,
    item BLOB NOT NULL,
    PRIMARY KEY (message_id, kind, position));
  CREATE TABLE IF NOT EXISTS message_sources (
    message_id INTEGER PRIMARY KEY,
    client INTEGER NOT NULL,
    describe TEXT NOT NULL);
  -- What is left of a deleted message that others may quote: its head, which answers with status 3.
  CREATE TABLE IF NOT EXISTS deleted_messages (
    id INTEGER PRIMARY KEY,
    sender_uin INTEGER NOT NULL,
    time INTEGER NOT NULL,
    type INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS publish_checks (
    uin INTEGER PRIMARY KEY,
    challenge BLOB NOT NULL);
)sql");

}  // namespace

bool RequireVerification(Database& db, uint32_t uin, const QByteArray& challenge) {
  // The uin is the primary key, so a second challenge replaces the first and a user has at most
  // one pending.
  Statement insert = db.Prepare("INSERT OR REPLACE INTO publish_checks (uin, challenge) VALUES (?1, ?2)");
  insert.Bind(1, uin).Bind(2, challenge);
  return insert.Run();
}

bool RemoveMessage(Database& db, uint64_t id) {
  // The head must be copied first, since it is read from the row that the second statement
  // deletes. An unknown id matches nothing and still gives true; removing a message twice keeps
  // the head from the first time.
  for (const char* sql :
       {"INSERT OR REPLACE INTO deleted_messages (id, sender_uin, time, type) "
        "SELECT id, sender_uin, time, type FROM messages WHERE id = ?1 AND type IN (1, 2, 4, 7)",
        "DELETE FROM messages WHERE id = ?1", "DELETE FROM mentions WHERE message_id = ?1",
        "DELETE FROM message_media WHERE message_id = ?1", "DELETE FROM message_sources WHERE message_id = ?1"}) {
    Statement remove = db.Prepare(sql);
    remove.Bind(1, static_cast<int64_t>(id));
    // Stops at the first failure. What ran before it stays in force unless the caller's
    // transaction rolls it back.
    if (!remove.Run()) return false;
  }
  return true;
}

}  // namespace server
