#pragma once
// Bringing a page of the host's main panel to the front. UI thread.

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

struct ISkribMainPanelEvt : IUnknown {
  static constexpr GUID kIid = "8F81EB7E-606C-46A5-9EEE-D1F0A33A4F12"_guid;

  /// `page` is a page id in the "{...}" form.
  virtual HRESULT ActivePage(BSTR page) = 0;

 protected:
  ~ISkribMainPanelEvt() = default;
};
