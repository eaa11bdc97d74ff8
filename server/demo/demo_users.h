#pragma once

#include "server/export.h"
// The demo accounts' profiles and relations, so that a fresh server has people who follow each other.

namespace server {

class Database;

/// Adds what the store lacks; rows already there stay as they are.
SERVER_EXPORT bool SeedDemoUsers(Database& db);

}  // namespace server
