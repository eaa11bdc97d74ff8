#pragma once
// What a published message carries beside its row in `messages`, and the accounts whose next publish or delete
// must be verified first.
//
//   message_media     message_id, kind (picture 20005, video 20007, music 20008), position, item (reply-form bytes)
//   deleted_messages  id, sender_uin, time, type: the head left of a deleted original, rebroadcast or comment
//   publish_checks    uin, challenge: the bytes the client must send back

#include <cstdint>

#include <QByteArray>

#include "server/export.h"

namespace server {

class Database;

/// Asks `uin` to verify its next publish or delete with `challenge`.
SERVER_EXPORT bool RequireVerification(Database& db, uint32_t uin, const QByteArray& challenge);

/// Removes a message with everything that hangs on it, leaving the head of one that others may quote (not a
/// private message); false when the store fails.
SERVER_EXPORT bool RemoveMessage(Database& db, uint64_t id);

}  // namespace server
