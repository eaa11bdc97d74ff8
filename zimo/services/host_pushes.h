#pragma once
// The servers' pushes that the host takes itself: new versions of its server
// configuration files and changes of its control bits. Their bodies are the
// host's own, big-endian:
//
//   kPushServerConfig  u32 category, u32 file id, then the file's bytes to the end
//   kPushControlBits   u16 count, then per bit: u16 bit, u8 on (0 or 1)
//
// A body that does not read is dropped with a log line. A push reaches the host
// once its connection is up, that is after its first request.

#include <cstdint>

namespace zimo {

class CHostCore;
class CsLink;

inline constexpr std::uint16_t kPushServerConfig = 0x0C01;
inline constexpr std::uint16_t kPushControlBits = 0x0C02;

/// Hands the link's pushes to the core's configuration and control-bit services.
/// `core` must outlive the link's pushes: the host clears the handler before it goes.
void InstallHostPushes(CsLink& link, CHostCore* core);

}  // namespace zimo
