#include "core/openers/api/web_jumps.h"

#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/web_address.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"

namespace {

using openers::OpenAddress;
using openers::WebAddress;
using ::Util::URL::kModifyAll;
using ::Util::URL::kModifyNone;

constexpr char16_t kTagZero[] = u"0";
constexpr char16_t kNoTag[] = u"";
constexpr DWORD kVersionScale = 100;
constexpr char16_t kFamousReport[] = u"53520117-7606-47AE-B597-37C1059B0B75";
constexpr char16_t kStarReport[] = u"0x80024cf";
constexpr char16_t kMemberReport[] = u"0x800331f";

inline constexpr Key<UINT64> kCgiMsgId{u"u64MsgID"};
inline constexpr Key<BYTE> kCgiType{u"cType"};
inline constexpr Key<BYTE> kCgiSubType{u"cSubType"};
inline constexpr Key<DWORD> kCgiT[] = {Key<DWORD>{u"dwT1"}, Key<DWORD>{u"dwT2"}, Key<DWORD>{u"dwT3"},
                                       Key<DWORD>{u"dwT4"}, Key<DWORD>{u"dwT5"}, Key<DWORD>{u"dwT6"}};
constexpr const char16_t* kCgiTNames[] = {u"T1", u"T2", u"T3", u"T4", u"T5", u"T6"};

CMVStringW Text(const char16_t* text) { return text ? CMVStringW(text) : CMVStringW(); }

CMVStringW AccountOf(DWORD uin) {
  CMVBSTR account;
  SKUser::API::QuerySkribAccountByUin(uin, account);
  return account.Str();
}

CMVStringW Number(DWORD value) {
  CFmtString fmt;
  fmt.PropertyDWord(u"N", value, u"%lu");
  return fmt.DoFormat(u"$N$");
}

CMVStringW Number64(UINT64 value) {
  CFmtString fmt;
  fmt.PropertyUInt64(u"N", value, u"%I64u");
  return fmt.DoFormat(u"$N$");
}

CMVStringW AccountAddress(const CMVStringW& account, const char16_t* from, const char16_t* templ) {
  return WebAddress().Add({{u"TargetAccount", account}, {u"FROM", Text(from)}}).Expand(templ);
}

CMVStringW FromAddress(const char16_t* from, const char16_t* templ) {
  return WebAddress().Add(u"FROM", Text(from)).Expand(templ);
}

}  // namespace

