// The microblog's entries in the host's settings: their flags are BOOLs.

#include <gtest/gtest.h>

#include <vector>

#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/corekit/convert.h"
#include "platform/services/extension_point.h"
#include "platform/services/main_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"

namespace {

constexpr GUID kTabListPoint = "067869B8-0850-4696-B127-770212BCCB1B"_guid;
constexpr GUID kValueAddedPoint = "4BDF9481-5734-427E-B1BC-638CE491CE17"_guid;
constexpr GUID kSettingCenterPoint = "6A6DCA92-B6EE-4C0A-87FF-84E545B20EAD"_guid;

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
