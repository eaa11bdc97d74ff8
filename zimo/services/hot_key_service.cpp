#include "zimo/services/hot_key_service.h"

#include <map>
#include <string>

#include "platform/com/object.h"
#include "platform/corekit/convert.h"
#include "zimo/core/extension_registry.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

struct HotKey {
  BOOL use_default = FALSE;
  DWORD modifiers = 0;
  DWORD key = 0;
};

enum Modifier : DWORD { kAlt = 1, kControl = 2, kShift = 4, kSystem = 8 };

std::u16string KeyName(DWORD key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::u16string(1, static_cast<char16_t>(key));
  if (key >= 0x70 && key <= 0x7B) return u"F" + Util::Convert::Utf8ToWS(std::to_string(key - 0x6F));
  return Util::Convert::Utf8ToWS(std::to_string(key));
}

class CHotKeyService final : public com::Object<IHostHotKeyService> {
 public:
  explicit CHotKeyService(const ExtensionRegistry* listeners) : listeners_(listeners) {}

  HRESULT SetHotKey(LPCWSTR name, BOOL use_default, DWORD modifiers, DWORD key) override {
    if (!name || !*name) return E_INVALIDARG;
    keys_[name] = HotKey{use_default ? TRUE : FALSE, modifiers, key};
    HostLog("hotkey", "hot key " + Util::Convert::Utf8FromWS(name) + (use_default ? " takes the host's default" : "") +
                          ": modifiers " + std::to_string(modifiers) + ", key " + std::to_string(key));
    const std::u16string changed = name;
    if (listeners_)
      listeners_->Fire<IHostHotKeyEvt>([&](IHostHotKeyEvt* sink) { sink->OnHotKeyChanged(changed.c_str()); });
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
  HRESULT GetHotKeyText(LPCWSTR name, BSTR* text) override {
    if (!text) return E_POINTER;
    std::u16string shown;
    if (auto found = name ? keys_.find(name) : keys_.end(); found != keys_.end() && found->second.key) {
      const DWORD m = found->second.modifiers;
      if (m & kControl) shown += u"Ctrl+";
      if (m & kAlt) shown += u"Alt+";
      if (m & kShift) shown += u"Shift+";
      if (m & kSystem) shown += u"Win+";
      shown += KeyName(found->second.key);
    }
    *text = CMVBSTR(shown).Detach();
    return S_OK;
  }

 private:
  const ExtensionRegistry* listeners_;  // the core's, which outlives its services
  std::map<std::u16string, HotKey> keys_;
};

}  // namespace

ComPtr<IHostHotKeyService> MakeHotKeyService(const ExtensionRegistry* listeners) {
  return com::Make<CHotKeyService>(listeners);
}

}  // namespace zimo
