#pragma once
// The address a user's home page text opens: only http and https, a text without a
// scheme as an http address; nothing for any other scheme, a local path or a text
// with control characters.

#include <optional>
#include <string>
#include <string_view>

namespace profile_header {

std::optional<std::u16string> HomePageAddress(std::u16string_view text);

}  // namespace profile_header
