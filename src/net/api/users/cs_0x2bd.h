#pragma once
// How many apps the signed-in user has added (0x2bd): "dwAppCount" when "cResult" is 0.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0x2bd {

inline constexpr WORD kSubCmd = 0x2bd;
inline constexpr Key<DWORD> kAppCount{u"dwAppCount"};

class CMyAppCountCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CMyAppCountJob final : public CSKCsSubJob<CMyAppCountCodec> {
 public:
  /// E_INVALIDARG without a callback; E_FAIL while a request is out or when none can be made.
  HRESULT SendSubCmd0x2bd(IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x2bd
