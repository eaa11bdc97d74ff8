#pragma once
// The host's command line:
//   zimo [--profile DIR] [--server HOST:PORT --server-secret FILE [--file-server HOST:PORT]] [--user UIN]
//        [--screenshot FILE] [--help]

#include <string>
#include <vector>

#include "zimo/core/host.h"

namespace zimo {

struct CommandLine {
  HostOptions host;        // profile_dir is the default one unless given
  std::string screenshot;  // draw the window into this file and quit; empty: run
  bool help = false;       // print the usage and quit
};

/// What --help prints: one line an option.
const char* UsageText();

/// Parses the arguments after the program name. False with a one-line `*error`
/// for an unknown option, a missing or bad value, an option given twice, or a file
/// server without the server it belongs to.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

}  // namespace zimo
