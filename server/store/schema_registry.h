#pragma once
// Each area declares its tables where it keeps its handlers; the store creates them all when it opens.

#include <QString>

namespace server {

class Database;

/// A file-scope object of this type adds one area's schema (fixed SQL, CREATE ... IF NOT EXISTS) to the store.
struct SchemaRegistrar {
  SchemaRegistrar(const char* area, const char* sql);
};

/// Runs every registered schema in its own transaction; on failure names the area that failed.
bool CreateSchemas(Database& db, QString& failed_area);

}  // namespace server
