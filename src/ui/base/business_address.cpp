#include "ui/base/api/business_address.h"

#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/page_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/host_dialogs.h"
#include "core/users/api/permission_api.h"
#include "discover/api/search_request.h"
#include "platform/com/bstr.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/control_bits.h"
#include "platform/services/setting_page_service.h"
#include "platform/services/url.h"
#include "ui/publish/api/input_mgr.h"

namespace {

constexpr char16_t kLogTag[] = u"Skrib|Business";
constexpr char16_t kWebScheme[] = u"http:";
constexpr char16_t kLocalScheme[] = u"local:";

enum Command : BYTE {
  kHome = 1,
  kHall = 2,
  kSearch = 3,
  kSearchResult = 4,
  kSettings = 5,
  kUserPage = 6,
  kTopic = 7,
  kTopicBroadcast = 8,
  kInvite = 9,
};

constexpr ESKPAGE_TYPE kHomePage{1};
constexpr ESKPAGE_TYPE kHallPage{8};
constexpr ESKPAGE_TYPE kSearchPage{21};
constexpr ESKPAGE_TYPE kSearchResultPage{20};
constexpr ESKPAGE_TYPE kGuestPage{4};
constexpr ESKPAGE_TYPE kTopicPage{7};

// Server switches of the broadcast hall, its tabs and the reminder settings.
constexpr DWORD kBitHall = 146;
constexpr DWORD kBitHallTab2 = 147;
constexpr DWORD kBitHallTab3 = 127;
constexpr DWORD kBitMsgRemind = 129;

inline constexpr Key<BYTE> kPageTypeKey{u"cPageType"};
inline constexpr Key<DWORD> kUinKey{u"dwUin"};
inline constexpr Key<std::u16string> kTopicKey{u"TopicName"};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string Trim(const std::u16string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && IsSpace(s[a])) ++a;
  while (b > a && IsSpace(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Leading blanks, an optional sign, digits; the first other character ends it.
long ReadDecimal(const std::u16string& s) {
  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  long v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = v * 10 + (s[i] - u'0');
  return negative ? -v : v;
}

std::vector<std::u16string> Segments(const std::u16string& path) {
  std::vector<std::u16string> out;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find(u'/', at);
    if (end == std::u16string::npos) end = path.size();
    if (end > at) out.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void Fill(IMVData* record, std::initializer_list<std::pair<const char16_t*, std::u16string>> fields) {
  for (const auto& [key, value] : fields) record->SetAs(key, value);
}

}  // namespace

const CBusinessAddressParser& CBusinessAddressParser::Get() {
  static const CBusinessAddressParser parser;
  return parser;
}

std::u16string CBusinessAddressParser::GetAddressScheme(const std::u16string& address) {
  const std::size_t slash = address.find(u'/');
  return slash == std::u16string::npos ? std::u16string() : address.substr(0, slash);
}

std::u16string CBusinessAddressParser::GetAddressPath(const std::u16string& address) {
  const std::size_t slash = address.find(u'/');
  if (slash == std::u16string::npos) return {};
  const std::size_t query = address.find(u'?');
  std::u16string path = address.substr(slash, query == std::u16string::npos ? std::u16string::npos : query - slash);
  std::size_t a = 0, b = path.size();
  while (a < b && path[a] == u'/') ++a;
  while (b > a && path[b - 1] == u'/') --b;
  return path.substr(a, b - a);
}

bool CBusinessAddressParser::HasAddressQuery(const std::u16string& address) {
  return address.find(u'?') != std::u16string::npos;
}

std::u16string CBusinessAddressParser::GetAddressQuery(const std::u16string& address) {
  const std::size_t q = address.find(u'?');
  return q == std::u16string::npos ? std::u16string() : address.substr(q + 1);
}

bool CBusinessAddressParser::ReadPathNumber(const std::u16string& address, int n, BYTE* out) {
  const auto segments = Segments(GetAddressPath(address));
  if (n < 1 || static_cast<std::size_t>(n) > segments.size()) {
    if (out) *out = 0;
    return false;
  }
  if (out) *out = static_cast<BYTE>(ReadDecimal(segments[static_cast<std::size_t>(n - 1)]) & 0xFF);
  return true;
}

bool CBusinessAddressParser::ParseAddressQuery(const std::u16string& address,
                                               std::map<std::u16string, std::u16string>* out) {
  if (!out || !HasAddressQuery(address)) return false;
  const std::u16string query = GetAddressQuery(address);
  std::size_t at = 0;
  while (at <= query.size()) {
    std::size_t end = query.find(u'&', at);
    if (end == std::u16string::npos) end = query.size();
    const std::u16string part = query.substr(at, end - at);
    if (const std::size_t eq = part.find(u'='); eq != std::u16string::npos) {
      (*out)[part.substr(0, eq)] = Trim(UrlDecodeGbk(part.substr(eq + 1)));
    }
    at = end + 1;
  }
  return true;
}

std::u16string CBusinessAddressParser::UrlDecodeGbk(const std::u16string& value) {
  const std::string bytes = Util::Convert::UnicodeToGBK(value);
  std::string decoded;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '+') {
      decoded += ' ';
    } else if (c == '%' && i + 2 < bytes.size() && Hex(bytes[i + 1]) >= 0 && Hex(bytes[i + 2]) >= 0) {
      decoded += static_cast<char>((Hex(bytes[i + 1]) << 4) | Hex(bytes[i + 2]));
      i += 2;
    } else {
      decoded += c;
    }
  }
  return Util::Convert::GBKToUnicode(decoded);
}

bool CBusinessAddressParser::CommandToPageType(BYTE command, ESKPAGE_TYPE* out) {
  ESKPAGE_TYPE page{};
  switch (command) {
    case kHome:
      page = kHomePage;
      break;
    case kHall:
      page = kHallPage;
      break;
    case kSearch:
      page = kSearchPage;
      break;
    case kSearchResult:
      page = kSearchResultPage;
      break;
    case kUserPage:
      page = kGuestPage;
      break;
    case kTopic:
      page = kTopicPage;
      break;
    default:
      if (out) *out = ESKPAGE_TYPE{};
      return false;
  }
  if (out) *out = page;
  return true;
}

int CBusinessAddressParser::OpenBusinessAddress(std::u16string address, std::u16string fallback) const {
  address = Trim(address);
  fallback = Trim(fallback);
  if (fallback.empty()) fallback = LoadPluginString(u"Skrib_BusinessDefaultAddress_URL");
  const std::u16string scheme = GetAddressScheme(address);
  if (scheme == kWebScheme) return OpenSignedUrl(address);
  if (scheme == kLocalScheme) return OpenLocalAddress(address, fallback);
  return OpenSignedUrl(fallback);
}

int CBusinessAddressParser::OpenSignedUrl(const std::u16string& url) const {
  CFmtString fmt;
  Util::URL::GetSignFmt(fmt);
  const CMVStringW signed_url = fmt.DoFormat(url);
  Util::URL::OpenUrlInIM(signed_url.c_str(), 0, u"0");
  return 1;
}

int CBusinessAddressParser::OpenLocalAddress(const std::u16string& address, const std::u16string& fallback) const {
  BYTE command = 0;
  ReadPathNumber(address, 1, &command);
  switch (command) {
    case kHome:
    case kHall:
    case kSearch:
    case kSearchResult:
    case kUserPage:
    case kTopic: {
      ESKPAGE_TYPE page{};
      CommandToPageType(command, &page);
      ComPtr<IMVData> record = Util::Data::CreateMVData();
      IMVData* filled = record.get();
      if (!page || !BuildPageInitData(address, &filled) || !IsPageEnabled(page, record.get())) {
        return OpenSignedUrl(fallback);
      }
      UINT64 key = Skrib::PageCreator::GetDefaultPageKey();
      if (page == kGuestPage) key = record->Value(kUinKey);
      Fire(&ISkribPageEvt::UpdateSkribPage, page, key, BOOL{TRUE}, record.get());
      return 1;
    }
    case kSettings: {
      std::u16string name;
      const bool read = ReadSettingPageOrTopic(address, &name);
      const bool allowed = name != u"Page_MsgRemind" || Util::Misc::IsServerControlBitOn(kBitMsgRemind);
      if (!read || name.empty() || !allowed) return OpenSignedUrl(fallback);
      auto settings = Util::Core::GetService<ISettingPageService>();
      if (!settings) return 0;
      CMVBSTR page(name);
      settings->OpenPage(page);
      return 1;
    }
    case kTopicBroadcast: {
      std::u16string topic;
      if (!ReadSettingPageOrTopic(address, &topic) || topic.empty()) return OpenSignedUrl(fallback);
      auto input = Util::Core::GetService<ISkribInputMgr>();
      if (!input) return OpenSignedUrl(fallback);
      const std::u16string mark = LoadPluginString(u"Skrib_Jing_Symbol");
      const std::u16string text = mark + topic + mark;
      input->Broadcast(text.c_str(), nullptr, nullptr);
      return 1;
    }
    case kInvite:
      if (!SKPermission::API::IsAllowInviteZimoBuddy()) return OpenSignedUrl(fallback);
      SKCommon::API::ShowInviteWin(nullptr, SkribSelectBuddyWin::SkribSelectBuddyWinType{0}, nullptr);
      return 1;
    default:
      return OpenSignedUrl(fallback);
  }
}

BOOL CBusinessAddressParser::IsPageEnabled(ESKPAGE_TYPE page, IMVData* init) const {
  if (page == kHallPage) {
    if (!Util::Misc::IsServerControlBitOn(kBitHall) || !init) return FALSE;
    BYTE tab = 0;
    if (!init->Get(kPageTypeKey, &tab)) return FALSE;
    if (tab == 1) return TRUE;
    if (tab == 2) return Util::Misc::IsServerControlBitOn(kBitHallTab2);
    if (tab == 3) return Util::Misc::IsServerControlBitOn(kBitHallTab3);
    return FALSE;
  }
  if (page == kSearchResultPage) {
    INT type = 0;
    return init && init->Get(SearchRequestKey::kType, &type) && IsSearchTypeEnabled(type) ? TRUE : FALSE;
  }
  if (page == kSearchPage) return SKPermission::API::IsEnableSearch();
  return TRUE;
}

int CBusinessAddressParser::BuildPageInitData(const std::u16string& address, IMVData** record) const {
  if (!record) return 0;
  BYTE command = 0, sub = 0;
  ReadPathNumber(address, 1, &command);
  ReadPathNumber(address, 2, &sub);
  std::map<std::u16string, std::u16string> query;
  ParseAddressQuery(address, &query);
  auto has = [&](const char16_t* k) { return query.count(k) != 0; };
  ComPtr<IMVData> made;
  IMVData* r = *record;
  if (!r) {
    made = Util::Data::CreateMVData();
    r = made.get();
  }
  switch (command) {
    case kHall:
      if (sub == 1) {
        if (!has(u"country") && !has(u"province") && !has(u"city")) return 0;
        Fill(r,
             {{u"strCountry", query[u"country"]}, {u"strProvince", query[u"province"]}, {u"strCity", query[u"city"]}});
        r->Set(kPageTypeKey, BYTE{1});
      } else if (sub == 2) {
        r->Set(kPageTypeKey, BYTE{2});
      } else if (sub == 5) {
        r->Set(kPageTypeKey, BYTE{3});
      } else {
        return 0;
      }
      break;
    case kSearch: {
      static constexpr BYTE kTabs[] = {0, 1, 3, 4};
      if (sub < 1 || sub > 3) return 0;
      r->Set(kPageTypeKey, kTabs[sub]);
      break;
    }
    case kSearchResult: {
      if (!has(u"key")) return 0;
      static constexpr INT kTypes[] = {0, static_cast<INT>(ESearchType::kBroadcast),
                                       static_cast<INT>(ESearchType::kPeople), static_cast<INT>(ESearchType::kTopic),
                                       static_cast<INT>(ESearchType::kTag)};
      const INT type = sub <= 4 ? kTypes[sub] : 0;
      SKLOG(3, kLogTag, u"the operations area opens the search result page");
      SKLOG(3, kLogTag, u"search type %d", type);
      SKLOG(3, kLogTag, u"search text %s", CMVStringW(query[u"key"]));
      r->Set(SearchRequestKey::kType, type);
      r->Set(SearchRequestKey::kText, std::u16string(query[u"key"]));
      break;
    }
    case kUserPage:
      if (!has(u"id")) return 0;
      r->Set(kUinKey, static_cast<DWORD>(ReadDecimal(query[u"id"])));
      break;
    case kTopic:
      if (!has(u"topicname")) return 0;
      r->Set(kTopicKey, query[u"topicname"]);
      break;
    default:
      break;
  }
  if (made) *record = made.Detach();
  return 1;
}

int CBusinessAddressParser::ReadSettingPageOrTopic(const std::u16string& address, std::u16string* out) const {
  if (!out) return 0;
  BYTE command = 0, sub = 0;
  ReadPathNumber(address, 1, &command);
  ReadPathNumber(address, 2, &sub);
  if (command == kSettings) {
    static constexpr const char16_t* kPages[] = {u"Page_Profile", u"Page_ModifyHead", u"Page_TagSetting",
                                                 u"Page_MsgRemind", u"Page_Privacy"};
    if (sub < 1 || sub > 5) return 0;
    *out = kPages[sub - 1];
    return 1;
  }
  if (command == kTopicBroadcast) {
    std::map<std::u16string, std::u16string> query;
    if (!ParseAddressQuery(address, &query) || !query.count(u"topicname")) return 0;
    *out = query[u"topicname"];
    return 1;
  }
  return 0;
}
