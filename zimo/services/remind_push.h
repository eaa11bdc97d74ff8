#pragma once
// The servers' push of reminders: messages the user is to be told of at once. Its
// body is the host's own, big-endian:
//
//   kPushReminders  u32 sender uin, u16 count, then per reminder: u64 message id,
//                   u32 time, u8 message type, u16 reason, u8 button, u8 main type,
//                   u8 sub type, u16 title byte count, the title in UTF-8
//
// Every ISkribPushNotifyEvt listener hears OnSKMsgNotify(sender, reminders, null)
// with records of "ddwTweetID", "dwTime", "cType", "wReason", "cBtn", "cMainType",
// "cSubType" and "strTitle".

#include <cstdint>

#include "platform/services/cs_frame.h"

namespace zimo {

class ExtensionRegistry;

inline constexpr std::uint16_t kPushReminders = 0x0C05;

/// A body that does not read is dropped with a log line.
void OnRemindPush(ExtensionRegistry* listeners, const cs::Frame& push);

}  // namespace zimo
