#pragma once
// The newest message ids and times of any number of users, asked in requests of
// at most 70 users one after the other; the callers hear once, with every answer.

#include <vector>

#include "net/api/cs_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0xf706 {

inline constexpr WORD kSubCmd = 0xf706;
inline constexpr std::size_t kUinsPerRequest = 70;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsBatJobV {
 public:
  /// `uins` (DWORDs; 0 is left out) in the given order. The result record holds
  /// "arrResultData": per answered user "dwUin" and "arrMsgIdAndTime"; after a
  /// refusal also the reply's "strError".
  HRESULT FetchMsg(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie);

 protected:
  HRESULT GetCodec(ICmdCodec** out) override;
  HRESULT OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) override;

 private:
  /// The next request, from the front of the pending uins.
  HRESULT SendData();

  std::vector<DWORD> pending_;
};

}  // namespace Cs0xf706
