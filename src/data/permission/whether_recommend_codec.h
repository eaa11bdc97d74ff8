#pragma once
// The bytes of the recommendation flag's set and query. A new codec serves each request.

#include "platform/corekit/codec/cmd_codec_base.h"

class CSkribWhetherRecomendCodec final : public CCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;
};
