/*
 * Runs a host inside the test process with the linked fake plug-in and checks its start, its
 * service look-ups and its stop. The fake plug-in's calls are written to one shared journal, so a
 * test checks their order by comparing the whole journal with a list of lines. The fixture
 * prepares journal and manifest, a test then starts the host, and look-ups go through the global
 * Host::Core().
 */
#include "zimo/core/host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fake_plugin.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/data_report_evt.h"
#include "platform/services/extension_point.h"
#include "platform/services/host_link.h"
#include "platform/services/mv_core.h"
#include "platform/services/plugin_info.h"
#include "platform/taskline/async_loops.h"
#include "platform/taskline/dead_queue.h"
#include "zimo/core/host_core.h"

namespace {

using fake::Journal;
using Lines = std::vector<std::string>;

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Outlives a single test, so lines left from an earlier one would break the exact comparisons.
    Journal().clear();
    fake::WriteManifest(dir_.path());
  }

  zimo::HostOptions Options() const {
    zimo::HostOptions o;
    o.profile_dir = (dir_.path() / "profile").string();
    o.plugin_dir = dir_.path().string();
    o.uin = 10001;
    return o;
  }

  std::unique_ptr<zimo::ZimoHost> StartHost() {
    auto host = std::make_unique<zimo::ZimoHost>(Options());
    std::string error;
    EXPECT_TRUE(host->StartLinked(fake::Exports(), &error)) << error;
    return host;
  }

  template <class I>
  ComPtr<I> Service(REFIID sid) {
    // The result code is dropped: a failed look-up shows as an empty pointer. A host must be
    // running, since the core is used unchecked.
    ComPtr<I> out;
    Host::Core()->QueryService(sid, out.PutVoid());
    return out;
  }

  fake::TempDir dir_;
};

TEST_F(HostTest, StartsTheEntryAndMakesServicesOnFirstLookUp) {
  auto host = StartHost();
  EXPECT_EQ(Journal(), Lines{"Start"});

  ComPtr<IUnknown> a1 = Service<IUnknown>(fake::kSidA);
  ComPtr<IUnknown> a2 = Service<IUnknown>(fake::kSidA);
  ASSERT_TRUE(a1);
  EXPECT_EQ(a1, a2);
  EXPECT_EQ(Journal(), (Lines{"Start", "OnInit A"}));

  ComPtr<IUnknown> none;
  EXPECT_EQ(Host::Core()->QueryService("0F00FFFF-0000-0000-0000-000000000000"_guid, none.PutVoid()), E_NOINTERFACE);

  CMVBSTR name;
  ASSERT_EQ(Host::Core()->GetName(&name), S_OK);
  EXPECT_EQ(name.Str(), u"Skrib");
  ComPtr<IPluginInfo> info;
  ASSERT_EQ(Host::Core()->GetPluginInfo(info.Put()), S_OK);
  ComPtr<IMVData> rec = Util::Data::CreateMVData();
  info->GetInfo(rec.get());
  std::u16string text;
  EXPECT_TRUE(rec->GetAs(u"name", &text));
  EXPECT_EQ(text, u"Skrib");
}

TEST_F(HostTest, StopsInOrderAndRefusesLookUpsAfterwards) {
  auto host = StartHost();
  ComPtr<IMVCore> core = Host::Core();
  // Made in the order center, A, B; the stop below lets them go as B, A, C.
  Service<IUnknown>(fake::kSidCenter);
  Service<IUnknown>(fake::kSidA);
  Service<IUnknown>(fake::kSidB);
  host->SetCloseWindows([] { Journal().push_back("windows closed"); });
  Util::Misc::AddToDeadQueue([] { Journal().push_back("dead queue"); }, 102);
  Journal().clear();

  ComPtr<IMVCore> kept = core;
  host->Stop();
  // The provider is first made during the stop, to take the data report, and exits before the
  // services. The dead queue runs after the last OnExit but before the plug-in's own Stop.
  EXPECT_EQ(Journal(), (Lines{"windows closed", "OnInit provider", "GetExtension", "OnDataReport", "OnExit provider",
                              "OnExit B", "OnExit A", "OnExit C", "dead queue", "Stop"}));

  ComPtr<IUnknown> out;
  EXPECT_EQ(kept->QueryService(fake::kSidA, out.PutVoid()), E_UNEXPECTED);
  EXPECT_EQ(kept->CreateInstance(fake::kServiceA, IUnknown::kIid, out.PutVoid()), E_UNEXPECTED);
  EXPECT_FALSE(Host::Core());
  EXPECT_EQ(fake::LiveObjects(), 0);
  EXPECT_EQ(fake::Exports().can_unload_now(), S_OK);
}

// What the plug-in posted and what its tasks hold goes at the stop, while its code is still there to destroy them.
TEST_F(HostTest, TasksThePlugInLeftWaitingAreDroppedAtTheStop) {
  Taskline::ScopedAsyncLoops loops(Taskline::LogicThread::kOnMainLoop);
  auto host = StartHost();
  auto held = std::make_shared<int>(0);
  bool ran = false;
  constexpr INT64 kLater = 60'000;
  for (Taskline::MessageLoop* loop : {Util::Misc::GetMainThreadLoop(), Util::Misc::GetLogicThreadLoop()}) {
    ASSERT_NE(loop->PostDelayedTask([held, &ran] { ran = true; }, kLater), 0u);
  }
  // One reference here and one in each of the two waiting tasks: 1 + 2 = 3.
  ASSERT_EQ(held.use_count(), 3);
  host->Stop();
  EXPECT_EQ(held.use_count(), 1) << "the waiting tasks are gone";
  EXPECT_FALSE(ran);
  EXPECT_NE(Util::Misc::GetMainThreadLoop()->PostTask([] {}), 0u) << "the loops run on";
}

}  // namespace
