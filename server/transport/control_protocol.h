#pragma once
// Control frames: how a test in another process steers a server started for tests (--control or --faults). The frame's
// command field names the operation; the answer is a control frame with the same command and sequence: a ControlStatus
// byte and, after kOk, a u32 (the connections a push reached, the requests counted, else 0).

#include "server/transport/controls.h"

#include <QByteArray>

#include <cstdint>

#include "server/export.h"

namespace server {

class ByteReader;

enum class ControlOp : uint16_t {
  kNone = 0,          // no operation: what a refused frame is taken as
  kAddRule = 1,       // body: the rule (EncodeRule)
  kClearRules = 2,    // body: empty
  kPush = 3,          // body: u32 uin (0: every connection), u16 command, then the push body
  kCountRequests = 4  // body: u16 command, u16 sub-command; the answer adds u32 requests seen
};

/// kNotAllowed: the server was not started for tests, and obeys no control frame.
enum class ControlStatus : uint8_t { kOk = 0, kMalformed = 1, kUnknownOp = 2, kNotAllowed = 3 };

/// u16 command, u8 1 when a sub-command follows (else 0), u16 sub-command, u8 action, u32 argument, u32 times.
SERVER_EXPORT QByteArray EncodeRule(const ControlRule& rule);
SERVER_EXPORT bool DecodeRule(ByteReader& in, ControlRule& out);

}  // namespace server
