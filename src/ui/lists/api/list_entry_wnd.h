#pragma once
// The home list entry as a small popup: the user's most used lists as buttons,
// and the list mall, a new list and all the user's lists. Whoever embeds it makes
// it by its class id, creates it and calls ShowAt. UI thread only.

#include "platform/lw/api/window.h"

inline constexpr CLSID CLSID_ListEntryWnd = "5FE20BE9-D3EB-4EF7-9C71-A91A9A36F11B"_guid;

struct IListEntryWnd : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "23DA4E68-3759-4388-A535-9A7BBF0AF637"_guid;

  /// Shows the entry beside a screen point, asking for the entries when they are not fresh.
  virtual HRESULT ShowAt(LONG x, LONG y) = 0;

 protected:
  ~IListEntryWnd() = default;
};
