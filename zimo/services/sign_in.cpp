#include "zimo/services/sign_in.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "zimo/core/host_log.h"

namespace zimo {
namespace {

// The request header with the sub-command and nothing else: version 1, from 1, the rest zeros.
constexpr std::size_t kRequestHeaderBytes = 12;
constexpr std::size_t kReplyResultAt = 12;
// After result 0 the server may say what it takes, a byte of flags; older servers end the reply there.
constexpr std::size_t kReplyFlagsAt = kReplyResultAt + 1;
constexpr std::uint8_t kTakesTimedRequests = 0x01;
constexpr std::size_t kMaxSecretBytes = 256;
constexpr std::uint8_t kSignedIn = 0;
constexpr std::uint8_t kRefused = 1;
constexpr std::uint8_t kUnreadable = 0xFE;

// What the host can tell of a sign-in that did not go through: the account and the server's result. One result
// stands for several causes, so the line names them all and blames none.
std::string NotSignedIn(const cs::Frame& reply) {
  const std::string account = "account " + std::to_string(reply.uin);
  if (reply.body.size() <= kReplyResultAt)
    return "the server's answer to the sign-in for " + account + " has no result";
  const std::uint8_t result = reply.body[kReplyResultAt];
  if (result == kUnreadable) return "the server could not read the sign-in for " + account + " (result 0xFE)";
  if (result == kRefused) {
    return "the server refused the sign-in for " + account +
           " (result 1, given alike for a secret not its own, an account it does not know, a connection signed in "
           "for another account and no room for another connection)";
  }
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(result));
  return "the server did not take the sign-in for " + account + " (result " + code + ")";
}

}  // namespace

std::string ReadSignInSecret(const std::string& path, std::string* error) {
  std::ifstream file(path);
  std::string secret;
  if (!file || !std::getline(file, secret) || secret.empty() || secret.size() > kMaxSecretBytes) {
    *error = "cannot read the server's sign-in secret from " + path;
    return {};
  }
  return secret;
}

void UseSignIn(CsLinkOptions* link, const std::string& secret) {
  std::vector<std::uint8_t> body(kRequestHeaderBytes, 0);
  body[0] = static_cast<std::uint8_t>(kSignInSub >> 8);
  body[1] = static_cast<std::uint8_t>(kSignInSub & 0xFF);
  body[3] = 1;  // version
  body[4] = 1;  // from
  body.push_back(static_cast<std::uint8_t>(secret.size() >> 8));
  body.push_back(static_cast<std::uint8_t>(secret.size() & 0xFF));
  body.insert(body.end(), secret.begin(), secret.end());
  link->sign_in_command = kSignInCommand;
  link->sign_in_body = std::move(body);
  // A server that keeps refusing is told in the log once, and again only when what it answers changes.
  link->on_sign_in = [last = std::make_shared<std::string>()](const cs::Frame* reply) {
    auto log_once = [&](std::string line) {
      if (line != *last) HostLog("cs", line);
      *last = std::move(line);
    };
    if (!reply) {
      log_once("the sign-in got no answer");
      return CsSignIn{};
    }
    if (reply->body.size() <= kReplyResultAt || reply->body[kReplyResultAt] != kSignedIn) {
      log_once(NotSignedIn(*reply));
      return CsSignIn{};
    }
    last->clear();
    return CsSignIn{true,
                    reply->body.size() > kReplyFlagsAt && (reply->body[kReplyFlagsAt] & kTakesTimedRequests) != 0};
  };
}

}  // namespace zimo
