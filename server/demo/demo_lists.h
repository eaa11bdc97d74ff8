#pragma once
// The demo world's named lists: the first account's own lists, enough for three
// pages, one of them with thirty-one members; lists it follows, among them another
// user's private list; lists under review; and lists that contain the first account.

#include <cstdint>

#include "server/export.h"

namespace server {

class Database;

inline constexpr int kDemoOwnListCount = 31;
/// The first account's list with the most members.
inline constexpr uint64_t kDemoBigListId = (uint64_t{1} << 32) + 1001;
inline constexpr int kDemoBigListMembers = 31;
/// Another user's private list that the first account follows.
inline constexpr uint64_t kDemoPrivateListId = (uint64_t{1} << 32) + 1101;

/// Adds what the store lacks; rows already there stay as they are.
SERVER_EXPORT bool SeedDemoLists(Database& db);

}  // namespace server
