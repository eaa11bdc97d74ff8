#pragma once
// The publishing row at the head of the home timeline: the list row and the home
// box inside it, which wraps the publishing box and folds it when it rests.

#include "platform/lw/api/panel.h"
#include "platform/lw/api/wrapper.h"

/// The home box's own operations.
struct IHomeEmbedInputCtrl : IUnknown {
  static constexpr GUID kIid = "CC2E2F17-F27B-4A83-822F-4A758DAC44BD"_guid;
  virtual HRESULT SetParentPanel(ILWPanel* panel) = 0;
  /// Whether the user is busy in the box; E_FAIL without out.
  virtual HRESULT GetInputState(BOOL* out) = 0;
  /// The page whose list holds the box (its ISkribMsgPageCtrl scrolls it).
  virtual HRESULT SetHomePage(IUnknown* page) = 0;

 protected:
  ~IHomeEmbedInputCtrl() = default;
};

/// The row: made in the page's item container with "pHomePageCtrl" in its record.
struct ISkribEmbededBroadcastCtrl : IUnknown {
  static constexpr GUID kIid = "5A7D4A75-E7B2-4193-B3D4-AE49FC1787F2"_guid;
  /// FALSE while the row is scrolled away; else the box's answer. E_FAIL without out or box.
  virtual HRESULT GetInputState(BOOL* out) = 0;

 protected:
  ~ISkribEmbededBroadcastCtrl() = default;
};

inline constexpr CLSID CLSID_SkribEmbededBroadcastCtrl = "0E5F7C43-2D0A-4E84-9C4B-5B1A8E22A7D1"_guid;
inline constexpr DWORD kEmbedInputItemKind = 0x11;
