/*
 * Turns timeline requests into packet bodies and reply bodies into records, mostly by walking
 * constant field tables whose entry order is the layout. CodeBody and DecodeBody both start from
 * the sub-command and first ask FindShape for a ListShape. When there is one, it supplies the
 * request table and the two reply tables. Publishing, deleting and fetching contents have layouts
 * that depend on more than that, so they go through a switch in each direction. Message contents
 * nest TLVs of varying type, which DecodeContents walks by hand and passes one by one to
 * MsgTlv::ReadTlv.
 */
#include "timeline/api/msg_codec.h"

#include <algorithm>
#include <span>

#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "timeline/api/msg_tlv.h"

namespace {

using codec::Buf;
using codec::BufFixed;
using codec::BufHeld;
using codec::Field;
using codec::Fields;
using codec::Head;
using codec::Long;
using codec::Num;
using codec::Nums;
using codec::Records;
using codec::Short;
using codec::Str;
using codec::StrFixed;
using codec::U16;
using codec::U32;
using codec::U64;
using codec::U8;

// A buffer behind a 16-bit head. It is constexpr so that the field tables below can use it and
// stay constants themselves.
constexpr Field LongBuf(const char16_t* k) { return Buf(k, Head::kWord); }

// A message record of a contents reply holds about this many fields.
constexpr DWORD kMessageFields = 32;
// The least a message takes in a contents reply: its TLV count.
constexpr std::size_t kMessageHeadBytes = 2;

constexpr Field kTweet[] = {U64(u"ddwTweetID"), U32(u"dwTime")};
// This list closes several different replies, so a change to kTweet changes the layout of the
// user, home, position, valid-number and newest-of-users replies at once.
constexpr Field kTweets = Records(u"arrTweet", Head::kWord, kTweet);

constexpr Field kUserIdsRequest[] = {
    U32(u"dwSenderUin"), U8(u"cPageFlag"),    U16(u"wReqNum"), U32(u"dwUpdateSequence"), U32(u"dwPageTime"),
    U64(u"ddwTweetID"),  U8(u"cContentType"), U32(u"dwType"),  U8(u"cAccessLevel"),      U8(u"cMsgFrom"),
};
constexpr Field kUserIdsReply[] = {U32(u"dwUpdateSequence"), U8(u"cStorageFlag"), U32(u"dwValidNum"), kTweets};

constexpr Field kHomeIdsRequest[] = {
    U32(u"dwSenderUin"), U8(u"cPageFlag"), U16(u"wReqNum"),     U32(u"dwPageTime"),
    U8(u"cContentType"), U32(u"dwType"),   U8(u"cAccessLevel"), U8(u"cMsgFrom"),
};
constexpr Field kStorageReply[] = {U8(u"cStorageFlag"), kTweets};

// The blank at the end of "dwResv " is part of the field name as it stands here, and "dwUpdateTime
// " in the collection tables has one too. A record has to be filled and read with exactly the same
// spelling.
constexpr Field kUsersIdsRequest[] = {
    U32(u"dwUin"),
    U8(u"cPageFlag"),
    U16(u"wReqNum"),
    U32(u"dwPageTime"),
    U64(u"ddwTweetID"),
    U32(u"dwResv "),
    Nums(u"arrUin", Head::kWord, MVT_DWORD),
    U8(u"cContentType"),
    U32(u"dwType"),
    U8(u"cAccessLevel"),
    U8(u"cMsgFrom"),
};

constexpr Field kNewestIdsRequest[] = {
    U16(u"wServiceId"), U32(u"dwStartTime"), U32(u"dwEndTime"), U32(u"dwLastPos"), U16(u"wCount"),
};
constexpr Field kAreaIdsRequest[] = {
    U16(u"wServiceId"),          U32(u"dwStartTime"),     U32(u"dwEndTime"),
    U32(u"dwLastPos"),           U16(u"wCount"),          StrFixed(u"strCountry", 4),
    StrFixed(u"strProvince", 4), StrFixed(u"strCity", 4), LongBuf(u"bufExt"),
};
constexpr Field kPositionReply[] = {U8(u"cOver"), U32(u"dwLastPos"), kTweets};

constexpr Field kConversationRequest[] = {
    U32(u"dwSenderUin"), U64(u"n64RootID"),   U64(u"ddwCurTwitterId"), U8(u"cPageFlag"),    U32(u"dwPageTime"),
    U64(u"ddwTweetID"),  U8(u"cContentType"), U32(u"dwType"),          U8(u"cAccessLevel"), U8(u"cMsgFrom"),
    U8(u"cStatus"),      U16(u"wReqNum"),     LongBuf(u"bufExt"),
};
constexpr Field kValidReply[] = {U8(u"cStorageFlag"), U32(u"dwValidNum"), kTweets};

constexpr Field kNewestOfUsersRequest[] = {
    U8(u"cPageFlag"),    U16(u"wReqNum"), U32(u"dwPageTime"),  Nums(u"arrUin", Head::kWord, MVT_DWORD),
    U8(u"cContentType"), U32(u"dwType"),  U8(u"cAccessLevel"), U8(u"cMsgFrom"),
    BufHeld(u"bufExt"),
};
constexpr Field kUserNewest[] = {U32(u"dwUin"), kTweets};
constexpr Field kNewestOfUsersReply[] = {Records(u"arrNewXInfo", Head::kWord, kUserNewest)};

constexpr Field kHotRequest[] = {
    U16(u"wType"), U16(u"wSubType"), U32(u"dwTopBegin"), U16(u"wReqNum"), BufHeld(u"bufReserved"), Long(u"wstrExt"),
};
constexpr Field kHotMsg[] = {U64(u"ddwTweetID"), U32(u"dwHot"), BufFixed(u"bufReserved", 8),
                             Buf(u"cStrExtBuf", Head::kByte)};
// The fixed-size reserved buffers take up their bytes although nothing here looks into them;
// dropping one would shift the fields that follow it, such as wstrExt after the 16 bytes here.
constexpr Field kHotReply[] = {
    U16(u"wType"),
    U16(u"wSubType"),
    U8(u"cOver"),
    U32(u"dwNextTopPos"),
    Records(u"arrHotMsg", Head::kWord, kHotMsg),
    BufFixed(u"bufReserved", 16),
    Long(u"wstrExt"),
};

constexpr Field kCollectedRequest[] = {
    U32(u"dwUin"),   U8(u"cPageFlag"),      U32(u"dwTime"),           U64(u"ddwTweetID"), U8(u"cCollectStatus"),
    U16(u"wReqNum"), U32(u"dwUpdateTime "), BufHeld(u"bufReserved8"), Long(u"strExtw"),
};
constexpr Field kCollectedItem[] = {U64(u"ddwTweetID"), U32(u"dwTime"), U8(u"cCollectStatus"), Short(u"strExtc")};
constexpr Field kCollectedReply[] = {
    U32(u"dwUin"),         U8(u"cOver"),
    U32(u"dwAllNum"),      Records(u"arrMsgInfo", Head::kWord, kCollectedItem),
    U32(u"dwUpdateTime "), BufFixed(u"bufReserved8", 8),
    Long(u"strExtw"),
};

constexpr Field kCollectItem[] = {U64(u"ddwTweetID"), U8(u"cCollectStatus"), BufFixed(u"bufReserved6", 6),
                                  Short(u"strExtc")};
constexpr Field kCollectRequest[] = {
    U32(u"dwUin"),    U32(u"dwSeq"), Records(u"arrMsgInfo", Head::kWord, kCollectItem), BufFixed(u"bufReserved10", 10),
    Long(u"strExtw"),
};
constexpr Field kCollectReply[] = {U32(u"dwUin"), U32(u"dwSeq"), U32(u"dwTime"), Long(u"strExtw")};

constexpr Field kMsgIdAndSig[] = {U64(u"ddwTweetID"), LongBuf(u"buffMsgSig")};
constexpr Field kContentsRequest[] = {
    U16(u"wExt"),
    Records(u"arrMsgIdAndTime", Head::kWord, kMsgIdAndSig),
    Nums(u"arrFieldType", Head::kWord, MVT_WORD),
};

// Comes before the body in kPublish and kDelete requests only; the private and share forms of
// publishing go out without it.
constexpr Field kVerifiedHead[] = {
    codec::Flag(u"bVarified"), LongBuf(u"bufSign"), LongBuf(u"bufVarified"), U32(u"dwReserved"), LongBuf(u"bufExt"),
};
constexpr Field kDeleteId[] = {U64(u"ddwTweetID")};
constexpr Field kPublished[] = {U32(u"dwUpdateSequence"), U64(u"ddwTweetID"), U32(u"dwTime")};

constexpr Field kRequestHeadFlags[] = {Num(CmdKey::kServerReserve), Num(CmdKey::kQueryIdStatus)};

constexpr Field kResult[] = {U8(u"cResult")};
constexpr Field kSeq[] = {U32(u"dwSeq")};
constexpr Field kError[] = {Short(u"strErrorMsg")};
constexpr Field kPrompt[] = {Short(u"strPrompt")};
constexpr Field kVerification[] = {LongBuf(u"bufVarified")};

// Sub-commands whose reply is "cResult", then one body on success and one on refusal.
struct ListShape {
  WORD sub;
  Fields request;
  Fields success;
  // Read when cResult is not zero. An empty table, as for kHomeIds and kUsersIds, means that
  // nothing more is decoded after a refusal.
  Fields refusal;
};

// Entries may share tables: kCollect and kUncollect have the same layouts both ways and differ
// here only in the sub-command. A new list command with this reply form needs just one line, since
// CodeBody and DecodeBody both look here before their switches.
const ListShape kShapes[] = {
    {MsgSub::kUserIds, kUserIdsRequest, kUserIdsReply, kError},
    {MsgSub::kMentionIds, kUserIdsRequest, kUserIdsReply, kError},
    {MsgSub::kHomeIds, kHomeIdsRequest, kStorageReply, {}},
    {MsgSub::kUsersIds, kUsersIdsRequest, kStorageReply, {}},
    {MsgSub::kAreaIds, kAreaIdsRequest, kPositionReply, kError},
    {MsgSub::kNewestIds, kNewestIdsRequest, kPositionReply, kError},
    {MsgSub::kConversationIds, kConversationRequest, kValidReply, kError},
    {MsgSub::kNewestIdsOfUsers, kNewestOfUsersRequest, kNewestOfUsersReply, kError},
    {MsgSub::kHotIds, kHotRequest, kHotReply, kError},
    {MsgSub::kCollectedIds, kCollectedRequest, kCollectedReply, kPrompt},
    {MsgSub::kCollect, kCollectRequest, kCollectReply, kPrompt},
    {MsgSub::kUncollect, kCollectRequest, kCollectReply, kPrompt},
};

// Null means that the sub-command is not described by a shape and that the caller's switch has to
// handle it. A sub-command entered here never reaches those switches.
const ListShape* FindShape(WORD sub) {
  for (const ListShape& s : kShapes)
    if (s.sub == sub) return &s;
  return nullptr;
}

}  // namespace

