// Numbered flags per user, small values the client keeps on the server or reads for display. An absent flag is 0.
// A user sets only flags of their own account: operation 0 sets a flag (value 1), operation 1 clears it.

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

constexpr uint16_t kReadFlagsSub = 0x109;
constexpr uint16_t kSetFlagSub = 0x138;
constexpr uint16_t kFlagsOfListSub = 0x187;

constexpr qsizetype kReserveBytes = 64;
constexpr uint32_t kListIds = 1;
constexpr uint32_t kListValues = 2;
constexpr uint32_t kListIdsAndValues = 3;
constexpr uint8_t kOperationSet = 0;
constexpr uint8_t kOperationClear = 1;

const SchemaRegistrar kSchema("user_flags", R"sql(
  CREATE TABLE IF NOT EXISTS user_flags (
    uin INTEGER NOT NULL,
    flag_id INTEGER NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (uin, flag_id));
)sql");

struct FlagQuery {
  uint32_t from = 0;
  uint32_t to = 0;
  std::vector<uint32_t> ids;
  uint32_t result_type = 0;
};

bool ReadQuery(ByteReader& in, FlagQuery& q, bool text_tail) {
  uint16_t count = 0;
  in.ReadU32(q.from);
  in.ReadU32(q.to);
  in.ReadU16(count);
  q.ids.resize(in.failed() ? 0 : count);
  for (uint32_t& id : q.ids) in.ReadU32(id);
  in.ReadU32(q.result_type);
  in.Skip(kReserveBytes);
  if (text_tail) {
    QString text;
    in.ReadString16(text);
  } else {
    uint16_t word = 0;
    in.ReadU16(word);
  }
  return !in.failed() && in.AtEnd();
}

uint8_t FlagValue(Database& db, uint32_t uin, uint32_t id) {
  Statement query = db.Prepare("SELECT value FROM user_flags WHERE uin = ?1 AND flag_id = ?2");
  query.Bind(1, uin).Bind(2, id);
  return query.Step() ? static_cast<uint8_t>(query.ColumnInt(0)) : 0;
}

void WriteFlagHead(ByteWriter& reply, const FlagQuery& q) {
  reply.WriteU8(kResultOk);
  reply.WriteU32(q.to);
  reply.WriteU32(q.ids.empty() ? 0 : q.ids.back());
  reply.WriteU32(q.result_type);
}

void HandleReadFlags(RequestContext& request, ByteWriter& reply) {
  FlagQuery q;
  if (!ReadQuery(request.body, q, false)) {
    LogBadRequest("flags: unreadable flag query from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (q.from != request.uin || q.result_type < kListIds || q.result_type > kListIdsAndValues) {
    reply.WriteU8(kResultRefused);
    return;
  }
  std::vector<std::pair<uint32_t, uint8_t>> rows;
  for (uint32_t id : q.ids) {
    const uint8_t value = FlagValue(request.db, q.to, id);
    if (q.result_type != kListIds || value != 0) rows.emplace_back(id, value);
  }
  WriteFlagHead(reply, q);
  reply.WriteU16(static_cast<uint16_t>(rows.size()));
  for (const auto& [id, value] : rows) {
    if (q.result_type != kListValues) reply.WriteU32(id);
    if (q.result_type != kListIds) reply.WriteU8(value);
  }
}

void HandleSetFlag(RequestContext& request, ByteWriter& reply) {
  uint32_t from = 0, to = 0, id = 0;
  uint8_t operation = 0;
  QString text;
  ByteReader& in = request.body;
  in.ReadU32(from);
  in.ReadU32(to);
  in.ReadU32(id);
  in.ReadU8(operation);
  in.Skip(kReserveBytes);
  in.ReadString16(text);
  uint8_t result = kResultOk;
  if (in.failed() || !in.AtEnd()) {
    LogBadRequest("flags: unreadable flag change from %u", request.uin);
    result = kResultMalformed;
  } else if (to != request.uin || (operation != kOperationSet && operation != kOperationClear)) {
    result = kResultRefused;
  } else {
    Statement set = request.db.Prepare("INSERT OR REPLACE INTO user_flags (uin, flag_id, value) VALUES (?1, ?2, ?3)");
    set.Bind(1, request.uin).Bind(2, id).Bind(3, operation == kOperationSet ? 1 : 0);
    if (!set.Run()) result = kResultStoreFailed;
  }
  // The client reads the whole reply whatever the result.
  reply.WriteU8(result);
  reply.WriteU32(to);
  reply.WriteU32(id);
  reply.WriteU8(operation);
}

void HandleFlagsOfList(RequestContext& request, ByteWriter& reply) {
  FlagQuery q;
  if (!ReadQuery(request.body, q, true)) {
    LogBadRequest("flags: unreadable flag list from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (q.to != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  WriteFlagHead(reply, q);
  if (q.result_type != kListIds) return;
  std::vector<uint32_t> set;
  for (uint32_t id : q.ids) {
    if (FlagValue(request.db, q.to, id) != 0) set.push_back(id);
  }
  reply.WriteU16(static_cast<uint16_t>(set.size()));
  for (uint32_t id : set) reply.WriteU32(id);
}

const HandlerRegistrar kReadFlags(kMicroblogCommand, kReadFlagsSub, HandleReadFlags);
const HandlerRegistrar kSetFlag(kMicroblogCommand, kSetFlagSub, HandleSetFlag);
const HandlerRegistrar kFlagsOfList(kMicroblogCommand, kFlagsOfListSub, HandleFlagsOfList);

}  // namespace

}  // namespace server
