#pragma once
// The small window that teaches that the microblog tab can go first in the host's
// main panel: a click on its link puts it there. The host makes it by its class id,
// places and shows it; nothing in the plug-in opens it. UI thread only.

#include "platform/lw/api/window.h"

struct ISkribDragTabEduTips : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "A48E3746-76A0-4275-9232-B17C1BD9AA6B"_guid;

 protected:
  ~ISkribDragTabEduTips() = default;
};

inline constexpr CLSID CLSID_SkribDragTabEduTips = "92A636F4-21F0-4C3F-AD72-200F9629CAAC"_guid;
