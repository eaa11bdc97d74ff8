/*
 * Builds SQL statements that let the database make the rows itself: a recursive counter i runs
 * through the users, and each column is an expression of i. The famous users, the schoolmates and
 * the demo user's own schools are added in one transaction, and rows that clash with stored ones
 * are skipped.
 */
#include "server/demo/demo_finding.h"

#include <QString>

#include "server/store/database.h"

namespace server {

namespace {

// Fixed rows only; nothing here comes from outside.
const char* const kClassNames[] = {"", "Tech",    "Game", "",       "Live",  "",
                                   "", "Showbiz", "News", "Beauty", "Sport", "Stars"};

// The rows of `count` users from base + 1 on; `account` and `nick` are SQL expressions of i.
QString Users(const char* table_and_columns, int count, uint32_t base, const QString& values) {
  // The uin is put first in the SELECT, so it must be the first column named. A count of 60 and a
  // base of 62700 give the uins 62701 to 62760. The counter's first row has no condition, so a
  // count below 1 would still add one user.
  return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
         QString::number(count) + QStringLiteral(") INSERT OR IGNORE INTO ") + QString::fromLatin1(table_and_columns) +
         QStringLiteral(" SELECT ") + QString::number(base) + QStringLiteral(" + i, ") + values +
         QStringLiteral(" FROM n");
}

bool Run(Database& db, const QString& sql) { return db.Exec(sql.toUtf8().constData()); }

bool SeedFamous(Database& db) {
  for (uint8_t c : kDemoFamousClasses) {
    // Blocks of 100 keep the classes apart as long as a class has at most 100 users. Class 7
    // starts at 62701 with the account showbiz_star_01 and the nick "Showbiz Star 1". A class
    // needs a name in kClassNames: two without one would share account ids, and the second would
    // lose its rows.
    const uint32_t base = kDemoFamousBase + 100 * c;
    const QString name = QString::fromLatin1(kClassNames[c]);
    if (!Run(db, Users("accounts (uin, account_id, nick)", kDemoFamousPerClass, base,
                       QStringLiteral("printf('") + name.toLower() + QStringLiteral("_star_%02d', i), printf('") +
                           name + QStringLiteral(" Star %d', i)"))) ||
        !Run(db,
             Users("profiles (uin, introduction, identification, flag1, famous_class)", kDemoFamousPerClass, base,
                   QStringLiteral("printf('") + name + QStringLiteral(" voice number %d, verified.', i), printf('") +
                       name + QStringLiteral(" account %d', i), 1, ") + QString::number(c))))
      return false;
  }
  return true;
}

bool SeedSchool(Database& db, uint32_t school, uint32_t base, int mates, const char* prefix) {
  const QString name = QString::fromLatin1(prefix);
  // "Campus Friend" becomes campus_friend, and its first account campus_friend_01.
  const QString account = name.toLower().replace(' ', '_');
  return Run(db, Users("accounts (uin, account_id, nick)", mates, base,
                       QStringLiteral("printf('") + account + QStringLiteral("_%02d', i), printf('") + name +
                           QStringLiteral(" %d', i)"))) &&
         Run(db, Users("user_facts (uin, school_id)", mates, base, QString::number(school)));
}

}  // namespace

bool SeedDemoFinding(Database& db) {
  Transaction transaction(db);
  if (!SeedFamous(db) || !SeedSchool(db, kDemoFirstSchool, kDemoFirstSchoolBase, kDemoFirstSchoolMates, "Classmate") ||
      !SeedSchool(db, kDemoSecondSchool, kDemoSecondSchoolBase, kDemoSecondSchoolMates, "Campus Friend"))
    return false;
  // User 10001 has one row for each school, told apart by position, while the mates above carry a
  // single school in user_facts.
  const QString own =
      QStringLiteral("INSERT OR IGNORE INTO school_entries (uin, position, school_id, college_id) VALUES (10001, 0, ") +
      QString::number(kDemoFirstSchool) + QStringLiteral(", 0), (10001, 1, ") + QString::number(kDemoSecondSchool) +
      QStringLiteral(", 0)");
  if (!Run(db, own)) return false;
  return transaction.Commit();
}

}  // namespace server
