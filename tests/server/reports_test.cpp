#include "server/handlers/commands.h"
#include "server/transport/byte_writer.h"
#include "server_harness.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace server_test {
namespace {

constexpr uint16_t kPageVisitSub = 0x1131;
constexpr uint16_t kReportSub = 0x11ef;

struct Visit {
  uint32_t uin;
  uint8_t type;
  uint32_t page_time;
  uint32_t client_ip;
  QString url;
};

struct Record {
  QString url;
  uint32_t page_time;
  uint8_t attr_type;
  uint32_t attr_id;
  QString attr_value;
};

// Page visits as the client lays them out; `count` may lie about the records that follow.
QByteArray PageVisits(const std::vector<Visit>& visits, std::optional<uint16_t> count = std::nullopt) {
  server::ByteWriter body;
  body.WriteBytes(RequestHeader(kPageVisitSub));
  body.WriteU32(1);
  body.WriteZeros(16);
  body.WriteU16(count.value_or(static_cast<uint16_t>(visits.size())));
  for (const Visit& visit : visits) {
    body.WriteU32(visit.uin);
    body.WriteU8(visit.type);
    body.WriteU32(visit.page_time);
    body.WriteU32(visit.client_ip);
    body.WriteString16(visit.url);
    body.WriteU16(0);
  }
  body.WriteU16(0);
  return body.bytes();
}

QByteArray ReportHead(const QByteArray& header) {
  server::ByteWriter body;
  body.WriteBytes(header);
  body.WriteU32(1);
  body.WriteU16(2028);
  body.WriteU32(10004);
  body.WriteU32(0x7F000001);
  return body.bytes();
}

QByteArray Reports(const std::vector<Record>& records, const QByteArray& header = RequestHeader(kReportSub)) {
  server::ByteWriter body;
  body.WriteBytes(ReportHead(header));
  body.WriteU16(static_cast<uint16_t>(records.size()));
  for (const Record& record : records) {
    body.WriteString16(record.url);
    body.WriteU32(record.page_time);
    body.WriteU8(record.attr_type);
    body.WriteU32(record.attr_id);
    body.WriteString16(record.attr_value);
  }
  return body.bytes();
}

class ReportsTest : public ServerTest {
 protected:
  // Sends one request and gives the reply's result byte, checking the reply is just header and result.
  std::optional<uint8_t> Send(uint16_t command, uint16_t sub, const QByteArray& body) {
    RawClient client(srv().port(), srv().secret());
    const uint32_t sequence = client.Request(command, body, 10004);
    const auto reply = client.NextFrame();
    if (!reply) return std::nullopt;
    EXPECT_EQ(reply->sequence, sequence);
    EXPECT_EQ(reply->body.size(), server::kReplyHeaderBytes + 1);
    return ReplyResult(*reply, sub);
  }
};

TEST_F(ReportsTest, PageVisitsAreStoredOneRowEach) {
  std::vector<Visit> visits;
  for (uint32_t i = 0; i < 30; ++i) visits.push_back({10004, 1, 100 + i, 0x0A000001, QStringLiteral("page/%1").arg(i)});
  visits[7].url = QStringLiteral("广场/热门");
  visits[8].url.clear();
  visits[9].type = 3;
  EXPECT_EQ(Send(server::kPageVisitCommand, kPageVisitSub, PageVisits(visits)), server::kResultOk);

  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM page_visits"), 30);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM page_visits WHERE sender_uin = 10004 AND from_code = 1 AND "
                      "uin = 10004 AND client_ip = 167772161"),
            30);
  server::Statement row = srv().db().Prepare("SELECT page_url, page_time, type FROM page_visits ORDER BY id");
  QStringList urls;
  std::vector<int64_t> times;
  std::vector<int64_t> types;
  while (row.Step()) {
    urls << row.ColumnText(0);
    times.push_back(row.ColumnInt(1));
    types.push_back(row.ColumnInt(2));
  }
  ASSERT_EQ(urls.size(), 30);
  EXPECT_EQ(urls[7], QStringLiteral("广场/热门"));
  EXPECT_EQ(urls[8], QString());
  EXPECT_EQ(urls[29], QStringLiteral("page/29"));
  EXPECT_EQ(times[29], 129);
  EXPECT_EQ(types[9], 3);
}

