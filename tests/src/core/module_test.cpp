#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "core/entry/plugin_entry.h"
#include "core/module/prog_id.h"
#include "platform/com/class_factory.h"
#include "platform/services/key_store.h"
#include "platform/services/plugin_exports.h"
#include "support/child_program.h"
#include "support/test_world.h"

namespace {

using core::module::ProgIdOf;
using core::module::VersionIndependentProgIdOf;

TEST(ProgId, CutsTheMiddlePartSoThatTheWholeFitsIn39Units) {
  struct Case {
    std::u16string name;
    std::u16string prog_id;
  };
  const Case cases[] = {
      {u"CSkribPluginEntry", u"CSkribPluginEntry.CSkribPluginEntry.1"},
      {u"CMVSkribAreaPageLogicMgrX", u"CMVSkribAreaPageLogicMgrX.CMVSkribAre.1"},  // 25 units: the middle keeps 11
      {u"CSkribMainFrameListenExtMgr", u"CSkribMainFrameListenExtMgr.CSkribMai.1"},
      {u"CMVSkribAggregationAllPageLogicMgr", u"CMVSkribAggregationAllPageLogicMgr.CM.1"},
  };
  for (const Case& c : cases) {
    std::u16string id = ProgIdOf(c.name);
    EXPECT_EQ(id, c.prog_id);
    EXPECT_LE(id.size(), 39u);
    EXPECT_EQ(VersionIndependentProgIdOf(c.name) + u".1", id);
  }
  // A 26-unit name keeps 10 units of the middle part, a 33-unit one 3.
  EXPECT_EQ(ProgIdOf(std::u16string(26, u'a')).size(), 39u);
  EXPECT_EQ(ProgIdOf(std::u16string(26, u'a')).substr(27), std::u16string(10, u'a') + u".1");
  EXPECT_EQ(ProgIdOf(std::u16string(33, u'b')).substr(34), u"bbb.1");
}

// The library as a host sees it: nothing but dlopen and the entry points.
class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library is built next to the test programs.
    std::string path = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "libskrib.so").string();
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    get_ = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle_, "DllGetClassObject"));
    can_unload_ = reinterpret_cast<DllCanUnloadNowFn>(dlsym(handle_, "DllCanUnloadNow"));
    register_ = reinterpret_cast<DllRegisterServerFn>(dlsym(handle_, "DllRegisterServer"));
    unregister_ = reinterpret_cast<DllUnregisterServerFn>(dlsym(handle_, "DllUnregisterServer"));
    ASSERT_TRUE(get_ && can_unload_ && register_ && unregister_);
    KeyStore::UseFile(u"");
    KeyStore::Reset();
  }
  void TearDown() override {
    KeyStore::Reset();
    if (handle_) dlclose(handle_);
  }

  // Every key and value under `path`, as "key|value" -> text.
  static void Dump(HKEY parent, const std::u16string& path, std::map<std::u16string, std::u16string>* out) {
    HKEY key = nullptr;
    if (RegOpenKeyW(parent, path.c_str(), &key) != ERROR_SUCCESS) return;
    (*out)[path] = u"<key>";
    std::u16string name;
    for (DWORD i = 0; RegEnumValueW(key, i, &name) == ERROR_SUCCESS; ++i) {
      std::u16string text = u"<dword>";
      RegQueryStringW(key, name.c_str(), &text);
      (*out)[path + u"|" + name] = text;
    }
    std::vector<std::u16string> children;
    for (DWORD i = 0; RegEnumKeyW(key, i, &name) == ERROR_SUCCESS; ++i) children.push_back(name);
    RegCloseKey(key);
    for (const auto& child : children) Dump(parent, path.empty() ? child : path + u"\\" + child, out);
  }
  static std::map<std::u16string, std::u16string> Store() {
    std::map<std::u16string, std::u16string> all;
    Dump(HKEY_CLASSES_ROOT, u"", &all);
    return all;
  }
  static std::u16string Text(const std::u16string& path, const char16_t* name = u"") {
    auto all = Store();
    auto it = all.find(path + u"|" + name);
    return it == all.end() ? u"<none>" : it->second;
  }

  void* handle_ = nullptr;
  DllGetClassObjectFn get_ = nullptr;
  DllCanUnloadNowFn can_unload_ = nullptr;
  DllRegisterServerFn register_ = nullptr;
  DllUnregisterServerFn unregister_ = nullptr;
};

