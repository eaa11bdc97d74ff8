#pragma once
// What tests tell the server to do to the requests of one command (and sub-command): rules are matched in the order
// they were added, and each serves a given number of requests (0: every one) before it goes.

#include <cstdint>
#include <optional>
#include <vector>

namespace server {

enum class ControlAction : uint8_t {
  kRefuse = 1,        // answer with `argument` as the result byte; the handler does not run
  kDelay = 2,         // answer `argument` milliseconds later
  kReorder = 3,       // hold the answer until the next answer on the same connection has gone out
  kAnswerInPart = 4,  // keep only the first `argument` bytes of the reply body, in a well-formed frame
  kCutShort = 5,      // write only the first `argument` bytes of the reply frame, then close the connection
  kSilent = 6,        // never answer; the handler does not run
  kGarbleFrame = 7,   // answer with a frame whose length is below the smallest allowed; the handler does not run
  kOversizeFrame = 8  // answer with the head of a frame longer than the largest allowed; the handler does not run
};

inline constexpr ControlAction kLastControlAction = ControlAction::kOversizeFrame;

struct ControlRule {
  uint16_t command = 0;
  std::optional<uint16_t> sub_command;  // none: every sub-command of the command
  ControlAction action = ControlAction::kRefuse;
  uint32_t argument = 0;
  uint32_t times = 1;  // 0: until cleared
};

class Controls {
 public:
  void Add(const ControlRule& rule) { rules_.push_back(rule); }
  void Clear() { rules_.clear(); }
  bool empty() const { return rules_.empty(); }

  /// The first rule for the request, counting one use of it. A request whose sub-command cannot be read matches
  /// only rules for every sub-command.
  std::optional<ControlRule> Take(uint16_t command, std::optional<uint16_t> sub_command);

 private:
  std::vector<ControlRule> rules_;
};

}  // namespace server
