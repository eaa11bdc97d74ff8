// The plug-in's core inside the real host: the host starts the entry from the
// manifest, outside components hear the start through the extension provider, the
// settings reach the host's stores, and after Stop nothing is reachable any more.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/plugin_startup_evt.h"
#include "core/api/settings.h"
#include "core/api/singleton.h"
#include "platform/services/host_link.h"
#include "platform/services/plugin_exports.h"
#include "platform/services/setting_store.h"
#include "platform/services/skrib_extension_provider.h"
#include "zimo/core/host.h"

namespace {

// Shared by all probes, which the host creates itself, so a test has no pointer to them. It
// outlives a single test, hence the clear in SetUp.
std::vector<std::u16string>& Heard() {
  static std::vector<std::u16string> heard;
  return heard;
}

// A component outside the core that wants to hear the start; the host reaches it
// through the manifest and the extension provider.
template <int N>
class CStartupProbe final : public com::Object<ISkribExtensionItem, ISkribPluginStartupEvt> {
 public:
  // N is the last byte of the class id: CStartupProbe<2> is 7A000005-0000-0000-0000-000000000002,
  // the form the manifest in SetUp uses. Both sides must change together.
  static constexpr CLSID kClsid{0x7A000005, 0, 0, {0, 0, 0, 0, 0, 0, 0, static_cast<BYTE>(N)}};
  // The probe is its own extension: asked for the start-up interface, it hands out itself with a
  // reference the caller has to release.
  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override { return QueryInterface(point, out); }
  HRESULT OnPluginStartup(BSTR name) override {
    // Puts the probe's digit before the name, so probe 2 started as "Skrib" adds "2:Skrib" and the
    // list shows both who was called and in which order.
    Heard().push_back(std::u16string(1, static_cast<char16_t>(u'0' + N)) + u":" + std::u16string(name));
    return S_OK;
  }
};
using CStartupProbe1 = CStartupProbe<1>;
using CStartupProbe2 = CStartupProbe<2>;
using CStartupProbe3 = CStartupProbe<3>;
SKRIB_OBJECT_ENTRY(CStartupProbe1);
SKRIB_OBJECT_ENTRY(CStartupProbe2);
SKRIB_OBJECT_ENTRY(CStartupProbe3);

// Gives each test an empty folder holding the manifest and, below it, the host's profile. Hosts
// started one after another in the same test share that profile, which the restart test relies on.
class HostStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Heard().clear();
    // The process id keeps test programs running side by side apart; the removal clears what an
    // earlier process with the same id may have left.
    dir_ = std::filesystem::temp_directory_path() / ("skrib_host_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "skrib.manifest");
    // The probes are listed in the order 2, 1, 3: the start-up follows the manifest.
    std::ofstream(dir_ / "skrib.manifest" / "core.json") << R"({
      "name": "Skrib", "version": "1.0", "library": "libskrib.so",
      "entry": "E19839A4-F6C6-460F-B5BA-4B82F5AA8631",
      "services": [
        { "id": "1FE2FA4F-3C50-4040-AD92-7BFC54115EC3", "class": "9935FBB2-3D43-43B6-B3E0-A64717D8EDD5" }
      ],
      "extensions": [
        { "point": "A02342FC-4FF5-43AC-A055-4EACEBD13CA6", "provider": "8F5191F9-4A66-479F-9BDA-2C3C22542CC7",
          "class": "7A000005-0000-0000-0000-000000000002" },
        { "point": "A02342FC-4FF5-43AC-A055-4EACEBD13CA6", "provider": "8F5191F9-4A66-479F-9BDA-2C3C22542CC7",
          "class": "7A000005-0000-0000-0000-000000000001" },
        { "point": "A02342FC-4FF5-43AC-A055-4EACEBD13CA6", "provider": "8F5191F9-4A66-479F-9BDA-2C3C22542CC7",
          "class": "7A000005-0000-0000-0000-000000000003" }
      ]
    })";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Starts a host on the entry points linked into this program, so the probes defined here can be
  // created and the library named in the manifest is not the one under test. A failed start is
  // reported with EXPECT, as ASSERT cannot be used in a function that returns a value; the host is
  // returned either way.
  std::unique_ptr<zimo::ZimoHost> StartHost() {
    zimo::HostOptions options;
    options.profile_dir = (dir_ / "profile").string();
    options.plugin_dir = dir_.string();
    options.uin = 10001;
    auto host = std::make_unique<zimo::ZimoHost>(options);
    zimo::PluginExports linked{&DllGetClassObject, &DllCanUnloadNow, &DllRegisterServer, &DllUnregisterServer};
    std::string error;
    EXPECT_TRUE(host->StartLinked(linked, &error)) << error;
    return host;
  }

  std::filesystem::path dir_;
};

