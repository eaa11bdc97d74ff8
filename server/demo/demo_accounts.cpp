/*
 * Hands the SQL of the accounts table to the schema registrar during static initialization, and
 * fills the table from a fixed array in one transaction.
 */
#include "server/demo/demo_accounts.h"

#include "server/store/database.h"
#include "server/store/schema_registry.h"

#include <QString>

#include <array>

namespace server {

namespace {

const SchemaRegistrar kSchema("accounts", R"sql(
  CREATE TABLE IF NOT EXISTS accounts (
    uin INTEGER PRIMARY KEY,
    account_id TEXT NOT NULL UNIQUE,
    nick TEXT NOT NULL);
)sql");

constexpr std::array kAccounts{
    DemoAccount{10001, u"alice_hart", u"Alice Hart"}, DemoAccount{10002, u"ben_cole", u"Ben Cole"},
    DemoAccount{10003, u"li_ming", u"李明"},          DemoAccount{10004, u"wang_fang", u"王芳"},
    DemoAccount{10005, u"zhang_wei", u"张伟"},
};

}  // namespace

// The span points into a constant array that lives as long as the program.
std::span<const DemoAccount> DemoAccounts() { return kAccounts; }

bool SeedDemoAccounts(Database& db) {
  Transaction transaction(db);
  // A row whose uin or account_id is already taken is skipped without an error, so seeding again
  // does no harm.
  Statement insert = db.Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
  for (const DemoAccount& account : kAccounts) {
    insert.Bind(1, account.uin)
        .Bind(2, QString::fromUtf16(account.account_id))
        .Bind(3, QString::fromUtf16(account.nick));
    if (!insert.Run()) return false;
    insert.Reset();
  }
  return transaction.Commit();
}

}  // namespace server
