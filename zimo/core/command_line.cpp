/*
 * Turns the arguments and the log level variable into one set of options, or into a one-line
 * error. The loop splits each argument into name and value, checks the name and hands the value to
 * its option's branch; rules that tie options together wait until the loop is done, because
 * options may come in any order. Results gather in a local object that is moved to the caller at
 * the very end, so a failed parse leaves the caller's options untouched.
 */
#include "zimo/core/command_line.h"

#include <charconv>
#include <cstdlib>
#include <set>

namespace zimo {
namespace {

constexpr unsigned kMaxPort = 65535;

// The whole text must be digits: from_chars takes no leading space or plus sign, and the end check
// refuses "80x". A number too large for the type fails through ec. A number above max fails after
// *out was written, so callers pass a local.
bool ParseNumber(const std::string& text, unsigned long long max, unsigned long long* out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size() && *out <= max;
}

/// "HOST:PORT" with a non-empty host and a port from 1 to 65535.
bool ValidServer(const std::string& text) {
  // The last colon splits the text, so a host may hold colons itself: "[::1]:80" gives port 80.
  // "name:" leaves an empty port, which ParseNumber refuses.
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  unsigned long long port = 0;
  return ParseNumber(text.substr(colon + 1), kMaxPort, &port) && port > 0;
}

/// Outside text echoed in an error stays on its one line.
std::string Quote(const std::string& text) {
  std::string out = "'";
  // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 text
  // would turn into question marks.
  for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return out + "'";
}

}  // namespace

// The text is written by hand and nothing ties it to the parser, so a new option or default has to
// be entered here as well.
const char* UsageText() {
  return "usage: zimo [options]\n"
         "  --profile DIR            the profile: key store, log and one folder a user\n"
         "                           (default: $XDG_DATA_HOME/zimo or ~/.local/share/zimo)\n"
         "  --user UIN               the account to sign in (default: 10001, the first demo account)\n"
         "  --server HOST:PORT       a running skrib-server's command port (default: start one of its own)\n"
         "  --file-server HOST:PORT  that server's file port, for pictures and web pages (with --server)\n"
         "  --server-secret FILE     that server's sign-in secret, the .secret file beside its database\n"
         "                           (with --server; only the server's user can read it)\n"
         "  --screenshot FILE        draw the main window into a PNG file and quit\n"
         "  --page PAGE              with --screenshot: bring this tab to the front first\n"
         "                           (buddies, microblog or a page id such as {131ACFD0-...})\n"
         "  --log-level N            what zimo.log keeps: 1 errors, 2 also warnings and the host's notes\n"
         "                           (default, or $ZIMO_LOG_LEVEL), 3 to 9 also the plug-in's trace and debug\n"
         "  --stand-in-ad on|off     show the stand-in's own advertisement above the home timeline\n"
         "                           (default off: the server's banners show there)\n"
         "  --open LINK              once signed in, open a link of the host's protocol,\n"
         "                           zimo://apply/APP/KIND?NAME=VALUE&...\n"
         "  --help                   show this and quit\n";
}

// Level 0 is refused, and *out is written only on success, so a default already in it survives a
// bad text.
bool ParseLogLevel(const std::string& text, int* out) {
  unsigned long long level = 0;
  if (!ParseNumber(text, kLogEverything, &level) || level == 0) return false;
  *out = static_cast<int>(level);
  return true;
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
  CommandLine cl;
  cl.host.profile_dir = DefaultProfileDir();
  cl.host.log_level = kReleaseLogLevel;
  // The environment asks for a level; the option wins over it.
  if (const char* level = std::getenv(kLogLevelVariable); level && !ParseLogLevel(level, &cl.host.log_level)) {
    *error = std::string(kLogLevelVariable) + " needs a number from 1 to " + std::to_string(kLogEverything);
    // A variable that is set but empty or malformed ends the parse here, even if the arguments
    // hold a good --log-level.
    return false;
  }
  std::set<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::string value;
    bool inline_value = false;
    if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inline_value = true;
    }
    // Does not end the parse: the remaining arguments and the rules after the loop can still fail.
    if (name == "--help" || name == "-h") {
      cl.help = true;
      continue;
    }
    // A name added here needs its own branch below too, or its value ends up as the screenshot
    // file.
    static const std::set<std::string> kOptions = {"--profile",     "--server",     "--file-server", "--server-secret",
                                                   "--user",        "--screenshot", "--page",        "--log-level",
                                                   "--stand-in-ad", "--open"};
    if (!kOptions.count(name)) {
      *error = "unknown option " + Quote(args[i]) + " (see --help)";
      return false;
    }
    // Names are compared after the split, so "--user 5 --user=5" counts as twice.
    if (!seen.insert(name).second) {
      *error = name + " is given twice";
      return false;
    }
    if (!inline_value) {
      if (i + 1 >= args.size()) {
        *error = name + " needs a value";
        return false;
      }
      // Moving the index on keeps the loop from reading the value as the next option.
      value = args[++i];
    }
    // Catches both "--page=" and an empty argument after the name.
    if (value.empty()) {
      *error = name + " needs a value";
      return false;
    }
    if (name == "--profile") {
      cl.host.profile_dir = value;
    } else if (name == "--server") {
      if (!ValidServer(value)) {
        *error = "--server needs HOST:PORT with a port from 1 to 65535, not " + Quote(value);
        return false;
      }
      cl.host.server = value;
    } else if (name == "--file-server") {
      if (!ValidServer(value)) {
        *error = "--file-server needs HOST:PORT with a port from 1 to 65535, not " + Quote(value);
        return false;
      }
      cl.host.file_server = "http://" + value;
    } else if (name == "--server-secret") {
      cl.host.server_secret_file = value;
    } else if (name == "--user") {
      unsigned long long uin = 0;
      // The upper limit is the largest 32-bit value, so the cast to DWORD below loses nothing.
      if (!ParseNumber(value, 0xFFFFFFFFull, &uin) || uin == 0) {
        *error = "--user needs an account number from 1 to 4294967295, not " + Quote(value);
        return false;
      }
      cl.host.uin = static_cast<DWORD>(uin);
    } else if (name == "--page") {
      // More than two characters, so "{}" is refused; what stands between the braces is not
      // checked here.
      const bool id = value.size() > 2 && value.front() == '{' && value.back() == '}';
      if (value != "buddies" && value != "microblog" && !id) {
        *error = "--page needs buddies, microblog or a page id in braces, not " + Quote(value);
        return false;
      }
      cl.page = value;
    } else if (name == "--stand-in-ad") {
      if (value != "on" && value != "off") {
        *error = "--stand-in-ad needs on or off, not " + Quote(value);
        return false;
      }
      cl.host.stand_in_ad = value == "on";
    } else if (name == "--open") {
      if (value.rfind(kProtocolLinkStart, 0) != 0) {
        *error = std::string("--open needs a link that starts with ") + kProtocolLinkStart + ", not " + Quote(value);
        return false;
      }
      cl.open_link = value;
    } else if (name == "--log-level") {
      // Overwrites the level taken from the environment before the loop.
      if (!ParseLogLevel(value, &cl.host.log_level)) {
        *error = "--log-level needs a number from 1 to " + std::to_string(kLogEverything) + ", not " + Quote(value);
        return false;
      }
    } else {
      // Only --screenshot is left here, as unknown names were turned away above.
      cl.screenshot = value;
    }
  }
  if (!cl.open_link.empty() && !cl.screenshot.empty()) {
    *error = "--open and --screenshot do not go together";
    return false;
  }
  if (!cl.page.empty() && cl.screenshot.empty()) {
    *error = "--page belongs with --screenshot";
    return false;
  }
  if (!cl.host.file_server.empty() && cl.host.server.empty()) {
    *error = "--file-server belongs with --server: a host that starts its own server knows its file port";
    return false;
  }
  if (!cl.host.server_secret_file.empty() && cl.host.server.empty()) {
    *error = "--server-secret belongs with --server: a host that starts its own server knows its secret";
    return false;
  }
  // With the two checks before it, this leaves three accepted forms: no server options, server
  // with secret, or server with secret and file server.
  if (!cl.host.server.empty() && cl.host.server_secret_file.empty()) {
    *error = "--server needs --server-secret FILE: the server refuses a host that cannot show its secret";
    return false;
  }
  *out = std::move(cl);
  return true;
}

}  // namespace zimo
