// The host buddies' newest messages. The buddy update (0x165/0x13a) answers, per known buddy, its account id, nick,
// the messages newer than the time the client gave and its reply flags; it answers at most 40 buddies a reply and
// names the next one to ask from. The newest-ids command (big data 0x6ff/0x13eb) answers every known user asked for
// with its newest messages for the asked places, or, for a user with none, that the client may clear them.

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

constexpr uint16_t kBuddyUpdateSub = 0x13a;
constexpr uint16_t kNewestIdsSub = 0x13eb;

// Counts the buddies looked up, not those found: an unknown uin uses up a place without adding an
// entry.
constexpr std::size_t kBuddiesPerReply = 40;
constexpr int kMessagesPerBuddy = 10;
constexpr int kNewestPerUserMax = 10;
constexpr qsizetype kBuddyExtBytes = 9;
constexpr qsizetype kBuddyTailBytes = 8;
constexpr qsizetype kNewestResvBytes = 16;
constexpr uint8_t kFlagHead = 1;

constexpr uint8_t kTlvAccount = 1;
constexpr uint8_t kTlvMessages = 2;
constexpr uint8_t kTlvNick = 3;
constexpr uint8_t kTlvReplyFlags = 4;
constexpr uint8_t kOpKeep = 0;
constexpr uint8_t kOpClear = 1;

struct Asked {
  uint32_t uin = 0;
  uint32_t time = 0;
};

// The flag buffer is read by its count: its length byte cannot say more than 50 buddies.
bool ReadFlagBuffer(const QByteArray& bytes) {
  // No buffer at all is valid and means no flags were sent.
  if (bytes.isEmpty()) return true;
  ByteReader in(bytes);
  uint8_t head1 = 0, head2 = 0, length = 0, count = 0;
  in.ReadU8(head1);
  in.ReadU8(head2);
  in.ReadU8(length);
  in.ReadU8(count);
  // The values are read only to check the layout and are then dropped. Two buddies need 4 + 2 * 5
  // = 14 bytes; fewer fail the reader, and more leave it short of the end.
  for (uint8_t i = 0; i < count && !in.failed(); ++i) {
    uint32_t uin = 0;
    uint8_t on = 0;
    in.ReadU32(uin);
    in.ReadU8(on);
  }
  return !in.failed() && in.AtEnd() && head1 == kFlagHead && head2 == kFlagHead;
}

// Writes type, length and text. The limit counts UTF-8 bytes, not characters, and applies to
// length and payload alike, so the two agree even for a text that is too long.
void WriteTextTlv(ByteWriter& out, uint8_t type, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  out.WriteU8(type);
  out.WriteU16(static_cast<uint16_t>(std::min<qsizetype>(utf8.size(), 0xFFFF)));
  out.WriteBytes(utf8.left(0xFFFF));
}

// Appends one buddy's entry to `out`. An unknown account returns false before anything is written,
// which lets the caller count entries by the result alone.
bool WriteBuddy(Database& db, const Asked& asked, ByteWriter& out) {
  Statement account = db.Prepare(
      "SELECT a.account_id, a.nick, COALESCE(p.reply_flags, 0) FROM accounts a LEFT JOIN profiles p ON p.uin = a.uin "
      "WHERE a.uin = ?1");
  account.Bind(1, asked.uin);
  if (!account.Step()) return false;
  Statement messages = db.Prepare(
      "SELECT id, time FROM messages WHERE sender_uin = ?1 AND type NOT IN (3, 20) AND time > ?2 "
      "ORDER BY time DESC, id DESC LIMIT ?3");
  messages.Bind(1, asked.uin).Bind(2, asked.time).Bind(3, kMessagesPerBuddy);
  ByteWriter list;
  uint16_t n = 0;
  // Collected apart because the count goes in front of the pairs and is known only after the last
  // row. Each pair takes 12 bytes, so three messages make a list of 2 + 36 = 38 bytes.
  ByteWriter pairs;
  while (messages.Step()) {
    pairs.WriteU64(static_cast<uint64_t>(messages.ColumnInt(0)));
    pairs.WriteU32(static_cast<uint32_t>(messages.ColumnInt(1)));
    ++n;
  }
  list.WriteU16(n);
  list.WriteBytes(pairs.bytes());
  out.WriteU32(asked.uin);
  // The number of TLVs that follow; it must change with any TLV added or removed below.
  out.WriteU16(4);
  WriteTextTlv(out, kTlvAccount, account.ColumnText(0));
  WriteTextTlv(out, kTlvNick, account.ColumnText(1));
  // The messages go before the flags: the client resets its flags when it reads them.
  out.WriteU8(kTlvMessages);
  out.WriteU16(static_cast<uint16_t>(list.size()));
  out.WriteBytes(list.bytes());
  out.WriteU8(kTlvReplyFlags);
  out.WriteU16(1);
  out.WriteU8(static_cast<uint8_t>(account.ColumnInt(2)));
  return true;
}

