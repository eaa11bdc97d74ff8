/*
 * Plays a plug-in library inside the test program: Exports gives the host its entry points,
 * GetClassObject turns a class id into a factory, and the objects made from it write the host's
 * calls into the Journal. WriteManifest puts the same class and service ids into JSON, so an id
 * changed here or in the header must be changed there too. The journal and the live count are
 * shared by the whole process, and nothing here resets them between tests.
 */
#include "fake_plugin.h"

#include <fstream>
#include <random>

#include "platform/com/class_factory.h"
#include "platform/services/data_report_evt.h"
#include "platform/services/plugin_entry.h"
#include "platform/services/skrib_extension_provider.h"

namespace fake {
namespace {

std::atomic<long> g_live{0};

/// Counts the fake plug-in's own objects, apart from the test binary's others.
struct Counted {
  Counted() { ++g_live; }
  ~Counted() { --g_live; }
};

// The plug-in's entry object. A start without a core is written down as "Start null", so that it
// shows in the journal.
class CEntry final : public com::Object<com::Dispatch<IPluginEntry>>, Counted {
 public:
  HRESULT Start(IMVCore* core, IUnknown*) override {
    Journal().push_back(core ? "Start" : "Start null");
    return S_OK;
  }
  HRESULT Stop() override {
    Journal().push_back("Stop");
    return S_OK;
  }
};

// One body for three services: Name goes into the journal, as in "OnInit A", and picks the service
// id that the object answers to.
template <char Name>
class CService final : public com::Object<com::Dispatch<ISkribService>>, Counted {
 public:
  HRESULT OnInit() override {
    Journal().push_back(std::string("OnInit ") + Name);
    return S_OK;
  }
  HRESULT OnExit() override {
    Journal().push_back(std::string("OnExit ") + Name);
    return S_OK;
  }

 protected:
  // Each service answers its own service id, as real ones answer their interface.
  bool QueryExtra(REFIID iid, void** out) override {
    // Any letter but A and B gets the center's id, so a fourth service would need a branch of its
    // own.
    GUID sid = Name == 'A' ? kSidA : Name == 'B' ? kSidB : kSidCenter;
    if (iid != sid) return false;
    *out = static_cast<ISkribService*>(this);
    return true;
  }
};

class CReporter final : public com::Object<IMVDataReportEvt>, Counted {
 public:
  HRESULT OnDataReport() override {
    Journal().push_back("OnDataReport");
    return S_OK;
  }
};

class CProvider final : public com::Object<com::Dispatch<ISkribExtensionProvider>>, Counted {
 public:
  HRESULT OnInit() override {
    Journal().push_back("OnInit provider");
    return S_OK;
  }
  HRESULT OnExit() override {
    Journal().push_back("OnExit provider");
    return S_OK;
  }
  HRESULT GetExtension(REFIID point, REFCLSID clsid, DWORD_PTR, void** out) override {
    // Written before the class id is checked, so a refused request leaves its trace too.
    Journal().push_back("GetExtension");
    if (clsid != kReporter) return E_FAIL;
    // Made at the first request and kept, so later requests get the same object. It counts as live
    // for as long as the provider holds it, even when the host has let go.
    if (!reporter_) reporter_ = com::Make<CReporter>();
    return reporter_->QueryInterface(IUnknown::kIid, out);
  }

 private:
  ComPtr<CReporter> reporter_;
};

template <class T>
HRESULT FactoryOf(REFIID iid, void** out) {
  return com::MakeFactory<T>()->QueryInterface(iid, out);
}

// Clears the result before looking at the id, so an unknown class leaves null behind. kReporter is
// not served here: a reporter is reached only through the provider's GetExtension.
HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid == kEntry) return FactoryOf<CEntry>(iid, out);
  if (clsid == kServiceA) return FactoryOf<CService<'A'>>(iid, out);
  if (clsid == kServiceB) return FactoryOf<CService<'B'>>(iid, out);
  if (clsid == kCenter) return FactoryOf<CService<'C'>>(iid, out);
  if (clsid == kProvider) return FactoryOf<CProvider>(iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

// Agrees to unloading only when the last Counted object is gone; one leaked reference keeps it at
// S_FALSE.
HRESULT CanUnloadNow() { return g_live.load() == 0 ? S_OK : S_FALSE; }
// Does nothing, and fills the last two places in Exports.
HRESULT Register() { return S_OK; }

}  // namespace

// Returns the list itself, not a copy, so a test can clear it as well as read it.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

zimo::PluginExports Exports() { return {&GetClassObject, &CanUnloadNow, &Register, &Register}; }

long LiveObjects() { return g_live.load(); }

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("zimo-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

// Uses the error_code form because an exception leaving a destructor would end the test program.
TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// Spreads the plug-in over two files, with A and the center in core.json and B and the extension
// in more.json, so a host that reads one file misses part of it. The center is marked to exit last
// though it is listed before B.
void WriteManifest(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "skrib.manifest");
  // The stream is a temporary, so the file is written out and closed by the end of this statement.
  std::ofstream(dir / "skrib.manifest" / "core.json") << R"({
    "name": "Skrib", "version": "1.0", "library": "libfake.so",
    "entry": "0F000001-0000-0000-0000-000000000001",
    "services": [
      { "id": "0F000002-0000-0000-0000-0000000000A0", "class": "0F000001-0000-0000-0000-0000000000A0" },
      { "id": "0F000002-0000-0000-0000-0000000000C0", "class": "0F000001-0000-0000-0000-0000000000C0", "exit": "last" }
    ]
  })";
  std::ofstream(dir / "skrib.manifest" / "more.json") << R"({
    "services": [
      { "id": "0F000002-0000-0000-0000-0000000000B0", "class": "0F000001-0000-0000-0000-0000000000B0" }
    ],
    "extensions": [
      { "point": "203678D2-170C-41BD-B66B-532F3235BDEF", "provider": "0F000001-0000-0000-0000-0000000000D0",
        "class": "0F000001-0000-0000-0000-0000000000E0" }
    ]
  })";
}

}  // namespace fake
