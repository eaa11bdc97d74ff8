#pragma once
// Reminders: a new public message of a user is pushed to the user's followers at once, so that their clients can
// tell them of it, with reason 3 (a followed user's message) and the message's type. A follower's reminder is titled
// kFollowedTitle; the users the message mentions, followers or not, get theirs without a title, which their clients
// show as a mention.
//
//   push 0x0C05  u32 sender, u16 count, then per message: u64 id, u32 time, u8 type, u16 reason, u8 button,
//                u8 main type, u8 sub type, u16 title bytes, title (UTF-8)

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "server/export.h"

namespace server {

class Database;

inline constexpr uint16_t kPushReminders = 0x0C05;
inline constexpr char16_t kFollowedTitle[] = u"New from someone you follow";

/// The push body of the message under `title`; empty when the message is not one to remind of.
SERVER_EXPORT QByteArray ReminderOf(Database& db, int64_t message_id, const QString& title = {});

}  // namespace server