codec::Fields CMsgCodec::RequestHeadFlags() const { return kRequestHeadFlags; }

void CMsgCodec::CodeBody() {
  IMVDataRead* r = CodeRecord();
  const WORD sub = r->Value(CmdKey::kSubCmd);
  if (const ListShape* shape = FindShape(sub)) {
    Code(shape->request);
    return;
  }
  switch (sub) {
    case MsgSub::kContents:
      Code(kContentsRequest);
      break;
    case MsgSub::kPublish:
      // Without a complete head the body must not follow, as its bytes would stand where the
      // head's fields belong. With it, control falls through and adds the same body that the
      // private and share forms send alone.
      if (!Code(kVerifiedHead)) return;
      [[fallthrough]];
    case MsgSub::kPublishPrivate:
    case MsgSub::kPublishShare:
      Pack().AddBuf(MsgTlv::PublishBody(r));
      break;
    case MsgSub::kDelete:
      if (Code(kVerifiedHead)) Code(kDeleteId);
      break;
    default:
      break;  // the header alone
  }
}

// Relies on the sub-command being decoded already, as it selects the layout. Every Decode of a
// result has to succeed before Decoded reads that result, otherwise the choice of the next table
// would rest on a value that never arrived.
void CMsgCodec::DecodeBody(IMVData*) {
  const WORD sub = Decoded(CmdKey::kSubCmd);
  if (const ListShape* shape = FindShape(sub)) {
    if (!Decode(kResult)) return;
    Decode(Decoded(CmdKey::kResult) == 0 ? shape->success : shape->refusal);
    return;
  }
  switch (sub) {
    case MsgSub::kContents:
      if (!Decode(kResult)) return;
      if (Decoded(CmdKey::kResult) != 0) {
        Decode(kError);
      } else {
        DecodeContents();
      }
      break;
    case MsgSub::kPublish: {
      // The result comes before the sequence here, while kPublishShare and kPublishPrivate below
      // send the sequence first. The two cases cannot be merged without misreading one of them.
      if (!Decode(kResult) || !Decode(kSeq)) return;
      const BYTE result = Decoded(CmdKey::kResult);
      if (result == 0) {
        Decode(kPublished);
      } else if (result == kMsgResultVerify || result == kMsgResultVerifyAgain) {
        Decode(kVerification);
      } else {
        Decode(kError);
      }
      break;
    }
    case MsgSub::kPublishShare:
    case MsgSub::kPublishPrivate: {
      if (!Decode(kSeq) || !Decode(kResult)) return;
      const BYTE result = Decoded(CmdKey::kResult);
      if (result == 0) {
        Decode(kPublished);
      } else if (sub == MsgSub::kPublishShare || result == 1) {
        Decode(kError);
      } else {
        DecodeSkipAll();
      }
      break;
    }
    case MsgSub::kDelete: {
      if (!Decode(kResult)) return;
      const BYTE result = Decoded(CmdKey::kResult);
      // A deletion that succeeded has no further body, so result 0 matches neither branch and
      // decoding ends after cResult.
      if (result == kMsgResultVerify || result == kMsgResultVerifyAgain) {
        Decode(kVerification);
      } else if (result == 1) {
        Decode(kError);
      }
      break;
    }
    default:
      break;
  }
}

