#include "core/openers/api/web_openers.h"

#include <vector>

#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/web_address.h"
#include "platform/com/com_ptr.h"
#include "platform/corekit/encode.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/window.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"

namespace {

using openers::OpenAddress;
using openers::WebAddress;
using ::Util::URL::kModifyAll;
using ::Util::URL::kModifyNone;

constexpr char16_t kIdolReport[] = u"34771889-004D-48F7-9835-599D1ED85DC5";
constexpr char16_t kFansReport[] = u"7404FB7B-CB0C-4881-A3F3-07E7E8DE0FBD";
constexpr char16_t kGuestReport[] = u"A4AE8C1E-2234-49E8-AE91-3E9006CE4457";
constexpr char16_t kCopyReport[] = u"DAA43A04-3904-4EE7-A098-1D028BB5DA1D";
constexpr int kTopicEncodings = 3;

bool AccountOf(DWORD uin, CMVStringW* account) {
  CMVBSTR id;
  if (!SKUser::API::QuerySkribAccountByUin(uin, id)) return false;
  *account = id.Str();
  return true;
}

// The pages behind the "more" link of a client page.
enum class AccountOfPage { kNone, kSelf, kGiven };
struct MorePage {
  DWORD page;
  AccountOfPage account;
  const char16_t* from;  // null: no "FROM"
  const char16_t* templ;
  DWORD level;
  const char16_t* tag;  // null: the template id
  std::vector<const char16_t*> reports_before, reports_after;
};

const std::vector<MorePage>& MorePages() {
  static const std::vector<MorePage> pages = {
      {1,
       AccountOfPage::kSelf,
       u"im.Skrib.home.more",
       u"SkribHomePage_More",
       kModifyNone,
       u"",
       {},
       {openers::kWebJumpReport}},
      {3,
       AccountOfPage::kNone,
       u"im.Skrib.at.more",
       u"SkribAtMePage_More",
       kModifyNone,
       u"",
       {openers::kWebJumpReport},
       {}},
      {4,
       AccountOfPage::kGiven,
       u"im.Skrib.guest.more",
       u"SkribGuestPage_More",
       kModifyAll,
       u"SkribGuestPage_More",
       {},
       {openers::kWebJumpReport}},
      {8,
       AccountOfPage::kGiven,
       nullptr,
       u"SkribBroadcastHallPage_JustLooking_More",
       kModifyAll,
       nullptr,
       {},
       {openers::kWebJumpReport, u"944F9413-D834-411D-8F00-52BE2DEFD1CB"}},
      {9, AccountOfPage::kNone, nullptr, u"BuddyNewestMsg_More", kModifyAll, nullptr, {}, {}},
      {13,
       AccountOfPage::kNone,
       nullptr,
       u"SkribHotMsg_More",
       kModifyAll,
       nullptr,
       {},
       {u"978DAD99-96C7-4740-98B9-B4386F989B02"}},
      {27, AccountOfPage::kNone, u"im.Skrib.guangchang", u"SKRIB_MicroChannel_WEBURL", kModifyAll, u"", {}, {}},
  };
  return pages;
}

// An opener by uin: the account page of `templ`, then the reports.
int OpenAccountPage(DWORD uin, const char16_t* templ, const char16_t* tag, std::initializer_list<LPCWSTR> reports) {
  CMVStringW account;
  if (!AccountOf(uin, &account)) return 0;
  OpenAddress(WebAddress().Add(u"TargetAccount", account).Expand(templ), kModifyAll, tag);
  for (LPCWSTR report : reports) FireReport(report);
  return 1;
}

}  // namespace

