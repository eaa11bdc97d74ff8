#pragma once
// Event numbers. Frame events travel as an LWEvent record through listeners and
// handlers; control events are raised by a control with an optional record.
// The two number spaces are separate: 102 is "pointer entered" as a frame event
// and "menu item chosen" as a control event.

#include "platform/com/types.h"

enum class FrameEvent : DWORD {
  kNone = 0,
  kMouseMove = 101,
  kMouseEnter = 102,
  kMouseLeave = 103,
  kWheel = 104,  // x: wheel delta in 1/8 degrees (positive = away from the user)
  kLeftDown = 105,
  kLeftUp = 106,
  kRightDown = 107,
  kRightUp = 108,
  kClick = 109,
  kRightClick = 110,
  kSetCursor = 111,
  kDoubleClick = 113,
  kRightDoubleClick = 114,
  kChar = 201,     // x: the UTF-16 unit, before the element handles it
  kKeyDown = 203,  // x: virtual key code
  kKeyUp = 204,
  kDrop = 704,         // x, y: where; the dropped data through Util::LW::ExtractDropData
  kRefresh = 804,      // a button goes down on the element, before the press: owners take the focus
  kTakeFocus = 807,    // to the root when its window becomes the active one
  kPaint = 901,        // sent only when the element is really drawn
  kCanvasPaint = 922,  // to an element that draws itself (ownerdraw), while it is painted, not to its
                       // ancestors: draw on `canvas`, change nothing in the tree
  kWindowMoved = 904,
  kWindowClosing = 906,  // before the elements are destroyed; not sent on hiding
  kWindowShown = 907,
  kWindowDeactivated = 908,
  kWindowToFront = 913,       // to the root when a press lands in a window that is not the active one
  kPointerRest = 933,         // the pointer rests on the element (before its tooltip shows)
  kResizeBegin = 931,         // to the root of a window whose size the window system changes, before its layout
  kResizeEnd = 932,           // to that root after the layout; neither goes to the elements inside
  kFocusChanged = 1003,       // x: 1 gained, 0 lost
  kSizeChanged = 1101,        // x, y: new width and height; x2, y2: the previous ones
  kPositionChanged = 1102,    // also sent to a scrolled view's content
  kHiddenChanged = 1108,      // x: non-zero = now hidden
  kVisibilityChanged = 1110,  // x: non-zero = now visible
  kHighlightSuspend = 1202,   // x: kCompositionStart before an input method composes, kCompositionEnd after
  kCharAfter = 1206,          // x: the UTF-16 unit, after the element handled it
  kHighlightResume = 1211,    // the composed text is in
};

/// The codes of FrameEvent::kHighlightSuspend.
inline constexpr LONG kCompositionStart = 5;
inline constexpr LONG kCompositionEnd = 4;

enum class ControlEvent : DWORD {
  kStaticClick = 1,
  kMenuCommand = 102,   // record: "name"
  kCloseQuery = 0x100,  // record: "bExitProgram" in, "bCancelClose" out
  kToggle = 289,        // record: "nState" (2 = pushed)
  kFaceFlip = 0x122,    // record: "nFace"
  kDropClick = 321,
  kDropArrowClick = 322,
  kCheckChanged = 0x160,  // record: "bChecked"; only on a real change
  kComboSelect = 0x180,
  kEditChanged = 0x1c0,
  kEditKey = 0x1c4,  // record: "key" (virtual key)
  kTipShown = 0x1e0,
  kWindowHidden = 0x1e1,  // a window was hidden and lives on
  kRadioSelect = 0x280,
  kEditNotify = 0x2a0,  // record: "dwNotify"
  kNodeClick = 0x2c0,   // record: "strLabel", "strText"
  kNodeEnter = 0x2c4,
  kNodeLeave = 0x2c5,
  kTabState = 0x340,    // record: "bPushed"
  kTabPushed = 0x361,   // record: "pTabButton"
  kFilesPasted = 1002,  // record: "arFiles"
  kFilesDropped = 1003,
  kListSelect = 0x482,
  kListDoubleClick = 0x483,
  kListKey = 0x486,
  kTreeClick = 0x4c3,
  kTreeSelect = 0x4c6,
  kTreeDoubleClick = 0x4c8,
  kTreeExpand = 0x4c9,
  kTreeKey = 0x4cf,
  kScrollMoved = 1129,
  kScrollAtEnd = 0x46d,
  kDestroyed = 0x1002,
  kClick = 0x1003,
  kRichClick = 0x1004,
  kFocus = 4112,        // record: "bFocus"
  kOwnFirst = 0x10000,  // ids from here on belong to the class that raises them
};

constexpr DWORD ToId(FrameEvent e) { return static_cast<DWORD>(e); }
constexpr DWORD ToId(ControlEvent e) { return static_cast<DWORD>(e); }

/// Modifier bits of LWEvent::modifiers.
enum LWModifier : DWORD {
  kModShift = 1,
  kModControl = 2,
  kModAlt = 4,
};

/// The record of a frame event: eight 32-bit fields, the id first. Field five (x)
/// holds the key code, the state or the x coordinate; field six (y) the y
/// coordinate; seven and eight (x2, y2) a second pair such as a previous size.
/// Pointer positions are relative to the element that the event is sent to.
struct LWEvent {
  FrameEvent id = FrameEvent::kNone;
  DWORD modifiers = 0;
  DWORD buttons = 0;
  DWORD time = 0;
  LONG x = 0;
  LONG y = 0;
  LONG x2 = 0;
  LONG y2 = 0;
  /// Text that comes with the event (an input method's commit), or null.
  const char16_t* text = nullptr;
  /// Where an element draws itself (kCanvasPaint), or null; good only during the event.
  struct ILWCanvas* canvas = nullptr;
  /// What a drop carries (kDrop), or null.
  const struct LWDropData* drop = nullptr;
};
