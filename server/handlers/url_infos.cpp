// What is behind a link (0x165/0x105): the video links that the server knows, kept in url_infos with their
// preview picture, own address, player, title and short link. Every link asked for gets its item, in the order
// asked; one the server does not know gets an empty one, which is no video.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

#include <vector>

namespace server {

namespace {

constexpr uint16_t kUrlInfoSub = 0x105;
constexpr uint8_t kDetailItems = 1;

const SchemaRegistrar kSchema("url_infos", R"sql(
  CREATE TABLE IF NOT EXISTS url_infos (
    url TEXT PRIMARY KEY,
    mini_pic_url TEXT NOT NULL DEFAULT '',
    real_url TEXT NOT NULL DEFAULT '',
    player_url TEXT NOT NULL DEFAULT '',
    title TEXT NOT NULL DEFAULT '',
    short_url TEXT NOT NULL DEFAULT '');
)sql");

// u32 sequence, u8 detail level, u8 count, u16 type, then the links, each after a two-byte length.
void HandleUrlInfo(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  uint32_t seq = 0;
  uint8_t detail = 0, count = 0;
  uint16_t type = 0;
  in.ReadU32(seq);
  in.ReadU8(detail);
  in.ReadU8(count);
  in.ReadU16(type);
  std::vector<QString> urls(in.failed() ? 0 : count);
  for (QString& url : urls) in.ReadString16(url);
  if (in.failed() || !in.AtEnd()) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  ByteWriter items;
  uint8_t n = 0;
  for (const QString& url : urls) {
    Statement find =
        request.db.Prepare("SELECT mini_pic_url, real_url, player_url, title, short_url FROM url_infos WHERE url = ?1");
    find.Bind(1, url);
    const bool known = find.Step();
    items.WriteU32(0);
    bool fits = true;
    for (int column = 0; column < 5; ++column) {
      fits = items.WriteString16(known ? find.ColumnText(column) : QString()) && fits;
    }
    if (!fits) {
      reply.WriteU8(kResultStoreFailed);
      return;
    }
    ++n;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(request.uin);
  reply.WriteU32(seq);
  reply.WriteU8(1);
  reply.WriteU8(detail);
  reply.WriteU16(0);
  if (detail != kDetailItems) return;
  reply.WriteU8(n);
  reply.WriteBytes(items.bytes());
}

const HandlerRegistrar kUrlInfo(kMicroblogCommand, kUrlInfoSub, HandleUrlInfo);

}  // namespace

}  // namespace server
