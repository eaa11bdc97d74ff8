#pragma once
// The cache behind the exported singleton functions: the first request for a
// class id creates the object through the host core and keeps it; later requests
// get the kept one. UI thread only.

#include <map>

#include "platform/com/aggregate.h"
#include "platform/com/dispatch.h"
#include "platform/services/skrib_singleton_service.h"

class CSKSingletonService final : public com::Aggregable<com::Dispatch<ISkribSingletonService>, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = "9935FBB2-3D43-43B6-B3E0-A64717D8EDD5"_guid;

  explicit CSKSingletonService(IUnknown* outer) : Aggregable(outer) {}

  HRESULT OnInit() override { return S_OK; }
  /// Releases every kept object; a later request creates afresh.
  HRESULT OnExit() override;
  HRESULT GetSingleton(REFCLSID clsid, REFIID iid, void** out) override;
  HRESULT QuerySingleton(REFCLSID clsid, REFIID iid, void** out) override;

 private:
  ~CSKSingletonService() override = default;

  // Each value is the interface that was asked for when the object was made.
  std::map<CLSID, ComPtr<IUnknown>> kept_;
};
