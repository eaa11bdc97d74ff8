#pragma once
// The host's own lines, in the framework's log (the profile's log file once the
// host has opened it), tagged "Zimo|<tag>".

#include <string_view>

namespace zimo {

/// One line at level 2. `message` is UTF-8.
void HostLog(std::string_view tag, std::string_view message);

}  // namespace zimo
