// The microblog's row in the host's tab list over a host that keeps no value yet:
// unticking writes 0, ticking writes 1, and code 0 writes nothing.

#include <gtest/gtest.h>

#include <map>

#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/window.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_value_service.h"
#include "platform/services/main_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/core/host_core.h"

namespace {

constexpr GUID kTabListPoint = "067869B8-0850-4696-B127-770212BCCB1B"_guid;
// The id under which the row's choice reaches the host's values; the checks below look it up in
// the map.
constexpr DWORD kTabSwitch = 66;

// Options that start with no value at all.
class Values final : public com::Object<IHostValueService> {
 public:
  // An id never set fails and leaves the output untouched, which is how a fresh profile looks to
  // the row.
  HRESULT QueryValue(DWORD id, DWORD_PTR, DWORD* value) override {
    auto found = values.find(id);
    if (found == values.end()) return E_FAIL;
    *value = found->second;
    return S_OK;
  }
  // Counts each call, also one that stores the value already there, so a test can tell no write
  // from a repeated one.
  HRESULT SetValue(DWORD id, DWORD_PTR, const DWORD* value) override {
    ++writes;
    values[id] = *value;
    return S_OK;
  }
  std::map<DWORD, DWORD> values;
  int writes = 0;
};

TEST(TabListEntryTest, AHostWithoutTheValueGetsWhateverTheUserChose) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  auto values = com::Make<Values>();
  // Registered before the entry is fetched, so the row reads and writes these values. The lambda
  // keeps its own reference to them.
  world.host().core()->AddHostService(IHostValueService::kIid,
                                      [values] { return ComPtr<IUnknown>(values->Identity()); });

  ComPtr<IHostExtensionPoint> point;
  ComPtr<IMVArray> entries;
  world.core()->GetExtensionPoint(kTabListPoint, point.Put());
  point->GetExtensions(nullptr, u"test", entries.Put());
  ASSERT_EQ(entries->GetCount(), 1u);
  ComPtr<IHostExtensionItem> item;
  QueryAs<IHostExtensionEntry>(entries->At(0)->object.get())
      ->GetExtensionObject(IHostExtensionItem::kIid, item.PutVoid());
  ASSERT_TRUE(item);

  auto window = Util::LW::Create<ILWWindow>();
  ASSERT_EQ(window->Create(nullptr, RECT{0, 0, 240, 60}, kWindowNormal), S_OK);
  window->ShowWindow(kShowNormal);
  ComPtr<IUnknown> made;
  // The control is made while the map is empty, so its first state is the default for a missing
  // value.
  ASSERT_EQ(item->GetControl(0, 0, nullptr, window.get(), made.Put()), S_OK);
  auto check = QueryAs<ILWCheckButton>(made.get());
  ASSERT_TRUE(check);
  BOOL checked = FALSE;
  check->GetCheck(&checked);
  EXPECT_TRUE(checked) << "no value shows the tab";

  // SetCheck changes only the box. The choice is stored by OnCommand, and only when its second
  // argument, the code, is 1.
  check->SetCheck(FALSE);
  EXPECT_EQ(item->OnCommand(0, 0, 0, nullptr), S_OK);
  EXPECT_EQ(values->writes, 0) << "code 0 applies nothing";
  EXPECT_EQ(item->OnCommand(0, 1, 0, nullptr), S_OK);
  EXPECT_EQ(values->values[kTabSwitch], 0u) << "unticked on a fresh profile";

  // Emptied again, so the tick has to be written although a missing value would show the same
  // ticked box.
  values->values.clear();
  check->SetCheck(TRUE);
  EXPECT_EQ(item->OnCommand(0, 1, 0, nullptr), S_OK);
  // Presence is checked first, because the map's operator[] would itself insert a 0 for a missing
  // id.
  ASSERT_TRUE(values->values.count(kTabSwitch)) << "ticked: written too, though it shows the same";
  EXPECT_EQ(values->values[kTabSwitch], 1u);
  window->CloseWindow(FALSE);
  ui::Idle();
}

}  // namespace
