#include "net/api/msgids/cs_0x249.h"

#include "platform/services/contact.h"

namespace Cs0x249 {

namespace {

using codec::Head;

constexpr codec::Field kRequestBody[] = {
    codec::Num(CmdKey::kFrom),     codec::Num(SubKey::kContentType),  codec::Num(kZid),
    codec::Num(SubKey::kPageType), codec::Num(SubKey::kRequestCount), codec::Num(SubKey::kTweetId),
    codec::Num(SubKey::kTime),     codec::Num(SubKey::kUin),
};

constexpr codec::Field kItem[] = {
    codec::Num(SubKey::kTweetId), codec::Num(SubKey::kTime), codec::Num(kFlag),
    codec::Num(kItemZid),         codec::Num(kHeight),
};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kReplyBody[] = {
    codec::Num(kVersion),
    codec::Num(SubKey::kContentType),
    codec::Num(kTotalNum),
    codec::Records(SubKey::kMsgIdAndTime.name, Head::kWord, kItem),
};

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult) != 0) return;
  Decode(kReplyBody);
}

HRESULT CCsJob::SendSubCmd0x249(DWORD zid, BYTE content_type, UINT64 tweet_id, DWORD time, WORD count,
                                IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(CmdKey::kFrom, kFromClient);
    r->Set(SubKey::kContentType, content_type);
    r->Set(kZid, zid);
    r->Set(SubKey::kPageType, tweet_id != 0 ? kPageOlder : kPageNewest);
    r->Set(SubKey::kRequestCount, count);
    r->Set(SubKey::kTweetId, tweet_id);
    r->Set(SubKey::kTime, time);
    r->Set(SubKey::kUin, Util::Contact::GetSelfUin());
  });
}

}  // namespace Cs0x249
