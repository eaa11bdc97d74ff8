#include "server/handlers/reply_limits.h"

#include "server/store/database.h"
#include "server/store/schema_registry.h"

namespace server {

namespace {

const SchemaRegistrar kSchema("reply_limits", R"sql(
  CREATE TABLE IF NOT EXISTS reply_limits (
    sub_command INTEGER PRIMARY KEY,
    most INTEGER NOT NULL CHECK (most > 0));
)sql");

}  // namespace

int ReplyLimit(Database& db, uint16_t sub_command, int fallback) {
  Statement query = db.Prepare("SELECT most FROM reply_limits WHERE sub_command = ?1");
  query.Bind(1, int64_t{sub_command});
  return query.Step() ? static_cast<int>(query.ColumnInt(0)) : fallback;
}

}  // namespace server
