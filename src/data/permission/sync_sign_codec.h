#pragma once
// The bytes of the host's signature-sync command: a short body of its own, with no
// sub-command header. A new codec serves each request.

#include "platform/corekit/codec/cmd_codec_base.h"

class CSkribSyncSignCodec final : public CCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;
};
