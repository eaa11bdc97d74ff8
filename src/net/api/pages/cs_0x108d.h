#pragma once
// The home page's operations content: per page type its banners, topics and
// messages, display times and update sequence.

#include "net/api/cs_sub_job.h"
#include "net/api/sk_cmd_codec_base.h"
#include "net/api/sub_cmd_keys.h"

namespace Cs0x108d {

inline constexpr WORD kSubCmd = 0x108d;
/// What the home page asks for: every page.
inline constexpr WORD kAllPages = 0;
/// The page types this client reads; the server may send others, which are skipped.
inline constexpr WORD kFirstPageType = 1;
inline constexpr WORD kLastPageType = 5;

/// Block types of a page; the last one read gives "wType".
inline constexpr WORD kBlockSequence = 1;
inline constexpr WORD kBlockTimes = 2;
inline constexpr WORD kBlockTweets = 101;
inline constexpr WORD kBlockTopics = 201;
inline constexpr WORD kBlockBanners = 301;
inline constexpr WORD kBlockKind401 = 401;
inline constexpr WORD kBlockKind501 = 501;

/// One record per known page.
inline constexpr Key<ComPtr<IMVArray>> kPageInfo{u"arrPageInfo"};
inline constexpr Key<WORD> kPageType{u"wPageType"};
inline constexpr Key<DWORD> kBeginTime{u"dwBeginTime"};
inline constexpr Key<DWORD> kEndTime{u"dwEndTime"};
inline constexpr Key<DWORD> kDispTime{u"dwDispTime"};
inline constexpr Key<WORD> kType{u"wType"};
/// Records of "ddwTweetId".
inline constexpr Key<ComPtr<IMVArray>> kTweets{u"arrTweet"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetId"};
/// Records of "ddwTopicId", "strTopicName" and "strTopicDescription".
inline constexpr Key<ComPtr<IMVArray>> kTopics{u"arrTopic"};
inline constexpr Key<UINT64> kTopicId{u"ddwTopicId"};
inline constexpr Key<std::u16string> kTopicName{u"strTopicName"};
inline constexpr Key<std::u16string> kTopicDescription{u"strTopicDescription"};
/// Records of "strImgUrl", "dwJumpPageId", "ddwId" and "strJumpUrl".
inline constexpr Key<ComPtr<IMVArray>> kBanners{u"arrBanner"};
inline constexpr Key<std::u16string> kImgUrl{u"strImgUrl"};
inline constexpr Key<DWORD> kJumpPageId{u"dwJumpPageId"};
inline constexpr Key<UINT64> kBannerId{u"ddwId"};
inline constexpr Key<std::u16string> kJumpUrl{u"strJumpUrl"};

class CCsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  bool DecodePage(CMVCommPack& value, IMVData* page);
  bool DecodeBlock(WORD type, CMVCommPack& value, IMVData* page);
  /// A count byte, then that many records of `fields` into the array under `key`.
  bool DecodeItems(CMVCommPack& value, IMVData* page, const Key<ComPtr<IMVArray>>& key, codec::Fields fields);
};

class CCsJob final : public CSKCsSubJob<CCsCodec> {
 public:
  HRESULT SendSubCmd0x108d(WORD page_type, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene);
};

}  // namespace Cs0x108d
