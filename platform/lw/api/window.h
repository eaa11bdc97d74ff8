#pragma once
// Top-level windows. A window is the root frame of its element tree; it owns one
// native window, paints the tree and routes mouse, wheel, keys and input methods.

#include "platform/lw/api/control.h"

/// Creation styles of a window.
enum LWWindowStyle : DWORD {
  kWindowNormal = 0,
  kWindowBorderless = 1,
  kWindowTopMost = 2,
  kWindowNoActivate = 4,  // shows without taking the focus (popups, tips)
  kWindowTool = 8,        // no task bar entry
  kWindowResizable = 16,
};

struct ILWWindowBase : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "070D8469-C7A1-489A-ADCD-B234CE528731"_guid;

  /// kShowHide, kShowNormal, kShowNoActivate / kShowNA (no activation), kShowRestore.
  virtual HRESULT ShowWindow(int command) = 0;
  /// Asks ControlEvent::kCloseQuery ("bExitProgram" = exit, "bCancelClose" out),
  /// then sends FrameEvent::kWindowClosing, destroys the tree and the native
  /// window. S_FALSE when a listener cancelled.
  virtual HRESULT CloseWindow(BOOL exit_program) = 0;
  /// The native window's id; 0 before the window is shown first.
  virtual HRESULT GetHWND(UINT_PTR* out) = 0;
  virtual HRESULT SetTitle(std::u16string_view title) = 0;
  virtual HRESULT GetTitle(std::u16string* out) = 0;
  /// Centres over `over` or, when null, over the screen.
  virtual HRESULT CenterWindow(ILWWindowBase* over) = 0;
  /// Places the window at a screen rectangle.
  virtual HRESULT MoveWindow(const RECT& screen) = 0;
  virtual HRESULT GetWindowRect(RECT* out) = 0;
  virtual HRESULT SetTopMost(BOOL on) = 0;
  virtual HRESULT BringToFront() = 0;
  virtual HRESULT IsWindowVisible(BOOL* out) = 0;
  virtual HRESULT IsActive(BOOL* out) = 0;
  /// The element that has the keyboard focus, or null.
  virtual HRESULT GetFocusElement(ILWElement** out) = 0;
  virtual HRESULT SetOwnerWindow(ILWWindowBase* owner) = 0;

 protected:
  ~ILWWindowBase() = default;
};

struct ILWWindow : ILWWindowBase {
  using Parent = ILWWindowBase;
  static constexpr GUID kIid = "4FF1A1C0-C91E-4322-A068-77DA38B1C3D4"_guid;

  /// Creates the native window with LWWindowStyle bits at a screen rectangle
  /// (an empty one keeps the layout's size). Shown by ShowWindow.
  virtual HRESULT Create(ILWWindowBase* owner, const RECT& screen, DWORD style) = 0;
  virtual HRESULT GetStyle(DWORD* out) = 0;
  virtual HRESULT IsClosed(BOOL* out) = 0;

 protected:
  ~ILWWindow() = default;
};

/// Window details that wrappers only forward.
struct ILWWindowSideA : IUnknown {
  static constexpr GUID kIid = "A0628F96-C08C-476B-BECF-9CF312CAA06C"_guid;
  /// Dragging the window's top `height` pixels moves it (borderless windows).
  virtual HRESULT SetCaptionHeight(LONG height) = 0;
  virtual HRESULT SetMinSize(SIZE size) = 0;

 protected:
  ~ILWWindowSideA() = default;
};

struct ILWWindowSideB : IUnknown {
  static constexpr GUID kIid = "13AA29E1-06B3-4A5F-9647-B40E620B0CF5"_guid;
  /// The opacity of the whole window, 255 = opaque.
  virtual HRESULT SetWindowAlpha(BYTE alpha) = 0;
  virtual HRESULT GetWindowAlpha(BYTE* out) = 0;

 protected:
  ~ILWWindowSideB() = default;
};
