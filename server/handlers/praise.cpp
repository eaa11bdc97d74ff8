// Praise: a praise is a message of its own, kept beside the row that says who praised what. Praising twice, or
// taking back a praise that is not there, is refused with a reason; an account that must verify is asked to before
// its praise counts.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/publishing.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QDateTime>
#include <QtDebug>

namespace server {

namespace {

constexpr uint16_t kPraiseSub = 0x11b4;
constexpr uint16_t kCancelSub = 0x11b3;

// Refusals carry a one-byte text; the verification results (0x68, 0x69) the challenge with a two-byte length.
constexpr uint8_t kAlreadyPraised = 1;
constexpr uint8_t kNotPraised = 3;
constexpr uint8_t kNoSuchMessage = 4;

constexpr qsizetype kReservedBytes = 32;
constexpr uint16_t kVerifyTlvId = 1;
constexpr uint16_t kVerifyHeadBytes = 6;

struct PraiseRequest {
  uint32_t uin = 0;
  uint64_t favorite_id = 0;
  uint32_t parent_sender = 0;
  uint64_t parent_id = 0;
  uint32_t root_sender = 0;
  uint64_t root_id = 0;
  uint8_t from = 0;
  uint32_t pub_from = 0;
  QString ext;
  bool verified = false;
  QByteArray answer;
};

// The tail is either a reserve text or a verification block; both are a two-byte length and that many bytes. A
// block must agree with its own lengths.
bool ReadTail(ByteReader& in, PraiseRequest& r) {
  uint16_t length = 0;
  QByteArray tail;
  if (!in.ReadU16(length) || !in.ReadBytes(length, tail)) return false;
  ByteReader block(tail);
  uint16_t tlvs = 0, id = 0, inner = 0;
  uint8_t verified = 0;
  QByteArray sign, data, ext;
  uint32_t reserved = 0;
  block.ReadU16(tlvs);
  block.ReadU16(id);
  block.ReadU16(inner);
  if (block.failed() || tlvs != 1 || id != kVerifyTlvId || inner + kVerifyHeadBytes != length) return true;  // a text
  uint16_t n = 0;
  block.ReadU8(verified);
  block.ReadU16(n);
  block.ReadBytes(n, sign);
  block.ReadU16(n);
  block.ReadBytes(n, data);
  block.ReadU32(reserved);
  block.ReadU16(n);
  block.ReadBytes(n, ext);
  if (block.failed() || !block.AtEnd()) return false;
  r.verified = verified != 0;
  r.answer = data;
  return true;
}

bool ReadPraise(ByteReader& in, PraiseRequest& r, bool praise) {
  in.ReadU32(r.uin);
  if (!praise) in.ReadU64(r.favorite_id);
  in.ReadU32(r.parent_sender);
  in.ReadU64(r.parent_id);
  in.ReadU32(r.root_sender);
  in.ReadU64(r.root_id);
  in.ReadU8(r.from);
  if (praise) {
    in.ReadU32(r.pub_from);
    in.ReadString16(r.ext);
  }
  in.Skip(kReservedBytes);
  return !in.failed() && ReadTail(in, r) && in.AtEnd();
}

void Refuse(ByteWriter& reply, uint8_t result, const QString& text) {
  reply.WriteU8(result);
  reply.WriteString8(text);
}

void HandlePraise(RequestContext& request, ByteWriter& reply) {
  PraiseRequest r;
  if (!ReadPraise(request.body, r, true) || r.uin != request.uin) {
    LogBadRequest("praise: unreadable praise from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  QByteArray challenge;
  if (const uint8_t check = CheckVerification(request, r.verified, r.answer, challenge)) {
    reply.WriteU8(check);
    reply.WriteString16(QString::fromUtf8(challenge));
    return;
  }
  // A message the user may not see is answered as one that is not there.
  if (!MayRead(request.db, request.uin, r.parent_id)) {
    Refuse(reply, kNoSuchMessage, QStringLiteral("The message does not exist."));
    return;
  }
  Statement known = request.db.Prepare("SELECT 1 FROM praises WHERE uin = ?1 AND message_id = ?2");
  known.Bind(1, request.uin).Bind(2, static_cast<int64_t>(r.parent_id));
  if (known.Step()) {
    Refuse(reply, kAlreadyPraised, QStringLiteral("You praised this message already."));
    return;
  }
  const uint32_t now = static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch());
  Transaction transaction(request.db);
  const uint64_t id = AddMessage(request.db, {.sender_uin = request.uin,
                                              .time = now,
                                              .type = kMessagePraise,
                                              .text = r.ext,
                                              .root_id = r.root_id,
                                              .parent_id = r.parent_id});
  Statement insert =
      request.db.Prepare("INSERT INTO praises (uin, message_id, praise_id, time) VALUES (?1, ?2, ?3, ?4)");
  insert.Bind(1, request.uin).Bind(2, static_cast<int64_t>(r.parent_id)).Bind(3, static_cast<int64_t>(id)).Bind(4, now);
  Statement count = request.db.Prepare("SELECT COUNT(*) FROM praises WHERE uin = ?1");
  count.Bind(1, request.uin);
  if (id == 0 || !insert.Run() || !count.Step() || !transaction.Commit()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(static_cast<uint32_t>(count.ColumnInt(0)));  // update sequence
  reply.WriteU64(id);
  reply.WriteU32(now);
}

void HandleCancel(RequestContext& request, ByteWriter& reply) {
  PraiseRequest r;
  if (!ReadPraise(request.body, r, false) || r.uin != request.uin) {
    LogBadRequest("praise: unreadable cancel from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  Statement known = request.db.Prepare("SELECT praise_id FROM praises WHERE uin = ?1 AND message_id = ?2");
  known.Bind(1, request.uin).Bind(2, static_cast<int64_t>(r.parent_id));
  if (!known.Step()) {
    // A message the user may not see is answered as one that is not there.
    if (!MayRead(request.db, request.uin, r.parent_id)) {
      Refuse(reply, kNoSuchMessage, QStringLiteral("The message does not exist."));
    } else {
      Refuse(reply, kNotPraised, QStringLiteral("Not praised."));
    }
    return;
  }
  const int64_t praise_id = known.ColumnInt(0);
  Transaction transaction(request.db);
  Statement drop = request.db.Prepare("DELETE FROM praises WHERE uin = ?1 AND message_id = ?2");
  drop.Bind(1, request.uin).Bind(2, static_cast<int64_t>(r.parent_id));
  Statement drop_message = request.db.Prepare("DELETE FROM messages WHERE id = ?1 AND type = 20");
  drop_message.Bind(1, praise_id);
  reply.WriteU8(drop.Run() && drop_message.Run() && transaction.Commit() ? kResultOk : kResultStoreFailed);
}

const HandlerRegistrar kPraise(kMicroblogCommand, kPraiseSub, HandlePraise);
const HandlerRegistrar kCancel(kMicroblogCommand, kCancelSub, HandleCancel);

}  // namespace

}  // namespace server
