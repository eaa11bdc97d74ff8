#include "core/api/core.h"
#include "core/notify/api/host_notify.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/hot_key_service.h"
#include "platform/services/user_config_store.h"

namespace {

constexpr char16_t kConfigName[] = u"HotKey_Config";
constexpr DWORD kConfigFlags = 0x40;
constexpr char16_t kSectionName[] = u"HotKey";
constexpr char16_t kRecordName[] = u"Skrib";
constexpr char16_t kHotKeyName[] = u"Skrib";

inline constexpr Key<bool> kUseDefault{u"bDefault"};
inline constexpr Key<DWORD> kModifiers{u"dwModifiers"};
inline constexpr Key<DWORD> kKey{u"dwVKey"};

// Control and Shift with T.
constexpr DWORD kDefaultModifiers = 6;
constexpr DWORD kDefaultKey = 0x54;

}  // namespace

void ReloadHotKeyConfig() {
  auto hot_keys = Util::Core::GetService<IHostHotKeyService>();
  if (!hot_keys || !SKUser::API::IsRegSkrib(0)) return;
  bool use_default = true;
  DWORD modifiers = kDefaultModifiers, key = kDefaultKey;
  auto config = Util::Core::GetService<IUserConfigStore>();
  ComPtr<IUserConfigSection> root, section;
  if (!config || FAILED(config->FindSection(kConfigName, kConfigFlags, root.Put())) || !root) return;
  if (FAILED(root->FindSection(kSectionName, section.Put())) || !section) return;
  ComPtr<IMVData> record;
  if (SUCCEEDED(section->FindRecord(kRecordName, record.Put())) && record) {
    record->Get(kUseDefault, &use_default);
    if (!use_default) {
      record->Get(kModifiers, &modifiers);
      record->Get(kKey, &key);
    }
  }
  hot_keys->SetHotKey(kHotKeyName, use_default ? TRUE : FALSE, modifiers, key);
}