namespace Skrib::URL {

void OpenRegWebPage(CMVStringW from) {
  OpenAddress(WebAddress().Add(u"FROM", from).Expand(u"Skrib_URL_Reg"), kModifyAll, u"SkribReg");
}

void OpenInviteWebPage(CMVStringW from) {
  OpenAddress(WebAddress().Add(u"FROM", from).Expand(u"Skrib_URL_Invite"), kModifyNone, u"");
}

void OpenMobileWebPage() { OpenAddress(WebAddress().Expand(u"Skrib_URL_Mobile"), kModifyNone, u""); }

void OpenFindPeopleWebPage(CMVStringW) { OpenAddress(WebAddress().Expand(u"SkribFindPeople"), kModifyNone, u"0"); }

void OpenSetEduWebPage(CMVStringW) { OpenAddress(WebAddress().Expand(u"SkribSetEdu"), kModifyNone, u"0"); }

int OpenIdolPage(DWORD uin) {
  return OpenAccountPage(uin, u"SkribHeCare", u"SkribHeCare", {kIdolReport, openers::kWebJumpReport});
}

int OpenFansPage(DWORD uin) {
  return OpenAccountPage(uin, u"SkribCareHe", u"SkribCareHe", {kFansReport, openers::kWebJumpReport});
}

int OpenGuestWebPage(DWORD uin, CMVStringW from) {
  CMVStringW account;
  if (!AccountOf(uin, &account)) return 0;
  const openers::Properties props = {{u"TargetAccount", account}, {u"FROM", from}};
  // The log names the page, never the signature.
  SKLOG(3, u"Skrib|OpenGuestPage", u"%s",
        WebAddress(WebAddress::Sign::kUnsigned).Add(props).Expand(u"Skrib_GuestPage"));
  FireReport(kGuestReport);
  OpenAddress(WebAddress().Add(props).Expand(u"Skrib_GuestPage"), kModifyAll, u"Skrib_GuestPage");
  return 1;
}

void OpenTopicWebPage(CMVStringW topic) {
  std::u16string word;
  for (char16_t c : topic) {
    if (c != u'#') word += c;
  }
  for (int i = 0; i < kTopicEncodings; ++i) word = Util::Encode::EncodeUrl(word, true, true);
  OpenAddress(WebAddress().Add({{u"Huati", word}, {u"FROM", u"im.Skrib.topic"}}).Expand(u"Skrib_Huati"), kModifyNone,
              u"0");
  FireReport(openers::kWebJumpReport);
}

int OpenReportMsgWebPage(UINT64 msg_id) {
  WebAddress address;
  CFmtString id;
  id.PropertyUInt64(u"ID", msg_id, u"%I64u");
  address.Add(u"MSGID", id.DoFormat(u"$ID$"));
  OpenAddress(address.Expand(u"SkribJuBaoMsg"), kModifyAll, u"SkribJubao");
  FireReport(openers::kWebJumpReport);
  return 0;
}

int OpenReportUserWebPage(DWORD uin) {
  OpenAccountPage(uin, u"SkribJuBaoHead", u"SkribJubao", {openers::kWebJumpReport});
  return 0;
}

void OpenMoreWebPage(ESKPAGE_TYPE page, DWORD uin) {
  for (const MorePage& more : MorePages()) {
    if (more.page != page) continue;
    WebAddress address;
    if (more.account != AccountOfPage::kNone) {
      CMVStringW account;
      if (!AccountOf(more.account == AccountOfPage::kSelf ? Util::Contact::GetSelfUin() : uin, &account)) return;
      address.Add(u"TargetAccount", account);
    }
    if (more.from) address.Add(u"FROM", more.from);
    for (const char16_t* report : more.reports_before) FireReport(report);
    OpenAddress(address.Expand(more.templ), more.level, more.tag ? more.tag : more.templ);
    for (const char16_t* report : more.reports_after) FireReport(report);
    return;
  }
}

}  // namespace Skrib::URL

int CopyTextToClipboard(ILWFrame* owner, CMVStringW text) {
  FireReport(kCopyReport);
  ComPtr<ILWWindow> window;
  UINT_PTR hwnd = 0;
  if (!owner || FAILED(owner->GetOwnerWindow(window.Put())) || !window || FAILED(window->GetHWND(&hwnd)) || !hwnd) {
    return 0;
  }
  return Util::Clipboard::SetText(text) ? 1 : 0;
}
