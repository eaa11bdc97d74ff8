#pragma once
// Tab buttons: one of a row is pushed at a time.

#include "platform/lw/api/button.h"

/// A button of a row of tabs: a click pushes it, releases the tab button pushed
/// before among its siblings, and raises ControlEvent::kTabState ("bPushed") on
/// each button whose state it changed; the clicked one raises it (TRUE) even when
/// it was pushed already, then kClick. SetPushed from code raises kTabState only
/// on a change and leaves the siblings alone.
struct ILWTabButton : ILWButton {
  using Parent = ILWButton;
  static constexpr GUID kIid = "6D8A7D0F-DB2D-431E-B439-0802ECF1AABC"_guid;

 protected:
  ~ILWTabButton() = default;
};

inline constexpr char16_t kTabPushedKey[] = u"bPushed";
