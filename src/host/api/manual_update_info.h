#pragma once
// The manual-update service of the host integration: it keeps the microblog tab of
// the host's main panel in step with the show-panel option and the tab settings.
// Reached through the service look-up; absent until that area runs.

#include "platform/services/skrib_service.h"

struct ISkribManualUpdateInfo : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "28F61955-190A-4C1C-B959-D43843323617"_guid;

  /// Reads the show-panel option (item 66) and the tab settings again and updates the tab.
  virtual HRESULT UpdatePanel() = 0;

 protected:
  ~ISkribManualUpdateInfo() = default;
};

/// The service with a reference; FALSE (and *out untouched) while it does not run.
BOOL GetManualUpdateInfo(ISkribManualUpdateInfo** out);
