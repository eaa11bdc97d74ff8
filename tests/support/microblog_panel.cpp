/*
 * Brings a test from a fresh world to the main panel on the microblog tab, in a fixed order: wait
 * for the sign-in, open the panel, click the tab, let the work settle. A step that fails adds a
 * test failure and gives null, so callers need only check the pointer.
 */
#include "support/microblog_panel.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/api/main_panel_page.h"
#include "core/users/api/user_api.h"
#include "platform/com/guid.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"

namespace support {

namespace {

// The box comes a moment after the page.
constexpr std::chrono::milliseconds kBoxDelay{400};

// Uses ADD_FAILURE because the ASSERT macros return without a value and cannot stand in a function
// that gives a bool.
bool SignedIn(TestWorld& world) {
  if (world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; })) return true;
  ADD_FAILURE() << "the account did not sign in to the microblog";
  return false;
}

}  // namespace

bool ClickMicroblogTab(zimo::MainWindow& panel) {
  return ui::Click(ui::Find(panel.window(), u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib)).get());
}

std::unique_ptr<zimo::MainWindow> OpenMicroblogPanel(TestWorld& world) {
  if (!SignedIn(world)) return nullptr;
  std::unique_ptr<zimo::MainWindow> panel = zimo::OpenMainPanel(world.host());
  if (!panel || !ClickMicroblogTab(*panel)) {
    ADD_FAILURE() << "the main panel did not open on the microblog tab";
    return nullptr;
  }
  world.Settle();
  ui::Idle();
  return panel;
}

std::unique_ptr<zimo::MainWindow> OpenHomeWithBox(TestWorld& world, ComPtr<IUnknown>* home) {
  if (!SignedIn(world)) return nullptr;
  std::unique_ptr<zimo::MainWindow> panel = zimo::OpenMainPanel(world.host());
  if (!panel) {
    ADD_FAILURE() << "the main panel did not open";
    return nullptr;
  }
  panel->window()->BringToFront();
  ui::Idle();
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  // The order counts: the click comes before the home page is asked for, and `home` is filled
  // before it is queried for its rows. The first failure skips the rest.
  if (!ClickMicroblogTab(*panel) || world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home->Put()) != S_OK ||
      FAILED(QueryAs<ISkribMsgPageCtrl>(home->get())->GetMsgItemCtrlMgr(rows.Put())) || !rows) {
    ADD_FAILURE() << "the microblog tab did not open on the home page";
    return nullptr;
  }
  const bool came = world.RunUntil([&] {
    ui::Idle();
    // Starts at 0 so that a call that leaves it untouched reads as no rows yet, and the wait goes
    // on.
    DWORD n = 0;
    rows->GetItemCount(&n);
    return n > 0;
  });
  if (!came) {
    ADD_FAILURE() << "no message rows came";
    return nullptr;
  }
  world.Advance(kBoxDelay);
  ui::Idle();
  return panel;
}

}  // namespace support
