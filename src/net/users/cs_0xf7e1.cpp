#include "net/api/users/cs_0xf7e1.h"

#include "core/openers/api/web_jumps.h"
#include "core/users/api/user_api.h"
#include "platform/services/contact.h"

namespace Cs0xf7e1 {

namespace {

using codec::Head;

constexpr std::size_t kRequestExtBytes = 20;
constexpr std::size_t kReplyExtBytes = 8;
constexpr WORD kBirthdayBytes = 4;
constexpr WORD kLocationBytes = 16;

inline constexpr Key<WORD> kCutLen{u"wCutLen"};

constexpr codec::Field kRequestBody[] = {
    codec::Num(SubKey::kSelfUin),
    codec::Num(SubKey::kUin),
    codec::Num(kUserInfoFlags),
    codec::Num(kCutLen),
    codec::BufFixed(SubKey::kBufExt.name, kRequestExtBytes),
    codec::Str(SubKey::kStrExt, Head::kWord),
};

constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kRefusal[] = {codec::Str(SubKey::kError, Head::kByte)};
constexpr codec::Field kReplyHead[] = {codec::Num(SubKey::kSelfUin), codec::Num(SubKey::kUin), codec::Num(kFlag1),
                                       codec::Num(kFlag2)};
constexpr codec::Field kReplyTail[] = {codec::BufFixed(SubKey::kBufExt.name, kReplyExtBytes),
                                       codec::Str(SubKey::kStrExt, Head::kWord)};
constexpr codec::Field kBirthdayFields[] = {codec::Num(UserKey::kBirthYear), codec::Num(UserKey::kBirthMonth),
                                            codec::Num(UserKey::kBirthDay)};
constexpr codec::Field kLocationFields[] = {codec::Num(UserKey::kCountry), codec::Num(UserKey::kProvince),
                                            codec::Num(UserKey::kCity), codec::Num(UserKey::kZone)};

/// A TLV of a text, or of a number read right after its length.
struct SimpleTlv {
  BYTE type;
  codec::Field field;  // a text field carries its own two-byte length
  DWORD bit;
};

constexpr SimpleTlv kSimpleTlvs[] = {
    {2, codec::Str(SubKey::kAccountId, Head::kWord), 0},
    {4, codec::Str(SubKey::kNick, Head::kWord), 0},
    {9, codec::Str(kHeadUrlText, Head::kWord), kHeadUrl},
    {10, codec::Str(UserKey::kIntroduction, Head::kWord), kIntroduction},
    {12, codec::Num(UserKey::kGender), kGender},
    {14, codec::Num(UserKey::kFansNum), kFansCount},
    {15, codec::Num(UserKey::kIdolNum), kIdolCount},
    {16, codec::Num(UserKey::kTweetTotalNum), kMessageCount},
    {17, codec::Str(UserKey::kIdentification, Head::kWord), kIdentification},
    {18, codec::Num(kAllowSendPic), kAllowPictures},
    {19, codec::Num(UserKey::kMyIdol), kIsIdol},
    {20, codec::Num(UserKey::kMyFans), kIsFan},
    {21, codec::Num(UserKey::kBlock), kIsBlocked},
};
constexpr BYTE kTlvIdentification = 17;
constexpr BYTE kTlvBirthday = 11;
constexpr BYTE kTlvLocation = 13;
constexpr BYTE kTlvTags = 22;

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult);
  if (result == 1) Decode(kRefusal);
  if (result != 0 || !Decode(kReplyHead)) return;
  BYTE count = 0;
  if (!Pack().GetByte(&count)) {
    BrokenCodec(u"");
    return;
  }
  DWORD arrived = 0;
  for (BYTE i = 0; i < count; ++i) {
    BYTE type = 0;
    if (!Pack().GetByte(&type)) {
      BrokenCodec(u"");
      return;
    }
    if (!DecodeTlv(type, &arrived)) return;
  }
  DecodeRecord()->Set(kUserInfoFlags, arrived);
  // After the TLVs: replaces a "bufExt" that a TLV of another type brought.
  Decode(kReplyTail);
}

