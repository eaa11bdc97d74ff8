#pragma once
// The host's command line:
//   zimo [--profile DIR] [--server HOST:PORT --server-secret FILE [--file-server HOST:PORT]] [--user UIN]
//        [--screenshot FILE [--page PAGE]] [--log-level N] [--stand-in-ad on|off] [--open LINK] [--help]

#include <string>
#include <vector>

#include "zimo/core/host.h"

namespace zimo {

struct CommandLine {
  HostOptions host;        // profile_dir is the default one unless given
  std::string screenshot;  // draw the window into this file and quit; empty: run
  std::string page;        // with a screenshot: the tab brought to the front first ("buddies", "microblog", "{id}")
  std::string open_link;   // a link of the host's protocol, opened once signed in
  bool help = false;       // print the usage and quit
};

/// How every link of the host's protocol starts.
inline constexpr char kProtocolLinkStart[] = "zimo://apply/";

/// What --help prints: one line an option.
const char* UsageText();

/// A log level as --log-level and $ZIMO_LOG_LEVEL give it: 1 to kLogEverything.
bool ParseLogLevel(const std::string& text, int* out);

/// Parses the arguments after the program name, and $ZIMO_LOG_LEVEL. False with a one-line `*error`
/// for an unknown option, a missing or bad value, an option given twice, a file
/// server without the server it belongs to, or a page without a screenshot.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);

}  // namespace zimo
