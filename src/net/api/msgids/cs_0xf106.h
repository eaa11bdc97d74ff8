#pragma once
// One page of the ids and times of the messages that mention the user.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0xf106 {

inline constexpr WORD kSubCmd = 0xf106;
/// The most ids one page may ask for.
inline constexpr WORD kMaxCount = 70;
/// Content type of a page that leaves out empty messages.
inline constexpr BYTE kNotEmptyOnly = 0x80;

inline constexpr Key<BYTE> kPageFlag{u"cPageFlag"};
inline constexpr Key<BYTE> kStorageFlag{u"cStorageFlag"};
inline constexpr Key<DWORD> kValidNum{u"dwValidNum"};
/// Records of "ddwTweetID" and "dwTime", in the server's order.
inline constexpr Key<ComPtr<IMVArray>> kTweets{u"arrTweet"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  /// E_FAIL, sending nothing, for a count above kMaxCount. A page time or id of 0
  /// asks for the newest page whatever `page_flag` says.
  HRESULT SendSubCmd0xf106(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count, BYTE content_type,
                           BYTE fetch_id, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene);
};

}  // namespace Cs0xf106
