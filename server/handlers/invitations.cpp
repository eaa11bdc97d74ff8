// Invitations to join the microblog (0x163/0xf7ec): the sender's recipients are kept with the kind of invitation.
//
//   request  u32 sender, u16 n, n x (u32 recipient, u32 kind, u32 reserved, u32 reserved), 4 x u32 reserved
//   reply    u8 result (0 sent, 1 refused for a reason, others refused), u32 reason after a 1

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QDateTime>
#include <QtDebug>

#include <vector>

namespace server {

namespace {

constexpr uint16_t kInviteCommand = 0x163;
constexpr uint16_t kInviteSub = 0xf7ec;
constexpr uint16_t kRecipientsMax = 80;
constexpr qsizetype kTrailingReserved = 16;
constexpr uint8_t kRefusedForReason = 1;
constexpr uint8_t kRefusedTooMany = 2;
/// Reasons of a refusal: the sender is not the signed-in user; a recipient is nobody or the sender.
constexpr uint32_t kReasonNotSender = 1;
constexpr uint32_t kReasonBadRecipient = 2;

const SchemaRegistrar kSchema("invitations", R"sql(
  CREATE TABLE IF NOT EXISTS invitations (
    uin INTEGER NOT NULL,
    recipient_uin INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    time INTEGER NOT NULL,
    PRIMARY KEY (uin, recipient_uin));
)sql");

void Refuse(ByteWriter& reply, uint32_t reason) {
  reply.WriteU8(kRefusedForReason);
  reply.WriteU32(reason);
}

void HandleInvite(RequestContext& request, ByteWriter& reply) {
  struct Recipient {
    uint32_t uin = 0, kind = 0;
  };
  ByteReader& in = request.body;
  uint32_t sender = 0;
  uint16_t n = 0;
  std::vector<Recipient> recipients;
  in.ReadU32(sender);
  if (in.ReadU16(n) && n <= in.remaining() / 16) {
    recipients.resize(n);
    for (Recipient& r : recipients) {
      uint32_t reserved = 0;
      in.ReadU32(r.uin);
      in.ReadU32(r.kind);
      in.ReadU32(reserved);
      in.ReadU32(reserved);
    }
  }
  in.Skip(kTrailingReserved);
  if (in.failed() || !in.AtEnd() || recipients.size() != n) {
    LogBadRequest("invitations: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (sender != request.uin) return Refuse(reply, kReasonNotSender);
  if (n > kRecipientsMax) {
    reply.WriteU8(kRefusedTooMany);
    return;
  }
  for (const Recipient& r : recipients) {
    if (r.uin == 0 || r.uin == sender) return Refuse(reply, kReasonBadRecipient);
  }
  Transaction t(request.db);
  Statement insert =
      request.db.Prepare("INSERT OR REPLACE INTO invitations (uin, recipient_uin, kind, time) VALUES (?1, ?2, ?3, ?4)");
  bool ok = true;
  for (const Recipient& r : recipients) {
    insert.Bind(1, sender).Bind(2, r.uin).Bind(3, r.kind).Bind(4, QDateTime::currentSecsSinceEpoch());
    ok = ok && insert.Run();
    insert.Reset();
  }
  reply.WriteU8(ok && t.Commit() ? kResultOk : kResultStoreFailed);
}

const HandlerRegistrar kInvite(kInviteCommand, kInviteSub, HandleInvite);

}  // namespace

}  // namespace server
