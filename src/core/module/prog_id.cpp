#include "core/module/prog_id.h"

namespace core::module {

namespace {

constexpr std::u16string_view kVersionSuffix = u".1";

}  // namespace

std::u16string VersionIndependentProgIdOf(std::u16string_view class_name) {
  // Room left for the middle part once the name, the point and ".1" are counted.
  std::size_t fixed = class_name.size() + 1 + kVersionSuffix.size();
  std::size_t room = fixed < kMaxProgIdLength ? kMaxProgIdLength - fixed : 0;
  std::u16string id(class_name);
  id += u'.';
  id += class_name.substr(0, room);
  return id;
}

std::u16string ProgIdOf(std::u16string_view class_name) {
  return VersionIndependentProgIdOf(class_name) + std::u16string(kVersionSuffix);
}

}  // namespace core::module
