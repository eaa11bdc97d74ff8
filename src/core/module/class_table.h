#pragma once
// The ranking of every class the plug-in may ever hold in its object map: its
// registration order and its threading model.

#include <cstddef>
#include <span>
#include <string_view>

namespace core::module {

enum class Threading { kFree, kApartment };

struct ClassRank {
  std::u16string_view name;
  Threading threading;
};

/// The class's rank, or null for a class outside the table; `index` gets its position.
const ClassRank* FindClassRank(std::u16string_view name, std::size_t* index = nullptr);
std::size_t ClassRankCount();
/// The whole table, in registration order.
std::span<const ClassRank> ClassRanks();

}  // namespace core::module
