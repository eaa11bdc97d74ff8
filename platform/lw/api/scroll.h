#pragma once
// A scroll view shows its children stacked top to bottom through a viewport and
// owns its bars. Positions are content pixels from the top-left.

#include "platform/lw/api/control.h"

enum LWScrollBarKind : DWORD {
  kScrollHorizontal = 0,
  kScrollVertical = 1,
};

struct ILWScrollBar : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "E4A1D7C2-6B3F-4E08-9C5D-2F8A7B1E0D64"_guid;

  /// 0 to the largest position (content minus view); both 0 when everything fits.
  virtual HRESULT GetScrollRange(LONG* min, LONG* max) = 0;
  virtual HRESULT GetScrollPos(LONG* out) = 0;
  virtual HRESULT SetScrollPos(LONG pos) = 0;
  /// The view's extent along the bar.
  virtual HRESULT GetPageSize(LONG* out) = 0;

 protected:
  ~ILWScrollBar() = default;
};

struct ILWScrollView : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "CB4897C9-C0C8-415D-8ECC-901BA31B870F"_guid;

  virtual HRESULT GetScrollBar(DWORD kind, ILWScrollBar** out) = 0;
  /// Clamps to the range (a huge y goes to the end).
  virtual HRESULT SetScrollPos(LONG x, LONG y) = 0;
  virtual HRESULT GetScrollPos(POINT* out) = 0;
  /// Moves the view: a positive dy goes towards the top, a negative one down the list.
  virtual HRESULT ScrollBy(LONG dx, LONG dy) = 0;
  virtual HRESULT GetContentSize(SIZE* out) = 0;
  virtual HRESULT GetViewSize(SIZE* out) = 0;
  /// Scrolls as little as needed to show `element`, a descendant.
  virtual HRESULT ScrollIntoView(ILWElement* element) = 0;
  /// FALSE never shows the vertical bar; TRUE shows it while the content overflows.
  virtual HRESULT ShowScrollBar(DWORD kind, BOOL show) = 0;
  /// Keeps `element`, a descendant, where it shows now through the view's next layout, if one runs before the event
  /// loop turns again: what grew or shrank above it moves the view with it. A move of the view ends it, and so
  /// does null.
  virtual HRESULT KeepInPlace(ILWElement* element) = 0;

 protected:
  ~ILWScrollView() = default;
};
