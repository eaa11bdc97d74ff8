#pragma once
// The small tip that teaches that a click on the banner's title refreshes the
// page: it grows out of a point and shrinks away again, and goes for good when the
// host's main window hides at its screen edge. Made by the core with this
// interface's id; OnCreate(null, null) once before use. UI thread only.

#include "platform/lw/api/popup.h"

struct ISkribManualUpdateTips : ILWPopupTip {
  using Parent = ILWPopupTip;
  static constexpr GUID kIid = "5D24B6D3-C08D-44B7-8D35-45175E468271"_guid;
  using ILWPopupTip::ShowAt;

  /// Shows the tip growing out of a screen point, its bottom edge on the point.
  virtual HRESULT ShowAt(int x, int y) = 0;
  /// Hides it shrinking towards its centre; the point is not used.
  virtual HRESULT HideAnimated(int x, int y) = 0;

 protected:
  ~ISkribManualUpdateTips() = default;
};

/// Temporary value: TRUE while the tip shows.
inline constexpr char16_t kManualUpdateTipsVisible[] = u"bManualUpdateTipsVisible";

inline constexpr CLSID CLSID_ManualUpdateTips = "7544D2AB-7AEC-41B1-A7AC-3B8DE416C1CB"_guid;
