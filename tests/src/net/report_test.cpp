// Usage reports from the event to the server's tables, through the real host,
// channel and server, on a hand-driven clock.

#include <gtest/gtest.h>

#include "core/api/events.h"
#include "core/api/scene_data.h"
#include "echo_pair.h"
#include "net/api/report_events.h"
#include "net/report/page_visit_job.h"
#include "net/report/report_record_job.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "platform/services/data_report_evt.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "zimo/core/host_core.h"

namespace {

using namespace std::chrono_literals;
using server::ControlAction;
using server::ControlRule;

constexpr auto kSendDelay = 10ms;

class ReportTest : public ::testing::Test {
 protected:
  /// How many rows each request brought, in the order they came.
  std::vector<int64_t> Batches(const char* table) {
    const std::string sql = std::string("SELECT COUNT(*) FROM ") + table + " GROUP BY request_seq ORDER BY MIN(id)";
    server::Statement q = world_.server().db().Prepare(sql.c_str());
    std::vector<int64_t> out;
    while (q.Step()) out.push_back(q.ColumnInt(0));
    return out;
  }
  int Requests(WORD command, WORD sub) { return world_.server().commands().RequestCount(command, sub); }
  int Visits() { return Requests(Cs0x90fc::kCmd, Cs0x90fc::kSubCmd); }
  int ReportRequests() { return Requests(kCsCmdMicroblog, Cs0x919a::kSubCmd); }
  /// The host's request at exit, without stopping it.
  void HostAsksForReports() {
    world_.host().core()->extensions().Fire<IMVDataReportEvt>([](IMVDataReportEvt* sink) { sink->OnDataReport(); });
  }
  void Visit(DWORD page) { Fire(&ISkribPageReportEvt::ReportInfo, page); }
  ComPtr<IMVData> Record(const char16_t* page, DWORD attr) {
    ComPtr<IMVData> record;
    EXPECT_TRUE(Util::Skrib::CreateReportData(record.Put(), page, 1, attr, u"1"));
    return record;
  }
  ComPtr<ISkribReportDataEvt> ReportSink() {
    auto sinks = CollectExtensions<ISkribReportDataEvt>();
    return sinks.empty() ? nullptr : sinks.front();
  }
  void SetReportsAllowed(BOOL on) { world_.Service<IHostControlBits>()->SetBit(kCtrlBitReports, on); }

  support::TestWorld world_;
};

TEST_F(ReportTest, TheThirtiethPageVisitSendsAllThirtyInOneRequest) {
  for (DWORD i = 0; i < 29; ++i) Visit(i);
  world_.Advance(1s);
  EXPECT_EQ(Visits(), 0);
  Visit(29);
  world_.Advance(kSendDelay);
  ASSERT_TRUE(world_.RunUntil([&] { return Batches("page_visits") == std::vector<int64_t>{30}; }));
  EXPECT_EQ(Visits(), 1);
  server::Statement q = world_.server().db().Prepare(
      "SELECT COUNT(*) FROM page_visits WHERE uin = 10001 AND sender_uin = 10001 AND type = 1 AND from_code = 1");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.ColumnInt(0), 30);
  server::Statement last = world_.server().db().Prepare("SELECT page_url FROM page_visits ORDER BY id DESC");
  ASSERT_TRUE(last.Step());
  EXPECT_EQ(last.ColumnText(0), "29");
}

TEST_F(ReportTest, SeventyFivePageVisitsAtExitGoAsThirtyThirtyFifteen) {
  for (DWORD i = 0; i < 75; ++i) Visit(i);
  HostAsksForReports();
  ASSERT_TRUE(world_.RunUntil([&] { return Visits() == 3 && Batches("page_visits").size() == 3; }));
  world_.Advance(kSendDelay);  // the timer of the thirtieth finds the queue empty
  world_.Settle();
  EXPECT_EQ(Batches("page_visits"), (std::vector<int64_t>{30, 30, 15}));
  EXPECT_EQ(Visits(), 3);
}

TEST_F(ReportTest, AtARealExitEveryBatchLeavesBeforeTheChannelCloses) {
  // The channel is connected, as it is long before any exit.
  ASSERT_TRUE(world_.Service<ICsCmdService>());
  world_.Settle();
  for (DWORD i = 0; i < 75; ++i) Visit(i);
  world_.StopHost();
  world_.Settle();
  // Each batch after the first waits for the reply to the one before; the host's stop waits for them.
  EXPECT_EQ(Batches("page_visits"), (std::vector<int64_t>{30, 30, 15}));
}

