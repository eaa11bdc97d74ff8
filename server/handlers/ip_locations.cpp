// Where an address lies (0x165/0x17f): the sub-command header with the reserve bytes before the origin, the address
// as four bytes, 64 reserved bytes. The places are kept in ip_locations by the address as it arrives; an address
// that is not listed lies where the sender's profile says.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"

namespace server {

namespace {

constexpr uint16_t kLocationSub = 0x17f;
constexpr qsizetype kTailBytes = 64;

const SchemaRegistrar kSchema("ip_locations", R"sql(
  CREATE TABLE IF NOT EXISTS ip_locations (
    address INTEGER PRIMARY KEY,
    country INTEGER NOT NULL DEFAULT 0,
    province INTEGER NOT NULL DEFAULT 0,
    city INTEGER NOT NULL DEFAULT 0);
)sql");

void HandleLocation(RequestContext& request, ByteWriter& reply) {
  uint32_t address = 0;
  request.body.ReadU32(address);
  request.body.Skip(kTailBytes);
  if (request.body.failed() || !request.body.AtEnd()) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  Statement find = request.db.Prepare(
      "SELECT country, province, city FROM ip_locations WHERE address = ?1 UNION ALL "
      "SELECT country, province, city FROM profiles WHERE uin = ?2 LIMIT 1");
  find.Bind(1, address).Bind(2, request.uin);
  const bool known = find.Step();
  if (!find.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(known ? kResultOk : kResultRefused);
  if (!known) return;
  reply.WriteU32(address);
  for (int column = 0; column < 3; ++column) reply.WriteU32(static_cast<uint32_t>(find.ColumnInt(column)));
  reply.WriteZeros(kTailBytes);
}

const HandlerRegistrar kLocation(kMicroblogCommand, kLocationSub, HandleLocation);

}  // namespace

}  // namespace server
