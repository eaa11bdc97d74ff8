#pragma once
// What the handlers are told of their server: what the operator sets (taken from the server's configuration, never
// written in code and never logged) and the file port of the run.

#include <cstdint>
#include <optional>

namespace server {

struct ServiceConfig {
  /// The pass that the signature-sync service expects of its clients; without one it refuses every request.
  std::optional<uint32_t> sign_sync_pass;
  /// The port the file server listens on in this run; replies build the addresses of heads and pictures with it.
  uint16_t file_port = 0;
};

}  // namespace server
