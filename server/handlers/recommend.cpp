// Recommended users. The friend recommendations (0x1d2) are the users that the user's idols follow and the user does
// not, most shared first, each with the idols as its reason (type 1). The famous-account recommendations (0x19d) are
// famous users not followed or blocked yet, with their class as a reason of type 7.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <algorithm>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kRichSub = 0x19d;
constexpr uint16_t kReasonsSub = 0x1d2;

constexpr uint8_t kTlvUin = 1;
constexpr uint8_t kTlvKind = 2;
constexpr uint8_t kTlvCount = 3;
constexpr uint8_t kTlvRich = 4;
constexpr int kWantedMax = 50;
constexpr int kViaMax = 20;

constexpr uint8_t kReasonIdolsFollow = 1;
constexpr uint8_t kReasonFamous = 7;
// A user's own reason code beside its list of reasons: 1 would call the user a buddy of the asker, so the users
// the idols follow carry none and their list says why.
constexpr uint16_t kCodeSeeReasons = 0;

struct Ask {
  uint32_t uin = 0;
  uint32_t kind = 0;
  uint16_t wanted = 0;
  bool rich = false;
};

struct Recommended {
  uint32_t uin = 0;
  uint8_t reason = 0;
  std::vector<uint32_t> via;  // reason 1: the idols that follow the user
  uint8_t famous_class = 0;   // reason 7
};

bool ReadTlvs(ByteReader& in, Ask& ask) {
  while (!in.AtEnd()) {
    uint8_t type = 0;
    uint16_t length = 0;
    QByteArray value;
    if (!in.ReadU8(type) || !in.ReadU16(length) || !in.ReadBytes(length, value)) return false;
    ByteReader v(value);
    uint16_t word = 0;
    switch (type) {
      case kTlvUin:
        v.ReadU32(ask.uin);
        break;
      case kTlvKind:
        v.ReadU32(ask.kind);
        break;
      case kTlvCount:
        v.ReadU16(ask.wanted);
        break;
      case kTlvRich:
        v.ReadU16(word);
        ask.rich = word != 0;
        break;
      default:
        break;
    }
    if (v.failed()) return false;
  }
  return true;
}

std::vector<Recommended> RecommendFriends(Database& db, uint32_t uin, int wanted) {
  std::vector<Recommended> out;
  Statement shared = db.Prepare(
      "SELECT f.idol_uin, COUNT(*) AS n FROM follows mine JOIN follows f ON f.uin = mine.idol_uin "
      "WHERE mine.uin = ?1 AND f.idol_uin <> ?1 AND f.idol_uin NOT IN (SELECT idol_uin FROM follows WHERE uin = ?1) "
      "AND f.idol_uin NOT IN (SELECT blocked_uin FROM blocks WHERE uin = ?1) "
      "GROUP BY f.idol_uin ORDER BY n DESC, f.idol_uin LIMIT ?2");
  shared.Bind(1, uin).Bind(2, wanted);
  while (shared.Step()) out.push_back({static_cast<uint32_t>(shared.ColumnInt(0)), kReasonIdolsFollow, {}, 0});
  Statement via = db.Prepare(
      "SELECT mine.idol_uin FROM follows mine JOIN follows f ON f.uin = mine.idol_uin WHERE mine.uin = ?1 AND "
      "f.idol_uin = ?2 ORDER BY mine.idol_uin LIMIT ?3");
  for (Recommended& r : out) {
    via.Bind(1, uin).Bind(2, r.uin).Bind(3, kViaMax);
    while (via.Step()) r.via.push_back(static_cast<uint32_t>(via.ColumnInt(0)));
    via.Reset();
  }
  return out;
}

std::vector<Recommended> RecommendFamous(Database& db, uint32_t uin, int wanted) {
  std::vector<Recommended> out;
  Statement famous = db.Prepare(
      "SELECT uin, famous_class FROM profiles WHERE famous_class <> 0 AND uin <> ?1 AND "
      "uin NOT IN (SELECT idol_uin FROM follows WHERE uin = ?1) AND "
      "uin NOT IN (SELECT blocked_uin FROM blocks WHERE uin = ?1) ORDER BY uin LIMIT ?2");
  famous.Bind(1, uin).Bind(2, wanted);
  while (famous.Step()) {
    out.push_back(
        {static_cast<uint32_t>(famous.ColumnInt(0)), kReasonFamous, {}, static_cast<uint8_t>(famous.ColumnInt(1))});
  }
  return out;
}

// One reason: type, a length of one or two bytes, the value.
void WriteReason(ByteWriter& out, const Recommended& r, bool word_length) {
  ByteWriter value;
  if (r.reason == kReasonIdolsFollow) {
    value.WriteU16(static_cast<uint16_t>(r.via.size()));
    value.WriteU8(static_cast<uint8_t>(r.via.size()));
    for (uint32_t idol : r.via) value.WriteU32(idol);
  } else {
    value.WriteU8(r.famous_class);
  }
  out.WriteU8(r.reason);
  if (word_length) {
    out.WriteU16(static_cast<uint16_t>(value.size()));
  } else {
    out.WriteU8(static_cast<uint8_t>(value.size()));
  }
  out.WriteBytes(value.bytes());
}

bool ReadAsk(RequestContext& request, ByteWriter& reply, bool headed, Ask& ask) {
  ByteReader& in = request.body;
  QByteArray block;
  if (headed) {
    uint16_t length = 0;
    in.ReadU16(length);
    in.ReadBytes(length, block);
  } else {
    block = in.ReadRest();
  }
  ByteReader tlvs(block);
  if (in.failed() || !in.AtEnd() || !ReadTlvs(tlvs, ask) || ask.uin != request.uin) {
    LogBadRequest("recommend: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return false;
  }
  return true;
}

void HandleRich(RequestContext& request, ByteWriter& reply) {
  Ask ask;
  if (!ReadAsk(request, reply, false, ask)) return;
  const std::vector<Recommended> users =
      RecommendFamous(request.db, request.uin, std::min<int>(ask.wanted, kWantedMax));
  reply.WriteU8(kResultOk);
  reply.WriteU16(ask.wanted);
  reply.WriteU16(static_cast<uint16_t>(users.size()));
  reply.WriteU32(request.uin);
  for (const Recommended& r : users) {
    reply.WriteU32(r.uin);
    if (!ask.rich) continue;
    ByteWriter reasons;
    WriteReason(reasons, r, true);
    reply.WriteU8(1);
    reply.WriteU16(static_cast<uint16_t>(reasons.size()));
    reply.WriteBytes(reasons.bytes());
  }
}

void HandleReasons(RequestContext& request, ByteWriter& reply) {
  Ask ask;
  if (!ReadAsk(request, reply, true, ask)) return;
  const std::vector<Recommended> users =
      RecommendFriends(request.db, request.uin, std::min<int>(ask.wanted, kWantedMax));
  ByteWriter records;
  for (const Recommended& r : users) {
    records.WriteU32(r.uin);
    records.WriteU16(kCodeSeeReasons);
    records.WriteU8(1);
    records.WriteU8(0);
    WriteReason(records, r, false);
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(request.uin);
  reply.WriteU16(ask.wanted);
  reply.WriteU16(static_cast<uint16_t>(users.size()));
  reply.WriteU16(static_cast<uint16_t>(records.size()));
  reply.WriteBytes(records.bytes());
}

const HandlerRegistrar kRich(kMicroblogCommand, kRichSub, HandleRich);
const HandlerRegistrar kReasons(kMicroblogCommand, kReasonsSub, HandleReasons);

}  // namespace

}  // namespace server
