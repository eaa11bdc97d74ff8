/*
 * Turns ids into display text by asking a data service for the raw value, then filling a bundle
 * template or joining the pieces. The account, mention and title functions go through
 * UtilSkrib::Account and LoadPluginString; the client name and music functions read the server
 * configuration through CommonConfig and FirstRecord. GetMsgSourceText builds on
 * GetClientTypeSourceName and tries its sources one after another until a text turns up. Nothing
 * is cached here, so each call reads the services again. Plain BSTR outputs are written through
 * SetBstr.
 */
#include "core/lookups/api/lookups.h"

#include "core/api/strings.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "data/config/api/common_csc_mgr.h"
#include "data/config/api/msg_source_mgr.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/location.h"
#include "platform/corekit/mv_data.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"

namespace {

inline constexpr Key<DWORD> kPageUin{u"dwUin"};
inline constexpr Key<BYTE> kRelationListType{u"cRelationListType"};
constexpr BYTE kIdolList = 0;
constexpr DWORD kVistaMajor = 6;

constexpr char16_t kPlaceSeparator[] = u" | ";

CMVStringW Mention(const CMVStringW& account) { return CMVStringW(u"@" + account); }

// The first record of the array `key` of `parent`; null when either is missing.
ComPtr<IMVData> FirstRecord(IMVData* parent, std::u16string_view key) {
  // A null parent is accepted so that callers can pass CommonConfig().get() without checking
  // whether there is a configuration.
  if (!parent) return nullptr;
  auto array = parent->GetObject<IMVArray>(key);
  ComPtr<IMVData> first;
  if (array) array->GetAt(0, &first);
  return first;
}

ComPtr<IMVData> CommonConfig() {
  ComPtr<ISkribCommonCSCMgr> mgr;
  ComPtr<IMVData> config;
  if (GetCommonCSCMgr(mgr.Put()) && mgr) mgr->GetConfig(config.Put());
  return config;
}

void SetBstr(BSTR* out, std::u16string_view text) {
  // The old string is freed before the new one is made, so `*out` must be null or a string the
  // caller owns, and `text` must not point into it.
  SysFreeString(*out);
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

bool NonEmpty(const BSTR text) { return text && SysStringLen(text) > 0; }

}  // namespace

namespace SKUser::API {

int QuerySkribAccountByUin(DWORD uin, CMVBSTR& account) {
  CMVStringW id;
  const int found = UtilSkrib::Account::QueryAccountId(uin, id);
  if (found) account = CMVBSTR(id);
  return found;
}

}  // namespace SKUser::API

namespace Util::Skrib {

int IsOverWindowVista() { return Util::Sys::GetOSMajorVersion() >= kVistaMajor ? 1 : 0; }

}  // namespace Util::Skrib

void MakeAtAccountText(const CMVStringW& account, CMVBSTR& out) { out = CMVBSTR(Mention(account)); }

int MakeAtAccountTextByUin(DWORD uin, CMVBSTR& out) {
  CMVStringW account;
  if (!UtilSkrib::Account::QueryAccountId(uin, account)) return 0;
  MakeAtAccountText(account, out);
  return 1;
}

void FormatAccountAndNick(const CMVStringW& account, const CMVStringW& nick, CMVBSTR& out) {
  CFmtString fmt;
  fmt.PropertyStr(u"Account", account);
  fmt.PropertyStr(u"Nick", nick);
  out = CMVBSTR(fmt.DoFormat(LoadPluginString(u"Skrib_NewFansPrompt_TipFmt2")));
}

void FormatAccountWithLocation(CMVBSTR& out, CMVStringW account, DWORD country, DWORD province, DWORD city) {
  CMVStringW text = Mention(account);
  CMVStringW country_name, province_name, city_name;
  MVLocation2::TranslateToName(country, province, city, 0, &country_name, &province_name, &city_name, nullptr);
  if (!country_name.empty()) {
    const bool has_province = !province_name.empty(), has_city = !city_name.empty();
    // The country is recognised by its name, not its code: the bundle text has to equal what
    // TranslateToName gives, or the names are joined by the rule for other countries.
    if (country_name == LoadPluginString(u"Skrib_GeographyChina")) {
      // Inside the country a city needs its province; the country itself goes without saying.
      if (has_province && has_city) {
        text += kPlaceSeparator + province_name + u" " + city_name;
      } else if (has_province) {
        text += kPlaceSeparator + province_name;
      } else if (!has_city) {
        // With a city but no province nothing is added, so the text stays the bare mention.
        text += kPlaceSeparator + country_name;
      }
    } else if (has_city) {
      text += kPlaceSeparator + country_name + u" " + city_name;
    } else {
      // Outside China the province is dropped even when it has a name: country A, province B and
      // no city give "@name | A".
      text += kPlaceSeparator + country_name;
    }
  }
  out = CMVBSTR(text);
}

void MakeRelationListPageTitle(CMVBSTR& out, IMVData* page) {
  DWORD uin = 0;
  BYTE type = 0;
  if (!page || !page->Get(kPageUin, &uin) || !page->Get(kRelationListType, &type)) {
    out = CMVBSTR(u"");
    return;
  }
  // 0 is the idol list; any other value counts as fans.
  const bool idols = type == kIdolList;
  if (uin == Util::Contact::GetSelfUin()) {
    out = CMVBSTR(LoadPluginString(idols ? u"SkribTabMenu_MyFocusPepls" : u"SkribTabMenu_FocusMe"));
    return;
  }
  CMVStringW nick;
  UtilSkrib::Account::QueryAccountNick(uin, nick);
  CFmtString fmt;
  fmt.PropertyStr(u"NAME", nick);
  out =
      CMVBSTR(fmt.DoFormat(LoadPluginString(idols ? u"Skrib_RelationList_IdolList" : u"Skrib_RelationList_FansList")));
}

void GetClientTypeSourceName(DWORD client_type, BSTR* out) {
  if (!out) return;
  ComPtr<IMVData> source = FirstRecord(CommonConfig().get(), u"MsgSource");
  auto types = source ? source->GetObject<IMVArray>(u"ClientType") : nullptr;
  // Here `out` stays as it was; the default name below needs a list that was searched.
  // GetMsgSourceText has its own default for this case.
  if (!types) return;
  CMVStringW name;
  for (DWORD i = 0, n = types->GetCount(); i < n; ++i) {
    ComPtr<IMVData> entry;
    if (!types->GetAt(i, &entry) || !entry) continue;
    std::u16string id_text, value;
    INT id = 0;
    // Ids are stored as text and read as signed numbers, so "-1" matches client type 4294967295;
    // an entry whose id is not a number is skipped.
    if (entry->GetAs(u"id", &id_text) && entry->GetAs(u"value", &value) && Util::Convert::StrToInt32(id_text, &id) &&
        static_cast<DWORD>(id) == client_type) {
      name = value;  // a later match wins
    }
  }
  SetBstr(out, name.empty() ? std::u16string_view(LoadPluginString(u"Skrib_FromSkrib")) : std::u16string_view(name));
}

void GetMsgSourceText(DWORD main_source, DWORD minor_source, BSTR* out) {
  ComPtr<ISkribMsgSourceMgr> mgr;
  if (!out || !GetMsgSourceMgr(mgr.Put()) || !mgr) return;
  CMVBSTR text;
  // A query that succeeds with an empty text counts as a miss, and the next source is tried.
  if (FAILED(mgr->QueryMinSourceText(minor_source, &text)) || !NonEmpty(text.get())) {
    text = CMVBSTR();
    if (FAILED(mgr->QueryMainSourceText(main_source, &text)) || !NonEmpty(text.get())) {
      text = CMVBSTR();
      // The main source number doubles as the client type in this last lookup.
      GetClientTypeSourceName(main_source, &text);
    }
  }
  if (NonEmpty(text.get())) {
    SetBstr(out, std::u16string_view(text.get(), SysStringLen(text.get())));
  } else {
    SetBstr(out, std::u16string_view(LoadPluginString(u"Skrib_FromSkrib")));
  }
}

DWORD GetMsgSourceType(DWORD main_source, DWORD minor_source) {
  ComPtr<ISkribMsgSourceMgr> mgr;
  if (!GetMsgSourceMgr(mgr.Put()) || !mgr) return 0;
  DWORD type = 0;
  // Success decides here, not the value: a type of 0 from the minor source is returned without
  // asking the main source.
  if (SUCCEEDED(mgr->QueryMinSourceType(minor_source, &type))) return type;
  if (SUCCEEDED(mgr->QueryMainSourceType(main_source, &type))) return type;
  ComPtr<ISkribCommonCSCMgr> common;
  if (GetCommonCSCMgr(common.Put()) && common && SUCCEEDED(common->QueryClientTypeFlag(main_source, &type))) {
    return type;
  }
  return 0;
}

int BuildMusicComponentParameter(BSTR* out) {
  ComPtr<IMVData> music = FirstRecord(CommonConfig().get(), u"SkribMusic");
  auto parameters = music ? music->GetObject<IMVArray>(u"MusicParameter") : nullptr;
  if (!out || !parameters) return 0;
  std::u16string text;
  for (DWORD i = 0, n = parameters->GetCount(); i < n; ++i) {
    ComPtr<IMVData> entry;
    if (parameters->GetAt(i, &entry) && entry) {
      entry->GetAs(u"ComponentParameter", &text);  // each element replaces the last
    }
  }
  // An empty parameter list writes an empty text, while a missing one returned above with `out`
  // unchanged.
  SetBstr(out, text);
  return 0;
}
