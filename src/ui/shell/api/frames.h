#pragma once
// What the microblog tab of the host's main panel shows: one container frame that
// holds the frame of the current kind, and the manager that decides the kind.
// UI thread only.

#include "core/api/core.h"
#include "platform/lw/api/control.h"
#include "platform/services/skrib_service.h"

struct IMVData;

/// What the tab shows.
enum ESKFRAME_TYPE : DWORD {
  ESKFRAME_NONE = 0,     // nothing: the tab is hidden
  ESKFRAME_MAIN = 1,     // the native main frame, or the web main page while "bWebShow" is on
  ESKFRAME_SAFE = 2,     // the frame of a user whose rights are limited
  ESKFRAME_WEB = 3,      // the web page of a user without an account
  ESKFRAME_LOADING = 4,  // while the host cannot yet tell whether the user has an account
};

/// Answered by every frame of the tab.
struct ISkribFrame : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "4E2C73AE-1644-4510-86B9-E2F51EA21F92"_guid;

  /// The tab came to the front (TRUE) or went behind another page.
  virtual HRESULT OnSkribTabSelected(BOOL selected) = 0;

 protected:
  ~ISkribFrame() = default;
};

/// The control under the tab. Its id, as text, is also the id of the tab's page.
struct ISkribContainerFrame : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "131ACFD0-56D6-4BEE-BC2E-56ED3FB8F03A"_guid;

  /// Closes the frames of other kinds, then makes the frame of `type` unless it is
  /// there. E_INVALIDARG for a kind outside 1 to 4 (after the others were closed).
  virtual HRESULT CreateFrame(ESKFRAME_TYPE type, IMVData* scene) = 0;
  /// E_FAIL when no frame of that kind is held.
  virtual HRESULT GetFrameByType(ESKFRAME_TYPE type, ILWElement** out) = 0;

 protected:
  ~ISkribContainerFrame() = default;
};

/// The native main frame: the banner, the pages and the yellow-bar tips.
struct ISkribMainFrame : ISkribFrame {
  using Parent = ISkribFrame;
  static constexpr GUID kIid = "F217F206-E1B7-4CAE-87FF-4EED9D9C175A"_guid;

  /// Slides the yellow-bar tip of `type` out, when one is open.
  virtual HRESULT CloseYellowTip(LPCWSTR type) = 0;
  /// TRUE while at least one yellow-bar tip is open.
  virtual HRESULT HasYellowTip(BOOL* out) = 0;

 protected:
  ~ISkribMainFrame() = default;
};

/// Decides what the tab shows and keeps the one container frame.
struct ISkribMainFrameMgr : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "C39A734D-6075-4C60-960A-2570EF39E7B1"_guid;

  /// The container with a reference, or null before it exists. Always S_OK.
  virtual HRESULT GetContainerFrame(ISkribContainerFrame** out) = 0;
  /// Makes the container once under `parent` and shows the frame of the current
  /// kind; E_FAIL (out untouched) while the tab is hidden.
  virtual HRESULT CreateMainFrame(ILWElement* parent, ISkribContainerFrame** out, IMVData* scene) = 0;
  virtual HRESULT GetFrameType(ESKFRAME_TYPE* out) = 0;
  /// Decides the kind again and switches the container to it; *hidden is TRUE when
  /// the tab shows nothing or the user switched it off.
  virtual HRESULT RefreshFrame(BOOL* hidden, ESKFRAME_TYPE* type) = 0;

 protected:
  ~ISkribMainFrameMgr() = default;
};

/// The tab's container frame, the owner of boxes and windows that belong to the whole
/// tab; null before it exists.
inline ComPtr<ILWFrame> GetTabFrame() {
  auto frames = Util::Core::GetService<ISkribMainFrameMgr>();
  ComPtr<ISkribContainerFrame> container;
  if (frames) frames->GetContainerFrame(container.Put());
  return container ? container.As<ILWFrame>() : ComPtr<ILWFrame>();
}
