#pragma once
// Every page a user opens on the microblog tab other than home, each as its opener opens it, over the demo world
// with what the demo does not hold for the signed-in account (a private message, a kept one, blocked users,
// followed topics): for the tests and benchmarks that go through every page.
//
//   ASSERT_TRUE(support::SeedEveryPage(world.server().db()));
//   for (const auto& page : support::EveryPageOpening([&]() -> server::Database& { return world.server().db(); }))
//     page.open();

#include <functional>
#include <ostream>
#include <vector>

namespace server {
class Database;
class PictureStore;
}  // namespace server

namespace support {

struct PageOpening {
  const char* name;
  std::function<void()> open;
  const char16_t* text = nullptr;  // what the page shows first, where its rows have no container of their own
};
/// A parameterised test's name for it.
inline void PrintTo(const PageOpening& opening, std::ostream* out) { *out << opening.name; }

/// The demo world and the account's own rows, for an account of the demo (10001) that has not signed in yet.
bool SeedEveryPage(server::Database& db);

/// A page of messages with pictures in the micro channel the broadcast hall opens on, which asks for those only: with
/// none, the channels tab shows only its prompt to try again.
bool SeedHallChannel(server::Database& db, server::PictureStore& pictures);

/// The openings, in the order a benchmark names its pairs; `store` is asked, when the conversation opens, for the
/// server's store that its message is found in.
std::vector<PageOpening> EveryPageOpening(std::function<server::Database&()> store);

}  // namespace support
