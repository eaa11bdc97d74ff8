#pragma once
// What the demo world offers to search for, enough of each to page through: 31
// hikers to find by name or by their tag, topics about gardens, and broadcasts
// about the lighthouse, some with pictures and some with a video.

#include <cstdint>

#include "server/export.h"

namespace server {

class Database;

inline constexpr uint32_t kDemoHikerFirstUin = 61001;
inline constexpr int kDemoHikers = 31;
inline constexpr int kDemoGardenTopics = 20;
inline constexpr int kDemoLighthouseMessages = 20;
inline constexpr int kDemoLighthouseVideos = 4;

/// Adds what the store lacks; rows already there stay as they are.
SERVER_EXPORT bool SeedDemoSearch(Database& db);

}  // namespace server
