#pragma once
// The most items that one reply of a sub-command carries, as the operator sets them in the table reply_limits; a
// client that gets fewer than it asked for asks again for the rest.

#include <cstdint>

namespace server {

class Database;

/// The limit set for the sub-command, or `fallback` when none is.
int ReplyLimit(Database& db, uint16_t sub_command, int fallback);

}  // namespace server
