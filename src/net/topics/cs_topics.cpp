#include "net/api/topics/cs_topics.h"

namespace CsTopic {

namespace {

using codec::Head;

constexpr std::size_t kRequestReserveBytes = 15;
constexpr std::size_t kReplyReserveBytes = 16;
constexpr BYTE kRecommended = 1;
// A type-1 topic TLV is read as 8 bytes, whatever its length says.
constexpr WORD kTlvKind = 1;
constexpr std::size_t kKindBytes = 8;
constexpr std::size_t kKindSkipped = kKindBytes - 2;  // after the kind and the hot value
constexpr WORD kTlvDescription = 2;
constexpr WORD kTlvKeyWords = 3;
constexpr WORD kTlvIntroduction = 4;

inline constexpr Key<ComPtr<IMVArray>> kIds{u"arrHtid"};
inline constexpr Key<ComPtr<IMVArray>> kTexts{u"arrHtText"};
inline constexpr Key<DWORD> kReserved{u"dwReserved"};
inline constexpr Key<DWORD> kQueryType{u"dwQueryType"};
inline constexpr Key<BYTE> kReqType{u"cReqType"};
inline constexpr Key<MVBuffer> kBufReserved{u"bufReserved"};

constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kPromptFields[] = {codec::Str(SubKey::kPrompt, Head::kByte)};

constexpr codec::Field kIdsRequest[] = {codec::Nums(kIds.name, Head::kWord, MVT_UINT64), codec::Num(kReserved)};
constexpr codec::Field kInfoEntry[] = {codec::Num(kTopicId), codec::Str(kHtText, Head::kWord), codec::Num(kFollowers),
                                       codec::Num(kMessages)};
constexpr codec::Field kInfoReply[] = {codec::Records(kTopicInfo.name, Head::kWord, kInfoEntry)};

constexpr codec::Field kTextsRequest[] = {codec::Strs(kTexts.name, Head::kWord, Head::kWord), codec::Num(kReserved)};
constexpr codec::Field kIdEntry[] = {codec::Str(kSText, Head::kWord), codec::Num(kTopicId)};
constexpr codec::Field kIdReply[] = {codec::Records(kHtInfo.name, Head::kWord, kIdEntry)};

constexpr codec::Field kPageRequest[] = {
    codec::Num(kQueryType),
    codec::Num(kBegin),
    codec::Num(SubKey::kReqNum),
    codec::Num(kReqType),
    codec::BufFixed(kBufReserved.name, kRequestReserveBytes),
    codec::Str(SubKey::kWstrExt, Head::kWord),
};
constexpr codec::Field kPageHead[] = {codec::Num(kQueryType), codec::Num(kOver), codec::Num(kNextPos)};
constexpr codec::Field kPageTail[] = {codec::BufFixed(kBufReserved.name, kReplyReserveBytes),
                                      codec::Str(SubKey::kWstrExt, Head::kWord)};

}  // namespace

}  // namespace CsTopic

namespace Cs0xf743 {

using namespace CsTopic;

void CCsCodec::CodeBody() { Code(kIdsRequest); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult);
  if (result == 0 || result == kResultPartly) {
    Decode(kInfoReply);
  } else if (result == kResultPrompt) {
    Decode(kPromptFields);
  }
}

HRESULT CCsJob::SendSubCmd0xf743(IMVArray* ids, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(kIds, ComPtr<IMVArray>(ids));
    r->Set(kReserved, DWORD{0});
  });
}

}  // namespace Cs0xf743

namespace Cs0xf744 {

using namespace CsTopic;

void CCsCodec::CodeBody() { Code(kTextsRequest); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult);
  if (result == 0 || result == kResultPartly) {
    Decode(kIdReply);
  } else if (result == kResultPrompt) {
    Decode(kPromptFields);
  }
}

HRESULT CCsJob::SendSubCmd0xf744(IMVArray* texts, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(kTexts, ComPtr<IMVArray>(texts));
    r->Set(kReserved, DWORD{0});
  });
}

}  // namespace Cs0xf744

