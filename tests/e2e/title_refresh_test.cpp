// A click on the banner's title refreshes the page shown: the home timeline also
// renews the home list entries, and the broadcast hall refreshes the tab it shows,
// but only one of its message tabs.

#include <gtest/gtest.h>

#include "core/api/main_panel_page.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/wrapper.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "social/api/lists/list_logic_helper.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/main_window.h"

namespace {

// The broadcast hall as the page manager makes it: shows the tab the test sets and
// counts the refreshes asked of it.
class TestHallPage final : public lw::CLWControlImpl<ILWControl, ISkribBroadcastHallPage> {
 public:
  TestHallPage(const BYTE* tab, int* updates) : tab_(tab), updates_(updates) {}
  HRESULT OnCreate(ILWElement*, IMVData*) override { return S_OK; }
  HRESULT GetPageType(ESKPAGE_TYPE* out) override {
    *out = type_;
    return S_OK;
  }
  HRESULT SetPageType(ESKPAGE_TYPE type) override {
    type_ = type;
    return S_OK;
  }
  HRESULT GetPageKey(UINT64* out) override {
    *out = 0;
    return S_OK;
  }
  HRESULT SetPageKey(UINT64) override { return S_OK; }
  HRESULT GetPageTitle(BSTR* out) override { return CMVBSTR(u"hall").CopyTo(out); }
  HRESULT SetPageTitle(LPCWSTR) override { return S_OK; }
  HRESULT GetHallPageType(BYTE* out) override {
    if (!out) return E_INVALIDARG;
    *out = *tab_;
    return S_OK;
  }
  HRESULT GetCurrentTabPage(ISkribPageCtrl** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return S_OK;
  }
  HRESULT ManualUpdate(BOOL show_loading, BOOL force) override {
    if (show_loading && force) ++*updates_;
    return S_OK;
  }

 private:
  const BYTE* tab_;
  int* updates_;
  ESKPAGE_TYPE type_{};
};

class TitleRefreshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib)).get()));
    world.Settle();
    ui::Idle();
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
  BYTE tab = 0;
  int updates = 0;
  world.host().core()->AddHostClass(ISkribBroadcastHallPage::kIid, [&](REFIID iid, void** out) {
    return com::Make<TestHallPage>(&tab, &updates)->QueryInterface(iid, out);
  });
  auto pages = world.Service<ISkribPageMgr>();
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->AddPage(ESKPAGE_MSGHALL_FRAME, 0, nullptr, nullptr), S_OK);
  ASSERT_EQ(pages->ShowPage(ESKPAGE_MSGHALL_FRAME, 0), S_OK);
  ui::Idle();
  const struct {
    BYTE tab;
    int updates;
  } cases[] = {{0, 0},
               {SkribBroadCastHall::kTabSameCity, 1},
               {SkribBroadCastHall::kTabMicroChannel, 1},
               {SkribBroadCastHall::kTabMicroChannel + 1, 0}};
  for (const auto& c : cases) {
    tab = c.tab;
    updates = 0;
    ASSERT_TRUE(ClickTitle());
    EXPECT_EQ(updates, c.updates) << "tab " << int{c.tab};
  }
}

}  // namespace