TEST_F(ReportTest, NoPageVisitIsRecordedWhileOffline) {
  auto sinks = CollectExtensions<ISkribPageReportEvt>();
  ASSERT_EQ(sinks.size(), 1u);
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  EXPECT_EQ(sinks[0]->ReportInfo(1), E_FAIL);
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOnline);
  EXPECT_EQ(sinks[0]->ReportInfo(1), S_OK);
  HostAsksForReports();
  ASSERT_TRUE(world_.RunUntil([&] { return !Batches("page_visits").empty(); }));
  EXPECT_EQ(Batches("page_visits"), std::vector<int64_t>{1});
}

TEST_F(ReportTest, ReportRecordsAreRefusedWhileTheServerSwitchesThemOff) {
  ComPtr<ISkribReportDataEvt> sink = ReportSink();
  ASSERT_TRUE(sink);
  SetReportsAllowed(FALSE);
  EXPECT_EQ(sink->ReportData(Record(u"a", 1).get()), E_FAIL);
  HostAsksForReports();
  world_.Settle();
  EXPECT_EQ(ReportRequests(), 0);

  SetReportsAllowed(TRUE);
  EXPECT_EQ(sink->ReportData(nullptr), S_OK);
  for (DWORD i = 0; i < 95; ++i) EXPECT_EQ(sink->ReportData(Record(u"page", i).get()), S_OK);
  HostAsksForReports();
  ASSERT_TRUE(world_.RunUntil([&] { return Batches("usage_reports").size() == 3; }));
  EXPECT_EQ(Batches("usage_reports"), (std::vector<int64_t>{40, 40, 15}));
  server::Statement q = world_.server().db().Prepare(
      "SELECT COUNT(*) FROM usage_reports WHERE pub_from = 1 AND version = 2028 AND uin = 10001 AND "
      "page_url = 'page' AND attr_type = 1 AND attr_value = '1'");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.ColumnInt(0), 95);
}

TEST_F(ReportTest, TheFortiethReportRecordStartsTheSend) {
  for (DWORD i = 0; i < 39; ++i) Fire(&ISkribReportDataEvt::ReportData, Record(u"p", i).get());
  world_.Advance(1s);
  EXPECT_EQ(ReportRequests(), 0);
  Fire(&ISkribReportDataEvt::ReportData, Record(u"p", 39).get());
  world_.Advance(kSendDelay);
  ASSERT_TRUE(world_.RunUntil([&] { return !Batches("usage_reports").empty(); }));
  EXPECT_EQ(Batches("usage_reports"), std::vector<int64_t>{40});
}

TEST_F(ReportTest, MissingFieldsGoOutAsTheirDefaults) {
  Cs0x90fc::CCsJob visits;
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  records->Append(Util::Data::CreateMVData());  // no type, no address
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  request->Set(ReportKey::kReportInfo, records);
  std::vector<net_test::Heard> log;
  auto caller = com::Make<net_test::CKeyLog>("visits", &log);
  ASSERT_EQ(visits.SendReportInfo(request.get(), caller.get(), nullptr), S_OK);

  Cs0x919a::CCsJob reports;
  ComPtr<IMVData> record = Record(u"x", 7);
  record->Set(ReportKey::kAttrValue, std::u16string());
  records = Util::Data::CreateMVArray();
  records->Append(record);
  request->Set(ReportKey::kReportInfo, records);
  ASSERT_EQ(reports.SendReportInfo(request.get(), caller.get(), nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return log.size() == 2; }));
  for (const net_test::Heard& h : log) EXPECT_EQ(h.result, CALLBACK_RESULT_SUCCEED);

  server::Statement q = world_.server().db().Prepare("SELECT type, page_url, uin FROM page_visits");
  ASSERT_TRUE(q.Step());
  EXPECT_EQ(q.ColumnInt(0), 1);
  EXPECT_EQ(q.ColumnText(1), "");
  EXPECT_EQ(q.ColumnInt(2), 0);
  server::Statement r = world_.server().db().Prepare("SELECT attr_id, attr_value FROM usage_reports");
  ASSERT_TRUE(r.Step());
  EXPECT_EQ(r.ColumnInt(0), 7);
  EXPECT_EQ(r.ColumnText(1), "");
  // A request without records adds nothing, and with nothing queued nothing is sent.
  EXPECT_EQ(reports.SendReportInfo(Util::Data::CreateMVData().get(), caller.get(), nullptr), E_FAIL);
  EXPECT_EQ(reports.SendReportInfo(nullptr, caller.get(), nullptr), E_INVALIDARG);
}

