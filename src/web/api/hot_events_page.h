#pragma once
// The hot-events page of the microblog tab (page type 24): a web page of the service
// in a web-kit control, whose script acts through the script message service. The
// banner's hot-events button refreshes it when it is the page shown. UI thread only.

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
