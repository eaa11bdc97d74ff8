/*
 * Defines the shared microblog tables and answers the basic questions about them: whether a user
 * is known, whether he may read a message, and how a message is stored. The lookups select a
 * constant and take one step, so a row means yes. A failed query gives no row either and therefore
 * reads as no. AddMessage writes the `messages` row alone; mentions and other attachments are for
 * its caller to add under the id it returns.
 */
#include "server/store/microblog_tables.h"

#include "server/store/database.h"
#include "server/store/schema_registry.h"

namespace server {

namespace {

// IF NOT EXISTS leaves a table that is already there as it is, so a column added here does not
// reach an existing store. AUTOINCREMENT keeps SQLite from picking the id of a deleted message
// again, which matters because `deleted_messages` is keyed by that id. The default of 15 for
// `scenes` equals `kAllScenes`.
const SchemaRegistrar kSchema("microblog", R"sql(
  CREATE TABLE IF NOT EXISTS profiles (
    uin INTEGER PRIMARY KEY,
    head_url TEXT NOT NULL DEFAULT '',
    introduction TEXT NOT NULL DEFAULT '',
    birth_year INTEGER NOT NULL DEFAULT 0,
    birth_month INTEGER NOT NULL DEFAULT 0,
    birth_day INTEGER NOT NULL DEFAULT 0,
    gender INTEGER NOT NULL DEFAULT 0,
    country INTEGER NOT NULL DEFAULT 0,
    province INTEGER NOT NULL DEFAULT 0,
    city INTEGER NOT NULL DEFAULT 0,
    zone INTEGER NOT NULL DEFAULT 0,
    identification TEXT NOT NULL DEFAULT '',
    allow_pictures INTEGER NOT NULL DEFAULT 1,
    flag1 INTEGER NOT NULL DEFAULT 0,
    flag2 INTEGER NOT NULL DEFAULT 0,
    famous_class INTEGER NOT NULL DEFAULT 0,
    reply_flags INTEGER NOT NULL DEFAULT 0);
  CREATE TABLE IF NOT EXISTS follows (
    uin INTEGER NOT NULL,
    idol_uin INTEGER NOT NULL,
    since INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (uin, idol_uin));
  CREATE INDEX IF NOT EXISTS follows_by_idol ON follows (idol_uin);
  CREATE TABLE IF NOT EXISTS blocks (
    uin INTEGER NOT NULL,
    blocked_uin INTEGER NOT NULL,
    since INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (uin, blocked_uin));
  CREATE TABLE IF NOT EXISTS private_limits (
    sender_uin INTEGER NOT NULL,
    receiver_uin INTEGER NOT NULL,
    flag INTEGER NOT NULL,
    PRIMARY KEY (sender_uin, receiver_uin));
  CREATE TABLE IF NOT EXISTS buddies (
    uin INTEGER NOT NULL,
    buddy_uin INTEGER NOT NULL,
    PRIMARY KEY (uin, buddy_uin));
  CREATE TABLE IF NOT EXISTS messages (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    sender_uin INTEGER NOT NULL,
    time INTEGER NOT NULL,
    type INTEGER NOT NULL DEFAULT 1,
    content_type INTEGER NOT NULL DEFAULT 0,
    text TEXT NOT NULL DEFAULT '',
    root_id INTEGER NOT NULL DEFAULT 0,
    parent_id INTEGER NOT NULL DEFAULT 0,
    receiver_uin INTEGER NOT NULL DEFAULT 0,
    channel INTEGER NOT NULL DEFAULT 0,
    scenes INTEGER NOT NULL DEFAULT 15);
  CREATE INDEX IF NOT EXISTS messages_by_sender ON messages (sender_uin, time);
  -- Every message's contents carry its counts of rebroadcasts, comments and praises.
  CREATE INDEX IF NOT EXISTS messages_by_root ON messages (root_id, type);
  CREATE INDEX IF NOT EXISTS messages_by_parent ON messages (parent_id, type);
  CREATE INDEX IF NOT EXISTS messages_by_time ON messages (time, id);
  CREATE TABLE IF NOT EXISTS mentions (
    message_id INTEGER NOT NULL,
    uin INTEGER NOT NULL,
    PRIMARY KEY (message_id, uin));
  CREATE TABLE IF NOT EXISTS praises (
    uin INTEGER NOT NULL,
    message_id INTEGER NOT NULL,
    praise_id INTEGER NOT NULL,
    time INTEGER NOT NULL,
    PRIMARY KEY (uin, message_id));
  CREATE INDEX IF NOT EXISTS praises_by_message ON praises (message_id);
)sql");

}  // namespace

bool AccountExists(Database& db, uint32_t uin) {
  Statement query = db.Prepare("SELECT 1 FROM accounts WHERE uin = ?1");
  query.Bind(1, uin);
  return query.Step();
}

bool HostUserKnown(Database& db, uint32_t uin) {
  if (AccountExists(db, uin)) return true;
  // Looks at both sides of the pair, so being listed as somebody's buddy is enough. The one bound
  // value serves both uses of ?1.
  Statement query = db.Prepare("SELECT 1 FROM buddies WHERE uin = ?1 OR buddy_uin = ?1 LIMIT 1");
  query.Bind(1, uin);
  return query.Step();
}

bool MayRead(Database& db, uint32_t uin, uint64_t id) {
  // A private message from 10 to 20 is found for 10 and for 20 but not for 30, while a comment is
  // found for all three. A deleted message has no row here and so cannot be read. Blocks are not
  // consulted.
  Statement query = db.Prepare(
      "SELECT 1 FROM messages WHERE id = ?1 AND type <> ?2 AND (type <> ?3 OR sender_uin = ?4 OR receiver_uin = ?4)");
  query.Bind(1, static_cast<int64_t>(id)).Bind(2, kMessagePraise).Bind(3, kMessagePrivate).Bind(4, uin);
  return query.Step();
}

uint64_t AddMessage(Database& db, const NewMessage& m) {
  // NULLIF turns id 0 into NULL, for which SQLite picks the next id. An explicit id is kept, and
  // after 500 the next picked one is at least 501. An id already in use breaks the primary key, so
  // the insert fails and the result is 0.
  Statement insert = db.Prepare(
      "INSERT INTO messages (id, sender_uin, time, type, content_type, text, root_id, parent_id, receiver_uin, "
      "channel, scenes) VALUES (NULLIF(?1, 0), ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
  insert.Bind(1, static_cast<int64_t>(m.id)).Bind(2, m.sender_uin).Bind(3, m.time).Bind(4, m.type);
  insert.Bind(5, m.content_type).Bind(6, m.text).Bind(7, static_cast<int64_t>(m.root_id));
  insert.Bind(8, static_cast<int64_t>(m.parent_id)).Bind(9, m.receiver_uin).Bind(10, m.channel).Bind(11, m.scenes);
  if (!insert.Run()) return 0;
  // The last insert id belongs to the connection, so it must be read before another insert runs on
  // it.
  return static_cast<uint64_t>(db.LastInsertId());
}

}  // namespace server
