#pragma once
// Which of the microblog's own pages the host counts as the tab's page: 1 home,
// 2 a user's page, 3 mentions. UI thread.

#include "platform/com/unknown.h"

struct IHostTabIndex : IUnknown {
  static constexpr GUID kIid = "6625491B-4A90-4F39-A7B4-3EDDD03E3395"_guid;
  virtual HRESULT SetTabIndex(DWORD index) = 0;

 protected:
  ~IHostTabIndex() = default;
};