namespace Cs0xf7ca {

using namespace CsTopic;

void CCsCodec::CodeBody() { Code(kPageRequest); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult);
  if (result == kResultPrompt) Decode(kPromptFields);
  if (result != 0 || !Decode(kPageHead)) return;
  ComPtr<IMVArray> topics = Util::Data::CreateMVArray();
  WORD count = 0;
  if (!topics) {
    BrokenCodec(kTopics.name);
    return;
  }
  DecodeRecord()->Set(kTopics, topics);
  if (!Pack().GetWord(&count)) {
    BrokenCodec(kTopics.name);
    return;
  }
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> topic = Util::Data::CreateMVData();
    if (!topic) {
      BrokenCodec(kTopics.name);
      return;
    }
    topics->Append(topic);
    if (!DecodeTopic(topic.get())) return;
  }
  Decode(kPageTail);
}

bool CCsCodec::DecodeTopic(IMVData* topic) {
  WORD tlvs = 0;
  if (!Pack().GetWord(&tlvs)) return BrokenCodec(kTopics.name);
  for (WORD i = 0; i < tlvs; ++i) {
    WORD type = 0, length = 0;
    if (!Pack().GetWord(&type) || !Pack().GetWord(&length)) return BrokenCodec(kTopics.name);
    std::string text;
    switch (type) {
      case kTlvKind: {
        BYTE kind = 0, hot = 0;
        if (!Pack().GetByte(&kind) || !Pack().GetByte(&hot) || !Pack().Skip(kKindSkipped)) {
          return BrokenCodec(kTopics.name);
        }
        topic->Set(kType, kind);
        topic->Set(kHotValue, hot);
        break;
      }
      case kTlvDescription:
      case kTlvKeyWords:
      case kTlvIntroduction: {
        if (!Pack().GetStrA(&text, length)) return BrokenCodec(kTopics.name);
        const auto& key = type == kTlvDescription ? kDescription : type == kTlvKeyWords ? kKeyWords : kIntroduction;
        topic->Set(key, DecodeText(reinterpret_cast<const BYTE*>(text.data()), text.size()));
        break;
      }
      default:
        if (!Pack().Skip(length)) return BrokenCodec(kTopics.name);
        break;
    }
  }
  return true;
}

HRESULT CCsJob::GetCodec(ICmdCodec** out) { return SKNetwork::MakeCodec<CCsCodec>(out); }

HRESULT CCsJob::FetchTopic(IMVCallbackKey* callback, DWORD* cookie) {
  if (!callback) return E_INVALIDARG;
  if (IsWorking()) return E_FAIL;
  ComPtr<IMVData> result = Util::Data::CreateMVData();
  ComPtr<IMVArray> topics = Util::Data::CreateMVArray();
  if (!result || !topics) return E_FAIL;
  result->Set(kTopics, topics);
  position_ = 0;
  const HRESULT hr = SendData();
  if (SUCCEEDED(hr)) SaveCallbackPtr(callback, result.get(), cookie);
  return hr;
}

HRESULT CCsJob::SendData() {
  ComPtr<IMVData> r;
  if (!SKNetwork::API::CreateCmdData(kCsCmdMicroblog, kSubCmd, r.Put(), nullptr) || !r) return E_FAIL;
  r->Set(kQueryType, DWORD{0});
  r->Set(kBegin, position_);
  r->Set(SubKey::kReqNum, kTopicsPerPage);
  r->Set(kReqType, kRecommended);
  r->Set(kBufReserved, Util::Data::CreateMVBuffer(kRequestReserveBytes));
  r->Set(SubKey::kWstrExt, std::u16string());
  return InternalSendData(r.get());
}

HRESULT CCsJob::OnReply(BOOL* done, IMVData* reply, IMVData* request, LONG* result) {
  if (!reply || !request) return E_INVALIDARG;
  *done = TRUE;
  if (SKNetwork::ReplyResult(reply) != 0) {
    *result = kResultRefusedByServer;
    return S_OK;
  }
  ComPtr<IMVArray> page, all;
  if (reply->Get(kTopics, &page) && page && ResultRecord() && ResultRecord()->Get(kTopics, &all) && all) {
    page->AppendTo(all.get());
  }
  const DWORD asked = position_;
  reply->Get(kNextPos, &position_);
  // A page that does not move the position would be asked for again and again.
  if (reply->Value(kOver, BYTE{1}) != 0 && position_ != asked && SUCCEEDED(SendData())) {
    *done = FALSE;
    return S_OK;
  }
  *result = CALLBACK_RESULT_SUCCEED;
  return S_OK;
}

}  // namespace Cs0xf7ca
