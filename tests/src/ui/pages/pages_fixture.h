#pragma once
// A world with the demo people signed in as Alice, the microblog tab open, and
// short ways to the pages the tests open and to the server's store.

#include <algorithm>
#include <string>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "server/demo/demo_users.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_writer.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/services/unread_counts.h"
#include "zimo/windows/main_window.h"

namespace pages_test {

inline constexpr DWORD kAlice = 10001, kBen = 10002, kLi = 10003, kWang = 10004, kZhang = 10005;

class CReports final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    ids.emplace_back(id);
    return S_OK;
  }
  int Count(std::u16string_view id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
  std::vector<std::u16string> ids;

 private:
  Subscription sub_ = Listen<ILWReportEvt>(this);
};

class PagesTest : public ::testing::Test {
 protected:
  PagesTest() = default;
  explicit PagesTest(support::TestWorld::Options options) : world(options) {}
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  }
  void TearDown() override {
    if (panel) panel->Close();
    panel.reset();
    ui::Idle();
  }
  void OpenTab() {
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
  }
  void Settle() {
    world.Settle();
    ui::Idle();
  }
  // Runs the events until `done` holds; then lets time pass a little at a time (timers
  // that gather work) while it does not.
  bool Until(const std::function<bool()>& done) {
    auto check = [&] {
      ui::Idle();
      return done();
    };
    if (world.RunUntil(check)) return true;
    for (int step = 0; step < 20; ++step) {
      world.Advance(std::chrono::milliseconds(500));
      Settle();
      if (check()) return true;
    }
    return false;
  }
  SkribPageKey Current() {
    SkribPageKey key;
    world.Service<ISkribPageMgr>()->GetCurPageKey(&key);
    return key;
  }
  ComPtr<IUnknown> Page(ESKPAGE_TYPE type, UINT64 key = 0) {
    ComPtr<IUnknown> page;
    world.Service<ISkribPageMgr>()->GetPage(type, key, page.Put());
    return page;
  }
  ComPtr<ILWElement> Find(std::u16string_view name) { return ui::Find(panel->window(), name); }
  server::Database& db() { return world.server().db(); }
  // A message in the server's store, at `time` seconds.
  uint64_t Add(DWORD sender, uint32_t time, const QString& text, uint8_t type = server::kMessageOriginal,
               uint64_t root = 0, DWORD receiver = 0) {
    server::NewMessage m;
    m.receiver_uin = receiver;
    m.sender_uin = sender;
    m.time = time;
    m.text = text;
    m.type = type;
    m.root_id = root;
    m.parent_id = root;
    return server::AddMessage(db(), m);
  }
  // The server counts `count` of `kind` unread for Alice and tells her host, as a publish would.
  void PushCount(WORD kind, DWORD count) {
    server::Statement set = db().Prepare(
        "INSERT INTO unread_counts (uin, kind, count) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (uin, kind) DO UPDATE SET count = ?3");
    set.Bind(1, static_cast<int64_t>(kAlice)).Bind(2, static_cast<int64_t>(kind)).Bind(3, static_cast<int64_t>(count));
    ASSERT_TRUE(set.Run());
    server::ByteWriter body;
    body.WriteU16(1);
    body.WriteU16(kind);
    body.WriteU32(count);
    ASSERT_GT(world.server().commands().Push(kAlice, zimo::kPushUnreadCounts, body.bytes()), 0);
    Settle();
  }
  void Sql(const char* sql) { ASSERT_TRUE(db().Exec(sql)) << sql; }
  void Shot(const char* name) { EXPECT_FALSE(ui::Screenshot(panel->window(), name).isEmpty()); }

  support::TestWorld world;
  ComPtr<CReports> reports = com::Make<CReports>();
  std::unique_ptr<zimo::MainWindow> panel;
};

}  // namespace pages_test
