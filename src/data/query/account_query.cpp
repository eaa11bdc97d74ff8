#include "data/api/account_query.h"

#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_singletons.h"
#include "platform/services/account_store.h"

namespace {

/// The marks of "dwFlag1" spelled out as booleans, in this order.
struct Mark {
  DWORD bit;
  Key<bool> key;
};
constexpr Mark kMarks[] = {
    {0x1, Key<bool>{u"bVip"}},     {0x20, Key<bool>{u"bIsSecretary"}}, {0x80, Key<bool>{u"bIsOfficial"}},
    {0x1000, Key<bool>{u"bStar"}}, {0x8000, Key<bool>{u"bMember"}},
};

/// "arrStName" of a nested account record: names by kind.
constexpr Key<ComPtr<IMVArray>> kNames{u"arrStName"};
constexpr Key<BYTE> kNameType{u"cNameType"};
constexpr Key<std::u16string> kName{u"strName"};
constexpr BYTE kNameAccountId = 2;
constexpr BYTE kNameNick = 4;

/// Mask groups of QueryUserInfoByMask.
constexpr DWORD kSummaryBits = 0x1B1CFC;
constexpr DWORD kIdentificationBit = 0x100;
constexpr DWORD kIntroductionBit = 0x2;
constexpr DWORD kEducationBits = 0xC000;
constexpr DWORD kTagBit = 0x2000;

ComPtr<IMVData> AccountOf(DWORD uin) {
  ComPtr<IMVData> account;
  SKUser::API::QueryAccountInfo(uin, account.Put());
  return account;
}

ComPtr<IMVData> UserRecord(DWORD uin) {
  ComPtr<IMVData> info;
  SKUser::API::QueryUserInfo(uin, info.Put());
  return info;
}

// *record, made when the caller passed none; null for a null pointer.
IMVData* Ensure(IMVData** record) {
  if (!record) return nullptr;
  if (!*record) *record = Util::Data::CreateMVData().Detach();
  return *record;
}

int QueryUserString(DWORD uin, const Key<std::u16string>& key, CMVStringW& out) {
  if (!uin) return FALSE;
  ComPtr<IMVData> info = UserRecord(uin);
  std::u16string value;
  if (!info || !info->Get(key, &value)) return FALSE;
  out = value;
  return TRUE;
}

}  // namespace

namespace UtilSkrib::Account {

int QueryAccountInfoByUin(DWORD uin, IMVDataRead** out) {
  if (!uin || !out) return FALSE;
  ComPtr<IHostAccountStore> store = UserObject(&GetSingletonA71111E9);
  if (!store) return FALSE;
  ComPtr<IMVData> account;
  if (FAILED(store->QueryRecord(uin, kAccountRecord, account.Put())) || !account) {
    *out = nullptr;
    return FALSE;
  }
  // A copy: the caller's changes do not reach the store.
  ComPtr<IMVData> copy = Util::Data::CreateMVData();
  copy->CopyFrom(account.get());
  DWORD flags = 0;
  if (copy->Get(AccountKey::kFlag1, &flags)) {
    for (const Mark& mark : kMarks) copy->Set(mark.key, (flags & mark.bit) != 0);
  }
  return SUCCEEDED(copy->QueryInterface(IMVDataRead::kIid, reinterpret_cast<void**>(out))) ? TRUE : FALSE;
}

int QueryAccountIdAndNick(DWORD uin, CMVStringW& id, CMVStringW& nick) {
  ComPtr<IMVData> account = AccountOf(uin);
  if (!account) return FALSE;
  CSKAccountInfoRead reader(account.get());
  reader.GetAccount(id);
  reader.GetNick(nick);
  return TRUE;
}

int QueryAccountNick(DWORD uin, CMVStringW& nick) {
  CMVStringW unused;
  return QueryAccountIdAndNick(uin, unused, nick);
}

int QueryAccountId(DWORD uin, CMVStringW& id) {
  CMVStringW unused;
  return QueryAccountIdAndNick(uin, id, unused);
}

int QueryAccountIsFamous(DWORD uin, int* out) {
  if (!out) return FALSE;
  *out = FALSE;
  ComPtr<IMVData> account = AccountOf(uin);
  if (!account) return FALSE;
  *out = CSKAccountInfoRead(account.get()).IsFamous() ? TRUE : FALSE;
  return TRUE;
}

int QueryAccountIsCRM(DWORD uin, int* out) {
  if (!out) return FALSE;
  *out = FALSE;
  ComPtr<IMVData> account = AccountOf(uin);
  if (account) *out = CSKAccountInfoRead(account.get()).IsCRM() ? TRUE : FALSE;
  return TRUE;
}

int QueryAccountIsStar(DWORD uin, int* out) {
  if (!out) return FALSE;
  *out = FALSE;
  ComPtr<IMVData> account = AccountOf(uin);
  if (!account) return FALSE;
  CSKAccountInfoRead reader(account.get());
  *out = reader.IsStar() && !reader.IsFamous() && !reader.IsMember() ? TRUE : FALSE;
  return TRUE;
}

int QueryAccountIsMember(DWORD uin, int* out) {
  if (!out) return FALSE;
  *out = FALSE;
  ComPtr<IMVData> account = AccountOf(uin);
  if (!account) return FALSE;
  CSKAccountInfoRead reader(account.get());
  *out = reader.IsMember() && !reader.IsFamous() ? TRUE : FALSE;
  return TRUE;
}

int TransAccountNestedToSimple(IMVData* nested, IMVData** out) {
  if (!nested || !out) return FALSE;
  ComPtr<IMVData> flat = Util::Data::CreateMVData();
  for (const char16_t* key : {AccountKey::kUin.name, AccountKey::kFlag1.name, AccountKey::kFlag2.name}) {
    Util::Data::CopyMVDataField(flat.get(), key, nested, key);
  }
  ComPtr<IMVArray> names;
  if (nested->Get(kNames, &names) && names) {
    for (DWORD i = 0; i < names->GetCount(); ++i) {
      ComPtr<IMVData> entry;
      BYTE kind = 0;
      if (!names->GetAt(i, &entry) || !entry || !entry->Get(kNameType, &kind)) continue;
      if (kind == kNameAccountId) {
        Util::Data::CopyMVDataField(flat.get(), AccountKey::kAccountId.name, entry.get(), kName.name);
      } else if (kind == kNameNick) {
        Util::Data::CopyMVDataField(flat.get(), AccountKey::kNick.name, entry.get(), kName.name);
      }
    }
  }
  ComPtr<IMVData>::Adopt(*out);  // lets go of what the caller's pointer held
  *out = flat.Detach();
  return TRUE;
}

}  // namespace UtilSkrib::Account

