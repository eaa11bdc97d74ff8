#pragma once
// Where the host's connection to the servers comes from. Host service; UI thread only.

#include "platform/com/unknown.h"

struct IHostAddressService : IUnknown {
  static constexpr GUID kIid = "CDFF14D5-A8C0-4E5F-AF15-567654C0DD5C"_guid;

  /// The local IPv4 address (first octet in the high byte) and port of the
  /// connection; E_FAIL with both 0 while there is none.
  virtual HRESULT GetClientAddress(DWORD* address, DWORD* port) = 0;

 protected:
  ~IHostAddressService() = default;
};
