/*
 * Serves three ordered lists about one user out of SQLite: mask words, employers and schools. The
 * registrar hands the tables' SQL to the schema registry during static initialisation, so the
 * tables exist once the store has been opened. Each reader prepares a query, binds the uin, steps
 * through the rows and folds the outcome into the caller's `ok`. That flag can only go from true
 * to false, so a caller sets it to true once, calls several readers and tests it at the end.
 */
#include "server/store/host_user_tables.h"

#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/store/schema_registry.h"

namespace server {

namespace {

const SchemaRegistrar kSchema("host_users", R"sql(
  CREATE TABLE IF NOT EXISTS profile_details (
    uin INTEGER PRIMARY KEY,
    email TEXT NOT NULL DEFAULT '',
    home_page TEXT NOT NULL DEFAULT '',
    private_flags INTEGER NOT NULL DEFAULT 0,
    constellation INTEGER NOT NULL DEFAULT 0);
  CREATE TABLE IF NOT EXISTS work_entries (
    uin INTEGER NOT NULL,
    position INTEGER NOT NULL,
    company TEXT NOT NULL DEFAULT '',
    department TEXT NOT NULL DEFAULT '',
    company_id INTEGER NOT NULL DEFAULT 0,
    enter_year INTEGER NOT NULL DEFAULT 0,
    left_year INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (uin, position));
  CREATE TABLE IF NOT EXISTS school_entries (
    uin INTEGER NOT NULL,
    position INTEGER NOT NULL,
    school_id INTEGER NOT NULL,
    college_id INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (uin, position));
  CREATE TABLE IF NOT EXISTS contact_flags (
    uin INTEGER NOT NULL,
    type INTEGER NOT NULL,
    word INTEGER NOT NULL,
    PRIMARY KEY (uin, type));
)sql");

}  // namespace

std::vector<ContactFlag> ContactFlags(Database& db, uint32_t uin, bool* ok) {
  std::vector<ContactFlag> out;
  Statement query = db.Prepare("SELECT type, word FROM contact_flags WHERE uin = ?1 ORDER BY type");
  query.Bind(1, uin);
  bool microblog_given = false;
  while (query.Step()) {
    // Parameters count from 1 but columns from 0. The word is stored as a signed 64-bit integer,
    // and the cast gives the same bits back, bit 63 included.
    ContactFlag flag{uin, static_cast<uint8_t>(query.ColumnInt(0)), static_cast<uint64_t>(query.ColumnInt(1))};
    microblog_given = microblog_given || flag.type == kMicroblogMaskType;
    out.push_back(flag);
  }
  *ok = *ok && query.ok();
  // A stored row of type 2 wins even when its word is 0; the default is not merged into it.
  // Otherwise a known account gets 0x40040000, appended last, so stored types 1 and 5 come out as
  // 1, 5, 2.
  if (!microblog_given && AccountExists(db, uin))
    out.push_back({uin, kMicroblogMaskType, kMicroblogMaskBit | kMicroblogShownBit});
  return out;
}

std::vector<WorkEntry> WorkEntries(Database& db, uint32_t uin, bool* ok) {
  std::vector<WorkEntry> out;
  Statement query = db.Prepare(
      "SELECT company, department, company_id, enter_year, left_year FROM work_entries WHERE uin = ?1 "
      "ORDER BY position");
  query.Bind(1, uin);
  while (query.Step()) {
    // The values follow the SELECT's column order and fill `WorkEntry` by position, so the two
    // must change together.
    out.push_back({query.ColumnText(0), query.ColumnText(1), static_cast<uint16_t>(query.ColumnInt(2)),
                   static_cast<uint16_t>(query.ColumnInt(3)), static_cast<uint16_t>(query.ColumnInt(4))});
  }
  *ok = *ok && query.ok();
  return out;
}

std::vector<SchoolEntry> SchoolEntries(Database& db, uint32_t uin, bool* ok) {
  // No rows gives an empty list with `ok` unchanged. A failure midway leaves the rows read so far,
  // so the list counts only while `ok` is true.
  std::vector<SchoolEntry> out;
  Statement query = db.Prepare("SELECT school_id, college_id FROM school_entries WHERE uin = ?1 ORDER BY position");
  query.Bind(1, uin);
  while (query.Step()) {
    out.push_back({static_cast<uint32_t>(query.ColumnInt(0)), static_cast<uint32_t>(query.ColumnInt(1))});
  }
  *ok = *ok && query.ok();
  return out;
}

}  // namespace server
