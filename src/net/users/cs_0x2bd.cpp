#include "net/api/users/cs_0x2bd.h"

#include "platform/services/contact.h"

namespace Cs0x2bd {

namespace {

constexpr DWORD kReserveBytes = 24;
inline constexpr Key<BYTE> kCExt{u"cExt"};

constexpr codec::Field kRequestBody[] = {
    codec::Num(SubKey::kExt),
    codec::Num(SubKey::kSelfUin),
    codec::Num(SubKey::kUin),
    codec::BufFixed(SubKey::kBufExt.name, kReserveBytes),
};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kReplyBody[] = {codec::Num(kCExt), codec::Num(kAppCount), codec::BufRest(SubKey::kBufExt.name)};

}  // namespace

void CMyAppCountCodec::CodeBody() { Code(kRequestBody); }

void CMyAppCountCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult) != 0) return;
  Decode(kReplyBody);
}

HRESULT CMyAppCountJob::SendSubCmd0x2bd(IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [](IMVData* r) {
    const DWORD self = Util::Contact::GetSelfUin();
    r->Set(SubKey::kExt, DWORD{0});
    r->Set(SubKey::kSelfUin, self);
    r->Set(SubKey::kUin, self);
    r->Set(SubKey::kBufExt, Util::Data::CreateMVBuffer(kReserveBytes));
  });
}

}  // namespace Cs0x2bd
