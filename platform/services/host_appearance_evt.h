#pragma once
// Heard by windows that colour their panels after the host's look (IHostAppearance).
// Listeners register at the host core under this interface's id. UI thread only.

#include "platform/com/unknown.h"

struct IHostAppearanceEvt : IUnknown {
  static constexpr GUID kIid = "0E60C3F6-22FB-4263-9D80-B4D072B89752"_guid;

  /// The look has changed; ask IHostAppearance for the new one.
  virtual HRESULT OnAppearanceChanged() = 0;

 protected:
  ~IHostAppearanceEvt() = default;
};
