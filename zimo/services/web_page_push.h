#pragma once
// The servers' push for the client's web pages. Its body is the host's own:
//
//   kPushWebPage  u16 byte count, then a JSON object (UTF-8)
//
// Every ISkribPushNotifyEvt listener hears OnServerPush with the object as a record:
// texts as strings, whole numbers as DWORDs (negative ones as INTs), true and false
// as BOOLs, objects as records and arrays as arrays; other numbers as their text.

#include <cstdint>

#include "platform/services/cs_frame.h"

namespace zimo {

class ExtensionRegistry;

inline constexpr std::uint16_t kPushWebPage = 0x0C07;

/// A body that does not read, or is no JSON object, is dropped with a log line.
void OnWebPagePush(ExtensionRegistry* listeners, const cs::Frame& push);

}  // namespace zimo
