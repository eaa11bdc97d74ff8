// Reminders pushed by the server through the host: which are reported and which announced, by the user's options,
// the last ten ids, and the cycle of 15 that fetches the announced messages.

#include <gtest/gtest.h>

#include "core/api/scene_data.h"
#include "core/api/settings.h"
#include "net/api/msgids/cs_0x151.h"
#include "net/api/report_events.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_value_service.h"
#include "server/handlers/reminders.h"
#include "server/transport/byte_writer.h"
#include "src/timeline/pump_fixture.h"
#include "timeline/api/remind_msg_logic.h"

namespace timeline_test {
namespace {

using subcmd_test::kSelf;

class CRemindEvents final : public com::Object<ISkribRemindMsgEvt, ISkribReportDataEvt> {
 public:
  HRESULT OnRemindMsgNotify(IMVArray* msgs) override {
    // An entry is added before the array is read, so an event without messages still counts as an
    // announcement.
    announced.push_back(std::vector<ComPtr<IMVData>>());
    for (DWORD i = 0; msgs && i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      if (msgs->GetAt(i, &rec)) announced.back().push_back(rec);
    }
    return S_OK;
  }
  HRESULT ReportData(IMVData* record) override {
    if (record) reports.push_back(record->Value(ReportKey::kPageUrl));
    return S_OK;
  }
  std::vector<std::vector<ComPtr<IMVData>>> announced;
  std::vector<std::u16string> reports;

 private:
  Subscription remind_ = Listen<ISkribRemindMsgEvt>(this);
  Subscription report_ = Listen<ISkribReportDataEvt>(this);
};

// The defaults matter to the cases that name just a few fields: type 1, reason 0 and zero main and
// sub types are what goes out otherwise.
struct Reminder {
  UINT64 id = 0;
  uint8_t type = 1;
  uint16_t reason = 0;
  uint8_t main_type = 0, sub_type = 0;
  QString title;
};

class RemindTest : public PumpTest {
 protected:
  void SetOption(DWORD id, DWORD value) {
    ComPtr<IHostValueService> values = world_.Service<IHostValueService>();
    ASSERT_TRUE(values);
    ASSERT_TRUE(SUCCEEDED(values->SetValue(id, 0, &value)));
  }
  void SetBit(DWORD bit, BOOL on) {
    ComPtr<IHostControlBits> bits = world_.Service<IHostControlBits>();
    ASSERT_TRUE(bits);
    bits->SetBit(bit, on);
  }
  /// Pushes `body` to the user and waits until the host has taken it, and for an announcement when one is `due`.
  void Push(const QByteArray& body, bool due = false) {
    // Taken before the push, so the wait below looks for a new announcement and is not met by an
    // old one.
    const std::size_t before = events_->announced.size();
    ASSERT_GT(world_.server().commands().Push(kSelf, server::kPushReminders, body), 0);
    // The ping's reply shows that the push was taken, but an announcement comes after the bodies
    // are fetched and needs its own wait. When none is due, Settle gives an unexpected one the
    // chance to show up before the test counts.
    Ping();
    if (due) {
      EXPECT_TRUE(world_.RunUntil([&] { return events_->announced.size() > before; }));
    }
    world_.Settle();
  }
  /// A request answered after everything the server pushed before it.
  void Ping() {
    auto key = Sink("ping");
    const std::size_t heard = log_.size();
    ASSERT_EQ(ping_.SendSubCmd0x151(0, 0, key.get(), nullptr), S_OK);
    ASSERT_TRUE(Heard(heard + 1));
  }
  // The order and widths of the writes are the wire format, so they have to match the host's
  // reader: the sender and a 16-bit count, then the fields of every reminder in turn.
  static QByteArray Body(uint32_t sender, const std::vector<Reminder>& reminders) {
    server::ByteWriter out;
    out.WriteU32(sender);
    out.WriteU16(static_cast<uint16_t>(reminders.size()));
    for (const Reminder& r : reminders) {
      out.WriteU64(r.id);
      out.WriteU32(1000);
      out.WriteU8(r.type);
      out.WriteU16(r.reason);
      out.WriteU8(0);
      out.WriteU8(r.main_type);
      out.WriteU8(r.sub_type);
      out.WriteString16(r.title);
    }
    return out.bytes();
  }
  std::vector<UINT64> AnnouncedIds(std::size_t i) { return TweetIds(events_->announced.at(i)); }

