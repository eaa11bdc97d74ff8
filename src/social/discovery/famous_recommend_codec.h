#pragma once
// The bytes of the famous-account directory (0x165/0xf7e7): the plain sub-command
// header with its seven reserve bytes, a class and a range; the reply's names one
// a line to the end of the body.

#include "platform/corekit/codec/cmd_codec_base.h"

namespace Famous {

inline constexpr WORD kSubCmd = 0xf7e7;
/// The class id and sub-class id that ask for the class list.
inline constexpr WORD kAllClasses = 0xffff;

class CFamousRecommendCodec final : public CCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;
};

}  // namespace Famous
