#pragma once
// The plug-in's objects that hand further objects out by extension point: the
// extension provider, which the host creates by its class id and asks for an
// extension by the extension object's class id (the manifest tells the host which
// points are served this way); the managers of the host's windows (host_ext_mgr.h);
// the main-panel extension; services that give the host a sink of theirs.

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

  /// The object serving `point`, with a reference. `clsid` names what is asked for
  /// where the object needs it (the provider: the extension object, which it creates
  /// once and forwards to, E_FAIL when it cannot, from any thread; the main-panel
  /// extension: the page) and is GUID_NULL otherwise; `extra` is passed through, the
  /// host passes 0. What a point the object does not serve answers is its own.
  virtual HRESULT GetExtension(REFIID point, REFCLSID clsid, DWORD_PTR extra, void** out) = 0;

 protected:
  ~ISkribExtensionProvider() = default;
};