  ComPtr<CRemindEvents> events_ = com::Make<CRemindEvents>();
  Cs0x151::CCsJob ping_;
};

TEST_F(RemindTest, AFollowedUsersRebroadcastIsReportedAndAnnouncedOnce) {
  const uint64_t root = Post(900, QStringLiteral("root"), kCarol);
  const uint64_t id = AddMessage({.sender_uin = kBob,
                                  .time = 1000,
                                  .type = server::kMessageRebroadcast,
                                  .text = QStringLiteral("look"),
                                  .root_id = root,
                                  .parent_id = root});
  // The server's own code builds this body from the stored message, so the test also covers the
  // types it picks for a rebroadcast; they return as 2 and 1 in the report and in the record.
  const QByteArray body = server::ReminderOf(world_.server().db(), static_cast<int64_t>(id));
  Push(body, true);
  EXPECT_EQ(events_->reports, std::vector<std::u16string>{u"52#2#1"});
  ASSERT_EQ(events_->announced.size(), 1u);
  ASSERT_EQ(AnnouncedIds(0), std::vector<UINT64>{id});
  const ComPtr<IMVData>& msg = events_->announced[0][0];
  EXPECT_EQ(msg->Value(RemindKey::kMainType), BYTE{2});
  EXPECT_EQ(msg->Value(RemindKey::kSubType), BYTE{1});
  EXPECT_EQ(msg->Value(Key<std::u16string>(u"strNick")), u"Bob");
  EXPECT_TRUE(msg->HasField(u"dataOriginMsgInfo", MVT_DATA)) << "a rebroadcast comes with its root";

  Push(body);
  EXPECT_EQ(events_->reports.size(), 2u) << "every push is reported";
  EXPECT_EQ(events_->announced.size(), 1u) << "a repeat is not announced";

  // Switched off by the user or by the server: nothing at all.
  const uint64_t other = Post(1100);
  // Either switch alone silences a reminder, so each is turned off while the other is on. Unlike
  // the options in the next test, they hold back the report too.
  SetOption(66, 0);
  Push(server::ReminderOf(world_.server().db(), static_cast<int64_t>(other)));
  SetOption(66, 1);
  SetBit(129, FALSE);
  Push(server::ReminderOf(world_.server().db(), static_cast<int64_t>(other)));
  EXPECT_EQ(events_->reports.size(), 2u);
  EXPECT_EQ(events_->announced.size(), 1u);
  SetBit(129, TRUE);
  // The message is announced now, which shows that the two silenced pushes did not count its id as
  // reminded.
  Push(server::ReminderOf(world_.server().db(), static_cast<int64_t>(other)), true);
  ASSERT_EQ(events_->announced.size(), 2u);
  EXPECT_EQ(AnnouncedIds(1), std::vector<UINT64>{other});
}

TEST_F(RemindTest, OptionsAndSettingsDecideWhichRemindersAreAnnounced) {
  struct Case {
    const char* what;
    std::vector<std::pair<DWORD, DWORD>> options;
    bool recommend;
    Reminder reminder;
    std::u16string report;
    bool announced;
  };
  // The last two numbers of the report are the main and sub type. Given as 4 and 0 they are passed
  // on; with main type 0 they follow from the type and reason, as in type 2, reason 3, which gives
  // 2 and 1. A case that is not announced is still reported.
  const std::vector<Case> cases = {
      {"reason 7 with its own switch on", {{81, 0}, {82, 1}}, false, {.reason = 7}, u"52#1#1", true},
      {"reason 7 with both switches off", {{81, 0}, {82, 0}}, false, {.reason = 7}, u"52#1#1", false},
      {"a sender who is no idol, idols only", {{520, 2}}, false, {.type = 2, .reason = 3}, u"52#2#1", false},
      {"any sender", {{520, 0}}, false, {.type = 2, .reason = 3}, u"52#2#1", true},
      {"no reminding reason", {}, false, {.type = 3, .reason = 3}, u"52#0#0", false},
      {"a recommendation", {{81, 0}}, true, {.main_type = 4}, u"52#4#0", true},
      {"a recommendation not wanted", {{81, 0}}, false, {.main_type = 4}, u"52#4#0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for every case, since options outlive a case on the shared host.
    SetOption(81, 1), SetOption(82, 1), SetOption(520, 0);
    for (auto [id, value] : c.options) SetOption(id, value);
    SKCommon::API::SetSettingBool(u"bRecommend", c.recommend);
    Reminder r = c.reminder;
    // A fresh message per case, because a repeated id could be held back as already reminded.
    r.id = Post(2000);
    const std::size_t reports = events_->reports.size(), announced = events_->announced.size();
    Push(Body(kBob, {r}), c.announced);
    ASSERT_EQ(events_->reports.size(), reports + 1);
    EXPECT_EQ(events_->reports.back(), c.report);
    EXPECT_EQ(events_->announced.size(), announced + (c.announced ? 1 : 0));
  }
}

TEST_F(RemindTest, OneCycleAnnouncesFifteenAndTheLastTenIdsAreNotAnnouncedAgain) {
  std::vector<Reminder> many;
  // The twenty are accepted in order, so many[10] to many[19] are the last ten: many[19] below is
  // held back, while many[0] can be announced again.
  for (int i = 0; i < 20; ++i) many.push_back({.id = Post(3000 + i), .type = 1, .reason = 3});
  Push(Body(kBob, many), true);
  ASSERT_EQ(events_->announced.size(), 1u);
  EXPECT_EQ(events_->announced[0].size(), 15u) << "the other five go with the list";

  // The last ten accepted are remembered; older ones may come again.
  Push(Body(kBob, {many[19]}));
  Push(Body(kBob, {many[0]}), true);
  // Two in total covers both pushes: many[19] added nothing.
  ASSERT_EQ(events_->announced.size(), 2u);
  EXPECT_EQ(AnnouncedIds(1), std::vector<UINT64>{many[0].id});
}

TEST_F(RemindTest, APushWhileACycleRunsIsReportedButNeverAnnounced) {
  const Reminder first{.id = Post(4000), .reason = 3}, second{.id = Post(4001), .reason = 3};
  // Both pushes arrive before the first cycle's bodies do.
  ASSERT_GT(world_.server().commands().Push(kSelf, server::kPushReminders, Body(kBob, {first})), 0);
  // Sent without Push, whose waits would let the first cycle finish before the second reminder
  // goes out.
  ASSERT_GT(world_.server().commands().Push(kSelf, server::kPushReminders, Body(kBob, {second})), 0);
  ASSERT_TRUE(world_.RunUntil([&] { return !events_->announced.empty(); }));
  world_.Settle();
  EXPECT_EQ(events_->reports.size(), 2u);
  ASSERT_EQ(events_->announced.size(), 1u);
  EXPECT_EQ(AnnouncedIds(0), std::vector<UINT64>{first.id});
  // Pushed again with no cycle running, the second message is still held back: being skipped
  // during a cycle already put its id among the reminded ones.
  Push(Body(kBob, {second}));
  EXPECT_EQ(events_->announced.size(), 1u) << "its id counts as reminded";
}

}  // namespace
}  // namespace timeline_test
