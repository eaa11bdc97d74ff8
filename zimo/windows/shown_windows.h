#pragma once
// What the host's windows show, written down for whoever drives the program from outside: each shown window
// with its native id and place on the screen, and under it each element in view that has a name or a text,
// with its place in the window. A driver points at "List members" or at a sender's name without knowing
// the layout. SIGUSR1 asks for it (zimo/main.cpp); docs/host.md gives the format.

#include <filesystem>

namespace zimo {

/// The name of the file in the profile.
inline constexpr char kShownWindowsFile[] = "shown.txt";

/// Writes the report to `file` whole (a new file renamed over the old one); false when it cannot.
bool WriteShownWindows(const std::filesystem::path& file);

}  // namespace zimo
