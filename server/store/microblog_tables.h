#pragma once
// The microblog's shared state: accounts' profiles, who follows and blocks whom, host buddies, messages and the
// users they mention, and praises. Several handler areas read these tables; each area keeps its own tables beside
// its handlers.
//
//   accounts      uin, account_id, nick                       (demo accounts)
//   profiles      uin, head_url, introduction, birth_*, gender, country..zone, identification, allow_pictures,
//                 flag1, flag2, famous_class, reply_flags
//   follows       uin follows idol_uin since a time
//   blocks        uin blocks blocked_uin since a time
//   buddies       host buddies: uin has buddy_uin
//   messages      id, sender_uin, time, type, content_type, text, root_id, parent_id, receiver_uin, channel, scenes
//   mentions      message_id mentions uin
//   praises       uin praised message_id with its own message praise_id at a time

#include <cstdint>

#include <QString>

#include "server/export.h"

namespace server {

class Database;

/// Message types as the client reads them; praises are messages of their own that no list shows. Both kinds of
/// comment name the message they answer as their root and parent, and every count and list of comments takes both.
enum MessageType : uint8_t {
  kMessageOriginal = 1,
  kMessageRebroadcast = 2,
  kMessagePrivate = 3,
  kMessageComment = 4,      // a reply
  kMessageRootComment = 7,  // a comment from the comment window
  kMessagePraise = 20,
};

/// Whether a message of `type` is a comment of either kind.
constexpr bool IsComment(uint8_t type) { return type == kMessageComment || type == kMessageRootComment; }

/// The places a message may be shown beside a host buddy: mini card, buddy list, chat window, host group.
inline constexpr uint16_t kAllScenes = 0x0F;

/// Whether the server knows the account.
bool AccountExists(Database& db, uint32_t uin);

/// Whether the host user is one the server knows: a microblog account, or somebody's buddy (a host user without an
/// account yet).
bool HostUserKnown(Database& db, uint32_t uin);

/// Whether the message is there for `uin` to see: any but a praise, and a private one only for its two parties.
bool MayRead(Database& db, uint32_t uin, uint64_t id);

struct NewMessage {
  uint64_t id = 0;  // 0: the next free id
  uint32_t sender_uin = 0;
  uint32_t time = 0;
  uint8_t type = kMessageOriginal;
  uint8_t content_type = 0;
  QString text;
  uint64_t root_id = 0;
  uint64_t parent_id = 0;
  uint32_t receiver_uin = 0;
  uint32_t channel = 0;
  uint16_t scenes = kAllScenes;
};

/// Stores one message; its id, or 0 when the store fails.
SERVER_EXPORT uint64_t AddMessage(Database& db, const NewMessage& message);

}  // namespace server
