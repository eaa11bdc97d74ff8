#pragma once
// A codec for tests: writes and reads the tables it is given, and lets a test add
// hand-written steps on the same packet.

#include <functional>

#include "platform/corekit/codec/cmd_codec_base.h"

namespace codec_test {

class CTableCodec final : public CCmdCodecBase {
 public:
  using Step = std::function<void(CTableCodec&)>;

  CTableCodec(codec::Fields request, codec::Fields reply, bool unicode = true)
      : request_(request), reply_(reply), unicode_(unicode) {}

  Step after_code;
  Step after_decode;

  // What the steps may use.
  using CCmdCodecBase::BrokenCodec;
  using CCmdCodecBase::Code;
  using CCmdCodecBase::Decode;
  using CCmdCodecBase::Decoded;
  using CCmdCodecBase::DecodeRecord;
  using CCmdCodecBase::DecodeSkipAll;
  using CCmdCodecBase::DecodeString;
  using CCmdCodecBase::EnableUnicodeString;
  using CCmdCodecBase::Pack;
  using CCmdCodecBase::RequestRecord;
  IMVData* seen_request = nullptr;

 protected:
  void SetCodeStruct() override {
    EnableUnicodeString(unicode_ ? TRUE : FALSE);
    if (Code(request_) && after_code) after_code(*this);
  }
  void SetDecodeStruct(IMVData* request) override {
    EnableUnicodeString(unicode_ ? TRUE : FALSE);
    seen_request = request;
    if (Decode(reply_) && after_decode) after_decode(*this);
  }

 private:
  codec::Fields request_;
  codec::Fields reply_;
  bool unicode_;
};

}  // namespace codec_test
