/*
 * Writes a fixed set of rows about the first demo accounts, their relations, their tags and some
 * organisation names. There is no test for an earlier run: each call executes every statement, and
 * INSERT OR IGNORE passes over rows that collide with stored ones. The statements run in array
 * order inside one transaction, which is committed only when all of them have succeeded. The rows
 * refer to accounts by uin but add none to the accounts table.
 */
#include "server/demo/demo_users.h"

#include "server/store/database.h"

namespace server {

namespace {

// Fixed rows only; nothing here comes from outside.
constexpr const char* kSeed[] = {
    "INSERT OR IGNORE INTO profiles (uin, introduction, birth_year, birth_month, birth_day, gender, country, "
    "province, city, identification, flag1) VALUES "
    "(10001, 'Walks, reads, writes short notes.', 1990, 4, 12, 2, 17230, 13364, 51, '', 0), "
    "(10002, 'Radio host.', 1985, 11, 3, 1, 17477, 0, 0, 'Verified broadcaster', 1), "
    "(10003, '', 1995, 7, 21, 1, 17230, 12593, 50, '', 4096)",
    "INSERT OR IGNORE INTO profile_details (uin, email, home_page, constellation) VALUES "
    "(10001, 'alice@example.org', 'http://example.org/alice', 1), (10002, 'ben@example.org', '', 9)",
    "INSERT OR IGNORE INTO work_entries (uin, position, company, department, company_id, enter_year, left_year) "
    "VALUES (10001, 0, 'Northwind Books', 'Editing', 7, 2012, 2016), (10001, 1, 'Blue Harbor Press', '', 9, 2016, "
    "9999)",
    "INSERT OR IGNORE INTO follows (uin, idol_uin) VALUES (10001, 10002), (10001, 10003), (10002, 10001), "
    "(10004, 10001), (10005, 10002)",
    // The demo account's host buddies, as its new profile lists them: nine with a microblog account, three without.
    "INSERT OR IGNORE INTO buddies (uin, buddy_uin) VALUES (10001, 10002), (10001, 10005), (10002, 10001), "
    "(10005, 10001), (10001, 10006), (10001, 10007), (10001, 10008), (10001, 10009), (10001, 10011), "
    "(10001, 10012), (10001, 10015), (10001, 20201), (10001, 20202), (10001, 20203)",
    "INSERT OR IGNORE INTO tags (id, text, creator, created, refs) VALUES (1, 'long walks', 10001, 1700000000, 2), "
    "(2, 'old maps', 10001, 1700000000, 1), (3, 'radio', 10002, 1700000000, 2), (4, '绿茶', 10002, 1700000000, 2), "
    "(5, 'night trains', 10003, 1700000000, 1), (6, 'poetry', 10001, 1700000000, 1)",
    "INSERT OR IGNORE INTO user_tags (uin, tag_id, added, seq) VALUES (10001, 1, 1700000000, 1), "
    "(10001, 2, 1700000000, 2), (10001, 4, 1700000000, 3), (10001, 6, 1700000000, 4), (10002, 3, 1700000000, 1), "
    "(10002, 4, 1700000000, 2), (10002, 1, 1700000000, 3), (10003, 3, 1700000000, 1), (10003, 5, 1700000000, 2)",
    // Companies (kind 16, what the people filter's company edit asks for) and schools (kind 32) for the name
    // suggestions.
    "INSERT OR IGNORE INTO org_names (kind, name) VALUES (32, 'Riverside High School'), (32, 'Riverside University'), "
    "(32, 'Northfield College of Art'), (32, 'Lakeview Primary School'), (32, '青山中学'), (32, '青山大学'), "
    "(32, '东湖师范学院'), (16, 'Northwind Books'), (16, 'Blue Harbor Press'), (16, 'Riverside Bakery'), "
    "(16, 'Lakeview Radio'), (16, '青山软件有限公司'), (16, '东湖书店')",
};

}  // namespace

bool SeedDemoUsers(Database& db) {
  // Opened before the first insert so that all the statements share one commit.
  Transaction transaction(db);
  // The refs of a tag are written by hand to equal its rows in user_tags; nothing here counts
  // them. Tag 4 has refs 2 because 10001 and 10002 both carry it, so a change to one list needs
  // the same change in the other.
  for (const char* sql : kSeed) {
    // The first failure ends the run without reaching Commit.
    if (!db.Exec(sql)) return false;
  }
  return transaction.Commit();
}

}  // namespace server
