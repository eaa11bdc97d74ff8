#include "zimo/services/hot_key_service.h"

#include <map>
#include <string>

#include "platform/com/object.h"
#include "platform/corekit/convert.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

struct HotKey {
  BOOL use_default = FALSE;
  DWORD modifiers = 0;
  DWORD key = 0;
};

class CHotKeyService final : public com::Object<IHostHotKeyService> {
 public:
  HRESULT SetHotKey(LPCWSTR name, BOOL use_default, DWORD modifiers, DWORD key) override {
    if (!name || !*name) return E_INVALIDARG;
    keys_[name] = HotKey{use_default ? TRUE : FALSE, modifiers, key};
    HostLog("hotkey", "hot key " + Util::Convert::Utf8FromWS(name) + (use_default ? " takes the host's default" : "") +
                          ": modifiers " + std::to_string(modifiers) + ", key " + std::to_string(key));
    return S_OK;
  }
  HRESULT GetHotKey(LPCWSTR name, BOOL* use_default, DWORD* modifiers, DWORD* key) override {
    auto found = name ? keys_.find(name) : keys_.end();
    if (found == keys_.end()) return E_FAIL;
    if (use_default) *use_default = found->second.use_default;
    if (modifiers) *modifiers = found->second.modifiers;
    if (key) *key = found->second.key;
    return S_OK;
  }

 private:
  std::map<std::u16string, HotKey> keys_;
};

}  // namespace

ComPtr<IHostHotKeyService> MakeHotKeyService() { return com::Make<CHotKeyService>(); }

}  // namespace zimo
