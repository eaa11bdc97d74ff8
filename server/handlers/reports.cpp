// Usage reports: page visits and report records. Each batch is read whole before anything is stored, so a request
// that breaks off or carries trailing bytes stores nothing and is answered with a failure. Every row keeps the
// sequence of the request that brought it, so that batches can be told apart.

#include "server/handlers/commands.h"
#include "server/handlers/handler_registry.h"
#include "server/store/database.h"
#include "server/store/schema_registry.h"
#include "server/transport/byte_reader.h"
#include "server/transport/byte_writer.h"
#include "server/transport/log_limiter.h"

#include <QDateTime>
#include <QtDebug>

#include <vector>

namespace server {

namespace {

constexpr uint16_t kPageVisitSubCommand = 0x1131;
constexpr uint16_t kUsageReportSubCommand = 0x11ef;
constexpr qsizetype kPageVisitReservedBytes = 16;

const SchemaRegistrar kSchema("reports", R"sql(
  CREATE TABLE IF NOT EXISTS page_visits (
    id INTEGER PRIMARY KEY,
    sender_uin INTEGER NOT NULL,
    request_seq INTEGER NOT NULL,
    from_code INTEGER NOT NULL,
    uin INTEGER NOT NULL,
    type INTEGER NOT NULL,
    page_time INTEGER NOT NULL,
    client_ip INTEGER NOT NULL,
    page_url TEXT NOT NULL,
    received_at INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS usage_reports (
    id INTEGER PRIMARY KEY,
    sender_uin INTEGER NOT NULL,
    request_seq INTEGER NOT NULL,
    pub_from INTEGER NOT NULL,
    version INTEGER NOT NULL,
    uin INTEGER NOT NULL,
    client_ip INTEGER NOT NULL,
    page_url TEXT NOT NULL,
    page_time INTEGER NOT NULL,
    attr_type INTEGER NOT NULL,
    attr_id INTEGER NOT NULL,
    attr_value TEXT NOT NULL,
    received_at INTEGER NOT NULL);
)sql");

struct PageVisit {
  uint32_t uin = 0;
  uint8_t type = 0;
  uint32_t page_time = 0;
  uint32_t client_ip = 0;
  QString page_url;
};

struct UsageRecord {
  QString page_url;
  uint32_t page_time = 0;
  uint8_t attr_type = 0;
  uint32_t attr_id = 0;
  QString attr_value;
};

// A batch's own count heads its records; a body that ends before the count carries none.
template <typename Record, typename ReadOne>
bool ReadBatch(ByteReader& in, std::vector<Record>& out, ReadOne read_one) {
  if (in.AtEnd()) return true;
  uint16_t count = 0;
  if (!in.ReadU16(count)) return false;
  out.resize(count);
  for (Record& record : out) {
    if (!read_one(in, record)) return false;
  }
  return true;
}

bool ReadPageVisit(ByteReader& in, PageVisit& visit) {
  uint16_t extensions = 0;
  in.ReadU32(visit.uin);
  in.ReadU8(visit.type);
  in.ReadU32(visit.page_time);
  in.ReadU32(visit.client_ip);
  in.ReadString16(visit.page_url);
  in.ReadU16(extensions);
  return !in.failed() && extensions == 0;
}

bool ReadUsageRecord(ByteReader& in, UsageRecord& record) {
  in.ReadString16(record.page_url);
  in.ReadU32(record.page_time);
  in.ReadU8(record.attr_type);
  in.ReadU32(record.attr_id);
  in.ReadString16(record.attr_value);
  return !in.failed();
}

void HandlePageVisits(RequestContext& request, ByteWriter& reply) {
  uint32_t from = 0;
  std::vector<PageVisit> visits;
  ByteReader& in = request.body;
  in.ReadU32(from);
  in.Skip(kPageVisitReservedBytes);
  // The extension count follows the records whenever their count is there, also for none.
  const bool counted = !in.failed() && !in.AtEnd();
  bool ok = !in.failed() && ReadBatch(in, visits, ReadPageVisit);
  if (ok && counted) {
    uint16_t extensions = 0;
    ok = in.ReadU16(extensions) && extensions == 0;
  }
  if (!ok || !in.AtEnd()) {
    LogBadRequest("reports: unreadable page-visit batch from %u at byte %lld", request.uin,
                  static_cast<long long>(in.position()));
    reply.WriteU8(kResultMalformed);
    return;
  }
  const int64_t now = QDateTime::currentSecsSinceEpoch();
  Transaction transaction(request.db);
  Statement insert = request.db.Prepare(
      "INSERT INTO page_visits (sender_uin, from_code, uin, type, page_time, client_ip, page_url, received_at, "
      "request_seq) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  for (const PageVisit& visit : visits) {
    insert.Bind(1, request.uin).Bind(2, from).Bind(3, visit.uin).Bind(4, visit.type).Bind(5, visit.page_time);
    insert.Bind(6, visit.client_ip).Bind(7, visit.page_url).Bind(8, now).Bind(9, request.sequence);
    if (!insert.Run()) break;
    insert.Reset();
  }
  reply.WriteU8(insert.ok() && transaction.Commit() ? kResultOk : kResultStoreFailed);
}

void HandleUsageReports(RequestContext& request, ByteWriter& reply) {
  uint32_t pub_from = 0;
  uint16_t version = 0;
  uint32_t uin = 0;
  uint32_t client_ip = 0;
  std::vector<UsageRecord> records;
  ByteReader& in = request.body;
  in.ReadU32(pub_from);
  in.ReadU16(version);
  in.ReadU32(uin);
  in.ReadU32(client_ip);
  if (in.failed() || !ReadBatch(in, records, ReadUsageRecord) || !in.AtEnd()) {
    LogBadRequest("reports: unreadable report batch from %u at byte %lld", request.uin,
                  static_cast<long long>(in.position()));
    reply.WriteU8(kResultMalformed);
    return;
  }
  const int64_t now = QDateTime::currentSecsSinceEpoch();
  Transaction transaction(request.db);
  Statement insert = request.db.Prepare(
      "INSERT INTO usage_reports (sender_uin, pub_from, version, uin, client_ip, page_url, page_time, attr_type, "
      "attr_id, attr_value, received_at, request_seq) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  for (const UsageRecord& record : records) {
    insert.Bind(1, request.uin).Bind(2, pub_from).Bind(3, version).Bind(4, uin).Bind(5, client_ip);
    insert.Bind(6, record.page_url).Bind(7, record.page_time).Bind(8, record.attr_type).Bind(9, record.attr_id);
    insert.Bind(10, record.attr_value).Bind(11, now).Bind(12, request.sequence);
    if (!insert.Run()) break;
    insert.Reset();
  }
  reply.WriteU8(insert.ok() && transaction.Commit() ? kResultOk : kResultStoreFailed);
}

const HandlerRegistrar kPageVisits(kPageVisitCommand, kPageVisitSubCommand, HandlePageVisits);
const HandlerRegistrar kUsageReports(kMicroblogCommand, kUsageReportSubCommand, HandleUsageReports);

}  // namespace

}  // namespace server
