#pragma once
// What the operator sets for the handlers: taken from the server's configuration, never written in code and never
// logged.

#include <cstdint>
#include <optional>

namespace server {

struct ServiceConfig {
  /// The pass that the signature-sync service expects of its clients; without one it refuses every request.
  std::optional<uint32_t> sign_sync_pass;
};

}  // namespace server
