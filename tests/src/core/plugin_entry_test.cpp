/*
 * Starts and stops the plug-in's entry object against a fake core and records what outside sinks
 * hear. Each entry comes from the class factory; Start puts the core into a global slot, which
 * GetPluginCore reads, and then passes the plug-in's name to the sinks registered with that core.
 * Stop, or the end of the entry, empties the slot again. Sinks therefore have to be registered
 * before Start, and the slot has to be cleared between tests.
 */
#include "core/entry/plugin_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/api/events.h"
#include "core/api/plugin_startup_evt.h"
#include "fake_core.h"
#include "platform/corekit/string_bundle.h"

namespace {

using skrib_test::FakeCore;
using skrib_test::FakeInfo;

// Writes "tag:name" to the shared log. The sink tagged "2" returns a failure, so that the entry
// for "3" proves that one failing sink does not cut the round short.
class CStartupSink final : public com::Object<ISkribPluginStartupEvt> {
 public:
  CStartupSink(std::vector<std::u16string>* log, std::u16string tag) : log_(log), tag_(std::move(tag)) {}
  HRESULT OnPluginStartup(BSTR name) override {
    // A null name and an empty one are logged differently. SysStringLen takes the length stored
    // with the BSTR, so the name is not cut at an embedded zero.
    log_->push_back(tag_ + u":" + (name ? std::u16string(name, SysStringLen(name)) : u"<null>"));
    return tag_ == u"2" ? E_FAIL : S_OK;
  }

 private:
  std::vector<std::u16string>* log_;
  std::u16string tag_;
};

// Goes the way a host does, through the exported function and the factory. It uses EXPECT because
// ASSERT cannot be used in a function that returns a value.
ComPtr<IPluginEntry> NewEntry() {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(DllGetClassObject(CSkribPluginEntry::kClsid, IClassFactory::kIid, factory.PutVoid()), S_OK);
  ComPtr<IPluginEntry> entry;
  EXPECT_EQ(factory->CreateInstance(nullptr, IPluginEntry::kIid, entry.PutVoid()), S_OK);
  return entry;
}

class PluginEntryTest : public ::testing::Test {
 protected:
  // Registers three sinks with the core, as outside components do before the start.
  void ListSinks() {
    for (const char16_t* tag : {u"1", u"2", u"3"}) {
      sinks_.push_back(com::Make<CStartupSink>(&log_, tag));
      core_->RegisterExtension(ISkribPluginStartupEvt::kIid, GUID_NULL, 0, sinks_.back().get());
    }
  }
  // The slot is global and outlives the fixture; a core left in it would be seen by the next test.
  void TearDown() override { core::SetCoreSlot(nullptr); }

