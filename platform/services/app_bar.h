#pragma once
// The host's main window docked at a screen edge: state 1 while it hides there.
// Listeners register at the host core under this interface's id.

#include "platform/com/unknown.h"

struct IAppBarStateEvt : IUnknown {
  static constexpr GUID kIid = "97270311-43D5-410B-AF46-98AFF62AF869"_guid;
  /// 1: the window hides at its edge; other states are the host's.
  virtual HRESULT OnAppBarStateChange(int state) = 0;

 protected:
  ~IAppBarStateEvt() = default;
};

inline constexpr int kAppBarHidden = 1;
