#pragma once
// The codec of the follow groups' timeline: the same ids as the home timeline,
// for the members of some of the user's groups.

#include "net/api/sk_cmd_codec_base.h"

namespace ids {

class CGroupIdsCodec final : public CSKCmdCodecBase {
 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;
};

}  // namespace ids
