// The plug-in's part in the host's roaming options: the host creates this object by
// its class id, asks it for IMVAdvConfigExt and reads, writes, collects and applies
// the plug-in's options through it. It keeps nothing between calls.

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/roaming/roaming_item.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/skrib_extension_provider.h"

namespace roaming {

class CAdvConfigExtInSkrib final : public Service<ISkribExtensionProvider, IMVAdvConfigExt> {
 public:
  static constexpr CLSID kClsid = "B5C4B231-C6E3-454E-9E6E-2F4CA63BCD0E"_guid;

  HRESULT GetExtension(REFIID point, REFCLSID /*clsid*/, DWORD_PTR /*extra*/, void** out) override {
    if (point != IMVAdvConfigExt::kIid || !out) return E_FAIL;
    IMVAdvConfigExt* ext = this;
    ext->AddRef();
    *out = ext;
    return S_OK;
  }

  HRESULT CollectUploadData(IAdvConfigCollector* collector) override {
    for (const ItemRow* row = ItemsBegin(); row != ItemsEnd(); ++row) CRoamingItem(*row).Upload(collector);
    return S_OK;
  }
  HRESULT GetValue(WORD id, DWORD /*reserved*/, void* value) override {
    const ItemRow* row = FindItem(id);
    if (!row) return E_FAIL;
    if (value) CRoamingItem(*row).GetValue(value);
    return S_OK;
  }
  HRESULT SetValue(WORD id, DWORD /*reserved*/, const void* value, IAdvConfigCollector* collector) override {
    const ItemRow* row = FindItem(id);
    if (!row) return E_FAIL;
    CRoamingItem(*row).SetValue(value, collector);
    return S_OK;
  }
  HRESULT ApplyDownloadData(IAdvConfigContainer* container) override {
    if (!container) return S_OK;
    for (const ItemRow* row = ItemsBegin(); row != ItemsEnd(); ++row) {
      ComPtr<IMVData> record;
      if (container->GetItem(row->id, record.Put()) == S_OK && record) CRoamingItem(*row).Download(record.get());
    }
    return S_OK;
  }
  // Heard by listeners; the owner of the options has nothing to do here.
  HRESULT OnValueChanged(WORD /*id*/, const void* /*value*/) override { return S_OK; }
};

SKRIB_OBJECT_ENTRY(CAdvConfigExtInSkrib);

}  // namespace roaming
