/*
 * Fills the core slot when the host starts the plug-in, reads the plug-in's name and passes it to
 * the start-up listeners. Stop empties the slot.
 */
#include "core/entry/plugin_entry.h"

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/plugin_startup_evt.h"
#include "core/entry/core_slot.h"
#include "platform/corekit/mv_data.h"
#include "platform/corekit/string_bundle.h"
#include "platform/services/plugin_info.h"

SKRIB_OBJECT_ENTRY(CSkribPluginEntry);

namespace {

constexpr Key<std::u16string> kPluginName{u"name"};
constexpr char16_t kStartupEvent[] = u"OnPluginStartup";

std::u16string NameFrom(IPluginInfo* info) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record || FAILED(info->GetInfo(record.get()))) return {};
  Util::Convert::ConvertMVDataStringBundle(record.get());
  return record->Value(kPluginName);
}

}  // namespace

// Empties the slot even when the object goes away without a Stop.
CSkribPluginEntry::~CSkribPluginEntry() { core::SetCoreSlot(nullptr); }

HRESULT CSkribPluginEntry::Start(IMVCore* core, IUnknown* reserved) {
  // Comes before the listeners run, so that GetPluginCore already works inside OnPluginStartup.
  core::SetCoreSlot(core);
  if (!core) return S_OK;
  ComPtr<IPluginInfo> info;
  // Without the info object no listener is called; if only GetInfo fails, they are called with an
  // empty name.
  if (FAILED(core->GetPluginInfo(info.Put())) || !info) return S_OK;
  CMVBSTR name(NameFrom(info.get()));
  for (const ComPtr<ISkribPluginStartupEvt>& sink : CollectExtensions<ISkribPluginStartupEvt>(kStartupEvent)) {
    sink->OnPluginStartup(name.get());
  }
  return S_OK;
}

HRESULT CSkribPluginEntry::Stop() {
  core::SetCoreSlot(nullptr);
  return S_OK;
}
