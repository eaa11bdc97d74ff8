// The host with the real plug-in: loading, start-up, settings and shut-down.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/plugin_startup_evt.h"
#include "core/api/settings.h"
#include "platform/com/class_factory.h"
#include "platform/services/contact.h"
#include "platform/services/plugin_entry.h"
#include "platform/services/skrib_singleton_service.h"
#include "support/test_world.h"
#include "zimo/core/host_core.h"
#include "zimo/services/cs_cmd_channel.h"

namespace {

// The class asked of the library's exported class function when the test creates the entry without
// a host.
constexpr CLSID kPluginEntryClass = "E19839A4-F6C6-460F-B5BA-4B82F5AA8631"_guid;

// Writes each start-up call as "sink:plug-in", such as "a:Skrib". The list is borrowed, so it must
// outlive every call to the sink.
class CStartupSink final : public com::Object<ISkribPluginStartupEvt> {
 public:
  CStartupSink(std::vector<std::string>* heard, char name) : heard_(heard), name_(name) {}
  HRESULT OnPluginStartup(BSTR name) override {
    // A null name becomes an empty text. The length comes from the BSTR itself, not from a search
    // for a terminator.
    CMVBSTR copy(name ? std::u16string_view(name, SysStringLen(name)) : std::u16string_view());
    // Each UTF-16 unit is narrowed to one char, which is enough for an ASCII name like the one
    // expected here.
    heard_->push_back(std::string(1, name_) + ":" + std::string(copy.View().begin(), copy.View().end()));
    return S_OK;
  }

