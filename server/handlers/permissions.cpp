// Permissions and switches of an account: the permission values by type (gray ones granted by the server, personal
// settings, privacy settings), the whether-recommend flag, and the signature-sync switch of the host's own command.
// An account changes only its own values, and only the settable types.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/handlers/service_config.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QtDebug>

#include <optional>
#include <vector>

namespace server {

namespace {

constexpr uint16_t kPermissionQuery = 0xf7e8;
constexpr uint16_t kPermissionSet = 0xf763;
constexpr uint16_t kRecommendSet = 0xf7b6;
constexpr uint16_t kRecommendQuery = 0xf7b7;
constexpr uint16_t kSignSyncCommand = 0x67;
constexpr uint8_t kSignSyncSubCommand = 0x10;

// Both the query and the set body end in this many bytes. They are skipped without being looked
// at, but a body that lacks them is malformed.
constexpr qsizetype kPermissionReserved = 8;
constexpr uint8_t kSignSyncService = 1;
constexpr uint8_t kSignSyncRead = 0;
constexpr uint8_t kSignSyncSet = 1;
// Bit indexes run from 0 to 31. The bound also keeps the shift in HandlePermissionSet defined,
// since shifting a 32-bit value by 32 is undefined in C++.
constexpr int kBitsPerValue = 32;

// A row exists only once a value has been stored; until then the handlers answer a default from
// the code. The primary keys are what the ON CONFLICT clauses below rely on, so a key changed here
// has to change there too.
const SchemaRegistrar kSchema("permissions", R"sql(
  CREATE TABLE IF NOT EXISTS permissions (
    uin INTEGER NOT NULL,
    type INTEGER NOT NULL,
    value INTEGER NOT NULL,
    PRIMARY KEY (uin, type));
  CREATE TABLE IF NOT EXISTS recommend_flags (
    uin INTEGER PRIMARY KEY,
    flag INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS sign_sync (
    uin INTEGER PRIMARY KEY,
    value INTEGER NOT NULL);
)sql");

// The types, their width on the wire, and what an account has before it changes anything: every profile field
// visible but the birth date's bits, which mean "shown" when set; messages shown in the buddy panel.
struct PermissionType {
  uint16_t type;
  // Bytes of the value on the wire. The query writes one byte for 1 and four for anything else, so
  // a new type needs a width of 1 or 4 unless the writer is extended as well.
  int width;
  // Answered while no row is stored, so changing it changes the answer for all accounts that never
  // set this type.
  uint32_t initial;
  bool settable;
};
// The initial values are bit sets: 0x2 is bit 1, and 0x180 is bits 7 and 8. A type missing from
// this table is left out of a query's answer and refused in a set.
constexpr PermissionType kTypes[] = {
    {1, 1, 0x0, false},
    {2, 4, 0x2, true},
    {4, 4, 0x180, true},
};
constexpr uint8_t kInitialRecommendFlag = 1;

// Returns a pointer into the static table, so callers may keep it; null means the type is unknown.
const PermissionType* FindType(uint16_t type) {
  for (const PermissionType& t : kTypes) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

bool IsAccount(Database& db, uint32_t uin) {
  Statement find = db.Prepare("SELECT 1 FROM accounts WHERE uin = ?1");
  find.Bind(1, uin);
  return find.Step();
}

// The SQL must take the uin as ?1, the key (when one is given) as ?2, and select one integer. An
// empty result means no row, which callers must keep apart from a stored 0: only the former falls
// back to a default.
std::optional<int64_t> StoredValue(Database& db, const char* sql, uint32_t uin, std::optional<int64_t> key = {}) {
  Statement find = db.Prepare(sql);
  find.Bind(1, uin);
  if (key) find.Bind(2, *key);
  if (!find.Step()) return std::nullopt;
  return find.ColumnInt(0);
}

// The value in force: the stored one, or the type's initial value. Query and set both go through
// here, so a set changes exactly what a query would have shown.
uint32_t PermissionValue(Database& db, uint32_t uin, const PermissionType& type) {
  return static_cast<uint32_t>(
      StoredValue(db, "SELECT value FROM permissions WHERE uin = ?1 AND type = ?2", uin, type.type)
          .value_or(type.initial));
}

// Reads a u16 count and that many values. The single reads go unchecked because failed() is asked
// once at the end. On false, the vector may already have its full size with values that were never
// read, so it must not be used.
bool ReadU16List(ByteReader& in, std::vector<uint16_t>& out) {
  uint16_t count = 0;
  if (!in.ReadU16(count)) return false;
  out.resize(count);
  for (uint16_t& v : out) in.ReadU16(v);
  return !in.failed();
}

bool ReadU32List(ByteReader& in, std::vector<uint32_t>& out) {
  uint16_t count = 0;
  if (!in.ReadU16(count)) return false;
  out.resize(count);
  for (uint32_t& v : out) in.ReadU32(v);
  return !in.failed();
}

// Answers the accounts among the uins, each with an item per known type asked for; other uins are left out.
void HandlePermissionQuery(RequestContext& request, ByteWriter& reply) {
  std::vector<uint16_t> types;
  std::vector<uint32_t> uins;
  ByteReader& in = request.body;
  // The order of these calls is the order of the body: types, uins, reserved bytes, end. Bytes
  // left over make the request malformed, just as missing ones do.
  if (!ReadU16List(in, types) || !ReadU32List(in, uins) || !in.Skip(kPermissionReserved) || !in.AtEnd()) {
    LogBadRequest("permissions: unreadable query from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  std::vector<const PermissionType*> asked;
  for (uint16_t type : types) {
    if (const PermissionType* known = FindType(type)) asked.push_back(known);
  }
  // The accounts are collected before anything is written because their number precedes the
  // entries. A uin sent twice is answered twice.
  std::vector<uint32_t> answered;
  for (uint32_t uin : uins) {
    if (IsAccount(request.db, uin)) answered.push_back(uin);
  }
  reply.WriteU8(kResultOk);
  reply.WriteU16(static_cast<uint16_t>(answered.size()));
  for (uint32_t uin : answered) {
    reply.WriteU32(uin);
    reply.WriteU16(static_cast<uint16_t>(asked.size()));
    for (const PermissionType* type : asked) {
      const uint32_t value = PermissionValue(request.db, uin, *type);
      reply.WriteU16(type->type);
      // The width goes out ahead of the value. For type 4 of an account with no stored row, the
      // item is type 4, width 4, then 0x180 in four bytes.
      reply.WriteU16(static_cast<uint16_t>(type->width));
      if (type->width == 1) {
        reply.WriteU8(static_cast<uint8_t>(value));
      } else {
        reply.WriteU32(value);
      }
    }
  }
}

// One bit to change: operation 1 sets the bit at the index, 0 clears it.
struct BitChange {
  uint16_t index = 0;
  uint8_t operation = 0;
};

void HandlePermissionSet(RequestContext& request, ByteWriter& reply) {
  uint32_t uin = 0;
  uint8_t type_number = 0;
  uint16_t count = 0;
  ByteReader& in = request.body;
  in.ReadU32(uin);
  in.ReadU8(type_number);
  in.ReadU16(count);
  // The count is used only if the fields before it could be read; otherwise the list stays empty
  // and the check below rejects the body.
  std::vector<BitChange> changes(in.failed() ? 0 : count);
  for (BitChange& change : changes) {
    in.ReadU16(change.index);
    in.ReadU8(change.operation);
  }
  in.Skip(kPermissionReserved);
  bool sound = !in.failed() && in.AtEnd();
  // The changes are all checked before the first is applied, so one bad index or operation rejects
  // the whole request and stores nothing.
  for (const BitChange& change : changes) sound = sound && change.index < kBitsPerValue && change.operation <= 1;
  if (!sound) {
    LogBadRequest("permissions: unreadable set from %u", request.uin);
    reply.WriteU8(kResultMalformed);
    return;
  }
  const PermissionType* type = FindType(type_number);
  if (uin != request.uin || !type || !type->settable) {
    reply.WriteU8(kResultRefused);
    return;
  }
  // Starting from the value in force keeps the initial bits the request does not mention. With
  // type 4 unset (0x180), clearing bit 7 gives 0x100, and then setting bit 0 gives 0x101. Changes
  // apply in the order sent, so the last one for a bit wins.
  uint32_t value = PermissionValue(request.db, uin, *type);
  for (const BitChange& change : changes) {
    const uint32_t bit = uint32_t{1} << change.index;
    value = change.operation ? value | bit : value & ~bit;
  }
  Statement store = request.db.Prepare(
      "INSERT INTO permissions (uin, type, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (uin, type) DO UPDATE SET value = excluded.value");
  store.Bind(1, uin).Bind(2, type->type).Bind(3, value);
  reply.WriteU8(store.Run() ? kResultOk : kResultStoreFailed);
}

// The flag is stored as the byte that came, without being reduced to 0 or 1, and the query returns
// it the same way. The reserve field is read only to get past it.
void HandleRecommendSet(RequestContext& request, ByteWriter& reply) {
  uint32_t uin = 0, reserve = 0;
  uint8_t flag = 0;
  ByteReader& in = request.body;
  in.ReadU32(uin);
  in.ReadU8(flag);
  in.ReadU32(reserve);
  if (in.failed() || !in.AtEnd()) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  if (uin != request.uin) {
    reply.WriteU8(kResultRefused);
    return;
  }
  Statement store = request.db.Prepare(
      "INSERT INTO recommend_flags (uin, flag) VALUES (?1, ?2) ON CONFLICT (uin) DO UPDATE SET flag = excluded.flag");
  store.Bind(1, uin).Bind(2, flag);
  reply.WriteU8(store.Run() ? kResultOk : kResultStoreFailed);
}

// Answers the accounts among the uins; the sequence number comes back as it was sent.
void HandleRecommendQuery(RequestContext& request, ByteWriter& reply) {
  uint32_t seq = 0;
  std::vector<uint32_t> uins;
  ByteReader& in = request.body;
  in.ReadU32(seq);
  if (in.failed() || !ReadU32List(in, uins) || !in.AtEnd()) {
    reply.WriteU8(kResultMalformed);
    return;
  }
  // Entries are built apart because the reply carries their count first, and that is known only
  // once the uins that are not accounts have been dropped.
  ByteWriter entries;
  uint16_t answered = 0;
  for (uint32_t uin : uins) {
    if (!IsAccount(request.db, uin)) continue;
    const int64_t flag =
        StoredValue(request.db, "SELECT flag FROM recommend_flags WHERE uin = ?1", uin).value_or(kInitialRecommendFlag);
    entries.WriteU32(uin);
    entries.WriteU8(static_cast<uint8_t>(flag));
    ++answered;
  }
  reply.WriteU8(kResultOk);
  reply.WriteU32(seq);
  reply.WriteU16(answered);
  reply.WriteBytes(entries.bytes());
}

// The host's own command: the body is sub-command, service type, service pass, operation, value and uin; the reply
// echoes the sub-command, then the result, the uin and the switch's value.
void HandleSignSync(RequestContext& request, ByteWriter& reply) {
  uint8_t sub_command = 0, service = 0, operation = 0, value = 0;
  uint32_t pass = 0, uin = 0;
  ByteReader& in = request.body;
  in.ReadU8(sub_command);
  in.ReadU8(service);
  in.ReadU32(pass);
  in.ReadU8(operation);
  in.ReadU8(value);
  in.ReadU32(uin);
  // Written before any check, so refusals and malformed replies start with the echoed sub-command
  // too. The result then follows through answer(), which must be called exactly once on each path.
  reply.WriteU8(sub_command);
  auto answer = [&](uint8_t result, uint8_t current) {
    reply.WriteU8(result);
    reply.WriteU32(uin);
    reply.WriteU8(current);
  };
  if (in.failed() || !in.AtEnd() || operation > kSignSyncSet) {
    answer(kResultMalformed, 0);
    return;
  }
  // With no pass configured, reads and sets are both refused; an unset pass never counts as a
  // match.
  const std::optional<uint32_t>& expected = request.config.sign_sync_pass;
  if (service != kSignSyncService || !expected || pass != *expected || uin != request.uin) {
    LogBadRequest("signature sync: request of %u refused", request.uin);
    answer(kResultRefused, 0);
    return;
  }
  if (operation == kSignSyncRead) {
    answer(kResultOk, static_cast<uint8_t>(
                          StoredValue(request.db, "SELECT value FROM sign_sync WHERE uin = ?1", uin).value_or(0)));
    return;
  }
  // Any nonzero value is stored and answered as 1, so sending 5 switches on and comes back as 1.
  const uint8_t stored = value ? 1 : 0;
  Statement store = request.db.Prepare(
      "INSERT INTO sign_sync (uin, value) VALUES (?1, ?2) ON CONFLICT (uin) DO UPDATE SET value = excluded.value");
  store.Bind(1, uin).Bind(2, stored);
  answer(store.Run() ? kResultOk : kResultStoreFailed, stored);
}

const HandlerRegistrar kQuery(kMicroblogCommand, kPermissionQuery, HandlePermissionQuery);
const HandlerRegistrar kSet(kMicroblogCommand, kPermissionSet, HandlePermissionSet);
const HandlerRegistrar kRecommendSetHandler(kMicroblogCommand, kRecommendSet, HandleRecommendSet);
const HandlerRegistrar kRecommendQueryHandler(kMicroblogCommand, kRecommendQuery, HandleRecommendQuery);
// Uses the other registrar because this is not a sub-command of kMicroblogCommand; here the
// handler reads the sub-command from the body itself.
const PlainCommandRegistrar kSignSync(kSignSyncCommand, kSignSyncSubCommand, HandleSignSync);

}  // namespace

}  // namespace server
