#pragma once
// The bytes of the address location sub-command (0x165/0x17f). Its request puts
// the reserve bytes before the origin, and the address in the machine's own order.

#include "platform/corekit/codec/cmd_codec_base.h"

namespace IpLocation {

inline constexpr WORD kSubCmdLocation = 0x17f;
/// The address as the host gave it; never coded as a number field.
inline constexpr Key<DWORD> kAddress{u"dwClientAddress"};

class CIPToCountryCodec final : public CCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;
};

}  // namespace IpLocation
