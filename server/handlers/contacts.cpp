// Small facts about users: the user's recent contacts (whom the user sent private messages to, latest first),
// whether the user may send a private message to someone (not when that user blocks them; 0 means allowed), and
// one text per user for the people list (field 16: the user's introduction).

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <algorithm>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kRecentContactsSub = 0x1085;
constexpr uint16_t kPrivilegeSub = 0x1070;
constexpr uint16_t kUserTextsSub = 0x257;

constexpr qsizetype kContactsReserveBytes = 64;
constexpr qsizetype kContactsTrailingBytes = 65;
constexpr qsizetype kPrivilegeReservedBytes = 24;
constexpr int kContactsMax = 50;
constexpr int kTextUsersMax = 200;
constexpr uint32_t kFieldPeopleLine = 16;
constexpr uint8_t kTlvText = 5;
constexpr uint8_t kAllowed = 0;
constexpr uint8_t kRefused = 1;

void HandleRecentContacts(RequestContext& request, ByteWriter& reply) {
  uint8_t count = 0, tlvs = 0;
  ByteReader& in = request.body;
  in.ReadU8(count);
  in.Skip(kContactsReserveBytes);
  in.ReadU8(tlvs);
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("contacts: unreadable recent-contacts request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  Statement query = request.db.Prepare(
      "SELECT receiver_uin, MAX(time), COUNT(*) FROM messages WHERE type = 3 AND sender_uin = ?1 "
      "GROUP BY receiver_uin ORDER BY MAX(time) DESC, receiver_uin LIMIT ?2");
  query.Bind(1, request.uin).Bind(2, std::min<int>(count, kContactsMax));
  ByteWriter contacts;
  uint8_t n = 0;
  while (query.Step()) {
    contacts.WriteU32(static_cast<uint32_t>(query.ColumnInt(0)));
    contacts.WriteU32(static_cast<uint32_t>(query.ColumnInt(1)));
    contacts.WriteU16(static_cast<uint16_t>(std::min<int64_t>(query.ColumnInt(2), 0xFFFF)));
    ++n;
  }
  if (!query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(n);  // sequence
  reply.WriteU8(n);
  reply.WriteBytes(contacts.bytes());
  reply.WriteZeros(kContactsTrailingBytes);
}

void HandlePrivilege(RequestContext& request, ByteWriter& reply) {
  uint32_t uin = 0;
  QString ext;
  ByteReader& in = request.body;
  in.ReadU32(uin);
  in.Skip(kPrivilegeReservedBytes);
  in.ReadString16(ext);
  uint8_t result = kResultOk;
  uint8_t flag = kRefused;
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("contacts: unreadable privilege request from %u", request.uin);
    result = kResultMalformed;
  } else if (!AccountExists(request.db, uin)) {
    result = kResultRefused;
  } else {
    // A limit set for the pair (why the receiver takes nothing from the sender) wins.
    Statement limit = request.db.Prepare("SELECT flag FROM private_limits WHERE sender_uin = ?1 AND receiver_uin = ?2");
    limit.Bind(1, request.uin).Bind(2, uin);
    if (limit.Step()) {
      flag = static_cast<uint8_t>(limit.ColumnInt(0));
    } else {
      Statement blocked = request.db.Prepare("SELECT 1 FROM blocks WHERE uin = ?1 AND blocked_uin = ?2");
      blocked.Bind(1, uin).Bind(2, request.uin);
      flag = blocked.Step() ? kRefused : kAllowed;
    }
  }
  // The client reads every field whatever the result.
  reply.WriteU8(result);
  reply.WriteU32(uin);  // sequence
  reply.WriteU8(flag);
  reply.WriteZeros(kPrivilegeReservedBytes);
  reply.WriteString16(QString());
}

void HandleUserTexts(RequestContext& request, ByteWriter& reply) {
  uint32_t from = 0, field = 0;
  uint16_t count = 0;
  ByteReader& in = request.body;
  in.ReadU32(from);
  in.ReadU32(field);
  in.ReadU16(count);
  std::vector<uint32_t> uins(in.failed() ? 0 : count);
  for (uint32_t& uin : uins) in.ReadU32(uin);
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("contacts: unreadable user-text request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (from != request.uin || field != kFieldPeopleLine || uins.size() > kTextUsersMax) {
    reply.WriteU8(kResultRefused);
    reply.WriteBytes(QByteArrayLiteral("field"));
    return;
  }
  Statement query = request.db.Prepare("SELECT introduction FROM profiles WHERE uin = ?1");
  ByteWriter users;
  uint16_t n = 0;
  for (uint32_t uin : uins) {
    if (!AccountExists(request.db, uin)) continue;
    query.Bind(1, uin);
    const QByteArray text = query.Step() ? query.ColumnText(0).toUtf8() : QByteArray();
    query.Reset();
    users.WriteU32(uin);
    users.WriteU8(text.isEmpty() ? 0 : 1);
    users.WriteU16(0);
    if (!text.isEmpty()) {
      users.WriteU8(kTlvText);
      users.WriteU16(static_cast<uint16_t>(std::min<qsizetype>(text.size(), 0xFFFF)));
      users.WriteBytes(text.left(0xFFFF));
    }
    ++n;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(0);
  reply.WriteU16(0);
  reply.WriteU16(n);
  reply.WriteBytes(users.bytes());
}

const HandlerRegistrar kRecentContacts(kMicroblogCommand, kRecentContactsSub, HandleRecentContacts);
const HandlerRegistrar kPrivilege(kMicroblogCommand, kPrivilegeSub, HandlePrivilege);
const HandlerRegistrar kUserTexts(kMicroblogCommand, kUserTextsSub, HandleUserTexts);

}  // namespace

}  // namespace server
