#pragma once
// The service that keeps the shared users' newest-message logic for one run of
// the plug-in, so that the logic goes with the services it listens to.

#include "platform/services/skrib_service.h"

class CUserNewestMsgLogic;

struct ISkribUserNewestMsgHolder : ISkribService {
  using Parent = ISkribService;
  static constexpr GUID kIid = "6E799279-1E91-42A3-953D-0415F176CDC7"_guid;

  /// Made on first use; null after OnExit.
  virtual CUserNewestMsgLogic* GetLogic() = 0;

 protected:
  ~ISkribUserNewestMsgHolder() = default;
};
