// Long publishes in slices: the first request starts a transfer (with the verification prefix and the checksum of
// the whole message), every reply names the offset wanted next, and the reply to the last slice carries the
// verdict on the message. A transfer is kept per account and sequence id until it ends; an account keeps a few under
// way at most, and starting one more drops its oldest.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/publishing.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <array>

namespace server {

namespace {

constexpr uint16_t kFirstSub = 0x13f;
constexpr uint16_t kNextSub = 0x13d;
constexpr qsizetype kReservedBytes = 16;
constexpr uint16_t kSliceMax = 700;
constexpr uint8_t kResultVerify = 0x68;
constexpr uint8_t kResultVerifyAgain = 0x69;
// Transfers under way that one account may hold: each up to 64 kB.
constexpr int kMaxTransfersPerAccount = 8;

const SchemaRegistrar kSchema("fragments", R"sql(
  CREATE TABLE IF NOT EXISTS publish_fragments (
    uin INTEGER NOT NULL,
    seq_id INTEGER NOT NULL,
    total INTEGER NOT NULL,
    checksum INTEGER NOT NULL,
    data BLOB NOT NULL,
    PRIMARY KEY (uin, seq_id));
)sql");

// CRC-32 as zip computes it.
uint32_t Crc32(const QByteArray& bytes) {
  static const std::array<uint32_t, 256> kTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (char b : bytes) crc = kTable[(crc ^ static_cast<uint8_t>(b)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

bool ReadBuffer16(ByteReader& in, QByteArray& out) {
  uint16_t length = 0;
  return in.ReadU16(length) && in.ReadBytes(length, out);
}

struct Slice {
  uint32_t uin = 0;
  uint32_t seq_id = 0;
  uint16_t total = 0;
  uint16_t offset = 0;
  QByteArray bytes;
};

bool ReadSlice(ByteReader& in, Slice& s, bool with_ids) {
  uint16_t length = 0;
  if (with_ids) {
    in.ReadU32(s.uin);
    in.ReadU32(s.seq_id);
  }
  in.Skip(kReservedBytes);
  in.ReadU16(s.total);
  in.ReadU16(s.offset);
  in.ReadU16(length);
  in.ReadBytes(length, s.bytes);
  return !in.failed() && in.AtEnd() && length <= kSliceMax && s.offset + length <= s.total;
}

void Malformed(RequestContext& request, ByteWriter& reply) {
  LogBadRequest("fragments: unreadable request from %u at byte %lld", request.uin,
                static_cast<long long>(request.body.position()));
  reply.WriteU8(kResultMalformed);
}

void Refuse(ByteWriter& reply, uint8_t result, const QString& why) {
  reply.WriteU8(result);
  reply.WriteString8(why);
}

void Progress(ByteWriter& reply, const Slice& s, uint16_t next, uint16_t done_length) {
  reply.WriteU8(kResultOk);
  reply.WriteU32(s.uin);
  reply.WriteU32(s.seq_id);
  reply.WriteU16(next);
  reply.WriteU16(done_length);
}

void Forget(Database& db, const Slice& s) {
  Statement remove = db.Prepare("DELETE FROM publish_fragments WHERE uin = ?1 AND seq_id = ?2");
  remove.Bind(1, s.uin).Bind(2, s.seq_id);
  remove.Run();
}

// Appends a slice at the end of what arrived (another offset is asked for again), and publishes a whole message.
void Continue(RequestContext& request, ByteWriter& reply, const Slice& s, QByteArray data, uint32_t checksum) {
  if (s.offset == data.size()) data += s.bytes;
  if (data.size() < s.total) {
    Statement keep = request.db.Prepare("UPDATE publish_fragments SET data = ?3 WHERE uin = ?1 AND seq_id = ?2");
    keep.Bind(1, s.uin).Bind(2, s.seq_id).Bind(3, data);
    if (!keep.Run()) {
      Refuse(reply, kResultStoreFailed, QStringLiteral("The message could not be kept."));
      return;
    }
    Progress(reply, s, static_cast<uint16_t>(data.size()), 0);
    return;
  }
  Forget(request.db, s);
  Progress(reply, s, s.total, s.total);
  if (Crc32(data) != checksum) {
    reply.WriteU32(0);
    Refuse(reply, kResultRefused, QStringLiteral("The message arrived damaged."));
    return;
  }
  ByteReader message(data);
  const Verdict v = PublishMessage(request, message, std::nullopt);
  reply.WriteU32(v.seq);
  if (v.result != kResultOk) {
    Refuse(reply, v.result == kResultMalformed ? uint8_t{kResultRefused} : v.result,
           v.why.isEmpty() ? QStringLiteral("The message is unreadable.") : v.why);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(0);  // update sequence
  reply.WriteU64(v.id);
  reply.WriteU32(v.time);
}

void HandleFirst(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint8_t verified = 0;
  uint32_t reserved = 0, checksum = 0;
  QByteArray sign, answer, ext;
  Slice s;
  in.ReadU8(verified);
  ReadBuffer16(in, sign);
  ReadBuffer16(in, answer);
  in.ReadU32(reserved);
  ReadBuffer16(in, ext);
  in.ReadU32(s.uin);
  in.ReadU32(s.seq_id);
  in.ReadU32(checksum);
  if (!ReadSlice(in, s, false) || s.offset != 0 || s.total == 0) {
    Malformed(request, reply);
    return;
  }
  if (s.uin != request.uin) {
    Refuse(reply, kResultRefused, QStringLiteral("A message is published by its own sender."));
    return;
  }
  QByteArray challenge;
  if (const uint8_t check = CheckVerification(request, verified != 0, answer, challenge)) {
    reply.WriteU8(check == kResultVerifyAgain ? kResultVerifyAgain : kResultVerify);
    reply.WriteU16(static_cast<uint16_t>(challenge.size()));
    reply.WriteBytes(challenge);
    return;
  }
  Statement start = request.db.Prepare(
      "INSERT OR REPLACE INTO publish_fragments (uin, seq_id, total, checksum, data) VALUES (?1, ?2, ?3, ?4, ?5)");
  start.Bind(1, s.uin).Bind(2, s.seq_id).Bind(3, s.total).Bind(4, checksum).Bind(5, QByteArray());
  if (!start.Run()) {
    Refuse(reply, kResultStoreFailed, QStringLiteral("The message could not be kept."));
    return;
  }
  // The newest transfers stay; a replaced one counts as new.
  Statement trim = request.db.Prepare(
      "DELETE FROM publish_fragments WHERE uin = ?1 AND rowid NOT IN "
      "(SELECT rowid FROM publish_fragments WHERE uin = ?1 ORDER BY rowid DESC LIMIT ?2)");
  trim.Bind(1, s.uin).Bind(2, kMaxTransfersPerAccount);
  trim.Run();
  Continue(request, reply, s, QByteArray(), checksum);
}

void HandleNext(RequestContext& request, ByteWriter& reply) {
  Slice s;
  if (!ReadSlice(request.body, s, true)) {
    Malformed(request, reply);
    return;
  }
  Statement find = request.db.Prepare(
      "SELECT total, checksum, data FROM publish_fragments WHERE uin = ?1 AND seq_id = ?2 AND uin = ?3");
  find.Bind(1, s.uin).Bind(2, s.seq_id).Bind(3, request.uin);
  if (!find.Step()) {
    Refuse(reply, kResultRefused, QStringLiteral("No such message under way."));
    return;
  }
  if (find.ColumnInt(0) != s.total) {
    Refuse(reply, kResultRefused, QStringLiteral("The message changed its length."));
    return;
  }
  Continue(request, reply, s, find.ColumnBlob(2), static_cast<uint32_t>(find.ColumnInt(1)));
}

const HandlerRegistrar kFirst(kMicroblogCommand, kFirstSub, HandleFirst);
const HandlerRegistrar kNext(kMicroblogCommand, kNextSub, HandleNext);

}  // namespace

}  // namespace server
