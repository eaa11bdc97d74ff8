#pragma once
// The member window of one existing list, which saves its own changes. Only the
// member window manager makes it; its creation record carries "ddwListId".
// UI thread only.

#include "platform/lw/api/window.h"

struct IListMemberWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "A18FDDEB-4986-4CE5-96D0-EA06A4D06753"_guid;

 protected:
  ~IListMemberWnd() = default;
};

/// A new window, not yet created; null when the framework cannot make one.
ComPtr<IListMemberWnd> MakeListMemberWnd();