TEST_F(HostStartTest, TheHostStartsTheEntryAndTheStartupSinksHearTheNameInOrder) {
  auto host = StartHost();
  // The order is that of the manifest, 2, 1, 3, and not that of the class ids or of the entries
  // above.
  EXPECT_EQ(Heard(), (std::vector<std::u16string>{u"2:Skrib", u"1:Skrib", u"3:Skrib"}));
  EXPECT_EQ(GetPluginName(), u"Skrib");
  EXPECT_TRUE(GetSingletonService());

  host->Stop();
  IMVCore* core = nullptr;
  EXPECT_FALSE(SKCommon::API::GetPluginCore(&core));
  EXPECT_FALSE(GetSingletonService());
  // S_OK means that no object or lock of the module is still counted after the stop.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

// An event known only to this test and absent from the manifest, so whoever hears it must have
// subscribed at run time.
struct IPingEvt : IUnknown {
  static constexpr GUID kIid = "7A000005-0000-0000-0000-0000000000E1"_guid;
  virtual HRESULT OnPing(int n) = 0;
};

class CPingListener final : public com::Object<IPingEvt> {
 public:
  // The flag is written by the destructor and so must outlive the listener.
  explicit CPingListener(bool* gone) : gone_(gone) {}
  ~CPingListener() override { *gone_ = true; }
  HRESULT OnPing(int n) override {
    pings += n;
    return S_OK;
  }
  int pings = 0;

 private:
  bool* gone_;
  // The subscription must not hold a counted reference to its owner, or the listener could not go
  // when its last outside reference is dropped. As the last member it is made after the others and
  // destroyed before them.
  Subscription pings_ = Listen<IPingEvt>(this);
};

TEST_F(HostStartTest, AListenerOfTheHostsRegistryStillGoesWithItsOwner) {
  auto host = StartHost();
  bool gone = false;
  ComPtr<CPingListener> listener = com::Make<CPingListener>(&gone);
  Fire(&IPingEvt::OnPing, 2);
  EXPECT_EQ(listener->pings, 2);
  // Drops the only reference the test holds. The flag proves the object is really gone, and the
  // second Fire that its subscription went with it.
  listener.Reset();
  EXPECT_TRUE(gone);
  Fire(&IPingEvt::OnPing, 2);  // nobody left to call
  EXPECT_TRUE(CollectExtensions<IPingEvt>().empty());
}

TEST_F(HostStartTest, SettingsAndAspectsReachTheHostsStoresAndSurviveARestart) {
  {
    // This scope ends the first host before the getters are tried without one and before the
    // second host opens the same profile.
    auto host = StartHost();
    EXPECT_TRUE(GetSettingStore());
    EXPECT_EQ(SKCommon::API::GetSettingBool(u"bWebShow", 0), 0);
    SKCommon::API::SetSettingBool(u"bWebShow", 1);
    SKCommon::API::SetSettingDWord(u"nSkribSelectedPage", 1);
    SKCommon::API::SetTempInt64(u"i64HomePageTime", 1767225600);
    SKUser::API::SetAspectBool(20002, u"ShowSkribChatTip", 0);
    EXPECT_EQ(SKCommon::API::GetSettingBool(u"bWebShow", 0), 1);
    EXPECT_EQ(SKCommon::API::GetTempInt64(u"i64HomePageTime", 0), 1767225600);
    EXPECT_EQ(SKUser::API::GetAspectBool(20002, u"ShowSkribChatTip", 1), 0);
    // An aspect belongs to one user: 20003 still gets the default 1 after 20002 was set to 0.
    EXPECT_EQ(SKUser::API::GetAspectBool(20003, u"ShowSkribChatTip", 1), 1);
  }
  // Without a host every getter gives the default.
  EXPECT_EQ(SKCommon::API::GetSettingBool(u"bWebShow", 0), 0);
  // The stored value is 0, so getting 1 shows that the default is used and no value is remembered
  // from the ended host.
  EXPECT_EQ(SKUser::API::GetAspectBool(20002, u"ShowSkribChatTip", 1), 1);

  auto host = StartHost();
  EXPECT_EQ(SKCommon::API::GetSettingBool(u"bWebShow", 0), 1);
  EXPECT_EQ(SKCommon::API::GetSettingDWord(u"nSkribSelectedPage", 0), 1u);
  EXPECT_EQ(SKCommon::API::GetTempInt64(u"i64HomePageTime", 0), 0);  // temporary values live for one run
  EXPECT_EQ(SKUser::API::GetAspectBool(20002, u"ShowSkribChatTip", 1), 0);
}

TEST_F(HostStartTest, TheShippedLibraryStartsFromItsOwnManifestAndMayBeUnloadedAfterStop) {
  zimo::HostOptions options;
  options.profile_dir = (dir_ / "profile").string();
  // The folder of the running test program, where the library and its manifest are looked for.
  // Here the host loads the library itself, unlike in StartHost.
  options.plugin_dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  options.uin = 10001;
  zimo::ZimoHost host(options);
  std::string error;
  ASSERT_TRUE(host.Start(&error)) << error;
  ASSERT_TRUE(host.library() && host.library()->loaded());
  ComPtr<IMVCore> core = Host::Core();
  ComPtr<ISkribSingletonService> singletons;
  ASSERT_EQ(core->QueryService(ISkribSingletonService::kIid, singletons.PutVoid()), S_OK);
  ComPtr<ISkribSettingStore> store;
  EXPECT_EQ(singletons->GetSingleton(ISkribSettingStore::kIid, ISkribSettingStore::kIid, store.PutVoid()), S_OK);
  // The two references held above come from the library, so it must refuse to be unloaded for now.
  EXPECT_EQ(host.library()->exports().can_unload_now(), S_FALSE);
  // Both have to be released before Stop, since the host unloads the library only when nothing of
  // it is in use.
  singletons.Reset();
  store.Reset();

  host.Stop();
  ComPtr<IUnknown> none;
  // The core reference is kept past Stop on purpose: a late caller gets an error from it.
  EXPECT_EQ(core->QueryService(ISkribSingletonService::kIid, none.PutVoid()), E_UNEXPECTED);
  // The host unloads the library only once DllCanUnloadNow says it may.
  ASSERT_TRUE(host.library());
  EXPECT_FALSE(host.library()->loaded());
}

}  // namespace
