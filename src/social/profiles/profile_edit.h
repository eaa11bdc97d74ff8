#pragma once
// The edit of the own profile: one at a time; on success the edited fields are
// stored and the user-info listeners are told what changed.

#include "net/api/callback_key_list.h"
#include "net/api/cs_job.h"

namespace ContactInfo {

class CProfileEdit final : protected CSKCsJobChannel {
 public:
  HRESULT Modify(BYTE verified, const MVBuffer* sign, const MVBuffer* verify, IMVData* user, ISkribReplyCallback* sink);

 private:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT HandleReply(IMVData* reply, IMVData* request) override;
  HRESULT HandleTimeOut(IMVData* request) override;

  void Finish(LONG result, IMVData* record);

  CCallbackKeyList waiters_;
  ComPtr<IMVData> edited_;
};

}  // namespace ContactInfo
