#pragma once
// The bytes of an invitation (0x163/0xf7ec): the plain sub-command header with its
// seven reserve bytes, the sender and the recipients.

#include "platform/corekit/codec/cmd_codec_base.h"

namespace Invite {

inline constexpr WORD kCsCmdInvite = 0x163;
inline constexpr WORD kSubCmd = 0xf7ec;

inline constexpr Key<DWORD> kSendUin{u"dwSendUin"};
inline constexpr Key<ComPtr<IMVArray>> kRecipients{u"arrstInfo"};
inline constexpr Key<DWORD> kResv{u"dwResv"};

class CInviteCodec final : public CCmdCodecBase {
 public:
  static HRESULT Create(ICmdCodec** out);

 protected:
  void SetCodeStruct() override;
  void SetDecodeStruct(IMVData* request) override;
};

}  // namespace Invite
