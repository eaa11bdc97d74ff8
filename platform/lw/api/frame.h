#pragma once
// The frame level: geometry, visibility, layout, children and painting.
//
// Layout is answered at once: after SetText, SetSize, SetHidden and the like the
// next GetSize or GetRect already gives the new answer, unless an update bracket
// is open (then the outermost EndUpdate lays out once).

#include "platform/lw/api/element.h"
#include "platform/lw/api/geometry.h"

struct ILWWindow;

/// Show commands.
enum LWShow : int {
  kShowHide = 0,
  kShowNoActivate = 4,
  kShowNormal = 5,
  kShowNA = 8,
  kShowRestore = 9,
};

struct ILWFrame : ILWElement {
  using Parent = ILWElement;
  static constexpr GUID kIid = "A5DFF81A-B003-4967-A286-87EB38041C7C"_guid;

  /// Closes the frame (a window: its close query may cancel, *result = 0 then).
  virtual HRESULT CloseFrame(LRESULT* result) = 0;
  /// kShowHide hides, any other command shows.
  virtual HRESULT Show(int command) = 0;
  /// Repaints the frame when it is in view.
  virtual HRESULT Invalidate(BOOL erase) = 0;
  virtual HRESULT GetRootFrame(ILWFrame** out) = 0;
  /// Children in order, as their outermost objects.
  virtual HRESULT GetChildAt(DWORD index, ILWElement** out) = 0;
  virtual HRESULT GetChildCount(DWORD* out) = 0;
  virtual HRESULT GetParent(ILWFrame** out) = 0;
  /// The client area in the frame's own coordinates (0, 0 at its top-left).
  virtual HRESULT GetClientRect(RECT* out) = 0;
  virtual HRESULT UpdateParentLayout() = 0;
  virtual HRESULT UpdateLayout() = 0;
  /// The frame's own flag; IsVisible tells whether it and all ancestors show.
  virtual HRESULT GetHidden(BOOL* out) = 0;
  virtual HRESULT SetHidden(BOOL hide) = 0;
  virtual HRESULT IsVisible(BOOL* out) = 0;
  virtual HRESULT Enable(BOOL enable) = 0;
  virtual HRESULT IsEnabled(BOOL* out) = 0;
  /// Auto size follows the content (ILWCalcSize); a fixed size stops it.
  virtual HRESULT SetAutoWidth(BOOL on) = 0;
  virtual HRESULT SetAutoHeight(BOOL on) = 0;
  virtual HRESULT SetToolTip(std::u16string_view text) = 0;
  virtual HRESULT GetToolTip(std::u16string* out) = 0;
  virtual HRESULT SetUserString(std::u16string_view text) = 0;
  virtual HRESULT GetUserString(std::u16string* out) = 0;
  /// The rectangle in the parent's coordinates.
  virtual HRESULT GetWindowPos(RECT* out) = 0;
  /// Places the frame at a rectangle in the parent's coordinates; the size becomes fixed.
  virtual HRESULT SetWindowPos(LONG left, LONG top, LONG right, LONG bottom) = 0;
  virtual HRESULT GetSize(SIZE* out) = 0;
  /// Fixes the size; lw::kNoLimit in a component lets that one follow the layout again.
  virtual HRESULT SetSize(LONG cx, LONG cy) = 0;
  virtual HRESULT GetMargin(RECT* out) = 0;
  /// Margins may be negative: the frame then reaches past its slot and is clipped by its parent.
  virtual HRESULT SetMargin(const RECT& margin) = 0;
  /// "TOPLEFT", "TOPLEFT,RIGHT", "CENTER", "LEFTCENTER,RIGHT" ...; E_INVALIDARG when unreadable.
  virtual HRESULT SetAnchor(std::u16string_view anchor) = 0;
  virtual HRESULT GetAnchor(std::u16string* out) = 0;
  /// The rectangle in screen coordinates.
  virtual HRESULT GetRect(RECT* out) = 0;
  /// The sort value of sorted panels, compared unsigned, larger first.
  virtual HRESULT SetOrderValue(int value) = 0;
  virtual HRESULT GetOrderValue(int* out) = 0;
  /// "arrow", "hand", "ibeam", "wait", "sizewe", "sizens", "move"; empty: the parent's.
  virtual HRESULT SetCursor(std::u16string_view cursor) = 0;
  /// Moves the frame inside its parent, keeping its size.
  virtual HRESULT MoveTo(LONG left, LONG top) = 0;
  virtual HRESULT GetOwnerWindow(ILWWindow** out) = 0;
  /// A skin image reference drawn behind the content; empty clears it.
  virtual HRESULT SetBackgroundImage(std::u16string_view image) = 0;
  virtual HRESULT GetBackgroundImage(std::u16string* out) = 0;
  /// An ARGB colour filled behind the content; 0 clears it.
  virtual HRESULT SetBackgroundColor(COLORREF argb) = 0;
  /// A drawing object filled behind the content (a colour fill, a drawable or an
  /// image), drawn over the background colour and image; null clears it.
  virtual HRESULT SetBackground(ILWElement* look) = 0;
  virtual HRESULT SetFrameText(std::u16string_view text) = 0;
  virtual HRESULT GetFrameText(std::u16string* out) = 0;
  /// 255 is opaque.
  virtual HRESULT SetAlpha(BYTE alpha) = 0;
  virtual HRESULT GetAlpha(BYTE* out) = 0;
  /// Appends a child (or moves it here from another parent). Adding a present child changes nothing.
  virtual HRESULT AddChild(ILWElement* child) = 0;
  virtual HRESULT InsertChild(ILWElement* child, DWORD index) = 0;
  /// Detaches a child without destroying it; S_FALSE when it is not a child.
  virtual HRESULT RemoveChild(ILWElement* child) = 0;
  /// The deepest visible element at a point of this frame's coordinates (the frame itself when no child is there).
  virtual HRESULT HitTest(POINT point, ILWElement** out) = 0;

 protected:
  ~ILWFrame() = default;
};
