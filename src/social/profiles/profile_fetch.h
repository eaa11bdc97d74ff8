#pragma once
// The batch fetch of profiles: one job per cookie, sent 50 uins at a time until
// every uin is answered; the decoded users are stored in the host's account
// store, or gathered and handed to the caller.

#include <map>

#include "net/api/callback_key_table.h"
#include "net/api/cs_job.h"

namespace ContactInfo {

class CProfileFetch final : protected CSKCsJobChannel {
 public:
  /// `save`: store the users (FetchUserInfo); else gather them (QueryUserInfo).
  HRESULT Start(IMVArray* uins, BYTE fields, bool save, IMVCallbackKey* callback, DWORD* cookie);

 private:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT HandleReply(IMVData* reply, IMVData* request) override;
  HRESULT HandleTimeOut(IMVData* request) override;

  bool SendBatch(DWORD cookie, IMVArray* fields, bool save);
  void Finish(DWORD cookie, bool save, LONG result, IMVData* record);

  std::map<DWORD, ComPtr<IMVArray>> results_;    // gathered users, by cookie
  std::map<DWORD, ComPtr<IMVArray>> remaining_;  // uins not answered yet, by cookie
  CCallbackKeyTable waiters_;
  DWORD next_cookie_ = 1;
};

}  // namespace ContactInfo
