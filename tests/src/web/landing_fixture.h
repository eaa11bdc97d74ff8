#pragma once
// What the tests of both landing frames share: a host user without a microblog account
// in the demo world, signed in on demand, and one frame of a kind in a window of its own.

#include <gtest/gtest.h>

#include <string_view>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/window.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/shell/api/frames.h"

namespace web_test {

inline constexpr DWORD kNewcomer = 20201;  // a host user without a microblog account

class LandingTest : public ::testing::Test {
 protected:
  /// `seed` draws the famous accounts the frame shows.
  explicit LandingTest(unsigned seed) : seed_(seed) {}

  void SetUp() override {
    ui::EnsureApp();
    Util::Sys::SeedRandom(seed_);
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  }
  void TearDown() override {
    frame.Reset();
    if (window) window->CloseWindow(FALSE);
    ui::Idle();
  }
  void SignIn() {
    world.StartHost();
    ASSERT_TRUE(world.RunUntil([] { return Util::Contact::IsOnline(Util::Contact::GetSelfUin()) != 0; }));
  }
  /// The frame of `clsid` in a window of `height`, told it shows.
  void OpenFrame(REFCLSID clsid, LONG height, IMVData* init = nullptr) {
    window = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window->Create(nullptr, RECT{40, 40, 600, 40 + height}, kWindowNormal), S_OK);
    frame = world.Create<ISkribFrame>(clsid);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->OnCreate(window.get(), init), S_OK);
    window->ShowWindow(kShowNormal);
    frame->OnSkribTabSelected(TRUE);
  }
  ComPtr<ILWFrame> Child(std::u16string_view name) { return ui::Find(frame.get(), name).As<ILWFrame>(); }
  bool Hidden(std::u16string_view name) {
    BOOL hidden = FALSE;
    Child(name)->GetHidden(&hidden);
    return hidden != FALSE;
  }

  support::TestWorld world{[] {
    support::TestWorld::Options options;
    options.uin = kNewcomer;
    options.start = false;
    return options;
  }()};
  ComPtr<ILWWindow> window;
  ComPtr<ISkribFrame> frame;

 private:
  unsigned seed_;
};

}  // namespace web_test
