// The host's settings window with the host's own switches, driven with clicks: the
// window animations and the plain look are turned off, told to the listeners of the
// look, and kept for the next run.

#include "zimo/windows/settings_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/object.h"
#include "platform/lw/api/button.h"
#include "platform/services/host_appearance.h"
#include "platform/services/host_appearance_evt.h"
#include "platform/services/host_state_evt.h"
#include "platform/services/window_effects.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/core/host_core.h"

namespace {

// The tests look the switches up by these captions, so the text here has to change together with
// the window's.
constexpr char16_t kAnimate[] = u"Animate windows as they open and close";
constexpr char16_t kPlain[] = u"Plain look: white panels behind what you type";

// The event carries no arguments, so a plain count is enough to tell "not yet", "once" and "too
// often" apart.
class CLookHeard final : public com::Object<IHostAppearanceEvt> {
 public:
  HRESULT OnAppearanceChanged() override {
    ++heard;
    return S_OK;
  }
  int heard = 0;
};

// What the host tells its extensions of its state, in order: "changed" then "applied", with the kind.
class CStateHeard final : public com::Object<IHostStateEvt> {
 public:
  // Only the kind is kept, as a decimal number, and the two DWORDs are ignored, so the expected
  // list can be built with the same std::to_string call.
  HRESULT OnStateChanged(BYTE type, DWORD, DWORD) override {
    heard.push_back("changed " + std::to_string(type));
    return S_OK;
  }
  // Leaves nothing in the list, so a call here cannot upset the exact comparison below.
  HRESULT OnReserved() override { return E_NOTIMPL; }
  HRESULT OnStateApplied(BYTE type, DWORD, DWORD) override {
    heard.push_back("applied " + std::to_string(type));
    return S_OK;
  }
  std::vector<std::string> heard;
};

// The state starts as FALSE, so a GetCheck that fails without writing reads as "not checked".
bool Checked(IUnknown* check) {
  BOOL on = FALSE;
  QueryAs<ILWCheckButton>(check)->GetCheck(&on);
  return on != FALSE;
}

TEST(SettingsWindowTest, TheHostsOwnSwitchesTurnAnimationsAndThePlainLookOffForThisAndLaterRuns) {
  ui::EnsureApp();
  support::TestWorld world;
  auto heard = com::Make<CLookHeard>();
  // The registry answers S_FALSE for an object it already lists at the point, so S_OK also shows
  // that this is a new entry.
  ASSERT_EQ(world.host().core()->extensions().Register(IHostAppearanceEvt::kIid, GUID_NULL, 0, heard.get()), S_OK);
  auto states = com::Make<CStateHeard>();
  ASSERT_EQ(world.host().core()->extensions().Register(IHostStateEvt::kIid, GUID_NULL, 0, states.get()), S_OK);
  {
    // The inner block ends the window's life before the host is restarted below.
    zimo::SettingsWindow settings(world.core(), [] {});
    ASSERT_TRUE(settings.Open());
    auto animate = ui::FindByText(settings.window(), kAnimate);
    auto plain = ui::FindByText(settings.window(), kPlain);
    ASSERT_TRUE(animate && plain);
    EXPECT_TRUE(Checked(animate.get()) && Checked(plain.get())) << "both on at first";
    ASSERT_TRUE(ui::Click(animate.get()));
    ASSERT_TRUE(ui::Click(plain.get()));
    EXPECT_FALSE(ui::Screenshot(settings.window(), "zimo_settings_host_switches").isEmpty());
    // The clicks have already flipped both switches on screen, so the zero shows that a flip alone
    // is only pending.
    EXPECT_EQ(heard->heard, 0) << "nothing changes before Apply";
    EXPECT_TRUE(states->heard.empty());
    ASSERT_TRUE(ui::Click(ui::Find(settings.window(), u"ApplyBtn").get()));
    // Two switches changed but the look is announced once: one Apply gives one call, not one a
    // switch.
    EXPECT_EQ(heard->heard, 1);
    // The extensions that follow the host's settings (the hot keys) hear of the change, then that it was applied.
    EXPECT_EQ(states->heard, (std::vector<std::string>{"changed " + std::to_string(kHostStateSettings),
                                                       "applied " + std::to_string(kHostStateSettings)}));
    settings.Close();
  }
  // The registry finds a sink by its COM identity and point, so the same two pairs given to
  // Register are given back here.
  world.host().core()->extensions().Unregister(IHostAppearanceEvt::kIid, heard.get());
  world.host().core()->extensions().Unregister(IHostStateEvt::kIid, states.get());
  world.Restart();
  // Starts as TRUE so that a call which fails without writing cannot pass the check; it is set
  // again before the second question because the first one has left FALSE in it.
  BOOL on = TRUE;
  world.Service<IHostWindowEffects>()->AreAnimationsOn(&on);
  EXPECT_FALSE(on);
  on = TRUE;
  world.Service<IHostAppearance>()->IsPlainLook(&on);
  EXPECT_FALSE(on);
  // A new window over the restarted host has to take its switches from what was kept, not from the
  // first window.
  zimo::SettingsWindow again(world.core(), [] {});
  ASSERT_TRUE(again.Open());
  EXPECT_FALSE(Checked(ui::FindByText(again.window(), kAnimate).get()));
  again.Close();
}

// A null element, a failing HasFocus and an unfocused control all give false, so the Tab loops can
// call this on whatever a look-up returned.
bool Focused(IUnknown* element) {
  BOOL has = FALSE;
  return element && SUCCEEDED(QueryAs<ILWControl>(element)->HasFocus(&has)) && has;
}

// Tab walks to each switch and button with its focus shown, Space flips a switch, Enter applies, Escape closes.
TEST(SettingsWindowTest, TheKeyboardAloneFlipsASwitchAppliesItAndClosesTheWindow) {
  ui::EnsureApp();
  support::TestWorld world;
  auto heard = com::Make<CLookHeard>();
  ASSERT_EQ(world.host().core()->extensions().Register(IHostAppearanceEvt::kIid, GUID_NULL, 0, heard.get()), S_OK);
  zimo::SettingsWindow settings(world.core(), [] {});
  ASSERT_TRUE(settings.Open());
  ILWWindow* window = settings.window();
  auto plain = ui::FindByText(window, kPlain);
  ASSERT_TRUE(plain);
  // One counter bounds both Tab loops, so a focus that never arrives fails the test instead of
  // hanging it. If the switch is reached after 4 presses, the second loop starts at 4 and may
  // press 56 more before its limit of 60.
  int tabs = 0;
  while (!Focused(plain.get()) && tabs++ < 30) ASSERT_TRUE(ui::Key(window, Qt::Key_Tab));
  ASSERT_TRUE(Focused(plain.get())) << "Tab reaches the switch";
  ASSERT_TRUE(ui::Key(window, Qt::Key_Space, {}, " "));
  EXPECT_FALSE(Checked(plain.get())) << "Space flips it";
  ui::Screenshot(window, "zimo_settings_keys");
  // One step forward and one back must end on the same switch; the Enter below is then pressed
  // with the focus on it.
  ASSERT_TRUE(ui::Key(window, Qt::Key_Tab));
  ASSERT_TRUE(ui::Key(window, Qt::Key_Tab, Qt::ShiftModifier));
  EXPECT_TRUE(Focused(plain.get())) << "Shift+Tab comes back";
  EXPECT_EQ(heard->heard, 0);
  ASSERT_TRUE(ui::Key(window, Qt::Key_Return, {}, "\r"));
  EXPECT_EQ(heard->heard, 1) << "Enter applies";
  // A switch that also took Enter as a flip would be checked again by now.
  EXPECT_FALSE(Checked(plain.get())) << "Enter is no Space for a switch";
  BOOL on = TRUE;
  world.Service<IHostAppearance>()->IsPlainLook(&on);
  EXPECT_FALSE(on);
  // The buttons come after the switches, Apply first.
  while (!Focused(ui::Find(window, u"ApplyBtn").get()) && tabs++ < 60) ASSERT_TRUE(ui::Key(window, Qt::Key_Tab));
  // A single Tab from Apply has to land on Close, with no other stop between them.
  ASSERT_TRUE(ui::Key(window, Qt::Key_Tab));
  EXPECT_TRUE(Focused(ui::Find(window, u"CloseBtn").get()));
  ASSERT_TRUE(ui::Key(window, Qt::Key_Escape));
  EXPECT_FALSE(settings.IsOpen()) << "Escape closes";
  world.host().core()->extensions().Unregister(IHostAppearanceEvt::kIid, heard.get());
}

}  // namespace
