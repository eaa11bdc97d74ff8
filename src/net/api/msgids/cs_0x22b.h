#pragma once
// One page of the private messages received (0x22b) or sent (0x22c) as message
// ids and times. Both have the same bodies.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0x22b {

inline constexpr WORD kSubCmd = 0x22b;
inline constexpr WORD kPageCount = 30;
inline constexpr Key<BYTE> kStorageType{u"cStorageType"};
inline constexpr Key<DWORD> kMsgIdFlags{u"dwMsgIDFlags"};
/// "cResult" of a refusal that carries "strError".
inline constexpr BYTE kResultWithText = 1;

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  HRESULT SendSubCmd0x22b(DWORD time, UINT64 tweet_id, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x22b

namespace Cs0x22c {

inline constexpr WORD kSubCmd = 0x22c;
using CCsCodec = Cs0x22b::CCsCodec;

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  HRESULT SendSubCmd0x22c(DWORD time, UINT64 tweet_id, IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x22c
