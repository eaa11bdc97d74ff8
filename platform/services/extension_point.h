#pragma once
// Extension points: for each listener interface id, the objects registered for it,
// in registration order. Firing an event collects them anew each time, so a
// listener that registers or unregisters while being called changes only later
// firings.

#include "platform/com/unknown.h"

struct IMVArray;
struct IMVData;

/// One registered listener as the extension point hands it out.
struct IHostExtensionEntry : IUnknown {
  static constexpr GUID kIid = "E65CE72A-4611-4AD3-ABF0-23CB3D38DC8E"_guid;

  /// The registered object queried for `iid`, with a reference. An entry that the
  /// host makes from its manifest creates its object on the first call.
  virtual HRESULT GetExtensionObject(REFIID iid, void** out) = 0;
  /// The filter and flags given at registration.
  virtual HRESULT GetRegistration(GUID* filter, DWORD* flags) = 0;

 protected:
  ~IHostExtensionEntry() = default;
};

/// Optional test handed to GetExtensions: keeps only the entries it accepts.
struct IHostExtensionMatch : IUnknown {
  static constexpr GUID kIid = "84C29E40-809E-4C8C-927C-562C4432B9E7"_guid;

  /// `filter` and `flags` are those given at registration.
  virtual BOOL Accepts(REFGUID filter, DWORD flags) = 0;

 protected:
  ~IHostExtensionMatch() = default;
};

struct IHostExtensionPoint : IUnknown {
  static constexpr GUID kIid = "B266B6D0-7D2F-47DA-BEA3-8B1A5CC98C39"_guid;

  /// A new array of the entries (interface values answering IHostExtensionEntry),
  /// in registration order. `match` may be null or answer IHostExtensionMatch.
  /// `event` names the firing for the host's trace; it selects nothing.
  virtual HRESULT GetExtensions(IUnknown* match, LPCWSTR event, IMVArray** out) = 0;
  /// The listener interface id of this point.
  virtual HRESULT GetId(GUID* id) = 0;

 protected:
  ~IHostExtensionPoint() = default;
};

/// What a listener answers to hear IMVCore::NotifyExtension.
struct IHostExtensionNotify : IUnknown {
  static constexpr GUID kIid = "BA4D91DA-8C77-4334-AA7A-D51B35EF5033"_guid;

  /// `data` may be null. The result is ignored.
  virtual HRESULT OnNotify(REFGUID point, REFGUID target, LPCWSTR name, IMVData* data) = 0;

 protected:
  ~IHostExtensionNotify() = default;
};
