#pragma once
// The demo world's micro channels: eight channel accounts, each with some eighty
// picture messages in its channel over the last days. Run after the world's
// pictures are drawn, whose pictures the channel messages show again.

namespace server {

class Database;

/// The channel accounts are these uins.
inline constexpr unsigned kDemoFirstChannelUin = 10201, kDemoLastChannelUin = 10208;
inline constexpr int kDemoMessagesPerChannel = 80;

/// Adds the channels once; a store that has them already is left as it is.
bool SeedDemoChannels(Database& db);

}  // namespace server
