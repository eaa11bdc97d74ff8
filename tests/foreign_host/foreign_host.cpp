// A host written without the framework: it links nothing but the C library's loader, declares the
// few binary shapes it needs itself, loads the plug-in when it has long been running, and creates
// the plug-in's entry through the exported class lookup. It prints one line "created" and ends
// with 0 when all went well, or the step that failed and 1. Each class id given after the path
// is created too, before the entry, and answered with a line "ID made" or "ID refused"; a class
// may refuse, but the host must live on.
//
//   foreign_host PATH_TO_LIBRARY [CLASS_ID...]

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

namespace {

struct Guid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};

using Result = std::int32_t;

struct Unknown {
  virtual Result QueryInterface(const Guid& iid, void** out) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;
};

struct ClassFactory : Unknown {
  virtual Result CreateInstance(Unknown* outer, const Guid& iid, void** out) = 0;
  virtual Result LockServer(std::int32_t lock) = 0;
};

constexpr Guid kUnknownIid{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr Guid kClassFactoryIid{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The plug-in's entry.
constexpr Guid kEntryClsid{0xE19839A4, 0xF6C6, 0x460F, {0xB5, 0xBA, 0x4B, 0x82, 0xF5, 0xAA, 0x86, 0x31}};
constexpr Result kOk = 0;

int Fail(const char* step, const char* why) {
  std::printf("%s: %s\n", step, why);
  return 1;
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX"
bool ParseGuid(const char* text, Guid* out) {
  unsigned int b[8];
  if (std::sscanf(text, "%8x-%4hx-%4hx-%2x%2x-%2x%2x%2x%2x%2x%2x", &out->data1, &out->data2, &out->data3, &b[0], &b[1],
                  &b[2], &b[3], &b[4], &b[5], &b[6], &b[7]) != 11) {
    return false;
  }
  for (int i = 0; i < 8; ++i) out->data4[i] = static_cast<std::uint8_t>(b[i]);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage", "foreign_host PATH_TO_LIBRARY [CLASS_ID...]");
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) return Fail("load", dlerror());
  using GetClassObject = Result (*)(const Guid&, const Guid&, void**);
  using CanUnloadNow = Result (*)();
  auto get = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
  auto can_unload = reinterpret_cast<CanUnloadNow>(dlsym(library, "DllCanUnloadNow"));
  if (!get || !can_unload) return Fail("entry points", "missing");

  for (int i = 2; i < argc; ++i) {
    Guid id{};
    if (!ParseGuid(argv[i], &id)) return Fail("class id", argv[i]);
    void* factory = nullptr;
    if (get(id, kClassFactoryIid, &factory) != kOk || !factory) return Fail("class object", argv[i]);
    void* object = nullptr;
    const Result result = static_cast<ClassFactory*>(factory)->CreateInstance(nullptr, kUnknownIid, &object);
    static_cast<ClassFactory*>(factory)->Release();
    std::printf("%s %s\n", argv[i], result == kOk && object ? "made" : "refused");
    std::fflush(stdout);
    if (object) static_cast<Unknown*>(object)->Release();
  }

  void* made = nullptr;
  if (get(kEntryClsid, kClassFactoryIid, &made) != kOk || !made) return Fail("class object", "refused");
  auto* factory = static_cast<ClassFactory*>(made);
  void* entry = nullptr;
  const Result created = factory->CreateInstance(nullptr, kUnknownIid, &entry);
  factory->Release();
  if (created != kOk || !entry) return Fail("instance", "refused");
  if (can_unload() == kOk) return Fail("unload", "allowed while an object lives");
  static_cast<Unknown*>(entry)->Release();
  if (can_unload() != kOk) return Fail("unload", "refused once every object is gone");
  std::printf("created\n");
  return 0;
}
