#include "discover/topics/topic_codec.h"

#include "discover/api/search_codec.h"
#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "platform/corekit/convert.h"

namespace {

using codec::BufFixed;
using codec::BufHeld;
using codec::Field;
using codec::Fields;
using codec::Head;
using codec::Num;
using codec::Nums;
using codec::Records;
using codec::Str;
using codec::Strs;
using codec::U16;
using codec::U32;
using codec::U64;
using codec::U8;

constexpr BYTE kRefusedWithPrompt = 1;
constexpr BYTE kAnsweredPartly = 2;
constexpr std::size_t kItemReserveBytes = 7;
constexpr std::size_t kListReserveBytes = 16;

constexpr Field kCollectItem[] = {U64(u"ddwTopicID"), U8(u"cStatus"), U8(u"cFrom"), BufHeld(u"bufReserved")};
constexpr Field kCollect[] = {U32(u"dwUin"), U8(u"cLevel"), U32(u"dwSeq"),
                              Records(u"arrCollTagInfo", Head::kWord, kCollectItem)};
constexpr Field kUncollect[] = {U32(u"dwUin"), U32(u"dwSeq"), Records(u"arrCollTagInfo", Head::kWord, kCollectItem)};
constexpr Field kCollectedList[] = {
    U32(u"dwUin"),   U32(u"dwSeq"),  U8(u"cPageFlag"), U64(u"ddwTopicID"),      U32(u"tStartTime"),
    U16(u"wReqNum"), U8(u"cStatus"), U8(u"cFrom"),     BufHeld(u"bufReserved"),
};
constexpr Field kIsCollected[] = {U32(u"dwUin"), U32(u"dwSeq"), U64(u"ddwTopicID")};
constexpr Field kTweetIds[] = {
    U8(u"cFingerType"), U8(u"cSubType"),  Str(u"stTextInput", Head::kWord),
    U64(u"ddwTopicID"), U8(u"cPageFlag"), codec::Buf(u"sPageInfoBuf", Head::kByte),
    U16(u"wTwNum"),
};
constexpr Field kInfo[] = {Nums(u"arrHtid", Head::kWord, MVT_UINT64), U32(u"dwReserved")};
constexpr Field kIdsByText[] = {Strs(u"arrHtText", Head::kWord, Head::kWord), U32(u"dwReserved")};
constexpr Field kList[] = {U32(u"dwQueryType"), U32(u"dwTopBegin"), U16(u"wReqNum"), BufHeld(u"bufReserved"),
                           Str(u"wstrExt", Head::kWord)};

constexpr Field kResult[] = {U8(u"cResult")};
constexpr Field kPrompt[] = {Str(u"strPrompt", Head::kByte)};
constexpr Field kUinSeq[] = {U32(u"dwUin"), U32(u"dwSeq")};
constexpr Field kCollectedItem[] = {U64(u"ddwTopicID"), U32(u"tActionTime"), U8(u"cStatus"), U8(u"cFrom"),
                                    BufFixed(u"bufReserved", kItemReserveBytes)};
constexpr Field kCollectedPage[] = {U16(u"wAllNum"), Records(u"arrstTagInfo", Head::kWord, kCollectedItem)};
constexpr Field kCollectedFlag[] = {U64(u"ddwTopicID"), U8(u"cFlag")};
constexpr Field kTweetIdsHead[] = {U8(u"cEndFlag"), U8(u"cFingerType"), U64(u"ddwTopicID"), U8(u"cPageFlag"),
                                   codec::Buf(u"sPageInfoBuf", Head::kByte)};
constexpr Field kTweetIdsPage[] = {U32(u"dwTotalTwNum"), Nums(u"arrddwTwId", Head::kWord, MVT_UINT64)};
constexpr Field kInfoItem[] = {U64(u"ddwTopicID"), Str(u"strHtText", Head::kWord), U32(u"dwFavitorUserNum"),
                               U32(u"dwTwidTotalNum")};
constexpr Field kInfoReply[] = {Records(u"arrTopicInfo", Head::kWord, kInfoItem)};
constexpr Field kIdItem[] = {Str(u"sHtText", Head::kWord), U64(u"ddwTopicID")};
constexpr Field kIdsReply[] = {Records(u"arrHtInfo", Head::kWord, kIdItem)};
constexpr Field kListHead[] = {U32(u"dwQueryType"), U8(u"cOver"), U32(u"dwNextPos")};
constexpr Field kListTail[] = {BufFixed(u"bufReserved", kListReserveBytes), Str(u"wstrExt", Head::kWord)};

// Topic list items.
constexpr WORD kItemKind = 1;
constexpr WORD kItemDescription = 2;
constexpr WORD kItemKeyWords = 3;
constexpr std::size_t kKindSkipped = 6;

struct Shape {
  WORD sub;
  Fields request;
  Fields always;   // read whatever the result
  Fields success;  // read on 0 (and on 2 where partial answers count)
  bool partly_ok;
};

const Shape kShapes[] = {
    {TopicSub::kCollect, kCollect, kUinSeq, {}, false},
    {TopicSub::kUncollect, kUncollect, kUinSeq, {}, false},
    {TopicSub::kCollectedList, kCollectedList, kUinSeq, kCollectedPage, false},
    {TopicSub::kIsCollected, kIsCollected, kUinSeq, kCollectedFlag, false},
    {TopicSub::kTweetIds, kTweetIds, kTweetIdsHead, kTweetIdsPage, false},
    {TopicSub::kInfo, kInfo, {}, kInfoReply, true},
    {TopicSub::kIdsByText, kIdsByText, {}, kIdsReply, true},
    {TopicSub::kList, kList, {}, kListHead, false},
};

const Shape* FindShape(WORD sub) {
  for (const Shape& s : kShapes)
    if (s.sub == sub) return &s;
  return nullptr;
}

}  // namespace

