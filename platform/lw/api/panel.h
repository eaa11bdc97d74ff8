#pragma once
// Panels place their children one after another; sorted panels keep them in order.

#include "platform/lw/api/control.h"

/// How a panel places its visible children (hidden ones take no room).
enum LWFlow : DWORD {
  kFlowAnchor = 0,  // each child by its own anchor, as in a plain frame
  kFlowRow = 1,     // left to right in one row
  kFlowColumn = 2,  // top to bottom (the default of a panel)
  kFlowWrap = 3,    // left to right, wrapping into further rows
};

struct ILWPanel : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "FCAA4CE1-0CCE-4D72-BC81-E95F3CCB86D9"_guid;

  virtual HRESULT SetFlow(DWORD flow) = 0;
  virtual HRESULT GetFlow(DWORD* out) = 0;
  /// Pixels between two neighbours (and between rows when wrapping).
  virtual HRESULT SetSpacing(LONG spacing) = 0;
  /// Scrolls the nearest scroll view above so that `child` is in view.
  virtual HRESULT EnsureVisible(ILWElement* child) = 0;

 protected:
  ~ILWPanel() = default;
};

/// Decides the order of a sorted panel's children.
struct ILWCompareSink : IUnknown {
  static constexpr GUID kIid = "5B0E7C3A-91D4-4F6B-A2E8-3D7F1C9A6B52"_guid;
  /// *first_before = TRUE when `first` goes above `second`.
  virtual HRESULT Compare(ILWElement* first, ILWElement* second, BOOL* first_before) = 0;

 protected:
  ~ILWCompareSink() = default;
};

/// A panel whose children stay sorted: by the compare sink when one is set, else
/// by their order values compared unsigned, larger first. Equal ones keep their order.
struct ILWSortContainer : IUnknown {
  static constexpr GUID kIid = "B8823205-8277-432E-A8EC-32AFBF58B5C4"_guid;
  /// Null goes back to the order values.
  virtual HRESULT SetCompareSink(ILWCompareSink* sink) = 0;
  /// Sorts again, after the values behind the order changed.
  virtual HRESULT SortItems() = 0;

 protected:
  ~ILWSortContainer() = default;
};

/// An ancestor that children ask to lay out again after they changed.
struct ILWContainer : IUnknown {
  static constexpr GUID kIid = "0DCACBBE-9F87-440B-B9A5-0AF837A319F0"_guid;
  virtual HRESULT UpdateContainer() = 0;

 protected:
  ~ILWContainer() = default;
};
