#pragma once
// One page of the host friends' timeline as message ids and times. Time and id 0
// ask for the newest page; any other position for the page before it.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0x151 {

inline constexpr WORD kSubCmd = 0x151;
inline constexpr WORD kPageCount = 70;
inline constexpr Key<BYTE> kStorageType{u"cStorageType"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// The reply holds "arrMsgIdAndTime", or on failure the rest of its body in "bufExt".
  HRESULT SendSubCmd0x151(DWORD time, UINT64 tweet_id, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x151
