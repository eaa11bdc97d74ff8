/*
 * Finds the first stored rule that fits a request and uses up one of its turns.
 */
#include "server/transport/controls.h"

namespace server {

std::optional<ControlRule> Controls::Take(uint16_t command, std::optional<uint16_t> sub_command) {
  for (auto rule = rules_.begin(); rule != rules_.end(); ++rule) {
    if (rule->command != command) continue;
    if (rule->sub_command && rule->sub_command != sub_command) continue;
    // Copied first, since erasing the rule ends the element that `rule` points to.
    const ControlRule taken = *rule;
    if (rule->times == 1) {
      rules_.erase(rule);
    } else if (rule->times > 1) {
      --rule->times;
    }
    return taken;
  }
  return std::nullopt;
}

}  // namespace server
