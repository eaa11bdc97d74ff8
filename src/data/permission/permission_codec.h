#pragma once
// The bytes of the permission query and the permission set. A new codec serves
// each request.

#include "platform/corekit/codec/cmd_codec_base.h"

class CSkribPermissionCodec final : public CCmdCodecBase {
 public:
  /// A new codec with one reference; E_FAIL when none can be made.
  static HRESULT Create(ICmdCodec** out);

 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;

 private:
  void DecodeQueryReply();
};
