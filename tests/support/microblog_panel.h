#pragma once
// The host's main panel on the microblog tab, where the tests of the plug-in's
// pages begin.
//
//   auto panel = support::OpenMicroblogPanel(world);
//   ASSERT_TRUE(panel);

#include <memory>

#include "platform/com/com_ptr.h"

#include "support/test_world.h"
#include "zimo/windows/main_window.h"

namespace support {

/// Clicks the panel's microblog tab; false when the tab is not shown.
bool ClickMicroblogTab(zimo::MainWindow& panel);

/// Once the account is signed in to the microblog: the main panel, opened on the microblog tab, with what the
/// click started settled. Null, with the test failed, when a step does not happen.
std::unique_ptr<zimo::MainWindow> OpenMicroblogPanel(TestWorld& world);

/// The same for the tests of the home page's publishing box: the panel is the window in use, so the box stays open,
/// and the home page is given once its first rows have come and the box has taken its place above them.
std::unique_ptr<zimo::MainWindow> OpenHomeWithBox(TestWorld& world, ComPtr<IUnknown>* home);

}  // namespace support
