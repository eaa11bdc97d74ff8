#pragma once
// Changes of the host's own state that its extensions follow: its settings were
// applied (type 2), the signed-in account's services changed (type 4). UI thread.

#include "platform/com/unknown.h"

/// The extension point and listener id; listeners are found through their extension.
struct IHostStateEvt : IUnknown {
  static constexpr GUID kIid = "E77B4EA3-FAAC-4F0C-8DDB-93950F69338C"_guid;

  virtual HRESULT OnStateChanged(BYTE type, DWORD value1, DWORD value2) = 0;
  virtual HRESULT OnReserved() = 0;
  /// The same news as OnStateChanged, told again once the host has applied it.
  virtual HRESULT OnStateApplied(BYTE type, DWORD value1, DWORD value2) = 0;

 protected:
  ~IHostStateEvt() = default;
};

inline constexpr BYTE kHostStateSettings = 2;
inline constexpr BYTE kHostStateAccount = 4;
