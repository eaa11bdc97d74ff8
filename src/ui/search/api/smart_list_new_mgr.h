#pragma once
// The drop-down under a page's search box. Made through the core by this id,
// created without parent (OnCreate(null, null)) and attached to the box, it runs
// itself from then on: while the user types it offers to search the text for
// people, broadcasts, topics or tags and lists up to three matching users; the
// arrow keys and Enter work in the box, and the drop-down never takes the focus.
// Choosing a typed entry raises the box's 0x10001 with {"enumSearchType"} (Enter
// with nothing highlighted: with no record); a user opens the user's page.
// UI thread only.

#include "platform/lw/api/window.h"

struct ISkribSmartListNewMgr : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "55179C67-D31D-4235-8AA3-DA21FE88030D"_guid;

  /// E_INVALIDARG for null; E_FAIL when the box has no "SearchEdit" (it is not kept then).
  virtual HRESULT Attach(IUnknown* search_box) = 0;

 protected:
  ~ISkribSmartListNewMgr() = default;
};
