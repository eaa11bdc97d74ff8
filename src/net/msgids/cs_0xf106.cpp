#include "net/api/msgids/cs_0xf106.h"

#include "platform/services/contact.h"

namespace Cs0xf106 {

namespace {

using codec::Head;

constexpr DWORD kListType = 0x107b;

inline constexpr Key<DWORD> kSenderUin{u"dwSenderUin"};
inline constexpr Key<DWORD> kPageTime{u"dwPageTime"};
inline constexpr Key<DWORD> kType{u"dwType"};
inline constexpr Key<BYTE> kAccessLevel{u"cAccessLevel"};
inline constexpr Key<BYTE> kMsgFrom{u"cMsgFrom"};

constexpr codec::Field kRequestBody[] = {
    codec::Num(kSenderUin),
    codec::Num(kPageFlag),
    codec::Num(SubKey::kReqNum),
    codec::Num(SubKey::kUpdateSequence),
    codec::Num(kPageTime),
    codec::Num(SubKey::kTweetId),
    codec::Num(SubKey::kContentType),
    codec::Num(kType),
    codec::Num(kAccessLevel),
    codec::Num(kMsgFrom),
};

constexpr codec::Field kTweet[] = {codec::Num(SubKey::kTweetId), codec::Num(SubKey::kTime)};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kReplyBody[] = {
    codec::Num(SubKey::kUpdateSequence),
    codec::Num(kStorageFlag),
    codec::Num(kValidNum),
    codec::Records(kTweets.name, Head::kWord, kTweet),
};
constexpr codec::Field kRefusal[] = {codec::Str(SubKey::kError, Head::kByte)};

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  Decode(Decoded(CmdKey::kResult) == 0 ? codec::Fields(kReplyBody) : codec::Fields(kRefusal));
}

HRESULT CCsJob::SendSubCmd0xf106(UINT64 tweet_id, DWORD page_time, BYTE page_flag, WORD count, BYTE content_type,
                                 BYTE fetch_id, IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) {
  if (!callback) return E_INVALIDARG;
  if (IsWorking() || count > kMaxCount) return E_FAIL;
  if (page_time == 0 || tweet_id == 0) page_flag = 0;
  ComPtr<IMVData> r;
  if (!SKNetwork::API::CreateCmdDataEx(kCsCmdMicroblog, kSubCmd, fetch_id, r.Put(), scene) || !r) return E_FAIL;
  r->Set(kSenderUin, Util::Contact::GetSelfUin());
  r->Set(kPageFlag, page_flag);
  r->Set(SubKey::kReqNum, count);
  r->Set(SubKey::kUpdateSequence, DWORD{0});
  r->Set(kPageTime, page_time);
  r->Set(SubKey::kTweetId, tweet_id);
  r->Set(SubKey::kContentType, content_type);
  r->Set(kType, kListType);
  r->Set(kAccessLevel, BYTE{0});
  r->Set(kMsgFrom, BYTE{0});
  return SendData(r.get(), callback, cookie);
}

}  // namespace Cs0xf106
