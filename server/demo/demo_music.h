#pragma once
// Music on a few of the demo world's messages: one piece of the music service and
// one file from the web, both served by the file port (server/transport/music_files.h).

namespace server {

class Database;

/// Adds the pieces once; true when they are there.
bool SeedDemoMusic(Database& db);

}  // namespace server
