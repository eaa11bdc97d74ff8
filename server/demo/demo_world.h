#pragma once
// The program's demo world on its first start: some forty people who follow each
// other and several hundred messages of the last days, in English and Chinese,
// with topics, mentions, links, faces, rebroadcasts and comments. All invented.

namespace server {

class Database;

/// Adds the world once; a store that has it already is left as it is.
bool SeedDemoWorld(Database& db);

}  // namespace server
