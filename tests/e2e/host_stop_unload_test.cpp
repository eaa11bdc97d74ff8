// What the plug-in keeps for a run goes when the host stops, so that the host may
// unload it: the home page's saved timeline, the link tips of its rows and a
// publishing window left open.

#include <gtest/gtest.h>

#include "core/api/main_panel_page.h"
#include "core/users/api/user_api.h"
#include "platform/services/plugin_exports.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/publish/api/input_mgr.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

TEST(HostStopUnloadTest, AfterTheHomePageAndAnOpenPublishingWindowThePluginMayUnload) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib)).get()));
  world.Advance(1000ms);
  ASSERT_EQ(world.Service<ISkribInputMgr>()->Broadcast(u"left open", nullptr, nullptr), S_OK);
  ui::Idle();

  panel->Close();
  panel.reset();
  ui::Idle();
  world.StopHost();
  ui::Idle();
  EXPECT_EQ(DllCanUnloadNow(), S_OK) << "an object of the plug-in outlived the host";
}

}  // namespace
