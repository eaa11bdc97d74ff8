#pragma once
// A server store whose first account's home timeline holds a known number of
// messages: the demo people and their follows, with messages of the bench's own.

#include <QString>

#include <cstdint>
#include <vector>

namespace server {
class Database;
}

namespace bench {

struct SeededMessage {
  uint32_t sender;
  QString nick;
  QString text;
};

/// Replaces the store's messages with `count` messages from the people the first
/// account follows, newest first in the result. Empty when the store fails.
std::vector<SeededMessage> SeedHomeTimeline(server::Database& db, int count);

/// Adds `count` newer messages to the same timeline.
bool AddHomeMessages(server::Database& db, int count);

}  // namespace bench
