#pragma once
// The servers' push of a relation change: a user started or stopped following
// some users. Its body is the host's own, big-endian:
//
//   kPushRelations  u8 added (1) or ended (0), u32 acting uin, u16 count, then the uins acted on
//
// When the signed-in user is among them, the acting user becomes, or stops being,
// one of the user's fans. Every ISkribPushNotifyEvt listener hears the push.

#include <cstdint>

#include "platform/services/cs_frame.h"

namespace zimo {

class CHostCore;

inline constexpr std::uint16_t kPushRelations = 0x0C04;

void OnRelationPush(CHostCore* core, const cs::Frame& push);

}  // namespace zimo
