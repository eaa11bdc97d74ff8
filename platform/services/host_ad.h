#pragma once
// The host's advertisement: a frame the host fills with its own advertisement at
// a position, and the events it tells about it. Host class and events; UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/frame.h"

/// The frame, made through the core by this id (class and interface).
struct IHostAdFrame : ILWFrame {
  using Parent = ILWFrame;
  static constexpr GUID kIid = "9B6C475B-96A1-4C9C-9294-F8B1F3E5609F"_guid;

  /// Which advertisement position the frame shows.
  virtual HRESULT SetPositionId(REFGUID position) = 0;
  /// The frame sizes itself to its advertisement, and keeps its own look.
  virtual HRESULT SetAutoSize(BOOL on) = 0;
  virtual HRESULT SetKeepLook(BOOL on) = 0;
  /// Settings of the position (may be empty).
  virtual HRESULT SetOptions(IMVData* options) = 0;

 protected:
  ~IHostAdFrame() = default;
};

/// What the host tells of its advertisements.
struct IHostAdEvt : IUnknown {
  static constexpr GUID kIid = "744085F8-F662-4A58-A5A2-1253ABDDBC3E"_guid;

  /// The advertisement of the position is there (non-zero) or there is none.
  virtual HRESULT OnAdReady(BOOL has_ad) = 0;
  /// The advertisement was shown, and clicked.
  virtual HRESULT OnAdShown() = 0;
  virtual HRESULT OnAdClicked(DWORD reserved) = 0;
  virtual HRESULT OnReserved1() = 0;
  virtual HRESULT OnReserved2() = 0;

 protected:
  ~IHostAdEvt() = default;
};

/// The position of the home timeline's advertisement.
inline constexpr GUID kHomeAdPosition = "540AB9D7-0132-4C8E-9FCA-7D04947ED306"_guid;
/// The server's switch for advertisements in the plug-in.
inline constexpr DWORD kCtrlBitAds = 246;
