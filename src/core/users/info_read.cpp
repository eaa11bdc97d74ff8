#include "core/users/api/info_read.h"

#include "core/users/api/user_api.h"
#include "platform/corekit/location.h"
#include "platform/services/account_store.h"

namespace {

// Account record marks in "dwFlag1".
constexpr DWORD kFamousBit = 0x1;
constexpr DWORD kSecretaryBit = 0x20;
constexpr DWORD kOfficialBit = 0x80;
constexpr DWORD kStarBit = 0x1000;
constexpr DWORD kMemberBits = 0x18000;

constexpr Key<std::u16string> kCompanyName{u"strCompanyName"};
constexpr Key<std::u16string> kDepartmentName{u"strDepartmentName"};
constexpr Key<WORD> kCompanyId{u"wID"};
constexpr Key<WORD> kEnterYear{u"wEnterCompanyYear"};
constexpr Key<WORD> kLeftYear{u"wLeftCompanyYear"};

constexpr DWORD kSigns = 12;

// The non-zero bytes of a code, lowest first, moved down to the low end.
DWORD PackCode(DWORD code) {
  DWORD packed = 0;
  int shift = 0;
  for (int i = 0; i < 4; ++i) {
    DWORD b = (code >> (8 * i)) & 0xFF;
    if (!b) continue;
    packed |= b << shift;
    shift += 8;
  }
  return packed;
}

}  // namespace

void CSKInfoReadBase::ReadStr(std::u16string_view key, CMVStringW& out) const {
  Util::Data::GetMVDataStr(record_.get(), key, &out);
}

CMVStringW CSKInfoReadBase::ReadStr(std::u16string_view key) const {
  CMVStringW out;
  ReadStr(key, out);
  return out;
}

// Account record.

void CSKAccountInfoRead::GetAccount(CMVStringW& out) const { ReadStr(AccountKey::kAccountId.name, out); }
CMVStringW CSKAccountInfoRead::GetAccount() const { return ReadStr(AccountKey::kAccountId.name); }
void CSKAccountInfoRead::GetAtAccount(CMVStringW& out) const { out = GetAtAccount(); }
CMVStringW CSKAccountInfoRead::GetAtAccount() const { return CMVStringW(u"@") + GetAccount(); }
void CSKAccountInfoRead::GetNick(CMVStringW& out) const { ReadStr(AccountKey::kNick.name, out); }
CMVStringW CSKAccountInfoRead::GetNick() const { return ReadStr(AccountKey::kNick.name); }
DWORD CSKAccountInfoRead::GetAccountFlag1() const { return Read(AccountKey::kFlag1); }
DWORD CSKAccountInfoRead::GetAccountFlag2() const { return Read(AccountKey::kFlag2); }
int CSKAccountInfoRead::IsFamous() const { return static_cast<int>(GetAccountFlag1() & kFamousBit); }
int CSKAccountInfoRead::IsSecretary() const { return static_cast<int>(GetAccountFlag1() & kSecretaryBit); }
int CSKAccountInfoRead::IsCRM() const { return static_cast<int>(GetAccountFlag1() & kOfficialBit); }
int CSKAccountInfoRead::IsStar() const { return static_cast<int>(GetAccountFlag1() & kStarBit); }
int CSKAccountInfoRead::IsMember() const { return static_cast<int>(GetAccountFlag1() & kMemberBits); }
void CSKAccountInfoRead::GetCombineName(CMVStringW& out) const { out = GetCombineName(); }
CMVStringW CSKAccountInfoRead::GetCombineName() const {
  return SKUser::API::CombineName(GetAccount().c_str(), GetNick().c_str());
}

// Work entry.

void CSKCompanyDataRead::GetName(CMVStringW& out) const { ReadStr(kCompanyName.name, out); }
CMVStringW CSKCompanyDataRead::GetName() const { return ReadStr(kCompanyName.name); }
void CSKCompanyDataRead::GetDeptName(CMVStringW& out) const { ReadStr(kDepartmentName.name, out); }
CMVStringW CSKCompanyDataRead::GetDeptName() const { return ReadStr(kDepartmentName.name); }
WORD CSKCompanyDataRead::GetID() const { return Read(kCompanyId); }
WORD CSKCompanyDataRead::GetEnterYear() const { return Read(kEnterYear); }
WORD CSKCompanyDataRead::GetLeftYear() const { return Read(kLeftYear); }

