#pragma once
// Command numbers and reply results that several areas share.

#include "platform/services/cs_frame.h"

#include <cstdint>

namespace server {

inline constexpr uint16_t kMicroblogCommand = 0x165;
inline constexpr uint16_t kPageVisitCommand = 0x162;
/// Short links of message text: made from a long address, and resolved.
inline constexpr uint16_t kShortUrlCommand = 0x167;
inline constexpr uint16_t kBigDataCommand = cs::kBigDataCmdNo;
/// The host's own user data (sign-in snapshot, accounts, profiles); the plug-in never sends it.
inline constexpr uint16_t kHostUserCommand = 0x0F10;

/// The first byte of every reply body after the reply header; the client takes anything but kResultOk as failure.
enum Result : uint8_t {
  kResultOk = 0,
  kResultRefused = 1,
  /// The answer would not fit in a frame: the client asks for less at once.
  kResultTooLarge = 0xFA,
  /// The connection has not signed in, or signed in for another account than the frame names.
  kResultNotAllowed = 0xFB,
  kResultStoreFailed = 0xFC,
  kResultUnknownCommand = 0xFD,
  kResultMalformed = 0xFE,
};

}  // namespace server
