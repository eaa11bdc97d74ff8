// The host closes its main panel and opens another while it runs: a click on the new panel's microblog tab shows
// the home page again, in the new panel.

#include <gtest/gtest.h>

#include "core/users/api/user_api.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/window.h"
#include "server/demo/demo_users.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"

namespace {

TEST(SecondPanelTest, TheMicroblogTabOfANewPanelShowsTheHomePageAgain) {
  ui::EnsureApp();
  support::TestWorld world{{.start = false}};
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  world.StartHost();
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  // Whether the home page shows in `panel`.
  auto home_shown = [&](zimo::MainWindow& panel) {
    ComPtr<IUnknown> home;
    if (FAILED(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put())) || !home) return false;
    ComPtr<ILWWindow> window;
    QueryAs<ILWFrame>(home.get())->GetOwnerWindow(window.Put());
    return ui::IsShown(home.get()) && window.get() == panel.window();
  };
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    std::unique_ptr<zimo::MainWindow> panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      return support::ClickMicroblogTab(*panel);
    })) << "the panel offers the microblog tab";
    EXPECT_TRUE(world.RunUntil([&] {
      ui::Idle();
      return home_shown(*panel);
    })) << "the home page shows in the panel";
    ui::Screenshot(panel->window(), opening ? "second_panel_home" : "first_panel_home");
    panel->Close();
    ui::Idle();
  }
}

}  // namespace
