#pragma once
// The single-line edit. Positions count UTF-16 units.
//
// Raises ControlEvent::kEditChanged on every change of the text, from the user
// or from code, and ControlEvent::kEditKey ("key") for Enter, Escape, Up and
// Down. Listeners of the edit's frame events run first and may consume a key.

#include "platform/lw/api/control.h"

struct ILWEdit : ILWControl {
  using Parent = ILWControl;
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
