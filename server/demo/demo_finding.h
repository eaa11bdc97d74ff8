#pragma once
// Whom the demo user can find: sixty famous users in each class of the people page, and the demo user's two
// schools with more schoolmates than three pages hold.

#include <cstdint>

#include "server/export.h"

namespace server {

class Database;

/// The famous classes, in the order the people page's class row shows them.
inline constexpr uint8_t kDemoFamousClasses[] = {7, 10, 8, 1, 9, 4, 2, 11};
inline constexpr int kDemoFamousPerClass = 60;
/// The famous users of class c are kDemoFamousBase + 100 * c + 1 onwards.
inline constexpr uint32_t kDemoFamousBase = 62000;
/// The demo user's schools and how many went to each.
inline constexpr uint32_t kDemoFirstSchool = 501, kDemoSecondSchool = 502;
inline constexpr int kDemoFirstSchoolMates = 45, kDemoSecondSchoolMates = 46;
inline constexpr uint32_t kDemoFirstSchoolBase = 64000, kDemoSecondSchoolBase = 64100;

/// Adds what the store lacks; rows already there stay as they are.
SERVER_EXPORT bool SeedDemoFinding(Database& db);

}  // namespace server
