#pragma once
// The edit, in one line or in several. Positions count UTF-16 units.
//
// Raises ControlEvent::kEditChanged on every change of the text, from the user
// or from code, and ControlEvent::kEditKey ("key") for Enter, Escape, Up and
// Down. Listeners of the edit's frame events run first and may consume a key.

#include "platform/lw/api/control.h"

/// The level every edit stands on, between the control and the edit. It adds no
/// operations of its own: through it a caller reaches the control's.
struct ILWEditBase : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "46128912-17E7-4268-83C9-BF20D8D858BA"_guid;

 protected:
  ~ILWEditBase() = default;
};

struct ILWEdit : ILWEditBase {
  using Parent = ILWEditBase;
  static constexpr GUID kIid = "74F415C7-E9E3-4DC8-9117-0B4E9174AD63"_guid;

  virtual HRESULT SetText(std::u16string_view text) = 0;
  virtual HRESULT GetText(std::u16string* out) = 0;
  /// The grey hint shown while the edit is empty.
  virtual HRESULT SetDefaultText(std::u16string_view text) = 0;
  virtual HRESULT GetDefaultText(std::u16string* out) = 0;
  /// end = -1 means the end of the text; the caret goes to `end`.
  virtual HRESULT SetSel(LONG start, LONG end) = 0;
  virtual HRESULT GetSel(LONG* start, LONG* end) = 0;
  /// Replaces the selection (inserts at the caret when empty).
  virtual HRESULT ReplaceSel(std::u16string_view text) = 0;
  virtual HRESULT SetReadOnly(BOOL on) = 0;
  /// 0 = no limit; longer text is cut, in UTF-16 units.
  virtual HRESULT SetMaxLength(DWORD units) = 0;
  virtual HRESULT SetTextColor(COLORREF argb) = 0;
  virtual HRESULT SetPassword(BOOL on) = 0;

 protected:
  ~ILWEdit() = default;
};

/// The same edit in several lines (layout attribute multiline="true"): the text
/// wraps at the edit's width, Enter starts a new line ("\n", one unit), Up and
/// Down move between lines and the wheel scrolls. Enter, Up and Down then raise
/// no kEditKey; Escape still does.
struct ILWMultiLineEdit : ILWEdit {
  using Parent = ILWEdit;
  static constexpr GUID kIid = "5B0E7C31-9A46-4F2D-8E15-C3D7A902B64E"_guid;

  virtual HRESULT SetMultiLine(BOOL on) = 0;
  /// Lines as shown, wrapped lines counted; an empty text has one.
  virtual HRESULT GetLineCount(LONG* out) = 0;
  /// The index of the first unit of shown line `line` (0 first); -1 means the
  /// caret's line. E_INVALIDARG past the last line.
  virtual HRESULT GetLineIndex(LONG line, LONG* out) = 0;
  /// The height of one line of the edit's font.
  virtual HRESULT GetFontHeight(LONG* out) = 0;
  /// TRUE shows the vertical bar (it takes room from the text), FALSE removes it.
  virtual HRESULT ShowVerticalScrollBar(BOOL show) = 0;
  virtual HRESULT IsVerticalScrollBarShown(BOOL* out) = 0;
  /// The first line in view.
  virtual HRESULT GetFirstVisibleLine(LONG* out) = 0;

 protected:
  ~ILWMultiLineEdit() = default;
};
