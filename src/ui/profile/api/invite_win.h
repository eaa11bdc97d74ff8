#pragma once
// The invitation window, created through the host core by its interface id; one is
// open at a time and its opener finds it through the slot.

#include "platform/com/com_ptr.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/window.h"

struct IMVData;

/// Where the open invitation window is found: the framework window while it is
/// open (the window fills it and empties it when it goes), and a second reference
/// that the window empties with the first. The opener owns it.
struct InviteWinSlot {
  ComPtr<ILWWindow> window;
  ComPtr<IUnknown> second;
};

struct ISkribInviteWin : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "5421983D-AA0F-4D54-9409-B45DAFD1B716"_guid;

  /// Remembers where the opener keeps the open window; null changes nothing.
  virtual HRESULT SetHolder(InviteWinSlot* slot) = 0;
  /// Builds and shows the window over `parent`; mode 0 fills the slot.
  virtual HRESULT Open(ILWFrame* parent, DWORD mode, IMVData* init) = 0;
  virtual HRESULT SetData(IMVData* data) = 0;

 protected:
  ~ISkribInviteWin() = default;
};

/// The frame that invites one contact; the host makes it by its class id with
/// {"dwParamUin": the contact} and embeds it.
struct ISkribInvitePageFrame : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "F4B46733-B8AE-4DFE-81BA-43F2C2E3DB88"_guid;

 protected:
  ~ISkribInvitePageFrame() = default;
};

inline constexpr CLSID CLSID_InvitePageFrame = "F4D18B90-AA2E-4D2F-8C59-6CBF9123CF3D"_guid;
