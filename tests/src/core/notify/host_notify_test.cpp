// Notifications through the host core, work on the main-thread loop, the plug-in's
// hot key from the host's configuration, and the memory trace.

#include "core/notify/api/host_notify.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>

#include "core/api/main_panel_page.h"
#include "core/notify/api/memory_trace.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/contact.h"
#include "platform/services/extension_point.h"
#include "platform/services/hot_key_service.h"
#include "platform/services/main_panel.h"
#include "platform/services/user_config_store.h"
#include "platform/taskline/async_loops.h"
#include "platform/taskline/manual_clock.h"
#include "support/test_world.h"

namespace {

// The posted task is a plain function that captures nothing, so its runs are counted in a global,
// which the test has to reset at its start.
int g_runs = 0;
void CountRun() { ++g_runs; }

// Sets bit 18 of the user's mask word 2 while a test runs, the word the no-account test sets to 0.
// The destructor drops the contact data so that the bit does not reach the next test.
struct Account {
  Account() { Util::Contact::SetMaskWord(Util::Contact::GetSelfUin(), 2, 1u << 18); }
  ~Account() { Util::Contact::ForgetContacts(); }
};

class NotifySink final : public com::Object<IHostExtensionNotify> {
 public:
  HRESULT OnNotify(REFGUID point, REFGUID target, LPCWSTR name, IMVData* data) override {
    heard.push_back({point, target, name ? name : u"", data != nullptr});
    return S_OK;
  }
  struct Heard {
    GUID point, target;
    std::u16string name;
    bool data;
  };
  std::vector<Heard> heard;
};

TEST(HostNotifyTest, WorkRunsOnTheMainLoopAfterItsDelayOrAtOnceWithoutLoops) {
  g_runs = 0;
  // With no loop to wait on, the 5000 delay is dropped and the task runs inside the call.
  PostMainThreadTask(&CountRun, 5000);  // no loops yet
  EXPECT_EQ(g_runs, 1);
  // A null task is accepted and does nothing.
  PostMainThreadTask(nullptr, 0);

  // The clock is made before the loops and outlives them.
  Taskline::ManualClock clock;
  Taskline::ScopedAsyncLoops loops(Taskline::LogicThread::kOnMainLoop);
  PostMainThreadTask(&CountRun, 5000);
  PostMainThreadTask(&CountRun, 0);
  // Not even the task with delay 0 runs inside the call once loops exist. It waits for
  // RunPending(), which brings the count to 2.
  EXPECT_EQ(g_runs, 1);
  clock.RunPending();
  EXPECT_EQ(g_runs, 2);
  // 4999 leaves the delayed task one tick short of its 5000, and the next Advance(1) reaches it.
  clock.Advance(4999);
  EXPECT_EQ(g_runs, 2);
  clock.Advance(1);
  EXPECT_EQ(g_runs, 3);
}

TEST(HostNotifyTest, TheHotKeyComesFromTheHostsConfigurationOrItsDefaults) {
  support::TestWorld world;
  Account account;
  auto hot_keys = world.Service<IHostHotKeyService>();
  auto config = world.Service<IUserConfigStore>();
  ASSERT_TRUE(hot_keys && config);
  ComPtr<IUserConfigSection> root, section;
  ASSERT_EQ(config->FindSection(u"HotKey_Config", 0x40, root.Put()), S_OK);
  ASSERT_EQ(root->FindSection(u"HotKey", section.Put()), S_OK);

  struct Case {
    const char* name;
    std::function<void(IMVData*)> fill;  // null: no record
    BOOL use_default;
    DWORD modifiers, key;
  };
  // The cases run in one world and no record is removed, so "no record" has to stay first. The
  // second case shows that a missing key falls back to 0x54 by itself while the stored modifiers 3
  // are kept.
  const Case cases[] = {
      {"no record", nullptr, TRUE, 6, 0x54},
      {"own modifiers, no key", [](IMVData* r) { r->SetAs(u"bDefault", false), r->SetAs(u"dwModifiers", DWORD{3}); },
       FALSE, 3, 0x54},
      {"own combination",
       [](IMVData* r) {
         r->SetAs(u"bDefault", false), r->SetAs(u"dwModifiers", DWORD{1}), r->SetAs(u"dwVKey", DWORD{0x4B});
       },
       FALSE, 1, 0x4B},
      {"default, fields ignored", [](IMVData* r) { r->SetAs(u"bDefault", true), r->SetAs(u"dwModifiers", DWORD{1}); },
       TRUE, 6, 0x54},
  };
  for (const Case& c : cases) {
    ComPtr<IMVData> record;
    if (c.fill) {
      ASSERT_EQ(section->OpenRecord(u"Skrib", record.Put()), S_OK);
      // The same record is opened again in each later case. Without the clearing, the dwVKey 0x4B
      // of the third case would still be there in the fourth.
      record->Clear();
      c.fill(record.get());
    }
    ReloadHotKeyConfig();
    // -1 is neither TRUE nor FALSE, so the comparison also proves that the value was written.
    BOOL use_default = -1;
    DWORD modifiers = 0, key = 0;
    ASSERT_EQ(hot_keys->GetHotKey(u"Skrib", &use_default, &modifiers, &key), S_OK) << c.name;
    EXPECT_EQ(use_default, c.use_default) << c.name;
    EXPECT_EQ(modifiers, c.modifiers) << c.name;
    EXPECT_EQ(key, c.key) << c.name;
  }
}

TEST(HostNotifyTest, AUserWithoutAnAccountGetsNoHotKey) {
  support::TestWorld world;
  Util::Contact::SetMaskWord(Util::Contact::GetSelfUin(), 2, 0);  // the microblog is not opened
  ReloadHotKeyConfig();
  Util::Contact::ForgetContacts();
  EXPECT_EQ(world.Service<IHostHotKeyService>()->GetHotKey(u"Skrib", nullptr, nullptr, nullptr), E_FAIL);
}

TEST(HostNotifyTest, NotificationsReachTheListenersOfTheirTarget) {
  // Called before a world exists: with no host core the notification reports 0.
  EXPECT_EQ(NotifyPluginCoreExtension(&kMainPanelPagePoint, &MainPanelPage::ID::guidSkrib, u"default", nullptr), 0);
  support::TestWorld world;
  constexpr GUID kFramePoint = "067869B8-0850-4696-B127-770212BCCB1B"_guid;
  constexpr GUID kFrameTarget = "3CA43F6E-80C5-489B-85EB-0BB46ADEB264"_guid;
  auto panel = com::Make<NotifySink>(), other_page = com::Make<NotifySink>(), frame = com::Make<NotifySink>();
  // Two sinks share the point and differ only in their target, so the silence of the second shows
  // that the target is matched too.
  world.core()->RegisterExtension(kMainPanelPagePoint, MainPanelPage::ID::guidSkrib, 0, panel->Identity());
  world.core()->RegisterExtension(kMainPanelPagePoint, "00000000-0000-0000-0000-000000000001"_guid, 0,
                                  other_page->Identity());
  world.core()->RegisterExtension(kFramePoint, kFrameTarget, 0, frame->Identity());

  NotifyHotKeySettingChanged();
  ASSERT_EQ(panel->heard.size(), 1u);
  EXPECT_EQ(panel->heard[0].target, MainPanelPage::ID::guidSkrib);
  EXPECT_EQ(panel->heard[0].name, u"default");
  EXPECT_FALSE(panel->heard[0].data);
  EXPECT_TRUE(other_page->heard.empty());

  NotifyFrameExtension();
  ASSERT_EQ(frame->heard.size(), 1u);
  EXPECT_EQ(frame->heard[0].point, kFramePoint);
  EXPECT_TRUE(frame->heard[0].data);
  // The frame sink was registered under the other point, so it needs its own call after the loop.
  for (auto* sink : {panel.get(), other_page.get(), frame.get()}) {
    world.core()->UnregisterExtension(kMainPanelPagePoint, sink->Identity());
  }
  world.core()->UnregisterExtension(kFramePoint, frame->Identity());
}

TEST(HostNotifyTest, AStepThatFreesMemoryLogsTheDropNeverANegativeGrowth) {
  support::TestWorld world;
  // Mapped by hand, so that no allocator keeps the pages after they are given back.
  constexpr std::size_t kBlock = 64u << 20;
  void* block = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  // Writing to the block makes its pages resident. An anonymous mapping that is not touched takes
  // address space but hardly any physical memory, and the physical drop checked below would not
  // appear.
  std::memset(block, 1, kBlock);
  {
    // The block around the trace sets what is measured: the first line is logged when it is
    // constructed and the result when it is destroyed, so munmap has to come in between.
    CMemoryUsageTrace trace(u"FreeBlock");
    munmap(block, kBlock);
  }
  const std::string log = world.LogText();
  EXPECT_NE(log.find("FreeBlock 逻辑准备执行, 物理内存="), std::string::npos);
  EXPECT_NE(log.find("逻辑执行完毕, 物理内存="), std::string::npos);
  EXPECT_NE(log.find("物理内存下降="), std::string::npos);
  EXPECT_NE(log.find("虚拟内存下降="), std::string::npos);
  EXPECT_EQ(log.find("物理内存增长="), std::string::npos);
  EXPECT_EQ(log.find("虚拟内存增长="), std::string::npos);
}

}  // namespace
