#pragma once
// A few accounts the server knows from its first start, for the host's --user and for tests.

#include <cstdint>
#include <span>

#include "server/export.h"

namespace server {

class Database;

struct DemoAccount {
  uint32_t uin;
  const char16_t* account_id;
  const char16_t* nick;
};

SERVER_EXPORT std::span<const DemoAccount> DemoAccounts();

/// Adds the demo accounts that the store lacks; leaves accounts already there as they are.
bool SeedDemoAccounts(Database& db);

}  // namespace server
