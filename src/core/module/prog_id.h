#pragma once
// Programmatic ids of registered classes: "Class.Class.1", at most 39 units long;
// the middle part is the class name cut to fit.

#include <string>
#include <string_view>

namespace core::module {

inline constexpr std::size_t kMaxProgIdLength = 39;

std::u16string ProgIdOf(std::u16string_view class_name);
/// The ProgID without its version: "Class.Class".
std::u16string VersionIndependentProgIdOf(std::u16string_view class_name);

}  // namespace core::module
