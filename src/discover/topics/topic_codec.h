#pragma once
// The codec of the topic manager's requests: collecting, the collected lists, a
// topic's message ids, topic information and ids, and the topic list. Keys that
// begin with "c_" never reach the wire.

#include "net/api/sk_cmd_codec_base.h"

namespace TopicSub {
inline constexpr WORD kCollect = 0xf720;
inline constexpr WORD kUncollect = 0xf721;
inline constexpr WORD kCollectedList = 0xf722;
inline constexpr WORD kIsCollected = 0xf723;
inline constexpr WORD kTweetIds = 0xf741;
inline constexpr WORD kInfo = 0xf743;
inline constexpr WORD kIdsByText = 0xf744;
inline constexpr WORD kList = 0xf7ca;
}  // namespace TopicSub

class TopicCodec final : public CSKCmdCodecBase {
 public:
  /// A reply that breaks off reaches the job as a refusal ("cResult" 0xFF alone).
  HRESULT DecodeBuffer(const BYTE* data, std::size_t size, IMVData** reply, IMVData* request) override;

 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  void DecodeTopicItems();
};

HRESULT CreateTopicCodec(ICmdCodec** out);