// User-info record.

void CSKUserInfoRead::GetAccountIntro(CMVStringW& out) const { ReadStr(UserKey::kIntroduction.name, out); }
CMVStringW CSKUserInfoRead::GetAccountIntro() const { return ReadStr(UserKey::kIntroduction.name); }
void CSKUserInfoRead::GetVIPIntro(CMVStringW& out) const { ReadStr(UserKey::kIdentification.name, out); }
CMVStringW CSKUserInfoRead::GetVIPIntro() const { return ReadStr(UserKey::kIdentification.name); }
void CSKUserInfoRead::GetEmail(CMVStringW& out) const { ReadStr(UserKey::kEmail.name, out); }
CMVStringW CSKUserInfoRead::GetEmail() const { return ReadStr(UserKey::kEmail.name); }
void CSKUserInfoRead::GetHomePage(CMVStringW& out) const { ReadStr(UserKey::kHomePage.name, out); }
CMVStringW CSKUserInfoRead::GetHomePage() const { return ReadStr(UserKey::kHomePage.name); }

int CSKUserInfoRead::GetAge() const {
  if (!record_) return 0;
  return SKUser::API::CalcAge(Read(UserKey::kBirthYear), Read(UserKey::kBirthMonth), Read(UserKey::kBirthDay));
}

BYTE CSKUserInfoRead::GetGender() const {
  constexpr BYTE kMale = 1;
  constexpr BYTE kFemale = 2;
  BYTE gender = Read(UserKey::kGender);
  return gender == kMale || gender == kFemale ? gender : 0;
}

int CSKUserInfoRead::GetLocationID(DWORD& country, DWORD& province, DWORD& city, DWORD& zone) const {
  if (record_) {
    record_->Get(UserKey::kCountry, &country);
    record_->Get(UserKey::kProvince, &province);
    record_->Get(UserKey::kCity, &city);
    record_->Get(UserKey::kZone, &zone);
    for (DWORD* code : {&country, &province, &city, &zone}) *code = PackCode(*code);
  }
  return country || province || city || zone ? 1 : 0;
}

int CSKUserInfoRead::GetLocationName(CMVStringW& country, CMVStringW& province, CMVStringW& city,
                                     CMVStringW& zone) const {
  DWORD ids[4] = {0, 0, 0, 0};
  if (!GetLocationID(ids[0], ids[1], ids[2], ids[3])) return 0;
  MVLocation2::TranslateToName(ids[0], ids[1], ids[2], ids[3], &country, &province, &city, &zone);
  return 1;
}

int CSKUserInfoRead::GetConstellationID(DWORD& id) const {
  if (record_) id = Read(UserKey::kConstellation);
  return id >= 1 && id <= kSigns ? 1 : 0;
}

int CSKUserInfoRead::GetConstellationName(CMVStringW& name) const {
  DWORD id = 0;
  if (!GetConstellationID(id)) {
    name.clear();
    return 0;
  }
  name = SKUser::API::ConstellationIdToName(id);
  return 1;
}

int CSKUserInfoRead::GetLastCompanyData(IMVData** out) const {
  if (!out || !record_) return 0;
  ComPtr<IMVArray> work = Read(UserKey::kWork);
  if (!work || work->GetCount() == 0) return 0;
  ComPtr<IMVData> latest;
  WORD latest_year = 0;
  for (DWORD i = 0; i < work->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (!work->GetAt(i, &entry) || !entry) continue;
    WORD year = CSKCompanyDataRead(entry.get()).GetLeftYear();
    // The later entry wins a tie, so an all-zero list gives its last entry.
    if (!latest || year >= latest_year) {
      latest = entry;
      latest_year = year;
    }
  }
  if (!latest || CSKCompanyDataRead(latest.get()).GetName().empty()) return 0;
  *out = latest.Detach();
  return 1;
}
