// Operations content per page type (0x165/0x13e): a message with a link, its colours, a display time and a default
// link, kept per page type with the key of its version. A page whose caller holds the same key is answered as
// unchanged; one without content as withdrawn.
//
//   request  u32 uin, 18 reserved, u16 n, n x (u16 type, 8 reserved, u16 key bytes, key), u16 ext bytes, ext
//   reply    u8 result, u32 uin, u8 over, u32 next type, u16 n, n x entry, u32 pages with content,
//            u32 pages that share the entry's content, 8 reserved, u16 ext bytes, ext
//   entry    u8 flag (0 new, 1 unchanged, 2 withdrawn), u16 type, u16 length, [u16 version, u32 sequence, u32 uin,
//            u8 elements, elements as u16 type, u16 length, value], u16 key bytes, key, 8 reserved, u16 0

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <vector>

namespace server {

namespace {

constexpr uint16_t kBusinessSub = 0x13e;
constexpr qsizetype kReserve1Bytes = 18;
constexpr qsizetype kReservedBytes = 8;
constexpr uint16_t kQueriesMax = 18;
constexpr uint8_t kNewContent = 0;
constexpr uint8_t kUnchanged = 1;
constexpr uint8_t kWithdrawn = 2;
constexpr uint16_t kFirstPage = 1;
constexpr uint16_t kLastPage = 18;

const SchemaRegistrar kSchema("business content", R"sql(
  CREATE TABLE IF NOT EXISTS business_content (
    data_type INTEGER PRIMARY KEY,
    content_key BLOB NOT NULL,
    message TEXT NOT NULL DEFAULT '',
    link_text TEXT NOT NULL DEFAULT '',
    default_url TEXT NOT NULL DEFAULT '',
    message_color INTEGER NOT NULL DEFAULT 0,
    link_color INTEGER NOT NULL DEFAULT 0,
    display_seconds INTEGER NOT NULL DEFAULT 0,
    shared_pages INTEGER NOT NULL DEFAULT 0);
)sql");

struct Query {
  uint16_t type = 0;
  QByteArray key;
};

void WriteText16(ByteWriter& out, const QString& text) {
  const QByteArray bytes = text.toUtf8().left(0xFFFF);
  out.WriteU16(static_cast<uint16_t>(bytes.size()));
  out.WriteBytes(bytes);
}

void WriteElement(ByteWriter& out, uint16_t type, const ByteWriter& value) {
  out.WriteU16(type);
  out.WriteU16(static_cast<uint16_t>(value.size()));
  out.WriteBytes(value.bytes());
}

void WriteTail(ByteWriter& out, const QByteArray& key) {
  out.WriteU16(static_cast<uint16_t>(key.size()));
  out.WriteBytes(key);
  out.WriteBytes(QByteArray(kReservedBytes, '\0'));
  out.WriteU16(0);
}

void HandleBusiness(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t uin = 0;
  uint16_t n = 0, ext = 0;
  std::vector<Query> queries;
  in.ReadU32(uin);
  in.Skip(kReserve1Bytes);
  if (in.ReadU16(n) && n <= kQueriesMax) {
    for (uint16_t i = 0; i < n && !in.failed(); ++i) {
      Query q;
      uint16_t key_bytes = 0;
      in.ReadU16(q.type);
      in.Skip(kReservedBytes);
      in.ReadU16(key_bytes);
      in.ReadBytes(key_bytes, q.key);
      queries.push_back(q);
    }
  }
  in.ReadU16(ext);
  in.Skip(ext);
  if (in.failed() || !in.AtEnd() || n > kQueriesMax || uin != request.uin) {
    LogBadRequest("business: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  uint32_t pages = 0, shared = 0;
  // A page shows content when it has its own or shares another's.
  Statement all = request.db.Prepare("SELECT data_type, shared_pages FROM business_content");
  while (all.Step()) {
    const int64_t type = all.ColumnInt(0);
    if (type >= kFirstPage && type <= kLastPage) pages |= 1u << (type - 1);
    pages |= static_cast<uint32_t>(all.ColumnInt(1));
  }
  Statement content = request.db.Prepare(
      "SELECT content_key, message, link_text, default_url, message_color, link_color, display_seconds, shared_pages "
      "FROM business_content WHERE data_type = ?1");
  ByteWriter entries;
  for (const Query& q : queries) {
    content.Bind(1, q.type);
    if (!content.Step()) {
      entries.WriteU8(kWithdrawn);
      entries.WriteU16(q.type);
      entries.WriteU16(0);
      WriteTail(entries, QByteArray());
    } else if (content.ColumnBlob(0) == q.key) {
      entries.WriteU8(kUnchanged);
      entries.WriteU16(q.type);
      entries.WriteU16(0);
      WriteTail(entries, q.key);
    } else {
      ByteWriter body, text, time, message_color, link_color, link;
      WriteText16(text, content.ColumnText(1));
      WriteText16(text, content.ColumnText(2));
      text.WriteU16(0);
      time.WriteU16(static_cast<uint16_t>(content.ColumnInt(6)));
      message_color.WriteU32(static_cast<uint32_t>(content.ColumnInt(4)));
      link_color.WriteU32(static_cast<uint32_t>(content.ColumnInt(5)));
      link.WriteBytes(content.ColumnText(3).toUtf8());
      body.WriteU16(1);  // version
      body.WriteU32(0);  // sequence
      body.WriteU32(request.uin);
      body.WriteU8(5);
      WriteElement(body, 1, text);
      WriteElement(body, 2, time);
      WriteElement(body, 3, message_color);
      WriteElement(body, 4, link_color);
      WriteElement(body, 6, link);
      entries.WriteU8(kNewContent);
      entries.WriteU16(q.type);
      entries.WriteU16(static_cast<uint16_t>(body.size()));
      entries.WriteBytes(body.bytes());
      WriteTail(entries, content.ColumnBlob(0));
      shared |= static_cast<uint32_t>(content.ColumnInt(7));
    }
    content.Reset();
  }
  if (!all.ok() || !content.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(request.uin);
  reply.WriteU8(1);
  reply.WriteU32(0);
  reply.WriteU16(static_cast<uint16_t>(queries.size()));
  reply.WriteBytes(entries.bytes());
  reply.WriteU32(pages);
  reply.WriteU32(shared);
  reply.WriteBytes(QByteArray(kReservedBytes, '\0'));
  reply.WriteU16(0);
}

const HandlerRegistrar kBusiness(kMicroblogCommand, kBusinessSub, HandleBusiness);

}  // namespace

}  // namespace server
