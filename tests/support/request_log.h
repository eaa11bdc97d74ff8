#pragma once
// Keeps every request record the plug-in finishes, in order, for tests that check
// what was sent. The host asks for the hook while it starts, so it is added from
// the world's core-ready setup:
//
//   world.host().SetOnCoreReady([log](zimo::CHostCore& core) { support::AddRequestHook(core, log); });

#include <vector>

#include "net/api/cmd_data_hook.h"
#include "platform/com/object.h"
#include "zimo/core/host_core.h"

namespace support {

class CRequestLog final : public com::Object<ICmdDataHook> {
 public:
  HRESULT OnCmdData(IMVData* request) override {
    seen.emplace_back(request);
    return S_OK;
  }
  std::vector<ComPtr<IMVData>> seen;
};

inline void AddRequestHook(zimo::CHostCore& core, const ComPtr<CRequestLog>& log) {
  ComPtr<CRequestLog> hook = log;
  core.AddHostClass(ICmdDataHook::kIid, [hook](REFIID iid, void** out) { return hook->QueryInterface(iid, out); });
}

}  // namespace support
