#pragma once
// The body of resolving a link (0x167/1): sub-command, origin flag and the link,
// and the reply with the long address and its safety class. No sub-command header.

#include "platform/corekit/codec/cmd_codec_base.h"

namespace short_url {

inline constexpr WORD kCmdNo = 0x167;
inline constexpr BYTE kSubCmdResolve = 1;
inline constexpr BYTE kFromMsgText = 2;

inline constexpr Key<BYTE> kSubCmd{u"cSubCmd"};
inline constexpr Key<BYTE> kFromFlag{u"cFromFlag"};
inline constexpr Key<std::u16string> kUrl{u"strUrl"};
inline constexpr Key<UINT64> kMsgId{u"u64MsgId"};  // kept in the request for the reply; not sent
inline constexpr Key<BYTE> kResult{u"cResult"};
inline constexpr Key<BYTE> kErrorCode{u"cErrorCode"};
inline constexpr Key<std::u16string> kErrorMsg{u"strErrorMsg"};
inline constexpr Key<std::u16string> kLongUrl{u"strLongUrl"};
inline constexpr Key<BYTE> kSecureFlag{u"cSecureFlag"};

class CShortUrlCodec final : public CCmdCodecBase {
 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;
};

}  // namespace short_url
