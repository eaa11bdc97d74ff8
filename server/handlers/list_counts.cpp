// The host's counts of the user's own lists (command 0x0F10, sub-command 0x0012): u8 kind (1 blocked users,
// 2 favourite messages, 3 collected topics); the reply gives the kind back and a u32 count. Counted from the
// tables of their areas.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

namespace server {
namespace {

constexpr uint16_t kListCountSub = 0x0012;

const char* CountSql(uint8_t kind) {
  switch (kind) {
    case 1:
      return "SELECT COUNT(*) FROM blocks WHERE uin = ?1";
    case 2:
      return "SELECT COUNT(*) FROM favourites WHERE uin = ?1";
    case 3:
      return "SELECT COUNT(*) FROM topic_collections WHERE uin = ?1";
    default:
      return nullptr;
  }
}

void HandleListCount(RequestContext& request, ByteWriter& reply) {
  uint8_t kind = 0;
  if (!request.body.ReadU8(kind) || !request.body.AtEnd()) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  const char* sql = CountSql(kind);
  if (!sql) {
    reply.WriteU8(kResultRefused);
    return;
  }
  Statement count = request.db.Prepare(sql);
  count.Bind(1, request.uin);
  const uint32_t n = count.Step() ? static_cast<uint32_t>(count.ColumnInt(0)) : 0;
  if (!count.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU8(kind);
  reply.WriteU32(n);
}

const HandlerRegistrar kListCount(kHostUserCommand, kListCountSub, HandleListCount);

}  // namespace
}  // namespace server
