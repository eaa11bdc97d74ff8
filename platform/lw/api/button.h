#pragma once
// Buttons in their forms: push, toggle and check box.

#include "platform/lw/api/control.h"

/// State bits (ILWControl::GetState).
enum LWButtonState : DWORD {
  kButtonNormal = 0,
  kButtonHover = 1,
  kButtonPushed = 2,  // pressed now, or a toggle that stays pushed
  kButtonDisabled = 4,
};

/// Which image or colour a button shows.
enum LWButtonLook : DWORD {
  kLookNormal = 0,
  kLookHover = 1,
  kLookPressed = 2,
  kLookDisabled = 3,
  kLookChecked = 4,
};

enum LWButtonForm : DWORD {
  kFormPush = 0,
  kFormToggle = 1,  // stays pushed after a click; raises ControlEvent::kToggle
  kFormCheck = 2,   // a check box
};

/// A click raises ControlEvent::kClick; so does Click() from code.
struct ILWButton : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "70551436-19C4-4F25-BFC8-322D86AE1A9C"_guid;

  virtual HRESULT SetText(std::u16string_view text) = 0;
  virtual HRESULT GetText(std::u16string* out) = 0;
  /// An image reference for one look; empty clears it.
  virtual HRESULT SetImage(DWORD look, std::u16string_view image) = 0;
  virtual HRESULT SetTextColor(DWORD look, COLORREF argb) = 0;
  virtual HRESULT SetForm(DWORD form) = 0;
  virtual HRESULT GetForm(DWORD* out) = 0;
  /// Toggle form: pushes or releases; raises kToggle only when it changes.
  virtual HRESULT SetPushed(BOOL pushed) = 0;
  virtual HRESULT GetPushed(BOOL* out) = 0;
  /// Acts as a user's click: toggles or checks by the form, then raises kClick.
  virtual HRESULT Click() = 0;

 protected:
  ~ILWButton() = default;
};

/// A check box raises ControlEvent::kCheckChanged ("bChecked") only on a real
/// change, from the user or from code; setting the state it has raises nothing.
struct ILWCheckButton : ILWButton {
  using Parent = ILWButton;
  static constexpr GUID kIid = "9D3E5A71-C6B2-4F19-8E0A-5B7C2D4F1E36"_guid;

  virtual HRESULT SetCheck(BOOL checked) = 0;
  virtual HRESULT GetCheck(BOOL* out) = 0;

 protected:
  ~ILWCheckButton() = default;
};
