// A panel that opens before the sign-in data has come: the microblog tab shows its
// loading page until the data comes, then the home timeline.

#include <gtest/gtest.h>

#include "core/users/api/user_api.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/services/user_data_codec.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// The order of the steps makes the test: seeding and the delay rule come while the host is
// stopped, and the panel opens while the sign-in check still fails.
TEST(LateSignInTest, APanelOpenedBeforeTheSignInDataCameShowsTheHomeTimelineOnceItComes) {
  ui::EnsureApp();
  support::TestWorld world({.start = false});
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  // The sign-in data comes only after the panel has opened.
  world.server().controls().Add({zimo::kHostUserCommand, zimo::kLoginDataSub, server::ControlAction::kDelay, 300});
  // The host starts only after the delay rule is in place; started earlier, it could get its
  // sign-in answer before the server knew of the delay.
  world.StartHost();
  ASSERT_FALSE(SKUser::API::IsRegSkrib(0)) << "the sign-in data is still on its way";
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  ComPtr<IUnknown> home;
  DWORD count = 0;
  // The page is looked up again each round until it exists, since the home page may not be made
  // yet while the loading page shows. Rows alone do not end the wait: the page must also be the
  // one on screen, or rows filled in behind the loading page would count.
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    if (!home) world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put());
    if (home) QueryAs<ISkribMsgPageCtrl>(home.get())->GetMsgItemCtrlMgr(rows.Put());
    if (rows) rows->GetItemCount(&count);
    return count > 0 && ui::IsShown(home.get());
  })) << "the loading page gives way to the home timeline";
  world.Advance(1000ms);
  ui::Idle();
  ui::Screenshot(panel->window(), "shell_home_after_sign_in");
  panel->Close();
  ui::Idle();
}

}  // namespace
