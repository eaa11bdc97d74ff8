#pragma once
// The codec of the messages between two users: a page of ids, each with its
// status, type, time and the ids and senders of its root and parent.

#include "net/api/sk_cmd_codec_base.h"

namespace ids {

inline constexpr WORD kUserPairSub = 0x103;

class CUserPairTweetIdCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

}  // namespace ids