  ComPtr<FakeCore> core_ = com::Make<FakeCore>();
  std::vector<ComPtr<CStartupSink>> sinks_;
  std::vector<std::u16string> log_;
};

TEST_F(PluginEntryTest, StartKeepsTheCoreAndTellsEverySinkTheNameInOrder) {
  ListSinks();
  core_->info = com::Make<FakeInfo>(u"Skrib");
  ComPtr<IPluginEntry> entry = NewEntry();
  EXPECT_EQ(entry->Start(core_.get(), nullptr), S_OK);
  EXPECT_EQ(log_, (std::vector<std::u16string>{u"1:Skrib", u"2:Skrib", u"3:Skrib"}));
  // The core records one event for the whole round, however many sinks are told.
  EXPECT_EQ(core_->events, std::vector<std::u16string>{u"OnPluginStartup"});

  ComPtr<IMVCore> held;
  ASSERT_TRUE(SKCommon::API::GetPluginCore(held.Put()));
  EXPECT_EQ(held.get(), core_.get());

  // A second start tells everybody again.
  EXPECT_EQ(entry->Start(core_.get(), nullptr), S_OK);
  EXPECT_EQ(log_.size(), 6u);

  // Stop empties the slot but does not end the core: the reference taken above keeps it usable, as
  // the GetName call shows.
  EXPECT_EQ(entry->Stop(), S_OK);
  ComPtr<IMVCore> after;
  EXPECT_FALSE(SKCommon::API::GetPluginCore(after.Put()));
  CMVBSTR name;
  EXPECT_EQ(held->GetName(&name), S_OK);
}

// Start succeeds at each stage of what may be missing: no core, a core without an information
// object, and an empty name. In the last case the sinks are told, with empty text and not null.
TEST_F(PluginEntryTest, MissingCoreInfoOrNameStillSucceed) {
  ListSinks();
  ComPtr<IPluginEntry> entry = NewEntry();
  EXPECT_EQ(entry->Start(nullptr, nullptr), S_OK);
  IMVCore* none = nullptr;
  EXPECT_FALSE(SKCommon::API::GetPluginCore(&none));

  EXPECT_EQ(entry->Start(core_.get(), nullptr), S_OK);  // no information object: nobody is told
  EXPECT_TRUE(log_.empty());
  EXPECT_TRUE(SKCommon::API::GetPluginCore(&none));
  // GetPluginCore adds a reference to the raw pointer it fills, so the test has to give it back.
  none->Release();

  core_->info = com::Make<FakeInfo>(u"", false);
  EXPECT_EQ(entry->Start(core_.get(), nullptr), S_OK);
  EXPECT_EQ(log_, (std::vector<std::u16string>{u"1:", u"2:", u"3:"}));
}

TEST_F(PluginEntryTest, ANameThatIsABundleReferenceIsResolved) {
  // The process id keeps runs at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("skrib_entry_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "entry.strings") << "[Skrib]\nSkrib_PluginName = Microblog\n";
  ASSERT_GT(MVStringBundle::LoadFolder(dir.u16string()), 0);
  // The strings are in memory once loaded, so the folder can go before they are used.
  std::filesystem::remove_all(dir);
  ListSinks();
  core_->info = com::Make<FakeInfo>(u"@str:Skrib:Skrib_PluginName");
  NewEntry()->Start(core_.get(), nullptr);
  EXPECT_EQ(log_.front(), u"1:Microblog");
}

// The inner block ends the entry after a Start with no Stop following, so the empty slot must come
// from its destruction.
TEST_F(PluginEntryTest, DestroyingAnEntryEmptiesTheSlotAndStopWithoutStartIsFine) {
  {
    ComPtr<IPluginEntry> entry = NewEntry();
    EXPECT_EQ(entry->Stop(), S_OK);
    EXPECT_EQ(entry->Start(core_.get(), nullptr), S_OK);
  }
  IMVCore* none = nullptr;
  EXPECT_FALSE(SKCommon::API::GetPluginCore(&none));
}

TEST_F(PluginEntryTest, AnswersDispatchAndCanLiveInsideAnOuterObject) {
  ComPtr<IPluginEntry> entry = NewEntry();
  EXPECT_TRUE(entry.As<IDispatch>());
  EXPECT_TRUE(entry.As<IProvideClassInfo>());

  ComPtr<IClassFactory> factory;
  ASSERT_EQ(DllGetClassObject(CSkribPluginEntry::kClsid, IClassFactory::kIid, factory.PutVoid()), S_OK);
  class COuter final : public com::Object<IPluginInfo> {
   public:
    HRESULT GetInfo(IMVData*) override { return S_OK; }
  };
  auto outer = com::Make<COuter>();
  ComPtr<IUnknown> inner;
  // COM lets an aggregated object be created only by asking for IUnknown; the other interfaces are
  // queried from that inner pointer afterwards.
  ASSERT_EQ(factory->CreateInstance(outer.get(), IUnknown::kIid, inner.PutVoid()), S_OK);
  ComPtr<IPluginEntry> aggregated = inner.As<IPluginEntry>();
  ASSERT_TRUE(aggregated);
  // Its interfaces share the outer object's identity.
  EXPECT_EQ(aggregated.As<IUnknown>().get(), static_cast<IUnknown*>(outer.get()));
  aggregated->Start(core_.get(), nullptr);
  // Both references have to go before the entry is destroyed and the slot emptied.
  aggregated.Reset();
  inner.Reset();
  IMVCore* none = nullptr;
  EXPECT_FALSE(SKCommon::API::GetPluginCore(&none));
}

}  // namespace
