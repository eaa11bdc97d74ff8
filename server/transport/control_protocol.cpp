/*
 * Carries a ControlRule to and from its 14-byte body: 2 + 1 + 2 + 1 + 4 + 4. The sub-command field
 * is written even when the rule has none, so both functions must keep the same order and widths.
 */
#include "server/transport/control_protocol.h"

#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

namespace server {

QByteArray EncodeRule(const ControlRule& rule) {
  ByteWriter out;
  out.WriteU16(rule.command);
  out.WriteU8(rule.sub_command ? 1 : 0);
  out.WriteU16(rule.sub_command.value_or(0));
  out.WriteU8(static_cast<uint8_t>(rule.action));
  out.WriteU32(rule.argument);
  out.WriteU32(rule.times);
  return out.bytes();
}

bool DecodeRule(ByteReader& in, ControlRule& out) {
  ControlRule rule;
  uint8_t has_sub = 0;
  uint16_t sub = 0;
  uint8_t action = 0;
  in.ReadU16(rule.command);
  in.ReadU8(has_sub);
  in.ReadU16(sub);
  in.ReadU8(action);
  in.ReadU32(rule.argument);
  in.ReadU32(rule.times);
  // The reads are judged together here. The action's range is checked before the cast, so 0 and 9
  // are refused, and `out` keeps its old value on failure.
  if (in.failed() || !in.AtEnd() || has_sub > 1 || action < static_cast<uint8_t>(ControlAction::kRefuse) ||
      action > static_cast<uint8_t>(kLastControlAction))
    return false;
  if (has_sub) rule.sub_command = sub;
  rule.action = static_cast<ControlAction>(action);
  out = rule;
  return true;
}

}  // namespace server
