#pragma once
// The bytes of the relation sub-commands of command 0x165: a page of a user's
// idols (0xf707) or fans (0xf708), and the users related to the own account
// (0xf7b1). A new codec serves each request.

#include "net/api/sk_cmd_codec_base.h"

namespace Relation {

inline constexpr WORD kSubCmdIdols = 0xf707;
inline constexpr WORD kSubCmdFans = 0xf708;
inline constexpr WORD kSubCmdRelatives = 0xf7b1;

inline constexpr Key<MVBuffer> kSign{u"bufSign"};
/// The longest TLV value of a page's user.
inline constexpr WORD kMaxTlvLength = 255;
/// "cFieldId" of a location condition.
inline constexpr BYTE kConditionLocation = 1;

class CRelationCodec final : public CSKCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  void CodeConditions();
  void DecodeFriends();
};

}  // namespace Relation
