#pragma once
// The host's core object: the plug-in's one door to the host. It is handed to the
// plug-in entry at start and stays valid until the entry is stopped. UI thread only.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IMVData;
struct IPluginInfo;
struct IHostExtensionPoint;

struct IMVCore : IUnknown {
  static constexpr GUID kIid = "F8B6621B-F6F4-4A4D-A55F-906C1685C960"_guid;

  /// A new object of a host class or of a plug-in class (through the library's
  /// class objects), with one reference for the caller. REGDB_E_CLASSNOTREG for an
  /// unknown class.
  virtual HRESULT CreateInstance(REFCLSID clsid, REFIID iid, void** out) = 0;
  /// The one object registered for `sid`, the same on every call. A service of the
  /// plug-in is created on its first look-up and gets `OnInit` then. E_NOINTERFACE
  /// for an unknown id, E_UNEXPECTED once the host is stopping.
  virtual HRESULT QueryService(REFIID sid, void** out) = 0;
  /// The extension point of a listener interface; every id has one (maybe empty).
  virtual HRESULT GetExtensionPoint(REFIID listener, IHostExtensionPoint** out) = 0;
  /// Lists `object` under `listener` after those listed before it. `filter` and the
  /// flags in `param` travel with the entry; a matcher handed to `GetExtensions` may
  /// test them. A route listener (IHostRouteListener) passes its filter record
  /// (IMVData*) or 0 as `param` instead, and the host keeps a reference on it.
  /// S_FALSE when the object is listed there already (it stays listed once).
  virtual HRESULT RegisterExtension(REFIID listener, REFGUID filter, DWORD_PTR param, IUnknown* object) = 0;
  /// S_FALSE when the object was not listed.
  virtual HRESULT UnregisterExtension(REFIID listener, IUnknown* object) = 0;
  /// Tells the listeners of `point` that answer IHostExtensionNotify and were
  /// registered with GUID_NULL or `target` as filter. `data` may be null.
  virtual HRESULT NotifyExtension(REFGUID point, REFGUID target, LPCWSTR name, IMVData* data) = 0;
  /// The plug-in's name as the host knows it ("Skrib"); the caller frees it.
  virtual HRESULT GetName(BSTR* out) = 0;
  /// The plug-in information object.
  virtual HRESULT GetPluginInfo(IPluginInfo** out) = 0;

 protected:
  ~IMVCore() = default;
};
