#pragma once
// Hears the one answer of a request on the host's channel: the reply's result byte
// ("cResult", 0 is success) becomes CALLBACK_RESULT_SUCCEED or _FAILED, a time-out
// _TIMEOUT with no reply. `Tell` hands a result over by hand (a request that could
// not go); the handler runs once, whichever comes first.

#include <functional>
#include <utility>

#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "platform/services/cs_cmd_callback.h"

namespace zimo {

class CHostReplySink final : public com::Object<ICsCmdCallback> {
 public:
  using Done = std::function<void(LONG result, IMVData* reply)>;
  explicit CHostReplySink(Done done) : done_(std::move(done)) {}

  HRESULT OnRecvReply(IMVData* reply, IMVData*) override {
    const bool ok = reply && reply->Value(Key<BYTE>{u"cResult"}, BYTE{0xFF}) == 0;
    Tell(ok ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, reply);
    return S_OK;
  }
  HRESULT OnTimeOut(IMVData*) override {
    Tell(CALLBACK_RESULT_TIMEOUT, nullptr);
    return S_OK;
  }
  void Tell(LONG result, IMVData* reply) {
    if (Done done = std::exchange(done_, nullptr)) done(result, reply);
  }

 private:
  Done done_;
};

}  // namespace zimo
