#pragma once
// The bytes of the operations content (0x165/0x13e): the plain sub-command header
// with its seven reserve bytes, the pages asked for with the keys of what is kept
// of them, and the reply's entries with their elements as TLVs.

#include "platform/corekit/codec/cmd_codec_base.h"

namespace Business {

inline constexpr WORD kSubCmd = 0x13e;

inline constexpr Key<DWORD> kQueryUin{u"dwQueryUin"};
inline constexpr Key<MVBuffer> kReserve1{u"bufReserve1"};
inline constexpr Key<WORD> kInfoNum{u"wInforNum"};
/// Records of "wDataType", "bufReserved" and "bufstrKey".
inline constexpr Key<ComPtr<IMVArray>> kQueryInfo{u"arrQueryInfor"};
inline constexpr Key<MVBuffer> kReserved{u"bufReserved"};
inline constexpr Key<std::u16string> kExt{u"wstrExt"};
inline constexpr Key<std::u16string> kError{u"strErrorMsg"};

class CBusinessDataCodec final : public CCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;

 private:
  void DecodeEntries();
  ComPtr<IMVData> DecodeElement(WORD type, CMVCommPack& value);
  std::u16string Text(CMVCommPack& from, std::size_t size);
};

}  // namespace Business
