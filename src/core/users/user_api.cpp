#include "core/users/api/user_api.h"

#include <array>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/strings.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_info_evt.h"
#include "core/users/api/user_singletons.h"
#include "platform/corekit/fmt_string.h"
#include "platform/os/mv_time.h"
#include "platform/services/contact.h"
#include "ui/profile/api/user_info_mgr.h"

namespace SKUser::API {
namespace {

/// Mask word 2, bit 18 of a contact: the user has opened the microblog.
constexpr DWORD kSkribMaskType = 2;
constexpr DWORD kSkribMaskBit = 18;

constexpr char16_t kFetchTag[] = u"Skrib|UserDataFetch";

/// Which fields of the user-info record each mask bit carries.
struct MaskedFields {
  DWORD bit;
  std::array<const char16_t*, 4> keys;
};
constexpr MaskedFields kUserRecordFields[] = {
    {UserInfoMask::kIntroduction, {UserKey::kIntroduction.name}},
    {UserInfoMask::kBirthday, {UserKey::kBirthYear.name, UserKey::kBirthMonth.name, UserKey::kBirthDay.name}},
    {UserInfoMask::kGender, {UserKey::kGender.name}},
    {UserInfoMask::kLocation,
     {UserKey::kCountry.name, UserKey::kProvince.name, UserKey::kCity.name, UserKey::kZone.name}},
    {UserInfoMask::kIdentification, {UserKey::kIdentification.name}},
    {UserInfoMask::kWork, {UserKey::kWork.name}},
    {UserInfoMask::kEmail, {UserKey::kEmail.name}},
    {UserInfoMask::kHomePage, {UserKey::kHomePage.name}},
    {UserInfoMask::kPrivateFlags, {UserKey::kPrivateFlags.name}},
    {UserInfoMask::kConstellation, {UserKey::kConstellation.name}},
};

constexpr std::array<const char16_t*, 12> kConstellationKeys{
    u"Skrib_UserInfo_Constellation_Aries",       u"Skrib_UserInfo_Constellation_Taurus",
    u"Skrib_UserInfo_Constellation_Gemini",      u"Skrib_UserInfo_Constellation_Cancer",
    u"Skrib_UserInfo_Constellation_Leo",         u"Skrib_UserInfo_Constellation_Virgo",
    u"Skrib_UserInfo_Constellation_Libra",       u"Skrib_UserInfo_Constellation_Scorpio",
    u"Skrib_UserInfo_Constellation_Sagittarius", u"Skrib_UserInfo_Constellation_Capricorn",
    u"Skrib_UserInfo_Constellation_Aquarius",    u"Skrib_UserInfo_Constellation_Pisces",
};

/// Fired when a user's information page is opened.
constexpr GUID kOpenUserInfoEvent = "8424218C-D57A-4557-B00B-B7FE4F86569B"_guid;

/// Regulated times from here on are taken as unset (late on 31 December 3000).
constexpr INT64 kTimeLimit = 32535194399;
constexpr int kOldestAge = 120;

ComPtr<IHostAccountStore> AccountStore() { return UserObject(&GetSingletonA71111E9); }

}  // namespace

int IsRegSkrib(DWORD uin) {
  if (!uin) uin = Util::Contact::GetSelfUin();
  int flag = 0;
  Util::Contact::IsMaskFlagValid(uin, kSkribMaskType, kSkribMaskBit, &flag);
  if (flag) {
    SKLOG(3, u"SKMsg|ZimoNewest", u"dwUin = %lu开通了Skrib", uin);
  } else {
    SKLOG(3, u"SKMsg|ZimoNewest", u"dwUin = %lu没有开通Skrib", uin);
  }
  return flag;
}

int IsMyBlock(DWORD uin) {
  ComPtr<IBlockList> list = UserObject(&GetBlockListSingleton);
  BOOL blocked = FALSE;
  return list && SUCCEEDED(list->IsBlocked(uin, &blocked)) && blocked ? TRUE : FALSE;
}

int IsMyIdol(DWORD uin) {
  ComPtr<IIdolList> list = UserObject(&GetIdolListSingleton);
  BOOL idol = FALSE;
  return list && SUCCEEDED(list->IsIdol(uin, &idol)) && idol ? TRUE : FALSE;
}

int IsMyFans(DWORD uin, int* known) {
  ComPtr<IFansList> list = UserObject(&GetFansListSingleton);
  BOOL fan = FALSE;
  return list && SUCCEEDED(list->IsFan(uin, &fan, known)) && fan ? TRUE : FALSE;
}

int QueryFansCount(DWORD uin, DWORD* count) {
  ComPtr<IFansCountStore> counts = UserObject(&GetFansCountObj);
  return counts && count && SUCCEEDED(counts->GetCount(uin, count)) ? TRUE : FALSE;
}

int QueryIdolCount(DWORD uin, DWORD* count) {
  ComPtr<IIdolCountStore> counts = UserObject(&GetIdolCountObj);
  return counts && count && SUCCEEDED(counts->GetCount(uin, count)) ? TRUE : FALSE;
}

DWORD QueryPublishMsgCount(DWORD uin, int* known) {
  ComPtr<ISkribUserCountStore> counts = UserObject(&GetPublishCountObj);
  DWORD count = 0;
  if (counts) counts->GetCount(uin, &count, known);
  return count;
}

int QueryAccountInfo(DWORD uin, IMVData** out) {
  ComPtr<IHostAccountStore> store = AccountStore();
  return store && out && SUCCEEDED(store->QueryRecord(uin, kAccountRecord, out)) && *out ? TRUE : FALSE;
}

int QueryUserInfo(DWORD uin, IMVData** out) {
  if (!out) return FALSE;
  ComPtr<IHostAccountStore> store = AccountStore();
  return store && SUCCEEDED(store->QueryRecord(uin, kUserInfoRecord, out)) && *out ? TRUE : FALSE;
}

int QueryUinBySKAccount(const CMVStringW& account, DWORD* uin) {
  if (!uin) return FALSE;
  ComPtr<IHostAccountStore> store = AccountStore();
  return store && SUCCEEDED(store->QueryUinByAccount(CMVBSTR(account), uin)) ? TRUE : FALSE;
}

int QueryAccountInfo(const CMVStringW& account, IMVDataRead** out) {
  if (!out) return FALSE;
  DWORD uin = 0;
  if (!QueryUinBySKAccount(account, &uin) || !uin) return FALSE;
  ComPtr<IMVData> record;
  if (!QueryAccountInfo(uin, record.Put()) ||
      FAILED(record->QueryInterface(IMVDataRead::kIid, reinterpret_cast<void**>(out)))) {
    *out = nullptr;
    return FALSE;
  }
  return TRUE;
}

int SaveAccountInfo(DWORD uin, IMVData* account, int) {
  ComPtr<IHostAccountStore> store = AccountStore();
  if (!store || !account) return FALSE;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  for (const char16_t* key :
       {AccountKey::kAccountId.name, AccountKey::kNick.name, AccountKey::kFlag1.name, AccountKey::kFlag2.name}) {
    if (Util::Data::CopyMVDataField(record.get(), key, account, key) != S_OK) return FALSE;
  }
  // A store that refuses the record is a failed save.
  return SUCCEEDED(store->SaveRecord(uin, kAccountRecord, record.get())) ? TRUE : FALSE;
}

int QueryBasicInfoByUin(DWORD uin, IMVData** out) {
  if (!out || !uin) return FALSE;
  if (!*out) *out = Util::Data::CreateMVData().Detach();
  IMVData* into = *out;
  ComPtr<IMVData> account;
  QueryAccountInfo(uin, account.Put());
  CSKAccountInfoRead reader(account.get());
  into->Set(AccountKey::kAccountId, std::u16string(reader.GetAccount()));
  into->Set(AccountKey::kNick, std::u16string(reader.GetNick()));
  into->Set(UserKey::kVip, reader.IsFamous() != 0);
  into->Set(UserKey::kStar, reader.IsStar() != 0);
  into->Set(UserKey::kMember, reader.IsMember() != 0);
  DWORD fans = 0;
  DWORD idols = 0;
  QueryFansCount(uin, &fans);
  QueryIdolCount(uin, &idols);
  into->Set(UserKey::kFansNum, fans);
  into->Set(UserKey::kIdolNum, idols);
  into->Set(UserKey::kTweetTotalNum, QueryPublishMsgCount(uin, nullptr));
  ComPtr<IMVData> info;
  if (QueryUserInfo(uin, info.Put()) && info) into->CopyFrom(info.get());
  return into->GetCount() > 0 ? TRUE : FALSE;
}

int SaveUserInfo(DWORD uin, DWORD mask, IMVData* data, int notify) {
  ComPtr<IHostAccountStore> store = AccountStore();
  if (!data || !store) return FALSE;
  if (mask & UserInfoMask::kUserRecord) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    for (const MaskedFields& group : kUserRecordFields) {
      if (!(mask & group.bit)) continue;
      for (const char16_t* key : group.keys) {
        if (key) Util::Data::CopyMVDataField(record.get(), key, data, key);
      }
    }
    store->SaveRecord(uin, kUserInfoRecord, record.get());
  }
  if (mask & UserInfoMask::kFansCount) {
    DWORD count = data->Value(UserKey::kFansNum);
    SKLOG(3, kFetchTag, u"拉取回来粉丝数 = %lu", count);
    if (auto counts = UserObject(&GetFansCountObj)) counts->SetCount(uin, count, 0);
  }
  if (mask & UserInfoMask::kIdolCount) {
    DWORD count = data->Value(UserKey::kIdolNum);
    SKLOG(3, kFetchTag, u"拉取回来偶像数 = %lu", count);
    if (auto counts = UserObject(&GetIdolCountObj)) counts->SetCount(uin, count, 0);
  }
  if (mask & UserInfoMask::kPublishCount) {
    DWORD count = data->Value(UserKey::kTweetTotalNum);
    SKLOG(3, kFetchTag, u"拉取回来广播数 = %lu", count);
    auto counts = UserObject(&GetPublishCountObj);
    if (counts && counts->SetCount(uin, count, 0) == S_FALSE) mask &= ~UserInfoMask::kPublishCount;
  }
  if (mask & UserInfoMask::kIsIdol) {
    if (auto idols = UserObject(&GetIdolListSingleton)) {
      if (data->Value(UserKey::kMyIdol)) {
        idols->AddIdol(uin, 1);
      } else {
        idols->RemoveIdol(uin, 1);
      }
    }
  }
  if (mask & UserInfoMask::kIsFan) {
    auto fans = UserObject(&GetFansListSingleton);
    if (fans && fans->SetFan(uin, data->Value(UserKey::kMyFans) ? TRUE : FALSE, 0) == S_FALSE) {
      mask &= ~UserInfoMask::kIsFan;
    }
  }
  if (mask & UserInfoMask::kIsBlocked) {
    if (auto blocks = UserObject(&GetBlockListSingleton)) {
      HRESULT hr = data->Value(UserKey::kBlock) ? blocks->AddBlock(uin, 0) : blocks->RemoveBlock(uin, 0);
      if (hr == S_FALSE) mask &= ~UserInfoMask::kIsBlocked;
    }
  }
  if (notify) {
    UserInfoChangeMap changes{{uin, mask}};
    FireNamed(u"OnUserInfoChanged", &ISkribUserInfoEvt::OnUserInfoChanged, changes);
  }
  return TRUE;
}

