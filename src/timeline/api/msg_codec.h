#pragma once
// The codec of the message sub-commands: id lists for the pages, message contents,
// publishing, deleting and collecting. One codec per request; it keeps no state.

#include "net/api/sk_cmd_codec_base.h"

namespace MsgSub {

inline constexpr WORD kUserIds = 0xf105;
inline constexpr WORD kMentionIds = 0xf106;
inline constexpr WORD kHomeIds = 0xf107;
inline constexpr WORD kUsersIds = 0xf7af;
inline constexpr WORD kAreaIds = 0xf704;
inline constexpr WORD kNewestIds = 0xf711;
inline constexpr WORD kConversationIds = 0xf705;
inline constexpr WORD kNewestIdsOfUsers = 0x2f0;
inline constexpr WORD kHotIds = 0xf7b8;
inline constexpr WORD kCollectedIds = 0xf7bb;
inline constexpr WORD kCollect = 0xf7b9;
inline constexpr WORD kUncollect = 0xf7ba;
inline constexpr WORD kContents = 0xf102;
inline constexpr WORD kPublish = 0xf7a0;
inline constexpr WORD kPublishPrivate = 0x229;
inline constexpr WORD kPublishShare = 0x10c4;
inline constexpr WORD kDelete = 0xf7a3;

}  // namespace MsgSub

namespace MsgReplyKey {

/// Message records of a content reply, in the server's order.
inline constexpr Key<ComPtr<IMVArray>> kMessages{u"arrMsgInfo"};
inline constexpr Key<ComPtr<IMVArray>> kTweets{u"arrTweet"};
inline constexpr Key<ComPtr<IMVArray>> kNewIdsOfUsers{u"arrNewXInfo"};
inline constexpr Key<std::u16string> kError{u"strErrorMsg"};
inline constexpr Key<std::u16string> kPrompt{u"strPrompt"};
inline constexpr Key<MVBuffer> kVerification{u"bufVarified"};
inline constexpr Key<DWORD> kSeq{u"dwSeq"};
inline constexpr Key<BYTE> kStorageFlag{u"cStorageFlag"};
inline constexpr Key<BYTE> kOver{u"cOver"};

}  // namespace MsgReplyKey

/// "cResult" values of a publish or delete that the server wants verified.
inline constexpr BYTE kMsgResultVerify = 0x68;
inline constexpr BYTE kMsgResultVerifyAgain = 0x69;
/// "cStorageFlag" of a list that holds no further ids.
inline constexpr BYTE kMsgStorageEnd = 2;

class SKRIB_EXPORT CMsgCodec final : public CSKCmdCodecBase {
 protected:
  /// "cServerReserve" and "cQueryIdStatus", as the message requests are made.
  codec::Fields RequestHeadFlags() const override;
  void CodeBody() override;
  void DecodeBody(IMVData* request) override;

 private:
  void DecodeContents();
};

/// A new codec with one reference; E_FAIL (null out) when it cannot be made.
SKRIB_EXPORT HRESULT CreateMsgCodec(ICmdCodec** out);
