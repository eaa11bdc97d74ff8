#include "net/api/users/cs_recommend.h"

#include <array>

#include "platform/services/contact.h"

namespace CsRecommend {

namespace {

using codec::Head;

// The request TLVs: type byte, length word, value.
constexpr BYTE kTlvUin = 1;
constexpr BYTE kTlvKind = 2;
constexpr BYTE kTlvCount = 3;
constexpr BYTE kTlvRich = 4;
constexpr WORD kWanted = 15;
constexpr WORD kRichOn = 1;

constexpr codec::Field kRequestBody[] = {codec::BufHeld(SubKey::kBufExt.name)};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};

void AddTlv(CMVCommPack& to, BYTE type, UINT64 value, std::size_t width) {
  to.AddByte(type);
  to.AddWord(static_cast<WORD>(width));
  to.AddNumber(value, width);
}

/// The TLVs that both requests carry.
CMVCommPack RequestTlvs(DWORD kind, bool rich) {
  CMVCommPack tlvs;
  AddTlv(tlvs, kTlvUin, Util::Contact::GetSelfUin(), 4);
  AddTlv(tlvs, kTlvKind, kind, 4);
  AddTlv(tlvs, kTlvCount, kWanted, 2);
  if (rich) AddTlv(tlvs, kTlvRich, kRichOn, 2);
  return tlvs;
}

}  // namespace

bool CRecommendCodec::DecodeReason(IMVArray* reasons, bool word_length) {
  ComPtr<IMVData> reason = Util::Data::CreateMVData();
  BYTE type = 0;
  UINT64 length = 0;
  if (!reason || !Pack().GetByte(&type) || !Pack().GetNumber(&length, word_length ? 2 : 1)) return BrokenCodec(u"");
  reason->Set(kReasonType, DWORD{type});
  reasons->Append(reason);
  if (type < kFirstUinReason || type > kLastUinReason) {
    if (!Pack().Skip(static_cast<std::size_t>(length))) return BrokenCodec(u"");
    return true;
  }
  // Read as a count of uins whatever the length says.
  WORD num = 0;
  BYTE count = 0;
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  if (!uins) return BrokenCodec(kReasonUins.name);
  if (!Pack().GetWord(&num) || !Pack().GetByte(&count)) return BrokenCodec(kReasons.name);
  reason->Set(kNum, num);
  reason->Set(kReasonUins, uins);
  for (BYTE i = 0; i < count; ++i) {
    DWORD uin = 0;
    if (!Pack().GetDWord(&uin)) return BrokenCodec(kReasonUins.name);
    uins->Append(uin);
  }
  return true;
}

}  // namespace CsRecommend

namespace Cs0x19d {

using namespace CsRecommend;

namespace {
constexpr codec::Field kReplyHead[] = {codec::Num(SubKey::kReqNum), codec::Num(kRspNum), codec::Num(SubKey::kUin)};
}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData* request) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult) != 0 || !Decode(kReplyHead)) return;
  const bool rich = request && request->Value(kRichInfo);
  ComPtr<IMVArray> users = Util::Data::CreateMVArray();
  if (!users) {
    BrokenCodec(SubKey::kResultData.name);
    return;
  }
  DecodeRecord()->Set(SubKey::kResultData, users);
  const WORD count = Decoded(kRspNum);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    if (!user) {
      BrokenCodec(SubKey::kResultData.name);
      return;
    }
    users->Append(user);
    // A count that outruns the reply ends the list where the reply broke off.
    if (!Decode(std::array{codec::Num(SubKey::kUin)}, Pack(), user.get())) return;
    if (!rich) continue;
    BYTE reasons = 0;
    WORD skipped = 0;
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    if (!list) {
      BrokenCodec(kReasons.name);
      return;
    }
    if (!Pack().GetByte(&reasons) || !Pack().GetWord(&skipped)) {
      BrokenCodec(kReasonNum.name);
      return;
    }
    user->Set(kReasonNum, reasons);
    user->Set(kReasons, list);
    for (BYTE j = 0; j < reasons; ++j) {
      if (!DecodeReason(list.get(), true)) return;
    }
  }
}

HRESULT CCsJob::SendSubCmd0x19d(DWORD kind, BOOL rich, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(SubKey::kBufExt, RequestTlvs(kind, rich != FALSE).TakeData());
    r->Set(kRichInfo, rich != FALSE);
  });
}

}  // namespace Cs0x19d

namespace Cs0x1d2 {

using namespace CsRecommend;

namespace {
constexpr codec::Field kReplyHead[] = {codec::Num(SubKey::kSelfUin), codec::Num(SubKey::kReqNum), codec::Num(kRspNum),
                                       codec::Num(kRecLen)};
constexpr codec::Field kUserHead[] = {codec::Num(SubKey::kUin), codec::Num(kReason)};
}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult) != 0 || !Decode(kReplyHead)) return;
  ComPtr<IMVArray> users = Util::Data::CreateMVArray();
  if (!users) {
    BrokenCodec(SubKey::kResultData.name);
    return;
  }
  DecodeRecord()->Set(SubKey::kResultData, users);
  const WORD count = Decoded(kRspNum);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    if (!user || !list) {
      BrokenCodec(SubKey::kResultData.name);
      return;
    }
    users->Append(user);
    BYTE reasons = 0, skipped = 0;
    if (!Decode(kUserHead, Pack(), user.get())) return;
    if (!Pack().GetByte(&reasons) || !Pack().GetByte(&skipped)) {
      BrokenCodec(u"");
      return;
    }
    user->Set(kReasons, list);
    for (BYTE j = 0; j < reasons; ++j) {
      if (!DecodeReason(list.get(), false)) return;
    }
  }
}

HRESULT CCsJob::SendSubCmd0x1d2(DWORD kind, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    CMVCommPack tlvs = RequestTlvs(kind, false);
    CMVCommPack block;
    block.AddWord(static_cast<WORD>(tlvs.Size()));
    block.AddBuf(tlvs.Data());
    r->Set(SubKey::kBufExt, block.TakeData());
  });
}

}  // namespace Cs0x1d2
