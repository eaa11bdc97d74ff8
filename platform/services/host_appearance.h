#pragma once
// The host's look: plain, with white panels, or see-through, where panels let the
// window's own background show. Host service; UI thread only. A change is told to
// every IHostAppearanceEvt listener of the host core.

#include "platform/com/unknown.h"

struct IHostAppearance : IUnknown {
  static constexpr GUID kIid = "1945EB32-8DC9-41E2-9C2A-76377A27E038"_guid;

  /// TRUE in the plain look (the default), FALSE in the see-through one.
  virtual HRESULT IsPlainLook(BOOL* out) = 0;
  /// Stores the look and tells the listeners; S_FALSE, and no telling, when it is the look already.
  virtual HRESULT SetPlainLook(BOOL plain) = 0;

 protected:
  ~IHostAppearance() = default;
};
