// Users: one profile with what its mask asks for, the famous users of a class, and the pages of the user's block
// list. Counts are counted from the tables, not kept: fans and idols from the follows, messages from the messages
// that lists show.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/service_config.h"
#include "server/store/database.h"
#include "server/store/file_addresses.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <algorithm>
#include <initializer_list>

namespace server {

namespace {

constexpr uint16_t kProfileSub = 0xf7e1;
constexpr uint16_t kFamousSub = 0x282;
constexpr uint16_t kBlockListSub = 0xf709;

constexpr qsizetype kProfileExtBytes = 20;
constexpr qsizetype kProfileTailBytes = 8;
constexpr int kFamousMax = 100;
constexpr int kBlockPageMax = 100;
constexpr uint32_t kSortNewest = 1;

// Profile TLVs and the mask bits that ask for them.
enum ProfileTlv : uint8_t {
  kTlvAccount = 2,
  kTlvNick = 4,
  kTlvHeadUrl = 9,
  kTlvIntroduction = 10,
  kTlvBirthday = 11,
  kTlvGender = 12,
  kTlvLocation = 13,
  kTlvFans = 14,
  kTlvIdols = 15,
  kTlvMessages = 16,
  kTlvIdentification = 17,
  kTlvAllowPictures = 18,
  kTlvIsIdol = 19,
  kTlvIsFan = 20,
  kTlvIsBlocked = 21,
  kTlvTags = 22,
};
// The bit of type t is 1 << (t - 9).
constexpr uint32_t Bit(ProfileTlv type) { return 1u << (type - kTlvHeadUrl); }

// A famous user's entry carries the nick.
constexpr uint8_t kFamousNickTlv = 1;

int64_t Count(Database& db, const char* sql, std::initializer_list<uint32_t> values) {
  Statement query = db.Prepare(sql);
  int index = 1;
  for (uint32_t v : values) query.Bind(index++, v);
  return query.Step() ? query.ColumnInt(0) : 0;
}

void Text(ByteWriter& out, ProfileTlv type, const QString& text) {
  out.WriteU8(type);
  out.WriteString16(text);
}

void Number(ByteWriter& out, ProfileTlv type, uint64_t value, int width) {
  out.WriteU8(type);
  out.WriteU16(static_cast<uint16_t>(width));
  switch (width) {
    case 1:
      out.WriteU8(static_cast<uint8_t>(value));
      break;
    case 2:
      out.WriteU16(static_cast<uint16_t>(value));
      break;
    default:
      out.WriteU32(static_cast<uint32_t>(value));
      break;
  }
}

bool WriteTags(Database& db, uint32_t uin, ByteWriter& out) {
  // The user's tags in the order of the user's list, as the tag area keeps them.
  Statement query = db.Prepare(
      "SELECT u.tag_id, t.status, t.text FROM user_tags u JOIN tags t ON t.id = u.tag_id WHERE u.uin = ?1 "
      "ORDER BY u.seq, u.tag_id");
  query.Bind(1, uin);
  ByteWriter value;
  uint16_t n = 0;
  ByteWriter tags;
  while (query.Step()) {
    tags.WriteU64(static_cast<uint64_t>(query.ColumnInt(0)));
    tags.WriteU8(static_cast<uint8_t>(query.ColumnInt(1)));
    if (!tags.WriteString8(query.ColumnText(2))) tags.WriteString8(QString());
    ++n;
  }
  value.WriteU16(n);
  value.WriteBytes(tags.bytes());
  out.WriteU8(kTlvTags);
  out.WriteU16(static_cast<uint16_t>(value.size()));
  out.WriteBytes(value.bytes());
  return query.ok();
}

void HandleProfile(RequestContext& request, ByteWriter& reply) {
  uint32_t self = 0, uin = 0, mask = 0;
  uint16_t cut = 0;
  QString ext;
  ByteReader& in = request.body;
  in.ReadU32(self);
  in.ReadU32(uin);
  in.ReadU32(mask);
  in.ReadU16(cut);
  in.Skip(kProfileExtBytes);
  in.ReadString16(ext);
  if (in.failed() || !in.AtEnd() || self != request.uin) {
    LogBadRequest("users: unreadable profile request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  Statement account = request.db.Prepare(
      "SELECT a.account_id, a.nick, COALESCE(p.head_url, ''), COALESCE(p.introduction, ''), "
      "COALESCE(p.birth_year, 0), COALESCE(p.birth_month, 0), COALESCE(p.birth_day, 0), COALESCE(p.gender, 0), "
      "COALESCE(p.country, 0), COALESCE(p.province, 0), COALESCE(p.city, 0), COALESCE(p.zone, 0), "
      "COALESCE(p.identification, ''), COALESCE(p.allow_pictures, 1), COALESCE(p.flag1, 0), COALESCE(p.flag2, 0) "
      "FROM accounts a LEFT JOIN profiles p ON p.uin = a.uin WHERE a.uin = ?1");
  account.Bind(1, uin);
  if (!account.Step()) {
    reply.WriteU8(account.ok() ? kResultRefused : kResultStoreFailed);
    if (account.ok()) reply.WriteString8(QStringLiteral("No such user."));
    return;
  }
  QString introduction = account.ColumnText(3);
  if (cut > 0 && introduction.size() > cut) introduction.truncate(cut);
  Database& db = request.db;
  ByteWriter tlvs;
  uint8_t n = 2;
  Text(tlvs, kTlvAccount, account.ColumnText(0));
  Text(tlvs, kTlvNick, account.ColumnText(1));
  auto wanted = [&](ProfileTlv type) {
    if (!(mask & Bit(type))) return false;
    ++n;
    return true;
  };
  if (wanted(kTlvHeadUrl)) Text(tlvs, kTlvHeadUrl, ServedAddress(account.ColumnText(2), request.config.file_port));
  if (wanted(kTlvIntroduction)) Text(tlvs, kTlvIntroduction, introduction);
  if (wanted(kTlvBirthday)) {
    tlvs.WriteU8(kTlvBirthday);
    tlvs.WriteU16(4);
    tlvs.WriteU16(static_cast<uint16_t>(account.ColumnInt(4)));
    tlvs.WriteU8(static_cast<uint8_t>(account.ColumnInt(5)));
    tlvs.WriteU8(static_cast<uint8_t>(account.ColumnInt(6)));
  }
  if (wanted(kTlvGender)) Number(tlvs, kTlvGender, static_cast<uint64_t>(account.ColumnInt(7)), 1);
  if (wanted(kTlvLocation)) {
    tlvs.WriteU8(kTlvLocation);
    tlvs.WriteU16(16);
    for (int column = 8; column <= 11; ++column) tlvs.WriteU32(static_cast<uint32_t>(account.ColumnInt(column)));
  }
  if (wanted(kTlvFans)) {
    Number(tlvs, kTlvFans, Count(db, "SELECT COUNT(*) FROM follows WHERE idol_uin = ?1", {uin}), 4);
  }
  if (wanted(kTlvIdols)) Number(tlvs, kTlvIdols, Count(db, "SELECT COUNT(*) FROM follows WHERE uin = ?1", {uin}), 4);
  if (wanted(kTlvMessages)) {
    Number(tlvs, kTlvMessages,
           Count(db, "SELECT COUNT(*) FROM messages WHERE sender_uin = ?1 AND type NOT IN (3, 20)", {uin}), 4);
  }
  if (wanted(kTlvIdentification)) Text(tlvs, kTlvIdentification, account.ColumnText(12));
  if (wanted(kTlvAllowPictures)) Number(tlvs, kTlvAllowPictures, account.ColumnInt(13) != 0, 1);
  if (wanted(kTlvIsIdol)) {
    Number(tlvs, kTlvIsIdol,
           Count(db, "SELECT COUNT(*) FROM follows WHERE uin = ?1 AND idol_uin = ?2", {request.uin, uin}), 1);
  }
  if (wanted(kTlvIsFan)) {
    Number(tlvs, kTlvIsFan,
           Count(db, "SELECT COUNT(*) FROM follows WHERE uin = ?1 AND idol_uin = ?2", {uin, request.uin}), 1);
  }
  if (wanted(kTlvIsBlocked)) {
    Number(tlvs, kTlvIsBlocked,
           Count(db, "SELECT COUNT(*) FROM blocks WHERE uin = ?1 AND blocked_uin = ?2", {request.uin, uin}), 1);
  }
  if (wanted(kTlvTags) && !WriteTags(db, uin, tlvs)) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(request.uin);
  reply.WriteU32(uin);
  reply.WriteU32(static_cast<uint32_t>(account.ColumnInt(14)));
  reply.WriteU32(static_cast<uint32_t>(account.ColumnInt(15)));
  reply.WriteU8(n);
  reply.WriteBytes(tlvs.bytes());
  reply.WriteZeros(kProfileTailBytes);
  reply.WriteString16(QString());
}

void HandleFamous(RequestContext& request, ByteWriter& reply) {
  uint8_t from = 0, rec_type = 0, type = 0, famous_class = 0, percent = 0;
  uint32_t uin = 0;
  uint16_t count = 0, tlvs = 0, length = 0, offset = 0;
  ByteReader& in = request.body;
  in.ReadU8(from);
  in.ReadU8(rec_type);
  in.ReadU32(uin);
  in.ReadU16(count);
  in.ReadU16(tlvs);
  in.ReadU8(type);
  in.ReadU16(length);
  in.ReadU8(famous_class);
  in.ReadU16(offset);
  in.ReadU8(percent);
  if (in.failed() || !in.AtEnd() || tlvs != 1 || length != 4 || uin != request.uin) {
    LogBadRequest("users: unreadable famous-user request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  Statement query = request.db.Prepare(
      "SELECT p.uin, COALESCE(a.nick, '') FROM profiles p LEFT JOIN accounts a ON a.uin = p.uin "
      "WHERE p.famous_class = ?1 AND p.famous_class <> 0 ORDER BY p.uin LIMIT ?2 OFFSET ?3");
  query.Bind(1, famous_class).Bind(2, std::min<int>(count, kFamousMax)).Bind(3, offset);
  ByteWriter entries;
  uint16_t n = 0;
  while (query.Step()) {
    const QByteArray nick = query.ColumnText(1).toUtf8();
    entries.WriteU32(static_cast<uint32_t>(query.ColumnInt(0)));
    entries.WriteU16(1);
    entries.WriteU8(kFamousNickTlv);
    entries.WriteU16(static_cast<uint16_t>(nick.size()));
    entries.WriteBytes(nick);
    ++n;
  }
  if (!query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(rec_type);
  reply.WriteU8(famous_class);
  reply.WriteU32(request.uin);
  reply.WriteU16(n);
  reply.WriteBytes(entries.bytes());
}

void HandleBlockList(RequestContext& request, ByteWriter& reply) {
  uint32_t self = 0, sort = 0, start = 0;
  uint16_t count = 0;
  ByteReader& in = request.body;
  in.ReadU32(self);
  in.ReadU32(sort);
  in.Skip(4);
  in.ReadU32(start);
  in.ReadU16(count);
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("users: unreadable block-list request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (self != request.uin) {
    reply.WriteU8(kResultRefused);
    reply.WriteU32(request.uin);
    return;
  }
  Statement query = request.db.Prepare(
      sort == kSortNewest
          ? "SELECT blocked_uin FROM blocks WHERE uin = ?1 ORDER BY since DESC, blocked_uin LIMIT ?2 OFFSET ?3"
          : "SELECT blocked_uin FROM blocks WHERE uin = ?1 ORDER BY blocked_uin LIMIT ?2 OFFSET ?3");
  const int limit = std::min<int>(count, kBlockPageMax);
  query.Bind(1, request.uin).Bind(2, limit).Bind(3, start);
  ByteWriter entries;
  uint16_t n = 0;
  while (query.Step()) {
    entries.WriteU32(static_cast<uint32_t>(query.ColumnInt(0)));
    entries.WriteU16(0);  // no 16-bit values
    entries.WriteU8(0);   // no TLVs
    ++n;
  }
  const int64_t all = Count(request.db, "SELECT COUNT(*) FROM blocks WHERE uin = ?1", {request.uin});
  if (!query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    reply.WriteU32(request.uin);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(request.uin);
  reply.WriteU8(start + n >= all ? 1 : 0);
  reply.WriteU16(n);
  reply.WriteBytes(entries.bytes());
}

const HandlerRegistrar kProfile(kMicroblogCommand, kProfileSub, HandleProfile);
const HandlerRegistrar kFamous(kMicroblogCommand, kFamousSub, HandleFamous);
const HandlerRegistrar kBlockList(kMicroblogCommand, kBlockListSub, HandleBlockList);

}  // namespace

}  // namespace server
