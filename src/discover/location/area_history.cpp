// The areas the user picked lately, kept in the host's configuration store so
// that they outlive the run.

#include "core/api/core.h"
#include "discover/api/location.h"
#include "platform/services/user_config_store.h"

namespace {

constexpr char16_t kStore[] = u"Skrib";
constexpr char16_t kNode[] = u"Geography";
constexpr char16_t kHistoryKey[] = u"arrHistroyArea";
constexpr DWORD kKeptBeforeAdding = 4;

}  // namespace

namespace SKLocation::API {

namespace {

BOOL OpenNodeIn(IUserConfigStore* config, std::u16string_view store, std::u16string_view node,
                IUserConfigSection** out) {
  if (!out) return FALSE;
  ComPtr<IUserConfigSection> top, child;
  const std::u16string store_name(store), node_name(node);
  if (!config || FAILED(config->OpenSection(store_name.c_str(), 0, 0, top.Put())) || !top) return FALSE;
  if (FAILED(top->FindSection(node_name.c_str(), child.Put())) || !child) {
    if (FAILED(top->OpenSection(node_name.c_str(), child.Put())) || !child) return FALSE;
  }
  *out = child.Detach();
  return TRUE;
}

}  // namespace

BOOL OpenStoreNode(std::u16string_view store, std::u16string_view node, IUserConfigSection** out) {
  return OpenNodeIn(Util::Core::GetService<IUserConfigStore>().get(), store, node, out);
}

HRESULT LoadAreaHistory(IMVArray** out) {
  return LoadAreaHistoryFrom(Util::Core::GetService<IUserConfigStore>().get(), out);
}

void AddAreaToHistory(IMVData* names) { AddAreaToHistoryIn(Util::Core::GetService<IUserConfigStore>().get(), names); }

HRESULT LoadAreaHistoryFrom(IUserConfigStore* config, IMVArray** out) {
  if (!out) return E_INVALIDARG;
  ComPtr<IUserConfigSection> node;
  ComPtr<IMVArray> history;
  if (!OpenNodeIn(config, kStore, kNode, node.Put()) || FAILED(node->FindArray(kHistoryKey, history.Put())) || !history)
    return E_FAIL;
  return history->Clone(out);
}

void AddAreaToHistoryIn(IUserConfigStore* config, IMVData* names) {
  if (!names) return;
  ComPtr<IUserConfigSection> node;
  ComPtr<IMVArray> history;
  if (!OpenNodeIn(config, kStore, kNode, node.Put()) || FAILED(node->OpenArray(kHistoryKey, history.Put())) || !history)
    return;
  // The oldest goes first, so that a full history that holds the area loses both.
  if (history->GetCount() > kKeptBeforeAdding) history->RemoveAt(0);
  for (DWORD i = 0; i < history->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (history->GetAt(i, &entry) && IsSameArea(entry.get(), names)) {
      history->RemoveAt(i);
      break;
    }
  }
  ComPtr<IMVData> copy = Util::Data::CreateMVData();
  for (const auto* key : {&AreaKey::kCountry, &AreaKey::kProvince, &AreaKey::kCity})
    copy->Set(*key, names->Value(*key));
  history->Append(copy);
}

}  // namespace SKLocation::API
