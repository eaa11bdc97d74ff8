#pragma once
// A callback key that keeps every answer it gets, in order, and may run a step
// inside each (to call again from within a callback, for example).

#include <functional>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"

namespace support {

class CCallbackLog final : public com::Object<IMVCallbackKey> {
 public:
  struct Call {
    LONG result;
    UINT_PTR key;
    ComPtr<IMVData> data;
  };
  HRESULT OnCallback(LONG result, UINT_PTR key, IMVData* data) override {
    calls.push_back({result, key, ComPtr<IMVData>(data)});
    if (then) then();
    return S_OK;
  }

  std::vector<Call> calls;
  std::function<void()> then;  // runs inside each call
};

}  // namespace support
