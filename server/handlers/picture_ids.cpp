// The ids of messages with pictures around one message (0x1204), for the picture viewer's paging: the next older
// messages with pictures of the page the viewer was opened from, newest first.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

namespace server {

namespace {

constexpr uint16_t kPictureIdsSub = 0x1204;
// A request for exactly this many is still served; one more is refused, not cut down.
constexpr uint16_t kMaxIds = 70;
constexpr uint16_t kPicturesKind = 20005;
constexpr uint16_t kGuestScenario = 3;
constexpr uint8_t kVersion = 1;
constexpr uint16_t kTypeTlv = 1;

struct Request {
  uint32_t to_uin = 0;
  uint16_t count = 0;
  // With 1 the page continues by time and then id; with 0 by id alone. Any other value finds
  // nothing once an anchor is given.
  uint8_t page_flag = 0;
  // The message to continue after, itself not included; 0 starts at the newest.
  uint64_t anchor = 0;
  uint32_t page_time = 0;
  uint16_t scenario = 0;
};

// Stops at the first field that cannot be read, leaving the request partly filled, so it may be
// used only on true.
bool ReadRequest(ByteReader& in, Request& r) {
  uint8_t lead = 0;
  uint32_t flag = 0;
  uint16_t tlvs = 0, type = 0, length = 0, zero = 0;
  if (!in.ReadU8(lead) || !in.ReadU32(r.to_uin) || !in.ReadU16(r.count) || !in.ReadU32(flag) || !in.Skip(12)) {
    return false;
  }
  // The first block has a fixed layout of 13 bytes: a one-byte flag, an eight-byte id and a
  // four-byte time.
  if (!in.ReadU16(tlvs) || !in.ReadU16(type) || !in.ReadU16(length) || length != 13) return false;
  if (!in.ReadU8(r.page_flag) || !in.ReadU64(r.anchor) || !in.ReadU32(r.page_time)) return false;
  // The second block is passed over by its own length, whatever its type.
  if (!in.ReadU16(type) || !in.ReadU16(length) || !in.Skip(length)) return false;
  uint16_t one = 0;
  if (!in.ReadU16(one) || !in.ReadU16(r.scenario) || !in.ReadU16(length) || !in.Skip(length)) return false;
  // Two closing u16 fields must be there, but their values are not checked.
  return in.ReadU16(zero) && in.ReadU16(zero);
}

void HandlePictureIds(RequestContext& request, ByteWriter& reply) {
  Request r;
  if (!ReadRequest(request.body, r) || !request.body.AtEnd()) {
    LogBadRequest("picture-ids: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  // Outside the guest scenario the uin must be the sender's own, because the query then also takes
  // in the accounts that uin follows.
  if (r.count > kMaxIds || (r.scenario != kGuestScenario && r.to_uin != request.uin)) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("not allowed"));
    return;
  }
  // A guest page pages through its owner's messages; other pages through the user's and the idols'.
  Statement query = request.db.Prepare(
      "SELECT m.id, m.time FROM messages m WHERE m.type NOT IN (3, 20) "
      "AND EXISTS (SELECT 1 FROM message_media p WHERE p.message_id = m.id AND p.kind = ?1) "
      "AND (CASE WHEN ?2 = 1 THEN m.sender_uin = ?3 ELSE (m.sender_uin = ?3 OR m.sender_uin IN "
      "(SELECT idol_uin FROM follows WHERE uin = ?3)) END) "
      "AND (?4 = 0 OR (?5 = 1 AND (m.time < ?6 OR (m.time = ?6 AND m.id < ?4))) OR (?5 = 0 AND m.id < ?4)) "
      "ORDER BY m.time DESC, m.id DESC LIMIT ?7");
  query.Bind(1, kPicturesKind).Bind(2, r.scenario == kGuestScenario ? 1 : 0).Bind(3, r.to_uin);
  // With flag 1, anchor 50 and time 1000, the page holds messages older than 1000 and those at
  // 1000 with an id below 50. The id breaks ties, so messages of the same second are neither
  // repeated nor lost between pages.
  query.Bind(4, static_cast<int64_t>(r.anchor)).Bind(5, r.page_flag).Bind(6, r.page_time).Bind(7, r.count);
  ByteWriter items;
  uint16_t n = 0;
  while (query.Step()) {
    items.WriteU64(static_cast<uint64_t>(query.ColumnInt(0)));
    items.WriteU32(static_cast<uint32_t>(query.ColumnInt(1)));
    // Each item closes with one TLV of type kTypeTlv, length 2 and value 0, which makes 20 bytes
    // per item.
    items.WriteU16(1);
    items.WriteU16(kTypeTlv);
    items.WriteU16(2);
    items.WriteU16(0);
    ++n;
  }
  // Step() returning false ends the loop on an error as well as at the last row; ok() tells them
  // apart. Nothing has gone into the reply yet, so a failure can still be answered by its result
  // alone.
  if (!query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(kVersion);
  reply.WriteU8(0);
  reply.WriteU16(n);
  reply.WriteBytes(items.bytes());
  reply.WriteU16(0);
}

const HandlerRegistrar kPictureIds(kMicroblogCommand, kPictureIdsSub, HandlePictureIds);

}  // namespace

}  // namespace server
