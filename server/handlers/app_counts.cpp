// How many apps a user has added (0x2bd). Request: u32 reserved, u32 self uin, u32 uin, 24 reserved bytes; a
// connection asks for its own account only. Reply: u8 result, then on success u8 reserved, u32 count and 8
// reserved bytes.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

namespace server {
namespace {

constexpr uint16_t kAppCountSub = 0x2bd;
constexpr qsizetype kRequestReserve = 24;
constexpr int kReplyReserve = 8;

const SchemaRegistrar kSchema("app_counts", R"sql(
  CREATE TABLE IF NOT EXISTS app_counts (
    uin INTEGER PRIMARY KEY,
    count INTEGER NOT NULL DEFAULT 0);
)sql");

void HandleAppCount(RequestContext& request, ByteWriter& reply) {
  uint32_t reserved = 0, self = 0, uin = 0;
  ByteReader& in = request.body;
  in.ReadU32(reserved);
  in.ReadU32(self);
  in.ReadU32(uin);
  in.Skip(kRequestReserve);
  if (in.failed() || !in.AtEnd()) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (self != request.uin || uin != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  Statement count = request.db.Prepare("SELECT count FROM app_counts WHERE uin = ?1");
  count.Bind(1, uin);
  const uint32_t n = count.Step() ? static_cast<uint32_t>(count.ColumnInt(0)) : 0;
  if (!count.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(0);
  reply.WriteU32(n);
  for (int i = 0; i < kReplyReserve; ++i) reply.WriteU8(0);
}

const HandlerRegistrar kAppCount(kMicroblogCommand, kAppCountSub, HandleAppCount);

}  // namespace
}  // namespace server
