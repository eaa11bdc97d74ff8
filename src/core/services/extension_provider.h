#pragma once
// Hands the host the plug-in's extension objects: each is created once, on the
// first request for its class id, and kept until OnExit. Safe from any thread.

#include <map>
#include <mutex>

#include "platform/com/aggregate.h"
#include "platform/com/dispatch.h"
#include "platform/services/skrib_extension_provider.h"

class CSKExtensionProvider final : public com::Aggregable<com::Dispatch<ISkribExtensionProvider>, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "8F5191F9-4A66-479F-9BDA-2C3C22542CC7"_guid;

  explicit CSKExtensionProvider(IUnknown* outer) : Aggregable(outer) {}

  HRESULT OnInit() override { return S_OK; }
  /// Releases the kept extension objects; the next request creates afresh.
  HRESULT OnExit() override;
  HRESULT GetExtension(REFIID point, REFCLSID clsid, DWORD_PTR extra, void** out) override;

 private:
  ~CSKExtensionProvider() override = default;

  ComPtr<ISkribExtensionItem> ItemOf(REFCLSID clsid);

  std::mutex lock_;  // held for look-ups and insertions only, never while creating or calling out
  std::map<CLSID, ComPtr<ISkribExtensionItem>> items_;
};
