#include "server/transport/faults.h"

namespace server {

namespace {

// Out of a hundred requests: answered plainly, late, after the next answer, refused, never.
constexpr uint32_t kPlainShare = 50;
constexpr uint32_t kDelayShare = 20;
constexpr uint32_t kReorderShare = 10;
constexpr uint32_t kRefuseShare = 10;

// Refusals carry a result the client has not seen from the handlers.
constexpr uint32_t kFirstRefusal = 1;
constexpr uint32_t kLastRefusal = 0xFF;

}  // namespace

std::optional<ControlRule> Faults::Next(uint16_t command, std::optional<uint16_t> sub_command) {
  const uint32_t roll = std::uniform_int_distribution<uint32_t>(0, 99)(random_);
  ControlRule rule{command, sub_command, ControlAction::kSilent, 0, 1};
  if (roll < kPlainShare) return std::nullopt;
  if (roll < kPlainShare + kDelayShare) {
    rule.action = ControlAction::kDelay;
    rule.argument = std::uniform_int_distribution<uint32_t>(0, kMaxDelayMs)(random_);
  } else if (roll < kPlainShare + kDelayShare + kReorderShare) {
    rule.action = ControlAction::kReorder;
  } else if (roll < kPlainShare + kDelayShare + kReorderShare + kRefuseShare) {
    rule.action = ControlAction::kRefuse;
    rule.argument = std::uniform_int_distribution<uint32_t>(kFirstRefusal, kLastRefusal)(random_);
  }
  return rule;
}

}  // namespace server
