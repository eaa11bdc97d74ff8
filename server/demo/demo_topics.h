#pragma once

#include "server/export.h"
// The demo world's topics of the moment: twenty hot topics ranked by their hot
// value, the first of them also recommended, most of them carried by messages.

namespace server {

class Database;

inline constexpr int kDemoHotTopics = 20;

/// Adds the topics once; topics that exist already keep what they hold.
SERVER_EXPORT bool SeedDemoTopics(Database& db);

}  // namespace server
