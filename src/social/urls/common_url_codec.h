#pragma once
// The bytes of the URL information sub-command (0x165/0x105), after the plain
// sub-command header with its seven reserve bytes.

#include "platform/corekit/codec/cmd_codec_base.h"

namespace CommonUrl {

inline constexpr WORD kSubCmdUrlInfo = 0x105;

inline constexpr Key<DWORD> kSeqId{u"dwSeqId"};
inline constexpr Key<BYTE> kDetailLevel{u"cDetailLevel"};
inline constexpr Key<BYTE> kUrlNum{u"cUrlNum"};
inline constexpr Key<WORD> kType{u"wType"};
inline constexpr Key<ComPtr<IMVArray>> kUrls{u"arrUrl"};
inline constexpr Key<DWORD> kCookie{u"dwCookie"};
inline constexpr Key<BYTE> kIsOver{u"cIsOver"};
inline constexpr Key<WORD> kNextIndex{u"wNextIndex"};

class CCommonUrlCodec final : public CCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;
};

}  // namespace CommonUrl
