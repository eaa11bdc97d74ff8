#pragma once
// The bytes of making a short URL (command 0x167, sub-command 2). The command has
// no sub-command header: the body starts with the sub-command byte.

#include "platform/corekit/codec/cmd_codec_base.h"

namespace ShortUrl {

inline constexpr WORD kCsCmdShortUrl = 0x167;
inline constexpr BYTE kSubCmdShorten = 2;
inline constexpr BYTE kFromFlag = 2;

inline constexpr Key<BYTE> kSubCmd{u"cSubCmd"};
inline constexpr Key<BYTE> kFrom{u"cFromFlag"};
inline constexpr Key<std::u16string> kUrl{u"strUrl"};
inline constexpr Key<BYTE> kErrorCode{u"cErrorCode"};
inline constexpr Key<std::u16string> kErrorMsg{u"strErrorMsg"};

class CShortUrlCodec final : public CCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;
};

}  // namespace ShortUrl
