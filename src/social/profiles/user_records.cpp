#include "social/profiles/user_records.h"

#include <algorithm>
#include <vector>

#include "core/users/api/user_api.h"
#include "net/api/record_helpers.h"
#include "net/api/sub_cmd_keys.h"
#include "platform/com/bstr.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/mv_buffer.h"
#include "platform/os/mv_regex.h"
#include "social/api/contact_info_mgr.h"

namespace ContactInfo {

namespace {

constexpr std::size_t kLocationBytes = 16;
constexpr std::size_t kBirthdayBytes = 4;

DWORD BigEndian32(const MVBuffer& b, std::size_t at) {
  return (DWORD{b[at]} << 24) | (DWORD{b[at + 1]} << 16) | (DWORD{b[at + 2]} << 8) | DWORD{b[at + 3]};
}

void AddTlv(IMVArray* tlvs, WORD id, const MVBuffer& value) {
  ComPtr<IMVData> tlv = Util::Data::CreateMVData();
  if (!tlv) return;
  tlv->Set(UpdatedKey::kFieldId, id);
  tlv->Set(UpdatedKey::kValue, value);
  tlvs->Append(tlv);
}

MVBuffer Utf8(const std::u16string& text) {
  const std::string bytes = Util::Convert::Utf8FromWS(text);
  return MVBuffer(bytes.begin(), bytes.end());
}

void PutBigEndian(MVBuffer& out, DWORD value, int width) {
  for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<BYTE>(value >> shift));
}

void DecodeFields(IMVArray* tlvs, IMVData* user) {
  CMVBuffer value;
  if (Util::SkribCommon::GetUpdatedValue_Buf(tlvs, ProfileField::kGender, value)) {
    user->Set(UserKey::kGender, value.IsEmpty() ? BYTE{0} : value.bytes()[0]);
  }
  if (Util::SkribCommon::GetUpdatedValue_Buf(tlvs, ProfileField::kLocation, value)) {
    value.Resize(kLocationBytes);  // a short value is padded with zeros, a long one cut
    const Key<DWORD>* keys[] = {&UserKey::kCountry, &UserKey::kProvince, &UserKey::kCity, &UserKey::kZone};
    for (std::size_t i = 0; i < 4; ++i) user->Set(*keys[i], BigEndian32(value.bytes(), i * 4));
  }
  if (Util::SkribCommon::GetUpdatedValue_Buf(tlvs, ProfileField::kBirthday, value) &&
      value.GetLength() == kBirthdayBytes) {
    SKNetwork::API::DeodeBirth(BigEndian32(value.bytes(), 0), user, FALSE);
  }
  CMVBSTR text;
  if (Util::SkribCommon::GetUpdatedValue_Str(tlvs, ProfileField::kIntroduction, text)) {
    user->Set(UserKey::kIntroduction, text.Str());
  }
  if (Util::SkribCommon::GetUpdatedValue_Str(tlvs, ProfileField::kIdentification, text)) {
    user->Set(UserKey::kIdentification, RemoveMarkupTags(text.Str()));
  }
  DWORD constellation = 0;
  if (Util::SkribCommon::GetUpdatedValue_DWord(tlvs, ProfileField::kConstellation, constellation)) {
    user->Set(ContactKey::kConstellation, constellation);
  }
}

}  // namespace

ComPtr<IMVArray> UinsToAsk(IMVArray* uins) {
  std::vector<DWORD> list;
  for (DWORD i = 0; uins && i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    if (uins->GetAt(i, &uin) && uin != 0) list.push_back(uin);
  }
  if (list.size() > 1) std::sort(list.begin(), list.end());
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  if (!out) return out;
  for (DWORD uin : list) out->Append(uin);
  return out;
}

std::u16string RemoveMarkupTags(std::u16string text) {
  static const CMVRegex kTag(u"</?[a-zA-Z]+[^>]*>");
  CMVRegex::Match m;
  // Every occurrence of a matched tag goes at once, then the next tag is looked for.
  while (kTag.Search(text, 0, &m) && m.length() > 0) {
    const std::u16string tag = text.substr(m.begin, m.length());
    for (std::size_t at = text.find(tag); at != std::u16string::npos; at = text.find(tag, at))
      text.erase(at, tag.size());
  }
  return text;
}

ComPtr<IMVArray> DecodeUserRecords(IMVArray* uin_info) {
  ComPtr<IMVArray> users = Util::Data::CreateMVArray();
  if (!users || !uin_info) return users;
  for (DWORD i = 0; i < uin_info->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    if (!uin_info->GetAt(i, &entry) || !entry || !user) continue;
    user->Set(SubKey::kUin, entry->Value(SubKey::kUin));
    ComPtr<IMVArray> tlvs;
    if (entry->Get(ContactKey::kTlvInfo, &tlvs) && tlvs) DecodeFields(tlvs.get(), user.get());
    users->Append(user);
  }
  return users;
}

ComPtr<IMVArray> EncodeUserFields(IMVData* user) {
  ComPtr<IMVArray> tlvs = Util::Data::CreateMVArray();
  if (!tlvs || !user) return tlvs;
  std::u16string text;
  if (user->Get(UserKey::kIntroduction, &text)) AddTlv(tlvs.get(), ProfileField::kIntroduction, Utf8(text));
  if (user->Get(ContactKey::kHeadUrl, &text)) AddTlv(tlvs.get(), ProfileField::kHeadUrl, Utf8(text));
  BYTE gender = 0;
  if (user->Get(UserKey::kGender, &gender)) AddTlv(tlvs.get(), ProfileField::kGender, MVBuffer{gender});
  WORD year = 0;
  BYTE month = 0, day = 0;
  if (user->Get(UserKey::kBirthYear, &year) && user->Get(UserKey::kBirthMonth, &month) &&
      user->Get(UserKey::kBirthDay, &day)) {
    MVBuffer birthday;
    PutBigEndian(birthday, (DWORD{year} << 16) | (DWORD{month} << 8) | day, 4);
    AddTlv(tlvs.get(), ProfileField::kBirthday, birthday);
  }
  DWORD place[4] = {};
  if (user->Get(UserKey::kCountry, &place[0]) && user->Get(UserKey::kProvince, &place[1]) &&
      user->Get(UserKey::kCity, &place[2]) && user->Get(UserKey::kZone, &place[3])) {
    MVBuffer location;
    for (DWORD code : place) PutBigEndian(location, code, 4);
    AddTlv(tlvs.get(), ProfileField::kLocation, location);
  }
  if (user->Get(UserKey::kIdentification, &text)) AddTlv(tlvs.get(), ProfileField::kIdentification, Utf8(text));
  if (user->Get(ContactKey::kEmail, &text)) AddTlv(tlvs.get(), ProfileField::kEmail, Utf8(text));
  WORD industry = 0;
  if (user->Get(ContactKey::kIndustry, &industry)) {
    MVBuffer value;
    PutBigEndian(value, industry, 2);
    AddTlv(tlvs.get(), ProfileField::kIndustry, value);
  }
  return tlvs;
}

}  // namespace ContactInfo
