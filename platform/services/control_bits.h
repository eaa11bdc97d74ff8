#pragma once
// Numbered switches that the servers turn on and off. The host tells the listeners
// of IMVServerCtrlBitEvt when they change. UI thread only.

#include "platform/com/unknown.h"
#include "platform/corekit/export.h"

/// Bit 225: the plug-in may send usage reports.
inline constexpr DWORD kCtrlBitReports = 225;
/// Bit 173: message pictures may show thumbnails.
inline constexpr DWORD kCtrlBitThumbnails = 173;

struct IHostControlBits : IUnknown {
  static constexpr GUID kIid = "136B5CF8-9D60-4E01-8A92-F91B364C5784"_guid;

  /// S_OK with *on set; E_INVALIDARG for a bit past kMaxBit.
  virtual HRESULT IsBitOn(DWORD bit, BOOL* on) = 0;
  /// Changes one bit and tells the listeners when it changed; S_FALSE when not.
  virtual HRESULT SetBit(DWORD bit, BOOL on) = 0;

  static constexpr DWORD kMaxBit = 1023;

 protected:
  ~IHostControlBits() = default;
};

/// Control-bit changes. The host calls OnCtrlBitChanged with the bit that changed.
struct IMVServerCtrlBitEvt : IUnknown {
  static constexpr GUID kIid = "712E2C31-7B2D-4B1E-806F-F7BEC9371070"_guid;

  virtual HRESULT OnCtrlBitChanged(DWORD bit) = 0;
  /// Not called by this host; listeners answer S_OK.
  virtual HRESULT OnReserved1() = 0;
  virtual HRESULT OnReserved2() = 0;

 protected:
  ~IMVServerCtrlBitEvt() = default;
};

namespace Util::Misc {

/// Non-zero when control bit `bit` is on; 0 without a host.
COREKIT_EXPORT BOOL IsServerControlBitOn(DWORD bit);

}  // namespace Util::Misc