TEST_F(LoadedLibrary, CreatesThePluginEntryAndTellsWhenItMayBeUnloaded) {
  EXPECT_EQ(can_unload_(), S_OK);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(get_(CSkribPluginEntry::kClsid, IClassFactory::kIid, factory.PutVoid()), S_OK);
  EXPECT_EQ(can_unload_(), S_FALSE);  // a factory handed out counts
  ComPtr<IPluginEntry> entry;
  ASSERT_EQ(factory->CreateInstance(nullptr, IPluginEntry::kIid, entry.PutVoid()), S_OK);
  factory.Reset();
  EXPECT_EQ(can_unload_(), S_FALSE);
  EXPECT_EQ(entry->Stop(), S_OK);
  entry.Reset();
  EXPECT_EQ(can_unload_(), S_OK);

  ComPtr<IClassFactory> again;
  ASSERT_EQ(get_(CSkribPluginEntry::kClsid, IClassFactory::kIid, again.PutVoid()), S_OK);
  EXPECT_EQ(again->LockServer(TRUE), S_OK);
  again.Reset();
  EXPECT_EQ(can_unload_(), S_FALSE);
  ASSERT_EQ(get_(CSkribPluginEntry::kClsid, IClassFactory::kIid, again.PutVoid()), S_OK);
  EXPECT_EQ(again->LockServer(FALSE), S_OK);
  EXPECT_EQ(again->LockServer(FALSE), E_UNEXPECTED);
  again.Reset();
  EXPECT_EQ(can_unload_(), S_OK);

  void* none = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(get_("00000000-0000-0000-0000-0000000000AB"_guid, IClassFactory::kIid, &none), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
}

TEST_F(LoadedLibrary, RegistersEachClassOnceAndUnregistersCleanly) {
  const std::u16string clsid = u"CLSID\\{E19839A4-F6C6-460F-B5BA-4B82F5AA8631}";
  const std::u16string app_id = u"AppID\\{C3535552-C3D2-4665-AFBA-039831CED807}";
  ASSERT_EQ(register_(), S_OK);
  EXPECT_EQ(Text(app_id), u"Skrib");
  EXPECT_EQ(Text(clsid), u"CSkribPluginEntry Object");
  EXPECT_EQ(Text(clsid, u"AppID"), u"{C3535552-C3D2-4665-AFBA-039831CED807}");
  EXPECT_EQ(Text(clsid + u"\\ProgID"), u"CSkribPluginEntry.CSkribPluginEntry.1");
  EXPECT_EQ(Text(clsid + u"\\VersionIndependentProgID"), u"CSkribPluginEntry.CSkribPluginEntry");
  EXPECT_EQ(Text(clsid + u"\\InprocServer32", u"ThreadingModel"), u"free");
  EXPECT_NE(Text(clsid + u"\\InprocServer32").find(u"libskrib.so"), std::u16string::npos);
  EXPECT_EQ(Text(clsid + u"\\TypeLib"), u"{C3535552-C3D2-4665-AFBA-039831CED807}");
  EXPECT_EQ(Store().count(clsid + u"\\Programmable"), 1u);
  EXPECT_EQ(Text(u"CSkribPluginEntry.CSkribPluginEntry.1"), u"CSkribPluginEntry Object");
  EXPECT_EQ(Text(u"CSkribPluginEntry.CSkribPluginEntry.1\\CLSID"), u"{E19839A4-F6C6-460F-B5BA-4B82F5AA8631}");
  EXPECT_EQ(Text(u"CSkribPluginEntry.CSkribPluginEntry\\CurVer"), u"CSkribPluginEntry.CSkribPluginEntry.1");
  EXPECT_EQ(Text(u"CLSID\\{9935FBB2-3D43-43B6-B3E0-A64717D8EDD5}\\InprocServer32", u"ThreadingModel"), u"apartment");

  // Again: the same entries, and what an older registration left in a class key is gone.
  auto first = Store();
  HKEY stale = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, (clsid + u"\\Stale").c_str(), &stale), ERROR_SUCCESS);
  RegCloseKey(stale);
  ASSERT_EQ(register_(), S_OK);
  EXPECT_EQ(Store(), first);

  // A neighbour that is not ours stays.
  HKEY other = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, u"CLSID\\{OTHER}", &other), ERROR_SUCCESS);
  RegCloseKey(other);
  ASSERT_EQ(unregister_(), S_OK);
  auto left = Store();
  EXPECT_EQ(left, (std::map<std::u16string, std::u16string>{
                      {u"", u"<key>"}, {u"AppID", u"<key>"}, {u"CLSID", u"<key>"}, {u"CLSID\\{OTHER}", u"<key>"}}));
  EXPECT_EQ(unregister_(), S_OK);  // nothing left to remove is no failure
}

// Runs the host that links none of the framework's libraries with the class ids to create before the entry, until it
// ends; its exit code and the last of what it printed.
std::pair<int, std::string> RunForeignHost(const QStringList& classes) {
  const std::filesystem::path bin = support::BuildBin();
  const std::filesystem::path log =
      std::filesystem::temp_directory_path() / ("foreign_host_" + std::to_string(::getpid()) + ".log");
  std::filesystem::remove(log);
  support::ChildProgram host;
  if (!host.Start(bin / "foreign_host", QStringList{QString::fromStdString((bin / "libskrib.so").string())} + classes,
                  QProcessEnvironment::systemEnvironment(), log)) {
    return {-1, "not started"};
  }
  host.WaitForLine(QStringLiteral("created"), std::chrono::seconds(60));
  // It ends by itself once the library is let go; under the sanitizers its end takes a moment longer.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (host.running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  host.Stop(std::chrono::seconds(10));
  std::pair<int, std::string> ended{host.exit_code(), host.Tail()};
  std::filesystem::remove(log);
  return ended;
}

// The host loads the plug-in long after it started: nothing of the library may need room that only a program's start
// can give.
TEST(ForeignHost, LoadsTheLibraryAndCreatesItsEntry) {
  const auto [code, printed] = RunForeignHost({});
  EXPECT_EQ(code, 0) << printed;
  EXPECT_NE(printed.find("created"), std::string::npos) << printed;
}

// The message edits need the GUI application that draws them: a host without one is refused them and lives on.
TEST(ForeignHost, IsRefusedTheMessageEditsWithoutAGuiApplication) {
  const QString msg_edit = QStringLiteral("6C0F491D-7451-47D6-9CD0-05D8E6DF40A0");
  const QString recver_edit = QStringLiteral("00E148A5-D781-44D7-848B-160B97A3DFD1");
  const auto [code, printed] = RunForeignHost({msg_edit, recver_edit});
  EXPECT_EQ(code, 0) << printed;
  EXPECT_NE(printed.find("created"), std::string::npos) << printed;
  for (const QString& id : {msg_edit, recver_edit})
    EXPECT_NE(printed.find((id + QStringLiteral(" refused")).toStdString()), std::string::npos) << printed;
}

}  // namespace
