// The home timeline in the microblog tab over the demo world: the first update
// fills the page with the followed users' messages, newest on top.

#include <gtest/gtest.h>

#include "core/api/main_panel_page.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/scroll.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

TEST(HomePageTest, TheTabOpensOnTheHomeTimelineWithTheFollowedUsersMessages) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib)).get()));
  SkribPageKey current;
  world.Service<ISkribPageMgr>()->GetCurPageKey(&current);
  EXPECT_EQ(current, (SkribPageKey{ESKPAGE_HOME, 0}));
  ComPtr<IUnknown> atme;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_ATME, 0, atme.Put()), S_OK);
  EXPECT_FALSE(ui::IsShown(atme.get())) << "made with home, hidden";

  // The page asks for the newest messages when it first shows; rows come with the bodies.
  ComPtr<IUnknown> home;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetMsgItemCtrlMgr(rows.Put()), S_OK);
  DWORD count = 0;
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    rows->GetItemCount(&count);
    return count > 0;
  })) << "message rows came";
  EXPECT_TRUE(ui::FindByText(panel->window(), u"Home")) << "the banner's title";
  world.Advance(1000ms);
  ui::Idle();
  ui::Screenshot(panel->window(), "shell_home_page");

  // The @me button brings the mentions of the user.
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  world.Service<ISkribPageMgr>()->GetCurPageKey(&current);
  EXPECT_EQ(current, (SkribPageKey{ESKPAGE_ATME, 0}));
  EXPECT_TRUE(ui::IsShown(atme.get()));
  ComPtr<ISkribMsgItemCtrlMgr> mentions;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(atme.get())->GetMsgItemCtrlMgr(mentions.Put()), S_OK);
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    DWORD n = 0;
    mentions->GetItemCount(&n);
    return n > 0;
  })) << "the demo world mentions the first account";
  world.Advance(1000ms);
  ui::Idle();
  ui::Screenshot(panel->window(), "shell_atme_page");
  panel->Close();
  ui::Idle();
}

}  // namespace
