#include "net/api/users/cs_contacts.h"

#include "platform/services/contact.h"

namespace Cs0x1085 {

namespace {

using codec::Head;

constexpr std::size_t kReserveBytes = 64;
constexpr std::size_t kTrailingBytes = 65;
inline constexpr Key<BYTE> kReqNum{u"cReqNum"};
inline constexpr Key<MVBuffer> kResv{u"acResv"};
inline constexpr Key<BYTE> kTlvNum{u"cTlvNum"};

constexpr codec::Field kRequestBody[] = {codec::Num(kReqNum), codec::BufFixed(kResv.name, kReserveBytes),
                                         codec::Num(kTlvNum)};
constexpr codec::Field kContact[] = {codec::Num(SubKey::kUin), codec::Num(kLastContactTime), codec::Num(kContactCnt)};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kReplyBody[] = {
    codec::Num(kSeq),
    codec::Records(kContacts.name, Head::kByte, kContact),
    codec::Zeros(kTrailingBytes),
};

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult) != 0) return;
  Decode(kReplyBody);
}

HRESULT CCsJob::SendSubCmd0x1085(IMVCallbackKey* callback, DWORD* cookie, IMVData* scene) {
  return SendSubCmd(
      kSubCmd, callback, cookie,
      [&](IMVData* r) {
        r->Set(kReqNum, kContactCount);
        r->Set(kResv, Util::Data::CreateMVBuffer(kReserveBytes));
        r->Set(kTlvNum, BYTE{0});
      },
      scene);
}

}  // namespace Cs0x1085

namespace Cs0x1070 {

namespace {

using codec::Head;

constexpr std::size_t kReservedBytes = 24;
inline constexpr Key<MVBuffer> kReserved{u"bufReserved"};

constexpr codec::Field kRequestBody[] = {codec::Num(SubKey::kUin), codec::BufFixed(kReserved.name, kReservedBytes),
                                         codec::Str(SubKey::kWstrExt, Head::kWord)};
constexpr codec::Field kReplyBody[] = {
    codec::Num(CmdKey::kResult),
    codec::Num(kSeq),
    codec::Num(kPrivilegeFlag),
    codec::BufFixed(kReserved.name, kReservedBytes),
    codec::Str(SubKey::kWstrExt, Head::kWord),
};

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) { Decode(kReplyBody); }

HRESULT CCsJob::SendSubCmd0x1070(DWORD uin, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(SubKey::kUin, uin);
    r->Set(kReserved, Util::Data::CreateMVBuffer(kReservedBytes));
    r->Set(SubKey::kWstrExt, std::u16string());
  });
}

}  // namespace Cs0x1070

namespace Cs0x257 {

namespace {

using codec::Head;

constexpr BYTE kTlvText = 5;
inline constexpr Key<DWORD> kField{u"dwField"};

constexpr codec::Field kRequestBody[] = {codec::Num(SubKey::kFromUin), codec::Num(kField),
                                         codec::Nums(SubKey::kRequestData.name, Head::kWord, MVT_DWORD)};
constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kRefusal[] = {codec::BufRest(SubKey::kBufExt.name)};
constexpr codec::Field kReplyHead[] = {codec::Zeros(4 + 2)};

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  if (Decoded(CmdKey::kResult) != 0) {
    Decode(kRefusal);
    return;
  }
  ComPtr<IMVArray> users = Util::Data::CreateMVArray();
  WORD count = 0;
  if (!Decode(kReplyHead)) return;
  if (!users || !Pack().GetWord(&count)) {
    BrokenCodec(kTexts.name);
    return;
  }
  DecodeRecord()->Set(kTexts, users);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    DWORD uin = 0;
    BYTE tlvs = 0;
    WORD skipped = 0;
    if (!user || !Pack().GetDWord(&uin) || !Pack().GetByte(&tlvs) || !Pack().GetWord(&skipped)) {
      BrokenCodec(kTexts.name);
      return;
    }
    user->Set(SubKey::kUin, uin);
    users->Append(user);
    for (BYTE j = 0; j < tlvs; ++j) {
      BYTE type = 0;
      WORD length = 0;
      std::string text;
      if (!Pack().GetByte(&type) || !Pack().GetWord(&length) || !Pack().GetStrA(&text, length)) {
        BrokenCodec(kTexts.name);
        return;
      }
      // A later text of the same type replaces an earlier one.
      if (type == kTlvText) user->Set(kMsg, DecodeText(reinterpret_cast<const BYTE*>(text.data()), text.size()));
    }
  }
}

HRESULT CCsJob::SendSubCmd0x257(IMVArray* uins, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(SubKey::kFromUin, Util::Contact::GetSelfUin());
    r->Set(kField, kFieldPeopleLine);
    r->Set(SubKey::kRequestData, ComPtr<IMVArray>(uins));
  });
}

}  // namespace Cs0x257
