#pragma once
// The program's demo world on its first start: some forty people who follow each
// other and several hundred messages of the last days, in English and Chinese,
// with topics, mentions, links, faces, rebroadcasts and comments. All invented.

#include <cstdint>

#include "server/export.h"

namespace server {

class Database;

/// The people of the world are these uins (the first five are the accounts every store has), and its messages
/// these ids.
inline constexpr uint32_t kDemoFirstUin = 10001, kDemoLastUin = 10040;
inline constexpr uint64_t kDemoFirstMessageId = 7'000'000'001ULL;
inline constexpr int kDemoMessageCount = 360;

/// Adds the world once; a store that has it already is left as it is.
SERVER_EXPORT bool SeedDemoWorld(Database& db);

}  // namespace server
