/*
 * Fills the store with fixed rows by running the SQL statements of kSeed in order, all inside one
 * transaction. Inserts skip rows that conflict with existing ones, and the profile updates touch
 * only rows whose gender is still 0. Each of those updates also sets the gender, so it matches
 * nothing on the next run and leaves later edits alone.
 */
#include "server/demo/demo_people.h"

#include "server/store/database.h"

namespace server {

namespace {

// Fixed rows only; nothing here comes from outside. 0x2803 (10243) is the level flag.
constexpr const char* kSeed[] = {
    "WITH RECURSIVE n(uin) AS (SELECT 10001 UNION ALL SELECT uin + 1 FROM n WHERE uin < 10040) "
    "INSERT OR IGNORE INTO user_flags (uin, flag_id, value) SELECT uin, 10243, 1 + uin % 9 FROM n",
    "UPDATE profiles SET gender = 1, country = 17230, province = 13364, city = 51, "
    "identification = 'Lakeview Radio night sky host', flag1 = 1 WHERE uin = 10013 AND gender = 0",
    "UPDATE profiles SET gender = 2, country = 17477 WHERE uin = 10007 AND gender = 0",
    "UPDATE profiles SET gender = 1, country = 17230, province = 12593 WHERE uin = 10008 AND gender = 0",
    "INSERT OR IGNORE INTO profile_details (uin, email, home_page, constellation) VALUES "
    "(10007, 'marta@example.org', 'marta-bakes.example.org', 5), (10008, '', 'https://liuyang.example.org', 11), "
    "(10013, 'omar@example.org', 'http://lakeview-radio.example.org/night', 3)",
    "INSERT OR IGNORE INTO work_entries (uin, position, company, department, company_id, enter_year, left_year) "
    "VALUES (10013, 0, 'Lakeview Radio', 'Engineering', 11, 2014, 9999), "
    "(10008, 0, '青山软件有限公司', '开发部', 12, 2019, 9999), (10007, 0, 'Riverside Bakery', '', 10, 2020, 9999)",
    "INSERT OR IGNORE INTO tags (id, text, creator, created, refs) VALUES (21, 'astronomy', 10013, 1700000000, 1), "
    "(22, 'radio', 10013, 1700000000, 1), (23, 'bread', 10007, 1700000000, 1), (24, '开源', 10008, 1700000000, 1)",
    "INSERT OR IGNORE INTO user_tags (uin, tag_id, added, seq) VALUES (10013, 21, 1700000000, 1), "
    "(10013, 22, 1700000000, 2), (10007, 23, 1700000000, 1), (10008, 24, 1700000000, 1)",
    "INSERT OR IGNORE INTO app_counts (uin, count) VALUES (10001, 3), (10013, 12)",
    // The station's listeners: accounts of their own, each following the station.
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
    "INSERT OR IGNORE INTO accounts (uin, account_id, nick) "
    "SELECT 50000 + i, printf('night_owl_%04d', i), printf('Night Owl %d', i) FROM n",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
    "INSERT OR IGNORE INTO follows (uin, idol_uin, since) SELECT 50000 + i, 10013, 1700000000 + i FROM n",
    // The first account follows the station too, and the station follows 31 people.
    "INSERT OR IGNORE INTO follows (uin, idol_uin, since) VALUES (10001, 10013, 1700000000)",
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 31) "
    "INSERT OR IGNORE INTO follows (uin, idol_uin, since) SELECT 10013, 50000 + i, 1700000100 + i FROM n",
};

}  // namespace

// The numbers in the SQL are literals: a change to kDemoStationUin or kDemoStationFans in the
// header has to be repeated there by hand.
bool SeedDemoPeople(Database& db) {
  Transaction transaction(db);
  // Array order is execution order: the listeners' accounts come before their follows, and tags
  // before user_tags. Listener i has uin 50000 + i, so the fans are 50001 to 52000 and the station
  // follows back 50001 to 50031. Levels run from 1 to 9: uin 10001 leaves 2 when divided by 9 and
  // gets level 3.
  for (const char* sql : kSeed) {
    // The first failing statement ends the run before Commit is reached.
    if (!db.Exec(sql)) return false;
  }
  return transaction.Commit();
}

}  // namespace server