// Messages as a count, then per message a TLV count and its TLVs; a message that
// breaks off keeps the TLVs read before the break.
void CMsgCodec::DecodeContents() {
  CMVCommPack& in = Pack();
  ComPtr<IMVArray> messages = Util::Data::CreateMVArray();
  // The array goes into the record before it is filled, so the messages read up to a break in the
  // packet still reach the caller.
  DecodeRecord()->Set(MsgReplyKey::kMessages, messages);
  WORD count = 0;
  if (!in.GetWord(&count)) {
    BrokenCodec(MsgReplyKey::kMessages.name);
    return;
  }
  // The count comes from the reply: room for what the bytes left can hold at most.
  messages->Reserve(static_cast<DWORD>(std::min<std::size_t>(count, in.Remaining() / kMessageHeadBytes)));
  for (WORD m = 0; m < count; ++m) {
    WORD tlvs = 0;
    if (!in.GetWord(&tlvs)) {
      BrokenCodec(MsgReplyKey::kMessages.name);
      return;
    }
    ComPtr<IMVData> message = Util::Data::CreateMVData();
    message->Reserve(kMessageFields);
    // Appended while still empty, for the same reason: the early returns in the TLV loop leave
    // this message in the list with whatever it has by then.
    messages->Append(message);
    for (WORD t = 0; t < tlvs; ++t) {
      WORD type = 0, length = 0;
      // The length is checked against the bytes left before the value is touched, because ReadTlv
      // gets a bare pointer into the packet and trusts the size it is given.
      if (!in.GetWord(&type) || !in.GetWord(&length) || in.Remaining() < length) {
        BrokenCodec(MsgReplyKey::kMessages.name);
        return;
      }
      // Read in place: the packet stays as it is while the value is read.
      MsgTlv::ReadTlv(type, in.Cursor(), length, message.get());
      // Moves on by the stated length, not by what ReadTlv consumed. An unknown type, or a value
      // with extra bytes at its end, therefore cannot shift the TLVs after it.
      in.Skip(length);
    }
  }
}

// The out pointer is cleared before the codec is made, so that a failure does not leave the
// caller's old pointer in place.
HRESULT CreateMsgCodec(ICmdCodec** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return SKNetwork::MakeCodec<CMsgCodec>(out);
}
