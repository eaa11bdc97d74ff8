#pragma once
// Windows that float over another: popup windows (pickers, previews) and popup
// tips. Neither takes the focus when shown, so the caret stays where it was; only
// a popup window that holds an edit of its own (made so when its native window is
// made) takes it while it shows and gives it back when it hides. Both close or
// hide when their owner does. A popup window raises FrameEvent::kWindowDeactivated
// on its root when a click lands outside it (so its owner can hide it).

#include "platform/lw/api/window.h"

struct ILWPopupWindow : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "5EF9D731-6286-480C-9084-7EED19371A70"_guid;

  /// Shows at a screen point, without taking the focus unless it is typed into.
  virtual HRESULT PopupAt(LONG x, LONG y) = 0;
  /// TRUE hides it when a click lands outside it (the default).
  virtual HRESULT SetAutoHide(BOOL on) = 0;

 protected:
  ~ILWPopupWindow() = default;
};

/// A tip that floats by its owner element and follows its visibility.
struct ILWPopupTip : ILWWindow {
  using Parent = ILWWindow;
  static constexpr GUID kIid = "AC027D52-3C6B-4F51-8BEB-771B6A1C8166"_guid;

  /// Shows next to a screen point: "TOPLEFT" puts the tip's top-left there, also
  /// "TOPRIGHT", "BOTTOMLEFT", "BOTTOMRIGHT".
  virtual HRESULT ShowAt(ILWFrame* owner, POINT screen, std::u16string_view anchor) = 0;
  /// Hides after `ms` (0 = stays).
  virtual HRESULT SetTimeout(DWORD ms) = 0;

 protected:
  ~ILWPopupTip() = default;
};