namespace UtilSkrib::User {

int QueryIdentification(DWORD uin, CMVStringW& out) { return QueryUserString(uin, UserKey::kIdentification, out); }

int QueryPersonalIntroduction(DWORD uin, CMVStringW& out) { return QueryUserString(uin, UserKey::kIntroduction, out); }

int QueryTagInfo(DWORD uin, IMVArray** tags) {
  if (!uin || !tags) return FALSE;
  if (!*tags) *tags = Util::Data::CreateMVArray().Detach();
  ComPtr<IMVData> info = UserRecord(uin);
  if (!info) return FALSE;
  const MVValue* value = info->Find(UserKey::kTags.name);
  if (!value || value->type != MVT_ARRAY) return TRUE;  // unreadable: the caller's array stays
  ComPtr<IMVArray> own;
  info->Get(UserKey::kTags, &own);
  if (!own) return FALSE;
  ComPtr<IMVArray>::Adopt(*tags);  // the array made above, or the caller's
  *tags = own.Detach();
  return TRUE;
}

int QueryAccountSummary(DWORD uin, IMVData** record) {
  if (!uin) return FALSE;
  IMVData* into = Ensure(record);
  if (!into) return FALSE;
  ComPtr<IMVData> account = AccountOf(uin);
  CSKAccountInfoRead reader(account.get());
  into->Set(AccountKey::kAccountId, std::u16string(reader.GetAccount()));
  into->Set(AccountKey::kNick, std::u16string(reader.GetNick()));
  into->Set(UserKey::kVip, reader.IsFamous() != 0);
  DWORD fans = 0;
  DWORD idols = 0;
  SKUser::API::QueryFansCount(uin, &fans);
  SKUser::API::QueryIdolCount(uin, &idols);
  into->Set(UserKey::kFansNum, fans);
  into->Set(UserKey::kIdolNum, idols);
  into->Set(UserKey::kTweetTotalNum, SKUser::API::QueryPublishMsgCount(uin, nullptr));
  if (ComPtr<IMVData> info = UserRecord(uin)) into->CopyFrom(info.get());
  return into->GetCount() > 0 ? TRUE : FALSE;
}

int QueryEducationAndWork(DWORD uin, IMVData** record) {
  if (!uin) return FALSE;
  IMVData* into = Ensure(record);
  if (!into) return FALSE;
  if (ComPtr<IMVData> info = UserRecord(uin)) {
    for (const auto* key : {&UserKey::kSchool, &UserKey::kWork}) {
      ComPtr<IMVArray> list;
      if (info->Get(*key, &list)) into->Set(*key, list);
    }
  }
  return TRUE;
}

int QueryUserInfoByMask(DWORD uin, DWORD mask, IMVData** record) {
  if (!uin) return FALSE;
  IMVData* into = Ensure(record);
  if (!into) return FALSE;
  if (mask & kSummaryBits) {
    ComPtr<IMVData> summary;
    QueryAccountSummary(uin, summary.Put());
    if (summary) into->CopyFrom(summary.get());
  }
  CMVStringW text;
  if ((mask & kIdentificationBit) && QueryIdentification(uin, text)) {
    into->Set(UserKey::kIdentification, std::u16string(text));
  }
  if ((mask & kIntroductionBit) && QueryPersonalIntroduction(uin, text)) {
    into->Set(UserKey::kIntroduction, std::u16string(text));
  }
  if (mask & kEducationBits) {
    ComPtr<IMVData> education;
    QueryEducationAndWork(uin, education.Put());
    if (education) into->CopyFrom(education.get());
  }
  if (mask & kTagBit) {
    ComPtr<IMVArray> tags;
    if (QueryTagInfo(uin, tags.Put()) && tags) into->Set(UserKey::kTags, tags);
  }
  return TRUE;
}

}  // namespace UtilSkrib::User
