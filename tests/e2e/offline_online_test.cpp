// Going offline and online again with the own status's menu: offline the host has
// no connection to the server, so a publish fails with its tip and keeps its text
// and the server gets nothing; back online the host signs in again, a refresh
// brings what came meanwhile and the kept text goes out.

#include <gtest/gtest.h>

#include "platform/lw/api/popup.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "zimo/services/user_data_codec.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr int64_t kSelf = 10001, kFriend = 10002;
constexpr uint16_t kMicroblog = 0x165;
constexpr uint16_t kPublishSub = 0xf7a0;
constexpr char16_t kNoNetwork[] = u"The network is busy. Please try again later.";

class OfflineOnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    panel = support::OpenHomeWithBox(world, &home);
    ASSERT_TRUE(panel);
    edit = ui::Find(home.get(), u"InputMsgEdit");
    ASSERT_TRUE(edit) << "the box heads the home list";
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }

  // Picks an entry of the own status's menu with the pointer.
  void Pick(const char16_t* status) {
    ui::Later([status] { ui::ChooseMenuItem(status); });
    ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SelfStatus").get()));
    ui::Idle();
  }
  std::u16string Status() { return ui::ShownText(ui::Find(panel->window(), u"SelfStatus").get()); }
  int Connections() { return world.server().commands().connection_count(); }
  int Requests(uint16_t command, uint16_t sub) { return world.server().commands().RequestCount(command, sub); }
  int64_t OwnMessages() {
    server::Statement q = world.server().db().Prepare("SELECT COUNT(*) FROM messages WHERE sender_uin = ?1");
    q.Bind(1, kSelf);
    return q.Step() ? q.ColumnInt(0) : -1;
  }
  QString NewestOwnText() {
    server::Statement q =
        world.server().db().Prepare("SELECT text FROM messages WHERE sender_uin = ?1 ORDER BY id DESC LIMIT 1");
    q.Bind(1, kSelf);
    return q.Step() ? q.ColumnText(0) : QString();
  }
  // A friend's message newer than any, which the page has not seen.
  void AddFriendsNewest(const char* text) {
    server::Statement newest = world.server().db().Prepare("SELECT MAX(id), MAX(time) FROM messages");
    ASSERT_TRUE(newest.Step());
    server::Statement add = world.server().db().Prepare(
        "INSERT INTO messages (id, sender_uin, time, content_type, text) VALUES (?1, ?2, ?3, 1, ?4)");
    add.Bind(1, newest.ColumnInt(0) + 1).Bind(2, kFriend).Bind(3, newest.ColumnInt(1) + 60);
    add.Bind(4, QString::fromUtf8(text));
    add.Step();
    server::Statement check = world.server().db().Prepare("SELECT COUNT(*) FROM messages WHERE text = ?1");
    check.Bind(1, QString::fromUtf8(text));
    ASSERT_TRUE(check.Step());
    ASSERT_EQ(check.ColumnInt(0), 1);
  }
  bool LoadingEnded() {
    ComPtr<ILoadingItemCtrlMgr> loading;
    QueryAs<ISkribMsgPageCtrl>(home.get())->GetLoadingItemCtrlMgr(loading.Put());
    return loading && loading->IsEmpty();
  }
  void Refresh() { ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKTitleSta").get())); }
  bool TipShows(std::u16string_view text) {
    auto tip = ui::TopWindow(ILWPopupTip::kIid);
    return tip && ui::FindByText(tip.get(), text);
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<IUnknown> home;
  ComPtr<ILWElement> edit;
};

TEST_F(OfflineOnlineTest, OfflineHasNoLinkAPublishFailsAndKeepsItsTextOnlineSignsInAndCarriesOn) {
  ASSERT_EQ(Status(), u"Online");
  ASSERT_EQ(Connections(), 1);
  const int sign_ins = Requests(zimo::kHostUserCommand, zimo::kLoginDataSub);

  Pick(u"Offline");
  EXPECT_EQ(Status(), u"Offline");
  EXPECT_TRUE(world.RunUntil([&] { return Connections() == 0; })) << "the server sees the host go";
  ui::Screenshot(panel->window(), "offline_status_offline");

  // A publish finds no link: the tip tells it, the text stays for a later try and the server gets nothing.
  const int64_t own = OwnMessages();
  const int publishes = Requests(kMicroblog, kPublishSub);
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("written offline")));
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"SendMsg").get()));
  EXPECT_TRUE(world.RunUntil([&] { return TipShows(kNoNetwork); })) << "the failure tip";
  ui::Screenshot(panel->window(), "offline_publish_failed");
  ui::Screenshot(ui::TopWindow(ILWPopupTip::kIid).get(), "offline_publish_failed_tip");
  EXPECT_EQ(ui::ShownText(edit.get()), u"written offline");

  // A refresh asks nothing of the server and ends its loading row; the link does not come back by itself.
  AddFriendsNewest("posted while you were away");
  Refresh();
  world.Advance(2000ms);
  ui::Idle();
  EXPECT_TRUE(LoadingEnded());
  world.Advance(60s);
  world.Settle();
  ui::Idle();
  EXPECT_EQ(Connections(), 0);
  EXPECT_EQ(Status(), u"Offline");
  EXPECT_EQ(OwnMessages(), own);
  EXPECT_EQ(Requests(kMicroblog, kPublishSub), publishes);
  EXPECT_FALSE(ui::FindByText(home.get(), u"posted while you were away"));
  EXPECT_EQ(ui::ShownText(edit.get()), u"written offline");
  ui::Screenshot(panel->window(), "offline_refreshed");

  Pick(u"Online");
  EXPECT_TRUE(world.RunUntil([&] { return Connections() == 1 && Status() == u"Online"; }));
  EXPECT_TRUE(world.RunUntil([&] { return Requests(zimo::kHostUserCommand, zimo::kLoginDataSub) == sign_ins + 1; }))
      << "the host signs in again";
  world.Advance(1000ms);
  Refresh();
  EXPECT_TRUE(world.RunUntil([&] {
    world.Advance(200ms);
    ui::Idle();
    return ui::FindByText(home.get(), u"posted while you were away") != nullptr;
  })) << "a refresh brings what came while offline";
  ui::Screenshot(panel->window(), "offline_back_online");

  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"SendMsg").get()));
  EXPECT_TRUE(world.RunUntil([&] { return OwnMessages() == own + 1; })) << "the kept text goes out";
  EXPECT_EQ(NewestOwnText(), QStringLiteral("written offline"));
}

// A publish still waiting for its answer when the user goes offline ends then, not a time-out later.
TEST_F(OfflineOnlineTest, APublishOnItsWayEndsWithItsTipWhenTheUserGoesOffline) {
  world.server().controls().Add({kMicroblog, kPublishSub, server::ControlAction::kSilent});
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("on its way")));
  const int publishes = Requests(kMicroblog, kPublishSub);
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"SendMsg").get()));
  ASSERT_TRUE(world.RunUntil([&] { return Requests(kMicroblog, kPublishSub) == publishes + 1; }));
  world.Settle();
  EXPECT_FALSE(TipShows(kNoNetwork)) << "still waiting";

  Pick(u"Offline");
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return TipShows(kNoNetwork);
  })) << "the failure tip, without waiting for the time-out";
  EXPECT_EQ(ui::ShownText(edit.get()), u"on its way");
  BOOL can_send = FALSE;
  QueryAs<ILWFrame>(ui::Find(home.get(), u"SendMsg").get())->IsEnabled(&can_send);
  EXPECT_TRUE(can_send) << "the box may send again";
}

}  // namespace
