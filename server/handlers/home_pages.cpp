// The home page's operations content. Each page has an update sequence, a display window and blocks of items:
// messages (101), topics (201, named from the topics table), banners (301) and two kinds the client only notes
// (401, 501). Page type 0 asks for every page.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <set>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kHomePagesSub = 0x108d;
constexpr qsizetype kLocationBytes = 12;
constexpr uint16_t kAllPages = 0;

constexpr uint16_t kBlockSequence = 1;
constexpr uint16_t kBlockTimes = 2;
constexpr uint16_t kBlockTweets = 101;
constexpr uint16_t kBlockTopics = 201;
constexpr uint16_t kBlockBanners = 301;
constexpr int kItemsMax = 255;

const SchemaRegistrar kSchema("home_pages", R"sql(
  CREATE TABLE IF NOT EXISTS home_pages (
    page_type INTEGER PRIMARY KEY,
    update_seq INTEGER NOT NULL DEFAULT 0,
    begin_time INTEGER NOT NULL DEFAULT 0,
    end_time INTEGER NOT NULL DEFAULT 0,
    disp_time INTEGER NOT NULL DEFAULT 0);
  CREATE TABLE IF NOT EXISTS home_page_items (
    id INTEGER PRIMARY KEY,
    page_type INTEGER NOT NULL,
    block_type INTEGER NOT NULL,
    position INTEGER NOT NULL DEFAULT 0,
    tweet_id INTEGER NOT NULL DEFAULT 0,
    topic_id INTEGER NOT NULL DEFAULT 0,
    img_url TEXT NOT NULL DEFAULT '',
    jump_page INTEGER NOT NULL DEFAULT 0,
    item_id INTEGER NOT NULL DEFAULT 0,
    jump_url TEXT NOT NULL DEFAULT '');
)sql");

void WriteTlv(ByteWriter& out, uint16_t type, const ByteWriter& value) {
  out.WriteU16(type);
  out.WriteU16(static_cast<uint16_t>(value.size()));
  out.WriteBytes(value.bytes());
}

// The items of one block, its count first.
bool WriteItems(Database& db, uint16_t page, uint16_t block, ByteWriter& out) {
  Statement query = db.Prepare(
      "SELECT i.tweet_id, i.topic_id, COALESCE(t.text, ''), COALESCE(t.description, ''), i.img_url, i.jump_page, "
      "i.item_id, i.jump_url FROM home_page_items i LEFT JOIN topics t ON t.id = i.topic_id "
      "WHERE i.page_type = ?1 AND i.block_type = ?2 ORDER BY i.position, i.id LIMIT ?3");
  query.Bind(1, page).Bind(2, block).Bind(3, kItemsMax);
  ByteWriter items;
  uint8_t n = 0;
  while (query.Step()) {
    switch (block) {
      case kBlockTweets:
        items.WriteU64(static_cast<uint64_t>(query.ColumnInt(0)));
        break;
      case kBlockTopics:
        items.WriteU64(static_cast<uint64_t>(query.ColumnInt(1)));
        items.WriteString16(query.ColumnText(2));
        items.WriteString16(query.ColumnText(3));
        break;
      case kBlockBanners:
        items.WriteString16(query.ColumnText(4));
        items.WriteU32(static_cast<uint32_t>(query.ColumnInt(5)));
        items.WriteU64(static_cast<uint64_t>(query.ColumnInt(6)));
        items.WriteString16(query.ColumnText(7));
        break;
      default:
        break;
    }
    ++n;
  }
  out.WriteU8(n);
  out.WriteBytes(items.bytes());
  return query.ok();
}

bool WritePage(Database& db, Statement& page, ByteWriter& out) {
  const uint16_t type = static_cast<uint16_t>(page.ColumnInt(0));
  ByteWriter sequence, times, value;
  sequence.WriteU32(static_cast<uint32_t>(page.ColumnInt(1)));
  times.WriteU32(static_cast<uint32_t>(page.ColumnInt(2)));
  times.WriteU32(static_cast<uint32_t>(page.ColumnInt(3)));
  times.WriteU32(static_cast<uint32_t>(page.ColumnInt(4)));
  Statement blocks = db.Prepare(
      "SELECT block_type FROM home_page_items WHERE page_type = ?1 GROUP BY block_type ORDER BY MIN(position), "
      "block_type");
  blocks.Bind(1, type);
  std::vector<uint16_t> kinds;
  while (blocks.Step()) kinds.push_back(static_cast<uint16_t>(blocks.ColumnInt(0)));
  value.WriteU8(static_cast<uint8_t>(2 + kinds.size()));
  WriteTlv(value, kBlockSequence, sequence);
  WriteTlv(value, kBlockTimes, times);
  for (uint16_t kind : kinds) {
    ByteWriter items;
    if (!WriteItems(db, type, kind, items)) return false;
    WriteTlv(value, kind, items);
  }
  WriteTlv(out, type, value);
  return blocks.ok();
}

void HandleHomePages(RequestContext& request, ByteWriter& reply) {
  uint32_t uin = 0;
  uint16_t pages = 0;
  std::set<uint16_t> asked;
  ByteReader& in = request.body;
  in.ReadU32(uin);
  if (!in.AtEnd()) {
    uint8_t tlvs = 0;
    in.ReadU16(pages);
    for (uint16_t i = 0; i < pages && !in.failed(); ++i) {
      uint16_t type = 0, num = 0;
      uint32_t sequence = 0;
      uint8_t page_tlvs = 0;
      in.ReadU16(type);
      in.ReadU16(num);
      in.ReadU32(sequence);
      in.Skip(kLocationBytes);
      in.ReadU8(page_tlvs);
      asked.insert(type);
    }
    in.ReadU8(tlvs);
  }
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("home pages: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  const bool all = asked.empty() || asked.count(kAllPages) > 0;
  Statement query = request.db.Prepare(
      "SELECT page_type, update_seq, begin_time, end_time, disp_time FROM home_pages ORDER BY page_type");
  ByteWriter body;
  uint16_t n = 0;
  while (query.Step()) {
    if (!all && asked.count(static_cast<uint16_t>(query.ColumnInt(0))) == 0) continue;
    if (!WritePage(request.db, query, body)) {
      reply.WriteU8(kResultStoreFailed);
      return;
    }
    ++n;
  }
  if (!query.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(n);
  reply.WriteBytes(body.bytes());
  reply.WriteU8(0);  // no trailing TLVs
}

const HandlerRegistrar kHomePages(kMicroblogCommand, kHomePagesSub, HandleHomePages);

}  // namespace

}  // namespace server
