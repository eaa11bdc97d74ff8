#pragma once
// The square as a page of the service (page type 25 while the setting "bSquare" is
// on): the page's script has the hot-events page's calls, also while the user is
// offline, and two of its own, "OpenInterest" (the interest-person page) and
// "LogDev" (a line of the page's choosing in the client log). Below the page, the
// square's search box, when searching is offered. UI thread only.

#include "platform/lw/api/control.h"

struct ISquarePageCtrlEx : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "3E25894D-B057-49C7-B290-A67B24F1BA01"_guid;

 protected:
  ~ISquarePageCtrlEx() = default;
};