 private:
  std::vector<std::string>* heard_;
  char name_;
};

// Follows one library through a whole host run: start-up events in order of registration, a
// service look-up, then the unload.
TEST(World, TheLoadedLibraryStartsItsEntryAndUnloadsAfterStop) {
  // The host is not started yet, because the sinks have to be hooked in before the start-up event
  // is sent.
  support::TestWorld world({.with_server = false, .dlopen = true, .start = false});
  std::vector<std::string> heard;
  world.host().SetOnCoreReady([&](zimo::CHostCore& core) {
    for (char name : {'a', 'b', 'c'}) {
      // The reference made here ends with the statement, so the registration itself has to keep
      // the sink alive.
      core.RegisterExtension(ISkribPluginStartupEvt::kIid, GUID_NULL, 0, com::Make<CStartupSink>(&heard, name).get());
    }
  });
  world.StartHost();
  EXPECT_EQ(heard, (std::vector<std::string>{"a:Skrib", "b:Skrib", "c:Skrib"}));
  ASSERT_TRUE(world.host().library() && world.host().library()->loaded());

  // The plug-in's own service, made by the library on the first look-up.
  EXPECT_TRUE(world.Service<ISkribSingletonService>());

  world.StopHost();
  // Stop unloads the library only when DllCanUnloadNow says S_OK.
  EXPECT_FALSE(world.host().library()->loaded());
  // The log is the second witness: the library must be gone without the host having noted that it
  // "stays loaded".
  EXPECT_EQ(world.LogText().find("stays loaded"), std::string::npos) << world.LogText();
}

// Uses the exported functions directly, with no host around: factory, entry, start, stop, then
// unload.
TEST(World, AProgramThatKnowsOnlyDlopenCreatesTheEntry) {
  std::string error;
  auto lib = zimo::PluginLibrary::Open((support::BuildBin() / "libskrib.so").string(), &error);
  ASSERT_TRUE(lib) << error;
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(lib->exports().get_class_object(kPluginEntryClass, IClassFactory::kIid, factory.PutVoid()), S_OK);
  ComPtr<IPluginEntry> entry;
  ASSERT_EQ(factory->CreateInstance(nullptr, IPluginEntry::kIid, entry.PutVoid()), S_OK);
  // The factory and the entry are still held, so the library must refuse to be unloaded.
  EXPECT_EQ(lib->exports().can_unload_now(), S_FALSE);
  EXPECT_EQ(entry->Start(nullptr, nullptr), S_OK);
  EXPECT_EQ(entry->Stop(), S_OK);
  // Both references go before the library does, since releasing them runs code inside it.
  entry.Reset();
  factory.Reset();
  EXPECT_EQ(lib->exports().can_unload_now(), S_OK);
  EXPECT_TRUE(lib->Unload());

  ComPtr<IUnknown> none;
  // A failed Open gives null and puts the reason into the error text.
  EXPECT_EQ(zimo::PluginLibrary::Open("/nonexistent/libskrib.so", &error), nullptr);
  EXPECT_NE(error.find("cannot load"), std::string::npos);
}

TEST(World, AfterStopThePluginsLookUpsFail) {
  support::TestWorld world({.uin = 10002, .with_server = false});
  EXPECT_TRUE(Util::Core::GetService<ISkribSingletonService>());
  EXPECT_EQ(Util::Contact::GetSelfUin(), 10002u);
  EXPECT_TRUE(Util::Contact::IsOnline(10002));
  // This reference is held across the stop on purpose, to be asked again at the end.
  ComPtr<IMVCore> core;
  EXPECT_TRUE(SKCommon::API::GetPluginCore(core.Put()));
  world.StopHost();
  EXPECT_FALSE(Util::Core::GetService<ISkribSingletonService>());
  ComPtr<IMVCore> after;
  EXPECT_FALSE(SKCommon::API::GetPluginCore(after.Put()));
  EXPECT_EQ(Util::Contact::GetSelfUin(), 0u);
  // A core held from before still answers, with failures.
  ComPtr<IUnknown> out;
  EXPECT_EQ(core->QueryService(ISkribSingletonService::kIid, out.PutVoid()), E_UNEXPECTED);
}

// Every value written differs from the default passed when it is read back, so a getter that only
// returned its default would be noticed: 1 is stored and read with default 0, and 0 is stored and
// read with default 1.
TEST(World, SettingsAndAspectsReadBackSurviveARestartAndDefaultWithoutAHost) {
  constexpr DWORD kContact = 20001;
  {
    // The block ends this world, so the calls after it run with no host.
    support::TestWorld world({.with_server = false});
    EXPECT_EQ(SKCommon::API::GetSettingBool(u"bWebShow", 0), 0);
    EXPECT_EQ(SKUser::API::GetAspectBool(kContact, u"ShowSkribChatTip", 1), 1);
    SKCommon::API::SetSettingBool(u"bWebShow", 1);
    SKCommon::API::SetSettingDWord(u"nSkribSelectedPage", 3);
    SKUser::API::SetAspectBool(kContact, u"ShowSkribChatTip", 0);
    SKCommon::API::SetTempInt64(u"i64HomePageTime", 1234);
    EXPECT_EQ(SKCommon::API::GetTempInt64(u"i64HomePageTime", 0), 1234);

    world.Restart();
    EXPECT_EQ(SKCommon::API::GetSettingBool(u"bWebShow", 0), 1);
    EXPECT_EQ(SKCommon::API::GetSettingDWord(u"nSkribSelectedPage", 0), 3u);
    EXPECT_EQ(SKUser::API::GetAspectBool(kContact, u"ShowSkribChatTip", 1), 0);
    EXPECT_EQ(SKCommon::API::GetTempInt64(u"i64HomePageTime", 0), 0);  // temporary: one run only
  }
  // No host: every getter gives the caller's default, every setter does nothing.
  SKCommon::API::SetSettingBool(u"bWebShow", 1);
  // The default 7 is neither 0 nor 1, so it shows that the caller's value comes back unchanged
  // even from the bool getter.
  EXPECT_EQ(SKCommon::API::GetSettingBool(u"bWebShow", 7), 7);
  EXPECT_EQ(SKUser::API::GetAspectDWord(kContact, u"dwCount", 9), 9u);
}

}  // namespace

namespace {

TEST(World, TheHostsCommandChannelReachesTheServerInTheTestProcess) {
  support::TestWorld world;
  ComPtr<ICsCmdService> channel = world.Service<ICsCmdService>();
  ASSERT_TRUE(channel);
  // The cast is unchecked and holds only while the host's own channel class is what answers for
  // this service.
  auto* concrete = static_cast<zimo::CCsCmdChannel*>(channel.get());
  // The link comes up while the world runs, so the test waits for it instead of asking once.
  EXPECT_TRUE(world.RunUntil([&] { return concrete->link().connected(); }));
}

}  // namespace

namespace {

TEST(WorldFiles, StoresKeysAndTheServerSecretAreTheUsersAlone) {
  support::TestWorld world;
  world.StopHost();
  namespace fs = std::filesystem;
  std::vector<fs::path> checked;
  // The walk starts one level above the profile so that it takes in the server's files too.
  for (const auto& entry : fs::recursive_directory_iterator(world.profile().parent_path())) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() ||
        (path.extension() != ".db" && path.extension() != ".secret" && path.filename() != "keys.json"))
      continue;
    checked.push_back(path);
    // Exactly read and write for the owner: a missing bit fails just as an extra one does.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << path;
  }
  // The profile's four stores and key store, and the server's store and secret.
  EXPECT_GE(checked.size(), 7u);
}

}  // namespace
