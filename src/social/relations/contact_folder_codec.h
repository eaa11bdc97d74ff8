#pragma once
// The bytes of the follow-group sub-commands: the plain sub-command header with
// the record's seven reserve bytes, then the body of each. Texts are UTF-8.

#include "platform/corekit/codec/cmd_codec_base.h"

namespace ContactFolder {

class CContactFolderCodec final : public CCmdCodecBase {
 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;

 private:
  void CodeMoves();
  void DecodeMembers();
};

}  // namespace ContactFolder
