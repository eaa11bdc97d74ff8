#pragma once
// The host's own lines, in the framework's log (the profile's log file once the
// host has opened it), tagged "Zimo|<tag>".

#include <string_view>

namespace zimo {

/// One line at level 2. `message` is UTF-8. Each tag writes at most 20 lines in 10 s, so that a peer that keeps
/// sending what the host refuses cannot fill the log; the first line after such a pause says how many were left
/// out.
void HostLog(std::string_view tag, std::string_view message);

}  // namespace zimo
