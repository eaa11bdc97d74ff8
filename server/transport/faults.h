#pragma once
// A fault mode for robustness tests: from a seed, the server picks for each request it has no rule for whether to
// answer it plainly, late, after the next answer, with a refusal, or never. Off unless a seed is given.

#include "server/transport/controls.h"

#include <cstdint>
#include <optional>
#include <random>

#include "server/export.h"

namespace server {

class SERVER_EXPORT Faults {
 public:
  /// The longest delay a faulted answer waits.
  static constexpr uint32_t kMaxDelayMs = 1500;

  explicit Faults(uint32_t seed) : random_(seed) {}

  /// The fault for the next request, or none for a plain answer. The same seed gives the same sequence.
  std::optional<ControlRule> Next(uint16_t command, std::optional<uint16_t> sub_command);

 private:
  std::mt19937 random_;
};

}  // namespace server