HRESULT TopicCodec::DecodeBuffer(const BYTE* data, std::size_t size, IMVData** reply, IMVData* request) {
  const HRESULT hr = CSKCmdCodecBase::DecodeBuffer(data, size, reply, request);
  return KeepBrokenReplyAsRefusal(hr, reply ? *reply : nullptr);
}

void TopicCodec::CodeBody() {
  if (const Shape* shape = FindShape(CodeRecord()->Value(CmdKey::kSubCmd))) Code(shape->request);
}

void TopicCodec::DecodeBody(IMVData*) {
  const WORD sub = Decoded(CmdKey::kSubCmd);
  const Shape* shape = FindShape(sub);
  if (!shape || !Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult);
  if (!Decode(shape->always)) return;
  if (result == 0 || (shape->partly_ok && result == kAnsweredPartly)) {
    if (!Decode(shape->success)) return;
    if (sub == TopicSub::kList) DecodeTopicItems();
  } else if (result == kRefusedWithPrompt) {
    Decode(kPrompt);
  }
}

// Each topic is a count of type-length-value items; the kind item is read as
// eight bytes whatever its length says, an unknown item is passed over by its length.
void TopicCodec::DecodeTopicItems() {
  CMVCommPack& in = Pack();
  ComPtr<IMVArray> topics = Util::Data::CreateMVArray();
  if (!topics) return;
  DecodeRecord()->Set(Key<ComPtr<IMVArray>>(u"arrTopic"), topics);
  WORD count = 0;
  if (!in.GetWord(&count)) {
    BrokenCodec(u"arrTopic");
    return;
  }
  for (WORD t = 0; t < count; ++t) {
    ComPtr<IMVData> topic = Util::Data::CreateMVData();
    if (!topic) return;
    topics->Append(topic);
    WORD items = 0;
    if (!in.GetWord(&items)) {
      BrokenCodec(u"arrTopic");
      return;
    }
    for (WORD i = 0; i < items; ++i) {
      WORD type = 0, length = 0;
      if (!in.GetWord(&type) || !in.GetWord(&length)) {
        BrokenCodec(u"arrTopic");
        return;
      }
      if (type == kItemKind) {
        BYTE kind = 0, hot = 0;
        if (!in.GetByte(&kind) || !in.GetByte(&hot) || !in.Skip(kKindSkipped)) {
          BrokenCodec(u"cType");
          return;
        }
        topic->Set(Key<BYTE>(u"cType"), kind);
        topic->Set(Key<BYTE>(u"cHotValue"), hot);
        continue;
      }
      MVBuffer value;
      if (!in.GetBuf(&value, length)) {
        BrokenCodec(u"arrTopic");
        return;
      }
      if (type != kItemDescription && type != kItemKeyWords) continue;
      const std::u16string text =
          Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(value.data()), value.size()));
      topic->Set(Key<std::u16string>(type == kItemDescription ? u"strDiscription" : u"strKeyWords"), text);
    }
  }
  Decode(kListTail);
}

HRESULT CreateTopicCodec(ICmdCodec** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return SKNetwork::MakeCodec<TopicCodec>(out);
}
