#pragma once
// The servers' push of a notice for the yellow bar of the microblog tab, as the
// operators configure it. Its body is the host's own, big-endian:
//
//   kPushYellowBar  u16 node count, then per node a u8 kind:
//                   1 (text): u16 text byte count, text, u16 address byte count, address (UTF-8);
//                   2 (style): u16 icon id, u32 text colour, u32 link colour (COLORREF),
//                              u8 has display time (0 or 1), u16 display seconds
//
// Every ISkribPushNotifyEvt listener hears OnYellowBarNotify with a record whose
// "YellowBar_arrNodeInfo" holds the nodes in order: text nodes with
// "YellowBar_strText" and "YellowBar_strURL" (left out when empty), style nodes
// with "YellowBar_wDefaultIconID", "YellowBar_dwTextDefaultColor",
// "YellowBar_dwLinkDefaultColor" and, when given, "YellowBar_wDisTime".

#include <cstdint>

#include "platform/services/cs_frame.h"

namespace zimo {

class ExtensionRegistry;

inline constexpr std::uint16_t kPushYellowBar = 0x0C06;

/// A body that does not read is dropped with a log line.
void OnYellowBarPush(ExtensionRegistry* listeners, const cs::Frame& push);

}  // namespace zimo
