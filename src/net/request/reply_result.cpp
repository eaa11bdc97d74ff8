#include "net/api/cs_sub_job.h"

namespace SKNetwork {

BYTE ReplyResult(IMVDataRead* reply) { return reply ? reply->Value(CmdKey::kResult, kResultMissing) : kResultMissing; }

HRESULT ReplyAsResult(IMVData* reply, IMVData* request, LONG* result, IMVData** record) {
  if (!reply || !request || !record) return E_INVALIDARG;
  if (result) *result = ReplyResult(reply) == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED;
  return ComPtr<IMVData>(reply).CopyTo(record);
}

}  // namespace SKNetwork