TEST_F(ReportsTest, ReportRecordsAreStoredWithTheirBatchFields) {
  std::vector<Record> records;
  for (uint32_t i = 0; i < 40; ++i)
    records.push_back({QStringLiteral("hall/%1").arg(i), 5 * i, 2, 0x9000 + i, QStringLiteral("v%1").arg(i)});
  records[3].attr_value.clear();
  records[4].url = QStringLiteral("话题");
  EXPECT_EQ(Send(server::kMicroblogCommand, kReportSub, Reports(records)), server::kResultOk);

  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM usage_reports WHERE pub_from = 1 AND version = 2028 AND uin = 10004 "
                      "AND client_ip = 2130706433 AND attr_type = 2"),
            40);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM usage_reports WHERE attr_value = '' AND attr_id = 36867"), 1);
  EXPECT_EQ(CountRows("SELECT page_time FROM usage_reports WHERE page_url = '话题'"), 20);
}

TEST_F(ReportsTest, ARequestWithASceneBlockIsReadPastIt) {
  const QByteArray scene_header =
      QByteArray::fromHex("11ef000101000000000000 0a 0012 1010 00000001 0002 00000003 000000000000");
  ASSERT_EQ(scene_header.size(), 32);
  EXPECT_EQ(Send(server::kMicroblogCommand, kReportSub, Reports({{"a", 1, 1, 1, "b"}}, scene_header)),
            server::kResultOk);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM usage_reports WHERE page_url = 'a' AND attr_value = 'b'"), 1);
}

TEST_F(ReportsTest, BatchesWithoutRecordsAreAcceptedAndStoreNothing) {
  server::ByteWriter visits;
  visits.WriteBytes(RequestHeader(kPageVisitSub));
  visits.WriteU32(1);
  visits.WriteZeros(16);
  EXPECT_EQ(Send(server::kPageVisitCommand, kPageVisitSub, visits.bytes()), server::kResultOk);
  // A count of none is still followed by the extension count.
  EXPECT_EQ(Send(server::kPageVisitCommand, kPageVisitSub, PageVisits({})), server::kResultOk);
  EXPECT_EQ(Send(server::kMicroblogCommand, kReportSub, ReportHead(RequestHeader(kReportSub))), server::kResultOk);
  EXPECT_EQ(Send(server::kMicroblogCommand, kReportSub, Reports({})), server::kResultOk);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM page_visits"), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM usage_reports"), 0);
}

TEST_F(ReportsTest, UnreadableBatchesAreRefusedWhole) {
  const std::vector<Visit> visits{{1, 1, 1, 1, "x"}, {2, 1, 2, 1, "y"}};
  const std::vector<Record> records{{"x", 1, 1, 1, "v"}, {"y", 2, 1, 2, "w"}};
  QByteArray bad_utf8 = Reports(records);
  bad_utf8[bad_utf8.size() - 1] = '\xff';
  QByteArray record_extension = PageVisits(visits);
  record_extension[record_extension.size() - 3] = '\x01';  // the last record's own extension count
  const struct {
    const char* what;
    uint16_t command;
    uint16_t sub;
    QByteArray body;
  } cases[] = {
      {"visit count beyond the records", server::kPageVisitCommand, kPageVisitSub, PageVisits(visits, 3)},
      {"visit without the closing count", server::kPageVisitCommand, kPageVisitSub, PageVisits(visits).chopped(2)},
      {"visit with trailing bytes", server::kPageVisitCommand, kPageVisitSub, PageVisits(visits) + "z"},
      {"visit record extension", server::kPageVisitCommand, kPageVisitSub, record_extension},
      {"visit reserved bytes cut", server::kPageVisitCommand, kPageVisitSub,
       RequestHeader(kPageVisitSub) + QByteArray(10, '\0')},
      {"report cut in a string", server::kMicroblogCommand, kReportSub, Reports(records).chopped(1)},
      {"report with trailing bytes", server::kMicroblogCommand, kReportSub, Reports(records) + "z"},
      {"report text not UTF-8", server::kMicroblogCommand, kReportSub, bad_utf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Send(c.command, c.sub, c.body), server::kResultMalformed);
  }
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM page_visits"), 0);
  EXPECT_EQ(CountRows("SELECT COUNT(*) FROM usage_reports"), 0);
}

}  // namespace
}  // namespace server_test
