#pragma once
// What the server keeps of users beside the shared microblog tables, for the host's own requests:
//
//   profile_details  uin, email, home_page, private_flags, constellation
//   work_entries     uin, position, company, department, company_id, enter_year, left_year
//   school_entries   uin, position, school_id, college_id: the schools the user went to, in the profile's order
//   contact_flags    uin, type, word: the host's 64-bit mask words of a contact; without a row of type 2 the word
//                    has bits 18 and 30 set for every account the server knows (the user has opened the microblog,
//                    and his cards show it)

#include <QString>

#include <cstdint>
#include <vector>

namespace server {

class Database;

struct ContactFlag {
  uint32_t uin = 0;
  uint8_t type = 0;
  uint64_t word = 0;
};

struct WorkEntry {
  QString company, department;
  uint16_t id = 0, enter_year = 0, left_year = 0;
};

struct SchoolEntry {
  uint32_t school_id = 0, college_id = 0;
};

/// The mask type and bits of "has opened the microblog" and "his contact cards show the microblog".
inline constexpr uint8_t kMicroblogMaskType = 2;
inline constexpr uint64_t kMicroblogMaskBit = uint64_t{1} << 18;
inline constexpr uint64_t kMicroblogShownBit = uint64_t{1} << 30;

/// The user's mask words; `*ok` turns false when the store fails.
std::vector<ContactFlag> ContactFlags(Database& db, uint32_t uin, bool* ok);
/// The user's employers in their order.
std::vector<WorkEntry> WorkEntries(Database& db, uint32_t uin, bool* ok);

/// The user's schools in their order.
std::vector<SchoolEntry> SchoolEntries(Database& db, uint32_t uin, bool* ok);

}  // namespace server
