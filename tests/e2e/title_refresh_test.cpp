// A click on the banner's title refreshes the page shown: the home timeline also
// renews the home list entries, and the broadcast hall refreshes the tab it shows,
// but only one of its message tabs.

#include <gtest/gtest.h>

#include "platform/lw/api/wrapper.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "social/api/lists/list_logic_helper.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "support/ui/test_hall_page.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/main_window.h"

namespace {

using support::TestHallPage;

// Clicks the banner's title in a microblog panel filled with demo data and checks what the shown
// page renews. For the home timeline the evidence is the result of the list helper's own update
// call; for the hall it is a counter in a test page that stands in for the real one. The data must
// be seeded before the panel opens, so that the first load already finds it.
class TitleRefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }

  bool ClickTitle() {
    const bool clicked = ui::Click(ui::Find(panel->window(), u"SKTitleSta").get());
    ui::Idle();
    return clicked;
  }

  support::TestWorld world;
  std::unique_ptr<zimo::MainWindow> panel;
};

TEST_F(TitleRefreshTest, TheHomeTimelinesRefreshRenewsTheHomeListEntriesAtOnce) {
  auto lists = world.Service<ISkribListLogicHelper>();
  ASSERT_TRUE(lists);
  // The result tells whether the entries were asked for: S_OK when they were, S_FALSE when they
  // are still fresh. Each probe may thus send a request itself, and Settle lets the answer arrive
  // before the next one.
  ASSERT_EQ(lists->UpdateHomeListEntry(FALSE, nullptr), S_OK) << "nothing asked them before";
  world.Settle();
  ASSERT_EQ(lists->UpdateHomeListEntry(FALSE, nullptr), S_FALSE) << "fresh entries are not asked again";
  world.Advance(std::chrono::milliseconds(3000));
  ASSERT_TRUE(ClickTitle());
  EXPECT_EQ(lists->UpdateHomeListEntry(FALSE, nullptr), S_OK) << "the title's refresh asks them although fresh";
  world.Settle();
  EXPECT_EQ(lists->UpdateHomeListEntry(FALSE, nullptr), S_FALSE);
}

TEST_F(TitleRefreshTest, TheHallRefreshesOnlyWhileItShowsOneOfItsMessageTabs) {
  // The test page gets pointers to both, so the loop below can change the shown tab and read the
  // counter without making a new page.
  BYTE tab = 0;
  int updates = 0;
  // Registered before AddPage, so that the hall frame gets this class when it makes its page.
  world.host().core()->AddHostClass(ISkribBroadcastHallPage::kIid, [&](REFIID iid, void** out) {
    return com::Make<TestHallPage>(&tab, &updates)->QueryInterface(iid, out);
  });
  auto pages = world.Service<ISkribPageMgr>();
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->AddPage(ESKPAGE_MSGHALL_FRAME, 0, nullptr, nullptr), S_OK);
  ASSERT_EQ(pages->ShowPage(ESKPAGE_MSGHALL_FRAME, 0), S_OK);
  ui::Idle();
  // The two message tabs must refresh, and their neighbours, 0 and the number after the last
  // message tab, must not, so a range one too wide is caught at that end.
  const struct {
    BYTE tab;
    int updates;
  } cases[] = {{0, 0},
               {SkribBroadCastHall::kTabSameCity, 1},
               {SkribBroadCastHall::kTabMicroChannel, 1},
               {SkribBroadCastHall::kTabMicroChannel + 1, 0}};
  for (const auto& c : cases) {
    tab = c.tab;
    // Counts start over for each tab; otherwise the third case would read 2 instead of 1.
    updates = 0;
    ASSERT_TRUE(ClickTitle());
    EXPECT_EQ(updates, c.updates) << "tab " << int{c.tab};
  }
}

}  // namespace
