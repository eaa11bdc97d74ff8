#pragma once
// The sign-in that opens each of the host's connections: the server's secret, read from the file beside the
// server's database, shows that the host may act for its account at all (docs/protocol.md, "Sign-in").

#include <cstdint>
#include <string>
#include <vector>

#include "zimo/services/cs_link.h"

namespace zimo {

inline constexpr std::uint16_t kSignInCommand = 0x0F10;
inline constexpr std::uint16_t kSignInSub = 0x0009;

/// The secret in the first line of `path`; empty with `*error` set when it cannot be read.
std::string ReadSignInSecret(const std::string& path, std::string* error);

/// Makes every connection of `link` sign in with `secret` first, and logs a refused sign-in.
void UseSignIn(CsLinkOptions* link, const std::string& secret);

}  // namespace zimo
