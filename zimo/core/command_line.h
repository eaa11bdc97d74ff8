#pragma once
// The host's command line:
//   zimo [--profile DIR] [--server HOST:PORT] [--user UIN] [--screenshot FILE]

#include <string>
#include <vector>

#include "zimo/core/host.h"

namespace zimo {

struct CommandLine {
  HostOptions host;        // profile_dir is the default one unless given
  std::string screenshot;  // draw the window into this file and quit; empty: run
};

/// Parses the arguments after the program name. False with a one-line `*error`
/// for an unknown option, a missing or bad value, or an option given twice.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

}  // namespace zimo
