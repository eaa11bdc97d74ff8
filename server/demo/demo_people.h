#pragma once

#include "server/export.h"
// What the demo world's people show on their own pages: levels, places, star signs,
// home pages, companies, schools and tags, apps, and one radio station with two
// thousand listeners, enough to page through.

namespace server {

class Database;

/// The station whose followers fill many pages.
inline constexpr unsigned kDemoStationUin = 10013;
inline constexpr unsigned kDemoStationFans = 2000;

/// Adds what the store lacks; rows already there stay as they are.
SERVER_EXPORT bool SeedDemoPeople(Database& db);

}  // namespace server
