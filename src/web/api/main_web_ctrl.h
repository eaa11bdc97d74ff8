#pragma once
// The microblog's main page shown as a web page in the host's main panel: one
// web-kit control with the user's login cookies, preloaded in the background when
// the tab was made without the user, freed when the tab stays hidden. The tab's
// container makes it as its frame while the setting "bWebShow" is on (an
// accessible host gets the native frame instead) and for a user without an
// account. UI thread only.

#include "platform/lw/api/control.h"

struct ISkribMainWebCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "99B7712C-73A8-42F0-8A98-67553D8CC4AE"_guid;

 protected:
  ~ISkribMainWebCtrl() = default;
};

/// The class that makes the web main page (answers ISkribMainWebCtrl).
inline constexpr CLSID kSkribMainWebCtrlClsid = "89A56462-B4F9-4A80-AE3E-E51937760376"_guid;
