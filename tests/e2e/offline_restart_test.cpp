// A restart while the server is away: the panel names the account as the last run
// knew it and says it is connecting, the tab opens on the home timeline with what
// the last run saved, a refresh ends its loading and keeps the rows, and once the
// server is back a refresh brings what is new and the panel says online.

#include <gtest/gtest.h>

#include <string>

#include "core/users/api/user_api.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// Puts an own message newer than every other on the server; the home timeline shows it first.
void AddNewest(support::TestWorld& world, const char* text) {
  server::Statement newest = world.server().db().Prepare("SELECT MAX(id), MAX(time) FROM messages");
  ASSERT_TRUE(newest.Step());
  server::Statement add = world.server().db().Prepare(
      "INSERT INTO messages (id, sender_uin, time, content_type, text) VALUES (?1, 10001, ?2, 1, ?3)");
  const int64_t id = newest.ColumnInt(0) + 1;
  add.Bind(1, id).Bind(2, newest.ColumnInt(1) + 60).Bind(3, QString::fromUtf8(text));
  add.Step();
  server::Statement check = world.server().db().Prepare("SELECT COUNT(*) FROM messages WHERE id = ?1");
  check.Bind(1, id);
  ASSERT_TRUE(check.Step());
  ASSERT_EQ(check.ColumnInt(0), 1);
}

class OfflineRestartTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::EnsureApp(); }
  void TearDown() override {
    home_.Reset();
    if (panel_) panel_->Close();
    ui::Idle();
  }

  // Opens the panel on the microblog tab; false when the home page is not there.
  bool OpenHome() {
    if (panel_) panel_->Close();
    home_.Reset();
    panel_ = zimo::OpenMainPanel(world_.host());
    if (!panel_ || !support::ClickMicroblogTab(*panel_)) return false;
    return world_.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home_.Put()) == S_OK && home_;
  }
  bool Shows(const char16_t* text) {
    return world_.RunUntil([&] {
      ui::Idle();
      return ui::FindByText(home_.get(), text) != nullptr;
    });
  }
  bool LoadingEnded() {
    ComPtr<ILoadingItemCtrlMgr> loading;
    QueryAs<ISkribMsgPageCtrl>(home_.get())->GetLoadingItemCtrlMgr(loading.Put());
    return loading && loading->IsEmpty();
  }
  DWORD Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD count = 0;
    QueryAs<ISkribMsgPageCtrl>(home_.get())->GetMsgItemCtrlMgr(rows.Put());
    if (rows) rows->GetItemCount(&count);
    return count;
  }
  void Refresh() { ASSERT_TRUE(ui::Click(ui::Find(panel_->window(), u"SKTitleSta").get())); }
  std::u16string PanelText(const char16_t* part) { return ui::ShownText(ui::Find(panel_->window(), part).get()); }

  support::TestWorld world_;
  std::unique_ptr<zimo::MainWindow> panel_;
  ComPtr<IUnknown> home_;
};

TEST_F(OfflineRestartTest, TheSavedTimelineShowsARefreshEndsAndTheServerBackBringsNewRows) {
  ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world_.server().db()));
  AddNewest(world_, "written before the stop");
  ASSERT_TRUE(world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  ASSERT_TRUE(OpenHome());
  ASSERT_TRUE(Shows(u"written before the stop"));
  world_.Advance(1000ms);
  ui::Idle();
  EXPECT_EQ(PanelText(u"SelfName"), u"Alice Hart");
  EXPECT_EQ(PanelText(u"SelfStatus"), u"Online");
  const DWORD saved_rows = Rows();
  ui::Screenshot(panel_->window(), "offline_before_stop");
  panel_->Close();
  panel_.reset();
  home_.Reset();
  ui::Idle();

  world_.StopHost();
  world_.StopServer();
  world_.StartHost();
  EXPECT_NE(SKUser::API::IsRegSkrib(0), 0) << "the last sign-in's account information stands";
  ASSERT_TRUE(OpenHome()) << "the tab opens on the home page";
  EXPECT_EQ(PanelText(u"SelfName"), u"Alice Hart") << "the nick of the last run";
  EXPECT_EQ(PanelText(u"SelfStatus"), u"Connecting…") << "no server answers";
  ASSERT_TRUE(Shows(u"written before the stop")) << "the saved timeline";
  EXPECT_GE(Rows(), saved_rows / 2);
  world_.Advance(1000ms);
  ui::Idle();
  ui::Screenshot(panel_->window(), "offline_saved_timeline");

  Refresh();
  EXPECT_FALSE(LoadingEnded()) << "the refresh shows its loading row";
  world_.Advance(2000ms);
  ui::Idle();
  EXPECT_TRUE(LoadingEnded()) << "and ends it";
  EXPECT_TRUE(ui::FindByText(home_.get(), u"written before the stop")) << "the saved rows stay";
  ui::Screenshot(panel_->window(), "offline_refresh_failed");
  // The requests that found no server give up in their time; nothing starts loading again.
  world_.Advance(90s);
  ui::Idle();
  EXPECT_TRUE(LoadingEnded());
  EXPECT_TRUE(ui::FindByText(home_.get(), u"written before the stop"));

  world_.StartServer();
  AddNewest(world_, "written while the host was away");
  world_.Advance(3000ms);
  Refresh();
  EXPECT_TRUE(Shows(u"written while the host was away"));
  world_.Advance(2000ms);
  ui::Idle();
  EXPECT_TRUE(LoadingEnded());
  EXPECT_EQ(PanelText(u"SelfStatus"), u"Online") << "the server is there again";
  ui::Screenshot(panel_->window(), "offline_server_back");
}

}  // namespace
