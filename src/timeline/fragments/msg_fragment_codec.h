#pragma once
// The codec of one long publish: the first slice's request encodes the whole
// message once and keeps it; every later request cuts its slice from what was
// kept, at the offset the server asked for. One codec per message.

#include "net/api/sk_cmd_codec_base.h"

namespace fragments {

class MsgFragmentCodec final : public CSKCmdCodecBase {
 public:
  /// The encoded message, empty before the first slice was written.
  const MVBuffer& message() const { return message_; }

 protected:
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  void CodeSlice(WORD offset);

  MVBuffer message_;
};

/// A new codec with one reference; E_FAIL (null out) when it cannot be made.
HRESULT CreateMsgFragmentCodec(MsgFragmentCodec** out);

}  // namespace fragments
