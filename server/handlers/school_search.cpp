// The school and company search of the search box: names of one kind that begin with the keyword, as text.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/search_reply.h"
#include "server/handlers/search_text.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <vector>

namespace server {

namespace {

constexpr uint16_t kSchoolSearchSub = 0xf7ef;
constexpr uint16_t kMaxNames = 20;
constexpr qsizetype kRequestReserveBytes = 32;

// Names the search box offers, by kind (schools, companies ... as the client numbers them).
const SchemaRegistrar kSchema("school_search", R"sql(
  CREATE TABLE IF NOT EXISTS org_names (
    kind INTEGER NOT NULL,
    name TEXT NOT NULL,
    PRIMARY KEY (kind, name));
)sql");

void HandleSchoolSearch(RequestContext& request, ByteWriter& reply) {
  ByteReader& in = request.body;
  QString keyword, position, spare;
  uint16_t wanted = 0;
  uint32_t kind = 0, option = 0;
  QByteArray reserve;
  in.ReadString16(keyword);
  in.ReadU16(wanted);
  in.ReadU32(kind);
  in.ReadU32(option);
  in.ReadString8(position);
  in.ReadBytes(kRequestReserveBytes, reserve);
  in.ReadString16(spare);
  if (in.failed() || !in.AtEnd() || reserve.count('\0') != reserve.size()) {
    LogBadRequest("school search: unreadable request from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  keyword = keyword.trimmed();
  if (keyword.isEmpty()) {
    reply.WriteU8(kResultRefused);
    reply.WriteString8(QStringLiteral("Give a keyword."));
    return;
  }
  Statement rows =
      request.db.Prepare("SELECT name FROM org_names WHERE kind = ?1 AND name LIKE ?2 ESCAPE '\\' ORDER BY 1 LIMIT ?3");
  rows.Bind(1, int64_t{kind}).Bind(2, LikePattern(keyword).mid(1)).Bind(3, int64_t{std::min(wanted, kMaxNames)});
  std::vector<QString> names;
  while (rows.Step()) names.push_back(rows.ColumnText(0));
  if (!rows.ok()) {
    reply.WriteU8(kResultStoreFailed);
    return;
  }
  reply.WriteU8(kResultOk);
  WritePrompts(reply, names);
}

const HandlerRegistrar kSchoolSearch(kMicroblogCommand, kSchoolSearchSub, HandleSchoolSearch);

}  // namespace

}  // namespace server
