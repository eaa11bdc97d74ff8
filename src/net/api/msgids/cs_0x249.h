#pragma once
// One page of a micro-channel's messages as message ids, times and display values.
// Id 0 asks for the newest page.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0x249 {

inline constexpr WORD kSubCmd = 0x249;
/// What the micro-channel page asks for.
inline constexpr BYTE kChannelContentType = 4;
inline constexpr WORD kChannelPageCount = 75;

inline constexpr Key<DWORD> kZid{u"dwZid"};
inline constexpr Key<BYTE> kVersion{u"cVersion"};
inline constexpr Key<WORD> kTotalNum{u"wTotalNum"};
/// In the records of "arrMsgIdAndTime", besides id and time.
inline constexpr Key<BYTE> kFlag{u"cFlag"};
inline constexpr Key<WORD> kItemZid{u"wZid"};
inline constexpr Key<WORD> kHeight{u"wHeight"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  HRESULT SendSubCmd0x249(DWORD zid, BYTE content_type, UINT64 tweet_id, DWORD time, WORD count,
                          IMVCallbackKey* callback, DWORD* cookie);
};

}  // namespace Cs0x249
