#include "net/api/msgids/cs_0x151.h"

#include "platform/services/contact.h"

namespace Cs0x151 {

namespace {

using codec::Head;

constexpr std::size_t kExtBytes = 11;
constexpr WORD kBizId = 0;
constexpr WORD kId = 1;

inline constexpr Key<WORD> kBizIdKey{u"wBizID"};
inline constexpr Key<WORD> kIdKey{u"wID"};

// "dwExt" goes out twice.
constexpr codec::Field kRequestBody[] = {
    codec::Num(SubKey::kSelfUin),
    codec::Num(kBizIdKey),
    codec::Num(kIdKey),
    codec::Num(SubKey::kExt),
    codec::Num(SubKey::kExt),
    codec::Num(SubKey::kPageType),
    codec::Num(SubKey::kRequestCount),
    codec::Num(SubKey::kTime),
    codec::Num(SubKey::kTweetId),
    codec::BufFixed(SubKey::kBufExt.name, kExtBytes),
};

constexpr codec::Field kMsgIdAndTime[] = {codec::Num(SubKey::kTweetId), codec::Num(SubKey::kTime)};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kReplyBody[] = {
    codec::Num(kStorageType),
    codec::Records(SubKey::kMsgIdAndTime.name, Head::kWord, kMsgIdAndTime),
};
constexpr codec::Field kRefusal[] = {codec::BufRest(SubKey::kBufExt.name)};

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  Decode(Decoded(CmdKey::kResult) == 0 ? codec::Fields(kReplyBody) : codec::Fields(kRefusal));
}

HRESULT CCsJob::SendSubCmd0x151(DWORD time, UINT64 tweet_id, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(SubKey::kSelfUin, Util::Contact::GetSelfUin());
    r->Set(kBizIdKey, kBizId);
    r->Set(kIdKey, kId);
    r->Set(SubKey::kExt, DWORD{0});
    r->Set(SubKey::kPageType, time != 0 ? kPageOlder : kPageNewest);
    r->Set(SubKey::kRequestCount, kPageCount);
    r->Set(SubKey::kTime, time);
    r->Set(SubKey::kTweetId, tweet_id);
    r->Set(SubKey::kBufExt, Util::Data::CreateMVBuffer(kExtBytes));
  });
}

}  // namespace Cs0x151
