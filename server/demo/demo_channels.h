#pragma once
// The demo world's micro channels: eight channel accounts, each with some eighty
// messages in its channel over the last days, many with a drawn picture of their own.

namespace server {

class Database;
class PictureStore;

/// The channel accounts are these uins.
inline constexpr unsigned kDemoFirstChannelUin = 10201, kDemoLastChannelUin = 10208;
inline constexpr int kDemoMessagesPerChannel = 80;

/// Adds the channels once; a store that has them already is left as it is.
bool SeedDemoChannels(Database& db, PictureStore& pictures);

}  // namespace server
