#include "net/api/msgids/cs_0x22b.h"

#include "platform/services/contact.h"

namespace Cs0x22b {

namespace {

using codec::Head;

constexpr DWORD kIdFlags = 4;
inline constexpr Key<WORD> kWExt{u"wExt"};

constexpr codec::Field kRequestBody[] = {
    codec::Num(SubKey::kSelfUin),     codec::Num(SubKey::kPageType), codec::Num(SubKey::kRequestCount),
    codec::Num(SubKey::kExt),         codec::Num(SubKey::kTime),     codec::Num(SubKey::kTweetId),
    codec::Num(SubKey::kContentType), codec::Num(kMsgIdFlags),       codec::Num(kWExt),
};

constexpr codec::Field kMsgIdAndTime[] = {codec::Num(SubKey::kTweetId), codec::Num(SubKey::kTime)};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
// The second "dwExt" replaces the first in the record.
constexpr codec::Field kReplyBody[] = {
    codec::Num(SubKey::kExt),
    codec::Num(kStorageType),
    codec::Num(SubKey::kExt),
    codec::Records(SubKey::kMsgIdAndTime.name, Head::kWord, kMsgIdAndTime),
};
constexpr codec::Field kRefusal[] = {codec::Str(SubKey::kError, Head::kByte)};

constexpr BYTE kResultNothingMore = 2;

void FillPageRequest(IMVData* r, DWORD time, UINT64 tweet_id) {
  r->Set(SubKey::kSelfUin, Util::Contact::GetSelfUin());
  r->Set(SubKey::kPageType, time != 0 ? kPageOlder : kPageNewest);
  r->Set(SubKey::kRequestCount, kPageCount);
  r->Set(SubKey::kExt, DWORD{0});
  r->Set(SubKey::kTime, time);
  r->Set(SubKey::kTweetId, tweet_id);
  r->Set(SubKey::kContentType, BYTE{0});
  r->Set(kMsgIdFlags, kIdFlags);
  r->Set(kWExt, WORD{0});
}

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  switch (Decoded(CmdKey::kResult)) {
    case 0:
      Decode(kReplyBody);
      break;
    case kResultWithText:
      Decode(kRefusal);
      break;
    case kResultNothingMore:
      break;
    default:
      DecodeSkipAll();
      break;
  }
}

HRESULT CCsJob::SendSubCmd0x22b(DWORD time, UINT64 tweet_id, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) { FillPageRequest(r, time, tweet_id); });
}

}  // namespace Cs0x22b

namespace Cs0x22c {

HRESULT CCsJob::SendSubCmd0x22c(DWORD time, UINT64 tweet_id, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) { Cs0x22b::FillPageRequest(r, time, tweet_id); });
}

}  // namespace Cs0x22c
