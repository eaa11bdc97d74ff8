#pragma once
// How the host reaches the plug-in's extension objects: it creates the provider by
// its class id and asks it for an extension by the extension object's class id.
// The manifest tells the host which extension points are served this way.

#include "platform/services/skrib_service.h"

/// An extension object; hands out the object that serves an extension point.
struct ISkribExtensionItem : IUnknown {
  static constexpr GUID kIid = "F091B832-205B-4F34-8EC7-D1BF26B6B614"_guid;

  /// `out` gets the serving object (any interface) with a reference. `extra` is
  /// passed through from the provider unchanged; the host passes 0.
  virtual HRESULT GetExtension(REFIID point, REFCLSID clsid, DWORD_PTR extra, void** out) = 0;

 protected:
  ~ISkribExtensionItem() = default;
};

struct ISkribExtensionProvider : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "E094494E-D336-492A-8037-F9581A01EC78"_guid;

  /// Creates the extension object of `clsid` once and forwards to its GetExtension;
  /// E_FAIL when it cannot be created. Safe from any thread.
  virtual HRESULT GetExtension(REFIID point, REFCLSID clsid, DWORD_PTR extra, void** out) = 0;

 protected:
  ~ISkribExtensionProvider() = default;
};