TEST_F(ReportTest, AFailedBatchEndsTheJobAndLeavesTheRestQueued) {
  world_.server().controls().Add(ControlRule{kCsCmdMicroblog, Cs0x919a::kSubCmd, ControlAction::kRefuse, 1, 1});
  Cs0x919a::CCsJob job;
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  for (DWORD i = 0; i < 45; ++i) records->Append(Record(u"r", i));
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  request->Set(ReportKey::kReportInfo, records);
  std::vector<net_test::Heard> log;
  auto caller = com::Make<net_test::CKeyLog>("reports", &log);
  ASSERT_EQ(job.SendReportInfo(request.get(), caller.get(), nullptr), S_OK);
  EXPECT_EQ(job.Queued(), 5u);
  ASSERT_TRUE(world_.RunUntil([&] { return !log.empty(); }));
  EXPECT_EQ(log[0].result, CALLBACK_RESULT_FAILED);
  EXPECT_EQ(job.Queued(), 5u);
  EXPECT_FALSE(job.IsWorking());
  // The next call sends what waited.
  ASSERT_EQ(job.SendReportInfo(Util::Data::CreateMVData().get(), caller.get(), nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return log.size() == 2; }));
  EXPECT_EQ(log[1].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(Batches("usage_reports"), std::vector<int64_t>{5});
}

TEST_F(ReportTest, ASecondHandOverWhileOneIsUnderWaySendsAtOnce) {
  // The first reply comes after the second.
  world_.server().controls().Add(ControlRule{Cs0x90fc::kCmd, Cs0x90fc::kSubCmd, ControlAction::kDelay, 100, 1});
  Cs0x90fc::CCsJob job;
  auto visits = [](DWORD n) {
    ComPtr<IMVArray> records = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < n; ++i) records->Append(Util::Data::CreateMVData());
    ComPtr<IMVData> request = Util::Data::CreateMVData();
    request->Set(ReportKey::kReportInfo, records);
    return request;
  };
  std::vector<net_test::Heard> log;
  auto first = com::Make<net_test::CKeyLog>("first", &log), second = com::Make<net_test::CKeyLog>("second", &log);
  ASSERT_EQ(job.SendReportInfo(visits(35).get(), first.get(), nullptr), S_OK);
  ASSERT_EQ(job.SendReportInfo(visits(10).get(), second.get(), nullptr), S_OK);
  EXPECT_EQ(job.Queued(), 0u);
  ASSERT_TRUE(world_.RunUntil([&] { return Batches("page_visits").size() == 2; }));
  world_.Settle();
  EXPECT_EQ(Batches("page_visits"), (std::vector<int64_t>{30, 15}));
  // An answer that comes later than the delayed reply.
  world_.server().controls().Add(ControlRule{kCsCmdMicroblog, net_test::kEchoSub, ControlAction::kDelay, 200, 1});
  net_test::CEchoJob echo;
  auto probe = com::Make<net_test::CKeyLog>("probe", &log);
  ASSERT_EQ(echo.SendEcho(1, probe.get(), nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !log.empty() && log.back().who == "probe"; }));
  log.pop_back();
  // The caller given last is the one the job answers, once.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].who, "second");
  EXPECT_EQ(log[0].result, CALLBACK_RESULT_SUCCEED);
}

TEST(ReportPageId, PartsJoinWithTheirSeparator) {
  using ReportInfoService::CombinePageId;
  using ReportInfoService::CombinePageIdAndSubId;
  EXPECT_EQ(CombinePageId(u"", u"x"), u"x");
  EXPECT_EQ(CombinePageId(u"a", u""), u"a");
  EXPECT_EQ(CombinePageId(u"a", u"b"), u"a_b");
  EXPECT_EQ(CombinePageIdAndSubId(u"a", u"b"), u"a#b");
  EXPECT_EQ(CombinePageIdAndSubId(u"", u""), u"");
  EXPECT_EQ(CombinePageId(u"", u""), u"");
}

}  // namespace
