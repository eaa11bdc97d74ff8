#include "core/api/core.h"
#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/downloader.h"

namespace {

ComPtr<IMVCore> Core() {
  ComPtr<IMVCore> core;
  SKCommon::API::GetPluginCore(core.Put());
  return core;
}

constexpr BOOL Succeeded(HRESULT hr) { return SUCCEEDED(hr) ? TRUE : FALSE; }

constexpr char16_t kTempRoot[] = u"GlobalSysTemp:";

}  // namespace

BOOL QueryServiceByIid(REFIID sid, void** out) {
  ComPtr<IMVCore> core = Core();
  return core ? Succeeded(core->QueryService(sid, out)) : FALSE;
}

BOOL QueryExtensionPoint(REFIID listener, IHostExtensionPoint** out) {
  ComPtr<IMVCore> core = Core();
  return core ? Succeeded(core->GetExtensionPoint(listener, out)) : FALSE;
}

BOOL AddExtension(REFIID listener, REFGUID filter, DWORD_PTR param, IUnknown* object) {
  ComPtr<IMVCore> core = Core();
  return core ? Succeeded(core->RegisterExtension(listener, filter, param, object)) : FALSE;
}

BOOL RemoveExtension(REFIID listener, IUnknown* object) {
  ComPtr<IMVCore> core = Core();
  return core ? Succeeded(core->UnregisterExtension(listener, object)) : FALSE;
}

BOOL CreateObjectByIid(REFGUID id, REFIID iid, void** out) {
  ComPtr<IMVCore> core = Core();
  return core ? Succeeded(core->CreateInstance(id, iid, out)) : FALSE;
}

BOOL CreateCoreObject(void** out) { return CreateObjectByIid(IMVDownloader::kIid, IMVDownloader::kIid, out); }

std::u16string GetPluginName() {
  ComPtr<IMVCore> core = Core();
  if (!core) return {};
  CMVBSTR name;
  if (FAILED(core->GetName(&name)) || !name.get()) return {};
  return std::u16string(name.get(), SysStringLen(name.get()));
}

std::u16string GetPluginTempDir() { return kTempRoot + GetPluginName() + u"\\"; }

namespace core::detail {

std::vector<ComPtr<IUnknown>> CollectExtensionObjects(REFIID listener, LPCWSTR event, IUnknown* match) {
  std::vector<ComPtr<IUnknown>> out;
  ComPtr<IHostExtensionPoint> point;
  if (!QueryExtensionPoint(listener, point.Put()) || !point) return out;
  ComPtr<IMVArray> items;
  if (FAILED(point->GetExtensions(match, event, items.Put())) || !items) return out;
  for (DWORD i = 0, n = items->GetCount(); i < n; ++i) {
    const MVValue* value = items->At(i);
    ComPtr<IHostExtensionEntry> item = value ? QueryAs<IHostExtensionEntry>(value->object.get()) : nullptr;
    if (!item) break;  // a broken entry ends the collection; those before it are kept
    void* object = nullptr;
    if (SUCCEEDED(item->GetExtensionObject(listener, &object)) && object) {
      out.push_back(ComPtr<IUnknown>::Adopt(static_cast<IUnknown*>(object)));
    }
  }
  return out;
}

}  // namespace core::detail
