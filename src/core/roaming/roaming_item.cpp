#include "core/roaming/roaming_item.h"

#include <iterator>

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/notify/api/host_notify.h"
#include "core/roaming/api/roaming_items.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/adv_config.h"
#include "platform/services/extension_point.h"
#include "platform/services/registry_fields.h"
#include "ui/shell/api/manual_update.h"

namespace roaming {
namespace {

constexpr char16_t kMainKey[] = u"Skrib";
constexpr char16_t kTag[] = u"CfgSync";
constexpr int kLogLevel = 2;
constexpr DWORD kMaxReminderType = 3;

constexpr ItemRow kItems[] = {
    {AdvConfig::EntryId::ShowSkribPanel, u"bShowPanel", ItemKind::kBool, TRUE},
    {AdvConfig::EntryId::RemindAtMeMsg, u"bRemindAtmeMsg", ItemKind::kBool, TRUE},
    {AdvConfig::EntryId::RemindPrivateMsg, u"bRemindPrivateMsg", ItemKind::kBool, TRUE},
    {AdvConfig::EntryId::RemindMeMsgType, u"bRemindMeMsgType", ItemKind::kMinint, 0},
    {AdvConfig::EntryId::SkipSkribChatTip, u"bShowSKChatTip", ItemKind::kBool, FALSE},
};

DWORD Unpack(ItemKind kind, const void* value) {
  return kind == ItemKind::kBool ? (*static_cast<const BOOL*>(value) ? 1u : 0u) : *static_cast<const BYTE*>(value);
}

void Pack(ItemKind kind, DWORD value, void* out) {
  if (kind == ItemKind::kBool) {
    *static_cast<BOOL*>(out) = value ? TRUE : FALSE;
  } else {
    *static_cast<BYTE*>(out) = static_cast<BYTE>(value);
  }
}

// The announcement of the show-panel option: its own listeners, the hot key, the panel.
void AnnounceShowPanel(const void* value) {
  if (ComPtr<IHostExtensionMatch> match =
          Util::Extension::CreateTypedExtensionAgentMatch(AdvConfig::EntryId::ShowSkribPanel)) {
    for (const ComPtr<IMVAdvConfigExt>& listener : CollectExtensions<IMVAdvConfigExt>(u"OnValueChanged", match.get())) {
      listener->OnValueChanged(AdvConfig::EntryId::ShowSkribPanel, value);
    }
  }
  NotifyHotKeySettingChanged();
  ComPtr<ISkribManualUpdateInfo> update;
  // The visibility follows the option at once: the state update reads it again.
  if (GetManualUpdateInfo(update.Put()) && update) update->TriggerUpdate();
}

}  // namespace

const ItemRow* FindItem(WORD id) {
  for (const ItemRow& row : kItems) {
    if (row.id == id) return &row;
  }
  return nullptr;
}
const ItemRow* ItemsBegin() { return std::begin(kItems); }
const ItemRow* ItemsEnd() { return std::end(kItems); }

DWORD CRoamingItem::Read() const {
  if (row_.kind == ItemKind::kBool) {
    BOOL value = row_.fallback ? TRUE : FALSE;
    Registry::API::GetRegMainKeyBoolField(kMainKey, row_.field, &value, Registry::API::kRegScopeUser, 0);
    return value ? 1 : 0;
  }
  DWORD value = row_.fallback;
  Registry::API::GetRegMainKeyDWordField(kMainKey, row_.field, &value, Registry::API::kRegScopeUser, 0);
  return value <= kMaxReminderType ? value : 0;
}

ComPtr<IMVData> CRoamingItem::Encode(DWORD value) const {
  ComPtr<IMVData> record;
  const BOOL coded = row_.kind == ItemKind::kBool
                         ? AdvConfig::API::CodeServerData_BoolValue(row_.id, value ? TRUE : FALSE, record.Put())
                         : AdvConfig::API::CodeServerData_MinintValue(row_.id, static_cast<BYTE>(value), record.Put());
  return coded ? record : nullptr;
}

void CRoamingItem::GetValue(void* value) const { Pack(row_.kind, Read(), value); }

void CRoamingItem::Upload(IAdvConfigCollector* collector) const {
  const DWORD value = Read();
  if (value == row_.fallback) return;
  if (row_.kind == ItemKind::kBool) {
    SKLOG(kLogLevel, kTag, u"上传逻辑:数据项Id=%u,Type=BOOL,当前值为%u", DWORD{row_.id}, value);
  } else {
    SKLOG(kLogLevel, kTag, u"上传逻辑:数据项Id=%lu,Type=MININT,当前值为%u", DWORD{row_.id}, value);
  }
  if (ComPtr<IMVData> record = Encode(value); record && collector) collector->AddItem(row_.id, record.get());
}

void CRoamingItem::SetValue(const void* value, IAdvConfigCollector* collector) const {
  if (!value) return;
  const DWORD next = Unpack(row_.kind, value);
  if (next == Read()) return;
  if (row_.kind == ItemKind::kBool) {
    Registry::API::SetRegMainKeyBoolField(kMainKey, row_.field, next ? TRUE : FALSE, Registry::API::kRegScopeUser, 0);
  } else {
    Registry::API::SetRegMainKeyDWordField(kMainKey, row_.field, next, Registry::API::kRegScopeUser, 0);
  }
  OnValueChanged(value);
  if (!collector) return;
  if (ComPtr<IMVData> record = Encode(next)) {
    if (row_.kind == ItemKind::kBool) {
      SKLOG(kLogLevel, kTag, u"上传逻辑:数据项Id=%lu,Type=BOOL,更新为%u", DWORD{row_.id}, next);
    } else {
      SKLOG(kLogLevel, kTag, u"上传逻辑:数据项Id=%lu,Type=MININT,更新为%u", DWORD{row_.id}, next);
    }
    collector->AddItem(row_.id, record.get());
  }
}

void CRoamingItem::Download(IMVData* record) const {
  if (row_.kind == ItemKind::kBool) {
    BOOL value = FALSE;
    if (!AdvConfig::API::DecodeServerData_BoolValue(row_.id, record, &value)) return;
    SKLOG(kLogLevel, kTag, u"下载逻辑:数据项Id=%u,Type=BOOL,更新为%u", DWORD{row_.id}, static_cast<DWORD>(value));
    SetValue(&value, nullptr);
  } else {
    BYTE value = 0;
    if (!AdvConfig::API::DecodeServerData_MinintValue(row_.id, record, &value)) return;
    SKLOG(kLogLevel, kTag, u"下载逻辑:数据项Id=%lu,Type=MININT,更新为%u", DWORD{row_.id}, DWORD{value});
    SetValue(&value, nullptr);
  }
}

void CRoamingItem::OnValueChanged(const void* value) const {
  if (row_.id == AdvConfig::EntryId::ShowSkribPanel) AnnounceShowPanel(value);
}

}  // namespace roaming
