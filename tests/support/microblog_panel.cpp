#include "support/microblog_panel.h"

#include <gtest/gtest.h>

#include "core/api/main_panel_page.h"
#include "core/users/api/user_api.h"
#include "platform/com/guid.h"
#include "support/ui/driver.h"

namespace support {

bool ClickMicroblogTab(zimo::MainWindow& panel) {
  return ui::Click(ui::Find(panel.window(), u"Tab" + com::GuidToString(MainPanelPage::ID::guidSkrib)).get());
}

std::unique_ptr<zimo::MainWindow> OpenMicroblogPanel(TestWorld& world) {
  if (!world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; })) {
    ADD_FAILURE() << "the account did not sign in to the microblog";
    return nullptr;
  }
  std::unique_ptr<zimo::MainWindow> panel = zimo::OpenMainPanel(world.host());
  if (!panel || !ClickMicroblogTab(*panel)) {
    ADD_FAILURE() << "the main panel did not open on the microblog tab";
    return nullptr;
  }
  world.Settle();
  ui::Idle();
  return panel;
}

}  // namespace support
