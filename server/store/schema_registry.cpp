/*
 * Collects SQL by area during static initialisation, then runs it area by area in name order,
 * stopping at the first failure.
 */
#include "server/store/schema_registry.h"

#include "server/store/database.h"

#include <map>
#include <string>

namespace server {

namespace {

// Function-local so that the map exists whichever file's registrar is constructed first.
std::map<std::string, std::string>& Schemas() {
  static std::map<std::string, std::string> schemas;
  return schemas;
}

}  // namespace

// Appends, so registrars sharing an area name add up.
SchemaRegistrar::SchemaRegistrar(const char* area, const char* sql) { Schemas()[area] += sql; }

bool CreateSchemas(Database& db, QString& failed_area) {
  for (const auto& [area, sql] : Schemas()) {
    Transaction transaction(db);
    if (!db.Exec(sql.c_str()) || !transaction.Commit()) {
      failed_area = QString::fromStdString(area);
      return false;
    }
  }
  return true;
}

}  // namespace server
