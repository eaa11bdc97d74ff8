#pragma once
// The control level: focus and state. Every kind (button, static, panel ...) is a control.

#include "platform/lw/api/frame.h"

struct ILWControl : ILWFrame {
  using Parent = ILWFrame;
  static constexpr GUID kIid = "0BFBD0C8-507B-46DC-BC8C-D68AF3BAF298"_guid;

  /// State bits of the kind (buttons: 1 hover, 2 pushed).
  virtual HRESULT GetState(DWORD* out) = 0;
  virtual HRESULT SetState(DWORD state) = 0;
  virtual HRESULT SetTabStop(BOOL on) = 0;
  virtual HRESULT KillFocus() = 0;
  virtual HRESULT SetFocus() = 0;
  virtual HRESULT HasFocus(BOOL* out) = 0;

 protected:
  ~ILWControl() = default;
};
