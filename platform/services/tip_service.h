#pragma once
// The host's tip windows beside its main panel: an extension describes a tip, the
// host makes the window and hands it back to fill, then reports clicks in it.
// Also whether the host's main window is hidden. UI thread only.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct IMVData;
struct ILWWindow;

/// What an extension answers for its tips.
struct ITipCallback : IUnknown {
  static constexpr GUID kIid = "2C96683F-5771-491B-B49E-B131CE3E515B"_guid;

  /// Fill `window` for the tip described by `tip`; a failure makes the host drop it.
  virtual HRESULT OnCreateTip(ILWWindow* window, IMVData* tip) = 0;
  /// The tip is about to close.
  virtual HRESULT OnCloseTip(ILWWindow* window, IMVData* tip) = 0;
  /// An element named `sender` of the tip raised `*event` (109: a link was clicked).
  virtual HRESULT OnTipEvent(ILWWindow* window, IMVData* tip, BSTR sender, DWORD* event) = 0;
  virtual HRESULT OnTipTimeout(ILWWindow* window) = 0;

 protected:
  ~ITipCallback() = default;
};

/// The event id a tip reports for a click on a link of its content.
inline constexpr DWORD kTipLinkClicked = 109;

struct ITipService : IUnknown {
  static constexpr GUID kIid = "D3301FA6-72DF-4359-8732-75F0A87BAD64"_guid;

  /// Makes a tip window and calls back OnCreateTip before it shows.
  virtual HRESULT ShowTip(ITipCallback* callback, IMVData* tip, BSTR type, DWORD reserved1, DWORD reserved2,
                          DWORD reserved3) = 0;
  /// Brings the tip to the front.
  virtual HRESULT ActivateTip(ILWWindow* window, BOOL show, BOOL front) = 0;
  virtual HRESULT CloseTip(ILWWindow* window, BOOL at_once) = 0;

 protected:
  ~ITipService() = default;
};

struct IMainFrameState : IUnknown {
  static constexpr GUID kIid = "2E66CDDB-0144-4129-855D-DC835460C6D3"_guid;

  /// 1 while the host's main window is hidden (or suppressed), else 0.
  virtual HRESULT IsMainFrameHidden(BYTE* out) = 0;

 protected:
  ~IMainFrameState() = default;
};

/// The filter of the host notification (ITipHookEvt) told with value 1
/// whenever the host's main window shows again.
inline constexpr GUID kHostNotifyMainWindowShown = "67557F00-FF1E-4BD9-B35A-00CD66FE57CD"_guid;
