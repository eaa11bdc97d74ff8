// The microblog's entries in the host's settings: their flags are BOOLs, and the switch of the setting center, which
// shows 0 until the server's value comes, takes that value in the host's open window, so that an Apply made for
// another switch leaves it as the server keeps it.

#include <gtest/gtest.h>

#include <vector>

#include "core/users/api/user_api.h"
#include "data/api/permission_info.h"
#include "platform/com/object.h"
#include "platform/corekit/convert.h"
#include "platform/lw/api/button.h"
#include "platform/services/extension_point.h"
#include "platform/services/main_panel.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/windows/settings_window.h"

namespace {

constexpr GUID kTabListPoint = "067869B8-0850-4696-B127-770212BCCB1B"_guid;
constexpr GUID kValueAddedPoint = "4BDF9481-5734-427E-B1BC-638CE491CE17"_guid;
constexpr GUID kSettingCenterPoint = "6A6DCA92-B6EE-4C0A-87FF-84E545B20EAD"_guid;
constexpr char16_t kShownToFriends[] = u"Friends see my broadcasts in their panel";
constexpr char16_t kPlain[] = u"Plain look: white panels behind what you type";
constexpr WORD kMicroblog = 0x165;
constexpr WORD kSetPermission = 0xf763;

ComPtr<IHostExtensionItem> Entry(IMVCore* core, REFGUID at) {
  ComPtr<IHostExtensionPoint> point;
  ComPtr<IMVArray> found;
  ComPtr<IHostExtensionItem> item;
  if (FAILED(core->GetExtensionPoint(at, point.Put())) || !point ||
      FAILED(point->GetExtensions(nullptr, u"test", found.Put())) || !found || found->GetCount() != 1)
    return item;
  QueryAs<IHostExtensionEntry>(found->At(0)->object.get())
      ->GetExtensionObject(IHostExtensionItem::kIid, item.PutVoid());
  return item;
}

bool Checked(IUnknown* check) {
  BOOL on = FALSE;
  QueryAs<ILWCheckButton>(check)->GetCheck(&on);
  return on != FALSE;
}

// The entry asks the server for its value once a process, at its first description: the case needs a process of its
// own, as the suite gives each (an earlier case that opened the settings window has asked already).
TEST(SettingCenterEntryTest, TheOpenWindowTakesTheServersValueAndAnApplyForAnotherSwitchKeepsIt) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  zimo::SettingsWindow settings(world.core(), [] {});
  ASSERT_TRUE(settings.Open());
  auto shown = ui::FindByText(settings.window(), kShownToFriends);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(world.RunUntil([&] { return Checked(shown.get()); })) << "friends see them, as the server keeps it";
  EXPECT_FALSE(ui::Screenshot(settings.window(), "zimo_settings_shown_to_friends").isEmpty());

  ASSERT_TRUE(ui::Click(ui::FindByText(settings.window(), kPlain).get()));
  ASSERT_TRUE(ui::Click(ui::Find(settings.window(), u"ApplyBtn").get()));
  world.Settle();
  EXPECT_EQ(world.server().commands().RequestCount(kMicroblog, kSetPermission), 0) << "the switch was not changed";
  settings.Close();
}

// Turned off in the host's window and applied, the switch is sent once, and once the server takes it reads off.
TEST(SettingCenterEntryTest, TheSwitchTurnedOffInTheWindowIsSentAndReadBackOff) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  zimo::SettingsWindow settings(world.core(), [] {});
  ASSERT_TRUE(settings.Open());
  auto shown = ui::FindByText(settings.window(), kShownToFriends);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(world.RunUntil([&] { return Checked(shown.get()); }));

  ASSERT_TRUE(ui::Click(shown.get()));
  EXPECT_FALSE(Checked(shown.get()));
  ASSERT_TRUE(ui::Click(ui::Find(settings.window(), u"ApplyBtn").get()));
  ASSERT_TRUE(world.RunUntil([&] { return world.server().commands().RequestCount(kMicroblog, kSetPermission) == 1; }));
  int visible = -1;
  ASSERT_TRUE(world.RunUntil([&] {
    return UtilSkrib::PermissionInfo::QueryIsMsgVisibleToFriend(&visible) && visible == 0;
  })) << "the entry reads the switch off";
  EXPECT_FALSE(ui::Screenshot(settings.window(), "zimo_settings_hidden_from_friends").isEmpty());
  settings.Close();
}

// One read as another kind reads as nothing.
TEST(SettingCenterEntryTest, TheEntriesFlagsAreBools) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  const struct {
    GUID point;
    std::vector<const char16_t*> flags;
  } entries[] = {
      {kTabListPoint, {u"bVisible"}},
      {kValueAddedPoint, {u"bVisible"}},
      {kSettingCenterPoint, {u"bLastSetValue", u"check"}},
  };
  for (const auto& entry : entries) {
    ComPtr<IHostExtensionItem> item = Entry(world.core(), entry.point);
    ComPtr<IMVData> info;
    ASSERT_TRUE(item && SUCCEEDED(item->GetData(0, nullptr, nullptr, info.Put())) && info);
    for (const char16_t* flag : entry.flags) {
      SCOPED_TRACE(Util::Convert::Utf8FromWS(flag));
      BOOL value = 5;
      EXPECT_TRUE(info->Get(Key<BOOL>{flag}, &value));
      EXPECT_TRUE(value == TRUE || value == FALSE);
    }
  }
}

}  // namespace