namespace SKWeb::API {

void JumpMyHomeUrl(const char16_t* from) {
  OpenAddress(AccountAddress(AccountOf(Util::Contact::GetSelfUin()), from, u"SkribHomePage_MainPanelVas"), kModifyNone,
              kTagZero);
}

void JumpUserMsgUrl(char16_t* account, const char16_t* from) {
  OpenAddress(AccountAddress(Text(account), from, u"Skrib_GuestPage"), kModifyNone, kTagZero);
}

void JumpUserMsgUrl(DWORD uin, const char16_t* from) {
  CMVStringW account = AccountOf(uin);
  JumpUserMsgUrl(account.data(), from);
}

void JumpAtMeMsgUrl(const char16_t* from) { OpenAddress(GetAtMeMsgUrl(from), kModifyNone, kTagZero); }

CMVStringW GetAtMeMsgUrl(const char16_t* from) {
  return AccountAddress(AccountOf(Util::Contact::GetSelfUin()), from, u"URL_ATMEPAGE");
}

void JumpUserFansUrl(char16_t* account, const char16_t* from) {
  OpenAddress(GetUserFansUrl(account, from), kModifyNone, kTagZero);
}

void JumpUserFansUrl(DWORD uin, const char16_t* from) { OpenAddress(GetUserFansUrl(uin, from), kModifyNone, kTagZero); }

CMVStringW GetUserFansUrl(char16_t* account, const char16_t* from) {
  return AccountAddress(Text(account), from, u"SkribCareHe");
}

CMVStringW GetUserFansUrl(DWORD uin, const char16_t* from) {
  CMVStringW account = AccountOf(uin);
  return GetUserFansUrl(account.data(), from);
}

void JumpSysNoticeUrl(const char16_t* from) { OpenAddress(GetSysNoticeUrl(from), kModifyNone, kTagZero); }

CMVStringW GetSysNoticeUrl(const char16_t* from) { return FromAddress(from, u"URL_SYSNOTICE"); }

void JumpZimoFriendsMsgUrl(const char16_t* from) {
  OpenAddress(FromAddress(from, u"URL_ZIMOFRIENDSMSG"), kModifyNone, kTagZero);
}

void JumpRegUrl(const char16_t* from) {
  OpenAddress(FromAddress(from, u"SkribHomePageWithoutReg_MainPanelVas"), kModifyNone, kTagZero);
}

void JumpMyPrivateMsgRecvUrl(const char16_t* from, char16_t* account) {
  OpenAddress(AccountAddress(Text(account), from, u"SkribRecvPrivateMsgPage_MainPanelVas"), kModifyNone, kTagZero);
}

void JumpUserSKHomePageUrl(DWORD uin, const char16_t* from) {
  ComPtr<IMVData> record;
  if (!SKUser::API::QueryAccountInfo(uin, record.Put()) || !record) return;
  OpenAddress(AccountAddress(CSKAccountInfoRead(record.get()).GetAccount(), from, u"SkribHomePage_More"), kModifyNone,
              kNoTag);
}

void JumpSigMsgUrl(UINT64 msg_id, const char16_t* from) {
  OpenAddress(WebAddress().Add({{u"TweetId", Number64(msg_id)}, {u"FROM", Text(from)}}).Expand(u"URL_SIGMSG_MORE"),
              kModifyNone, kNoTag);
}

void JumpMyAppUrl(const char16_t*) {
  const bool none = SKCommon::API::GetSettingDWord(u"dwAppCount", 0) == 0;
  OpenAddress(WebAddress(WebAddress::Sign::kUnsigned).Expand(none ? u"URL_MYAPP_EMPTY" : u"URL_MYAPP"), kModifyAll,
              kNoTag);
}

void JumpTopicUrl(const char16_t* from) { OpenAddress(FromAddress(from, u"Skrib_URL_Topic"), kModifyNone, kNoTag); }

void JumpCGIUrl(const char16_t* from, char16_t* id, char16_t* account, IMVData* params) {
  UINT64 msg_id = 0;
  BYTE type = 0, sub_type = 0;
  DWORD t[std::size(kCgiT)] = {};
  if (params) {
    params->Get(kCgiMsgId, &msg_id);
    params->Get(kCgiType, &type);
    params->Get(kCgiSubType, &sub_type);
    for (std::size_t i = 0; i < std::size(kCgiT); ++i) params->Get(kCgiT[i], &t[i]);
  }
  WebAddress address;
  address.Add({{u"TargetAccount", Text(account)},
               {u"FROM", Text(from)},
               {u"ID", Text(id)},
               {u"TweetId", Number64(msg_id)},
               {u"Type", Number(type)},
               {u"SubType", Number(sub_type)}});
  for (std::size_t i = 0; i < std::size(kCgiT); ++i) address.Add(kCgiTNames[i], Number(t[i]));
  address.Add(u"VER", Number(DWORD{Version::GetMajorVer()} * kVersionScale + Version::GetMinorVer()));
  OpenAddress(address.Expand(u"Skrib_CGI_URL"), kModifyNone, kTagZero);
}

void JumpMicroShopUrl(const char16_t* from) {
  OpenAddress(FromAddress(from, u"Skrib_MicroShop_Jump"), kModifyNone, kTagZero);
}

void JumpFamousUrl() {
  FireReport(kFamousReport);
  OpenAddress(WebAddress(WebAddress::Sign::kUnsigned).Expand(u"Skrib_URL_FamousCertificate"), kModifyAll, kTagZero);
}

}  // namespace SKWeb::API

void OpenStarPage() {
  FireReport(kStarReport);
  OpenAddress(FromAddress(u"im.skribstar", u"Skrib_URL_Star"), kModifyAll, kTagZero);
}

void OpenMemberPage() {
  FireReport(kMemberReport);
  OpenAddress(FromAddress(u"im.skrib.vip", u"Skrib_URL_Member"), kModifyAll, kTagZero);
}
