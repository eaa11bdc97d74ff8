#pragma once
// Controls that the plug-in makes for a place of the host's own. The plug-in tells
// the host that it needs such a place with IMVCore::NotifyExtension on
// kPluginControlPoint, the consumer and the control's name; the host then asks the
// objects listed on that point for the control by that name, under a frame of its
// own. An object answers E_UNEXPECTED once its owner is gone. UI thread only.

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"

struct ILWControl;
struct ILWFrame;
struct IMVData;

/// The point, and the interface its objects answer.
inline constexpr GUID kPluginControlPoint = "850CA70C-5125-5125-ADFE-2D53BEFC37EF"_guid;
/// The host's music place, under its main panel.
inline constexpr GUID kMusicPlaceConsumer = "D1027E72-CEA5-4575-94DB-8FB3506AD8AC"_guid;
/// The control of the mini music player.
inline constexpr char16_t kMusicPlayerControl[] = u"Permit";

struct IHostControlExtension : IDispatch {
  using Parent = IDispatch;
  static constexpr GUID kIid = kPluginControlPoint;

  /// What the object tells of the control `name`; the host does not call it yet.
  virtual HRESULT GetControlData(DWORD reserved, BSTR name, IMVData* context, IMVData** out) = 0;
  /// The control `name` under `parent` with a reference, made there when there is none
  /// yet; a control that exists already stays where it is. E_INVALIDARG for a name the
  /// object does not make, or a null `out`.
  virtual HRESULT CreateExtensionControl(DWORD reserved1, BSTR name, DWORD reserved2, ILWFrame* parent,
                                         ILWControl** out) = 0;
  /// The host tells of a change of the control `name`; the result is ignored.
  virtual HRESULT OnControlNotify(DWORD reserved, BSTR name, DWORD code, IMVData* context) = 0;

 protected:
  ~IHostControlExtension() = default;
};