bool CCsCodec::DecodeTlv(BYTE type, DWORD* arrived) {
  for (const SimpleTlv& tlv : kSimpleTlvs) {
    if (tlv.type != type) continue;
    WORD length = 0;
    if (tlv.field.kind != codec::FieldKind::kString && !Pack().GetWord(&length)) return BrokenCodec(tlv.field.key);
    if (!Decode(codec::Fields(&tlv.field, 1))) return false;
    if (type == kTlvIdentification) {
      // Shown as plain text: the server's markup goes.
      CMVStringW text(DecodeRecord()->Value(UserKey::kIdentification));
      SKWeb::API::RemoveHtmlTag(text);
      DecodeRecord()->Set(UserKey::kIdentification, static_cast<std::u16string>(text));
    }
    *arrived |= tlv.bit;
    return true;
  }
  WORD length = 0;
  if (!Pack().GetWord(&length)) return BrokenCodec(u"");
  switch (type) {
    case kTlvBirthday:
      if (length != kBirthdayBytes) return BrokenCodec(u"");
      if (!Decode(kBirthdayFields)) return false;
      *arrived |= kBirthday;
      return true;
    case kTlvLocation:
      if (length != kLocationBytes) return BrokenCodec(u"");
      if (!Decode(kLocationFields)) return false;
      *arrived |= kLocation;
      return true;
    case kTlvTags: {
      CMVCommPack tags;
      if (!Pack().GetPack(&tags, length) || !DecodeTags(tags)) return BrokenCodec(UserKey::kTags.name);
      *arrived |= kTags;
      return true;
    }
    default:
      return DecodeBuffer(SubKey::kBufExt.name, length);
  }
}

bool CCsCodec::DecodeTags(CMVCommPack& from) {
  ComPtr<IMVArray> tags = Util::Data::CreateMVArray();
  WORD count = 0;
  if (!tags || !from.GetWord(&count)) return false;
  DecodeRecord()->Set(UserKey::kTags, tags);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> tag = Util::Data::CreateMVData();
    UINT64 id = 0;
    BYTE status = 0, length = 0;
    std::string text;
    if (!tag || !from.GetUInt64(&id) || !from.GetByte(&status) || !from.GetByte(&length) ||
        !from.GetStrA(&text, length)) {
      return false;
    }
    tag->Set(kTagId, id);
    tag->Set(kTagStatus, status);
    tag->Set(kTagContent, DecodeText(reinterpret_cast<const BYTE*>(text.data()), text.size()));
    tags->Append(tag);
  }
  return true;
}

HRESULT CCsJob::SendSubCmd0xf7e1(DWORD uin, DWORD mask, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(SubKey::kSelfUin, Util::Contact::GetSelfUin());
    r->Set(SubKey::kUin, uin);
    r->Set(kUserInfoFlags, mask);
    r->Set(kCutLen, WORD{0});
    r->Set(SubKey::kBufExt, Util::Data::CreateMVBuffer(kRequestExtBytes));
    r->Set(SubKey::kStrExt, std::u16string());
  });
}

HRESULT CCsJob::OnReply(IMVData* reply, IMVData* request, LONG* result, IMVData** record) {
  if (!reply || !request || !record) return E_INVALIDARG;
  if (SKNetwork::ReplyResult(reply) == 0) {
    SKUser::API::SaveUserInfo(reply->Value(SubKey::kUin), reply->Value(kUserInfoFlags), reply, TRUE);
    *result = CALLBACK_RESULT_SUCCEED;
  } else {
    reply->CopyField(request, SubKey::kUin.name);
    *result = CALLBACK_RESULT_FAILED;
  }
  return ComPtr<IMVData>(reply).CopyTo(record);
}

}  // namespace Cs0xf7e1
