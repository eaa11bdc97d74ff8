#pragma once
// The hot-events page of the microblog tab (page type 24): a web page of the service
// in a web-kit control, whose script acts through the script message service. The
// banner's hot-events button refreshes it when it is the page shown. The page's first
// form is made only by its class id (the stand-in host's menu offers it). UI thread only.

#include "platform/lw/api/control.h"

struct ISkribHotEventsPageCtrlEx : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "919996B9-93B6-4FA9-A05E-7E6E24EAD3EF"_guid;

  /// Loads the page again with a freshly signed address, unless the last refresh
  /// that did so was less than ten seconds ago. The argument is not read.
  virtual HRESULT RefreshHotEventsPage(DWORD reason) = 0;

 protected:
  ~ISkribHotEventsPageCtrlEx() = default;
};

/// The first form of the hot-events page: the same page and calls, its control handing
/// the arguments in script order, every wrong argument count failing the call, and the
/// control's load and loss events reported and reloaded.
struct ISkribHotEventsPageCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "9CE0DC5F-D16A-48BB-8254-311799F17A24"_guid;

  /// As ISkribHotEventsPageCtrlEx::RefreshHotEventsPage.
  virtual HRESULT RefreshHotEventsPage(DWORD reason) = 0;

 protected:
  ~ISkribHotEventsPageCtrl() = default;
};

/// The class of the first form.
inline constexpr CLSID CLSID_SkribHotEventsPageCtrl = "89720544-2060-46CB-A528-C8F4C0B054D9"_guid;