CMVStringW CombineName(const char16_t* account, const char16_t* nick) {
  CFmtString fmt;
  fmt.PropertyStr(u"Account", account ? account : u"");
  fmt.PropertyStr(u"Nick", nick ? nick : u"");
  return fmt.DoFormat(LoadPluginString(u"Skrib_NewFansPrompt_TipFmt2"));
}

int CalcAge(WORD year, BYTE month, BYTE day) {
  INT64 now = GetRegulatedTime();
  if (now >= kTimeLimit) now = 0;
  CMVTime today(now);
  int age = today.GetYear() - year;
  if (today.GetMonth() < month || (today.GetMonth() == month && today.GetDay() < day)) --age;
  return age < 0 || age > kOldestAge ? 0 : age;
}

CMVStringW ConstellationIdToName(DWORD id) {
  if (id < 1 || id > kConstellationKeys.size()) return {};
  return LoadPluginString(kConstellationKeys[id - 1]);
}

void ShowUserInfoWnd(DWORD uin) {
  if (IsSelfOffline()) return;
  if (auto cards = Util::Core::GetService<ISkribUserInfoMgr>()) cards->ShowUserInfo(uin);
}

void OpenUserInfoPage(DWORD uin) {
  if (IsSelfOffline()) return;
  FireGuidEvent(kOpenUserInfoEvent, 0, 1);
  ShowUserInfoWnd(uin);
}

}  // namespace SKUser::API