void HandleBuddyUpdate(RequestContext& request, ByteWriter& reply) {
  uint32_t self = 0, send_flags = 0;
  uint16_t request_count = 0, count = 0;
  uint8_t reason = 0;
  QByteArray flag_buffer;
  ByteReader& in = request.body;
  in.ReadU32(self);
  in.ReadU32(send_flags);
  in.ReadU16(request_count);
  in.ReadU16(count);
  // The count is used only if the reads so far succeeded. The fields after the list are read
  // without a check each, and the single test of failed() below covers them all.
  std::vector<Asked> asked(in.failed() ? 0 : count);
  for (Asked& a : asked) {
    in.ReadU32(a.uin);
    in.ReadU32(a.time);
  }
  in.ReadU8(reason);
  in.Skip(kBuddyExtBytes);
  uint16_t flag_bytes = 0;
  in.ReadU16(flag_bytes);
  in.ReadBytes(flag_bytes, flag_buffer);
  // Besides the layout, the uin in the body must be that of the connection.
  if (in.failed() || !in.AtEnd() || !ReadFlagBuffer(flag_buffer) || self != request.uin) {
    LogBadRequest("buddy newest: unreadable buddy update from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    reply.WriteString8(QStringLiteral("Unreadable request."));
    return;
  }
  // The order gives the next uin in the reply its meaning: what is still unanswered starts there.
  // With 45 different buddies asked for, the first 40 are looked up and the 41st, asked[40], is
  // named.
  std::sort(asked.begin(), asked.end(), [](const Asked& a, const Asked& b) { return a.uin < b.uin; });
  const std::size_t answered = std::min(asked.size(), kBuddiesPerReply);
  ByteWriter entries;
  uint16_t n = 0;
  for (std::size_t i = 0; i < answered; ++i) {
    if (WriteBuddy(request.db, asked[i], entries)) ++n;
  }
  const bool over = answered == asked.size();
  reply.WriteU8(kResultOk);
  reply.WriteU32(request.uin);
  reply.WriteU16(n);  // reply count
  reply.WriteU8(over ? 1 : 0);
  // asked[answered] exists only when some buddies are left over, so `over` must be tested first.
  reply.WriteU32(over ? 0 : asked[answered].uin);
  reply.WriteU16(n);
  reply.WriteBytes(entries.bytes());
  reply.WriteZeros(kBuddyTailBytes);
  reply.WriteString16(QString());
}

void HandleNewestIds(RequestContext& request, ByteWriter& reply) {
  uint16_t version = 0, scene = 0, per_user = 0, count = 0, str_buff = 0;
  uint8_t reason = 0;
  uint32_t result_flag = 0;
  ByteReader& in = request.body;
  in.ReadU16(version);
  in.ReadU8(reason);
  in.ReadU16(scene);
  in.ReadU16(per_user);
  in.ReadU32(result_flag);
  in.ReadU16(count);
  std::vector<uint32_t> uins(in.failed() ? 0 : count);
  bool tlvs_given = false;  // this server knows no request TLVs
  for (uint32_t& uin : uins) {
    uint32_t resv_time = 0, ext = 0;
    uint16_t tlvs = 0;
    in.ReadU32(uin);
    in.ReadU32(resv_time);
    in.ReadU32(ext);
    in.ReadU16(tlvs);
    // One user with TLVs is enough to refuse the whole request, since their bytes aren't parsed
    // and the fields after them would be read from the wrong place.
    tlvs_given = tlvs_given || tlvs != 0;
  }
  in.Skip(kNewestResvBytes);
  in.ReadU16(str_buff);
  if (in.failed() || !in.AtEnd() || tlvs_given) {
    LogBadRequest("buddy newest: unreadable newest-ids request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    reply.WriteString8(QStringLiteral("Unreadable request."));
    return;
  }
  // The mask both selects and reports: a message with scenes 6 asked for with scene 3 is found and
  // answered with 2. A scene of 0 matches no message, so every known user is then told to clear.
  Statement messages = request.db.Prepare(
      "SELECT id, time, scenes & ?2 FROM messages WHERE sender_uin = ?1 AND type NOT IN (3, 20) AND "
      "(scenes & ?2) <> 0 ORDER BY time DESC, id DESC LIMIT ?3");
  ByteWriter users;
  uint16_t n = 0;
  for (uint32_t uin : uins) {
    if (!AccountExists(request.db, uin)) continue;
    // A request for 0 messages per user still gets 1, and one for 50 gets 10.
    messages.Bind(1, uin).Bind(2, scene).Bind(3, std::clamp<int>(per_user, 1, kNewestPerUserMax));
    ByteWriter list;
    uint16_t m = 0;
    while (messages.Step()) {
      list.WriteU64(static_cast<uint64_t>(messages.ColumnInt(0)));
      list.WriteU32(static_cast<uint32_t>(messages.ColumnInt(1)));
      list.WriteU16(static_cast<uint16_t>(messages.ColumnInt(2)));
      list.WriteU32(0);
      ++m;
    }
    // The one prepared statement serves all users, so it is reset before the next one is bound.
    messages.Reset();
    users.WriteU32(uin);
    // Clearing is for known users without a match; unknown ones were skipped above and don't
    // appear in the reply.
    users.WriteU8(m == 0 ? kOpClear : kOpKeep);
    users.WriteU32(0);
    users.WriteU16(m);
    users.WriteBytes(list.bytes());
    ++n;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(0);
  reply.WriteU16(n);
  reply.WriteBytes(users.bytes());
  reply.WriteString16(QString());
}

// The handlers are local to this file and reached only through these objects, which tie each to
// its command and subcommand when they are constructed.
const HandlerRegistrar kBuddyUpdate(kMicroblogCommand, kBuddyUpdateSub, HandleBuddyUpdate);
const HandlerRegistrar kNewestIds(kBigDataCommand, kNewestIdsSub, HandleNewestIds);

}  // namespace

}  // namespace server
