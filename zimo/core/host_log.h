#pragma once
// The host's own log: one line per event, to a file in the profile and to stderr.

#include <string>
#include <string_view>

namespace zimo {

/// Appends from now on to `path` (created when missing); empty: stderr only.
void SetHostLogFile(const std::string& path);
/// Writes "tag: message" as one line.
void HostLog(std::string_view tag, std::string_view message);

}  // namespace zimo
