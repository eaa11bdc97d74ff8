/*
 * Writes the class registration below HKEY_CLASSES_ROOT and takes it away again. RegisterServer
 * creates the AppID key and then runs RegisterClassEntry for each map entry; UnregisterServer goes
 * the other way round, classes before AppID. Both build their paths with the same helpers,
 * ClassKeyOf, AppIdKey and the ProgID functions, so a changed path reaches writing and removal
 * together. Store errors become HRESULTs in FromStoreError, and nothing is rolled back after a
 * failure.
 */
#include "core/module/registrar.h"

#include "core/module/prog_id.h"
#include "platform/services/key_store.h"

namespace core::module {

namespace {

constexpr char16_t kClsidRoot[] = u"CLSID";
constexpr char16_t kAppIdRoot[] = u"AppID";
constexpr char16_t kServerKind[] = u"InprocServer32";

// Puts the low 16 bits of a store error into a Win32-facility HRESULT: error 5 becomes 0x80070005,
// which FAILED recognises.
constexpr HRESULT FromStoreError(LONG e) {
  return e == ERROR_SUCCESS ? S_OK : static_cast<HRESULT>(0x80070000u | (static_cast<DWORD>(e) & 0xFFFFu));
}

// An open key, closed when it goes out of scope.
class Key {
 public:
  Key() = default;
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (h_) RegCloseKey(h_);
  }
  // Meant for one call per Key: a second would overwrite `h_`, and the first handle would not be
  // closed.
  HRESULT Create(const std::u16string& path) {
    return FromStoreError(RegCreateKeyW(HKEY_CLASSES_ROOT, path.c_str(), &h_));
  }
  HRESULT SetString(const char16_t* name, const std::u16string& value) {
    return FromStoreError(RegSetStringW(h_, name, value.c_str()));
  }

 private:
  HKEY h_ = nullptr;
};

HRESULT CreateEmpty(const std::u16string& path) {
  Key key;
  return key.Create(path);
}

// Creates `path` under the classes root with `value` as its default value.
HRESULT WriteDefault(const std::u16string& path, const std::u16string& value) {
  Key key;
  if (HRESULT hr = key.Create(path); FAILED(hr)) return hr;
  return key.SetString(nullptr, value);
}

HRESULT WriteValue(const std::u16string& path, const char16_t* name, const std::u16string& value) {
  Key key;
  if (HRESULT hr = key.Create(path); FAILED(hr)) return hr;
  return key.SetString(name, value);
}

// A key that is already gone counts as removed.
HRESULT RemoveTree(const std::u16string& path) {
  LONG e = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
  return e == ERROR_FILE_NOT_FOUND ? S_OK : FromStoreError(e);
}

std::u16string ClassKeyOf(const MapEntry& c) {
  return std::u16string(kClsidRoot) + u"\\" + com::GuidToString(c.entry.clsid);
}

std::u16string AppIdKey() { return std::u16string(kAppIdRoot) + u"\\" + com::GuidToString(kModuleId); }

HRESULT RegisterClassEntry(const MapEntry& c, const std::u16string& module_path) {
  const std::u16string name(c.entry.name);
  const std::u16string friendly = name + u" Object";
  const std::u16string prog_id = ProgIdOf(name);
  const std::u16string vi_prog_id = VersionIndependentProgIdOf(name);
  const std::u16string clsid = com::GuidToString(c.entry.clsid);
  const std::u16string module_id = com::GuidToString(kModuleId);
  const std::u16string class_key = ClassKeyOf(c);
  const std::u16string server_key = class_key + u"\\" + kServerKind;

  HRESULT hr = S_OK;
  // Keeps the latest result in `hr`. Since the steps are joined by &&, the first failure ends the
  // chain and is what `hr` holds at the end.
  auto step = [&hr](HRESULT r) {
    hr = r;
    return SUCCEEDED(r);
  };
  // The ProgIDs name the class's own id, not a second id it is also made by.
  const bool prog_ids =
      c.entry.second_id ||
      (step(WriteDefault(prog_id, friendly)) && step(WriteDefault(prog_id + u"\\CLSID", clsid)) &&
       step(WriteDefault(vi_prog_id, friendly)) && step(WriteDefault(vi_prog_id + u"\\CLSID", clsid)) &&
       step(WriteDefault(vi_prog_id + u"\\CurVer", prog_id)));
  // An entry with `second_id` arrives here true with no ProgID written, and still gets its full
  // class key. For a class "Foo" that key points to "Foo.Foo.1" and "Foo.Foo".
  prog_ids&&
          // The class key is replaced whole, so that nothing of an older registration stays.
          step(RemoveTree(class_key)) &&
      step(WriteDefault(class_key, friendly)) && step(WriteValue(class_key, u"AppID", module_id)) &&
      step(WriteDefault(class_key + u"\\ProgID", prog_id)) &&
      step(WriteDefault(class_key + u"\\VersionIndependentProgID", vi_prog_id)) &&
      step(CreateEmpty(class_key + u"\\Programmable")) && step(WriteDefault(server_key, module_path)) &&
      step(WriteValue(server_key, u"ThreadingModel", c.threading == Threading::kApartment ? u"apartment" : u"free")) &&
      step(WriteDefault(class_key + u"\\TypeLib", module_id));
  return hr;
}

HRESULT UnregisterClassEntry(const MapEntry& c) {
  const std::u16string name(c.entry.name);
  if (HRESULT hr = RemoveTree(ClassKeyOf(c)); FAILED(hr)) return hr;
  // The ProgIDs belong to the entry with the class's own id, which removes them itself.
  if (c.entry.second_id) return S_OK;
  if (HRESULT hr = RemoveTree(ProgIdOf(name)); FAILED(hr)) return hr;
  return RemoveTree(VersionIndependentProgIdOf(name));
}

}  // namespace

HRESULT RegisterServer(const std::vector<MapEntry>& classes, const std::u16string& module_path) {
  if (HRESULT hr = WriteDefault(AppIdKey(), kProductName); FAILED(hr)) return hr;
  for (const MapEntry& c : classes) {
    // Classes registered before the failing one stay in the store.
    if (HRESULT hr = RegisterClassEntry(c, module_path); FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT UnregisterServer(const std::vector<MapEntry>& classes) {
  for (const MapEntry& c : classes) {
    if (HRESULT hr = UnregisterClassEntry(c); FAILED(hr)) return hr;
  }
  // Reached only when every class was removed, so a failure above leaves the AppID key in place.
  return RemoveTree(AppIdKey());
}

}  // namespace core::module
