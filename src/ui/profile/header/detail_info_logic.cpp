/*
 * Fills the lower part of a profile header: company, home page and an introduction, each in a
 * panel that is hidden when it has nothing to show. Attach finds the controls and connects the
 * home page click, Fill updates the panels chosen by the flags, and Detach releases the controls.
 * The click handler reads the address back from the control and opens it just when HomePageAddress
 * accepts it.
 */
#include <cwctype>
#include <string>

#include "core/api/report_evt.h"
#include "core/text/api/common_text.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/url.h"
#include "ui/base/api/layout_loading.h"
#include "ui/profile/header/header_parts.h"
#include "ui/profile/header/home_page_address.h"
#include "ui/profile/header/profile_text.h"

using namespace profile_text;

namespace {

constexpr COLORREF kIntroColor = 0xFF000000;
constexpr char16_t kIntroFont[] = u"body";

// Covers the ASCII blanks alone; others, such as the ideographic space, count as text.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v'; }

// Text made up of blanks alone gives an empty string, which Fill relies on to hide the
// introduction; blanks inside the text stay.
std::u16string Trimmed(std::u16string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && IsBlank(text[a])) ++a;
  while (b > a && IsBlank(text[b - 1])) --b;
  return std::u16string(text.substr(a, b - a));
}

// Removes line breaks at the start but keeps spaces: a break followed by " hi" gives " hi". This
// matters for the VIP text, which Fill does not trim first.
std::u16string WithoutLeadingBreaks(std::u16string text) {
  const size_t first = text.find_first_not_of(u"\r\n");
  return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

std::u16string IntroText(const std::u16string& text) {
  return std::u16string(SKCommon::API::TranslateString(CMVStringW(WithoutLeadingBreaks(text))));
}

}  // namespace

namespace profile_header {

std::optional<std::u16string> HomePageAddress(std::u16string_view text) {
  const std::u16string address = Trimmed(text);
  if (address.empty()) return std::nullopt;
  // After trimming, a blank can just be inside the address; it or a control character rejects the
  // whole text.
  for (char16_t c : address)
    if (c < 0x20 || c == 0x7F || IsBlank(c)) return std::nullopt;
  // Ignores case in the address alone, so the prefix must be given in lower case.
  auto starts = [&](std::u16string_view prefix) {
    if (address.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
      if (std::towlower(address[i]) != prefix[i]) return false;
    return true;
  };
  std::u16string full;
  if (starts(u"http://") || starts(u"https://")) {
    full = address;
  } else {
    // A scheme is letters, digits, "+", "-" or "." before the first ":" and no "/" or "."
    // sooner; "example.org:8080" is a host with a port, "mailto:" a scheme we do not open.
    const size_t colon = address.find(u':');
    const size_t end = address.find_first_of(u"/.?#");
    // In "example.org:8080" the dot at 7 comes before the colon at 11, so it passes as a host. In
    // "localhost:80" nothing ends the name before the colon, so it is taken for a scheme and
    // rejected.
    if (colon != std::u16string::npos && (end == std::u16string::npos || colon < end)) return std::nullopt;
    full = u"http://" + address;
  }
  const size_t host = full.find(u"//") + 2;
  if (host >= full.size() || full[host] == u'/' || full[host] == u'\\') return std::nullopt;
  return full;
}

}  // namespace profile_header

struct CUserDetailInfoLogic::State {
  CControlEventSink<State> events{this};
  DWORD uin = 0;
  ComPtr<IUnknown> container;
  ComPtr<ILWPanel> company_panel;
  ComPtr<ILWStatic> company;
  ComPtr<ILWPanel> home_panel;
  ComPtr<ILWStatic> home;
  ComPtr<ILWPanel> intro_panel;
  ComPtr<ILWRichStatic> intro;
  ComPtr<ILWPanel> vip_panel;
  ComPtr<ILWRichStatic> vip;

  // Clear comes first because the text is appended; without it a second Fill would show the old
  // text as well.
  static void ShowIntro(ILWRichStatic* target, const std::u16string& text) {
    target->Clear();
    target->AppendText(text, kIntroColor, kIntroFont, u"arrow");
  }

  // Another user wrote the address: it opens only as a web address, and is still shown and reported.
  void OnHomePageClick(IMVData*) {
    std::u16string text;
    // Uses the text on display, so the link opens what the user sees even if the profile has
    // changed since the last Fill.
    if (home) home->GetText(&text);
    if (auto address = profile_header::HomePageAddress(text)) Util::URL::OpenUrlInIM(address->c_str(), 0, u"");
    FireReport(u"0x8002215");
  }
};

CUserDetailInfoLogic::CUserDetailInfoLogic() : s_(std::make_unique<State>()) {}
CUserDetailInfoLogic::~CUserDetailInfoLogic() = default;

// All eight controls and the click connection are required; the uin and the container are stored
// just after all of them succeed.
BOOL CUserDetailInfoLogic::Attach(DWORD uin, IUnknown* container) {
  if (!container) return FALSE;
  ILWFrame* root = lw::GetSelfFrame(container);
  State& s = *s_;
  if (!lw::FindChildAs(root, u"CompanyPanel", &s.company_panel) || !lw::FindChildAs(root, u"CompanyLink", &s.company) ||
      !lw::FindChildAs(root, u"HomePagePanel", &s.home_panel) || !lw::FindChildAs(root, u"HomePageLink", &s.home) ||
      !lw::FindChildAs(root, u"AccountIntroPanel", &s.intro_panel) ||
      !lw::FindChildAs(root, u"AccountIntro", &s.intro) ||
      !lw::FindChildAs(root, u"VipIntroPrefixPanel", &s.vip_panel) || !lw::FindChildAs(root, u"VIPIntro", &s.vip) ||
      !s.events.Connect(s.home.get(), ControlEvent::kClick, &State::OnHomePageClick))
    return FALSE;
  s.uin = uin;
  s.container = container;
  return TRUE;
}

// With home null, Fill returns before it uses the other pointers.
void CUserDetailInfoLogic::Detach() {
  State& s = *s_;
  s.uin = 0;
  s.container.Reset();
  s.company_panel.Reset();
  s.company.Reset();
  s.home_panel.Reset();
  s.home.Reset();
  s.intro_panel.Reset();
  s.intro.Reset();
  s.vip_panel.Reset();
  s.vip.Reset();
}

// A panel whose flag is not set keeps its present content. Missing user_info is treated like empty
// fields, so the chosen panels are hidden.
BOOL CUserDetailInfoLogic::Fill(IMVData* account, DWORD flags, IMVData* user_info) {
  if (!account) return FALSE;
  State& s = *s_;
  if (!s.home) return TRUE;
  CSKAccountInfoRead read(account);
  if (flags & UserInfoMask::kWork) {
    CMVStringW name;
    ComPtr<IMVData> company;
    if (user_info && CSKUserInfoRead(user_info).GetLastCompanyData(company.Put()) && company)
      name = CSKCompanyDataRead(company.get()).GetName();
    if (name.empty()) {
      s.company_panel->SetHidden(TRUE);
    } else {
      s.company->SetText(name);
      s.company_panel->SetHidden(FALSE);
    }
  }
  // A change of gender also refreshes the home page, because the tooltip's pronoun depends on it.
  if (flags & (UserInfoMask::kHomePage | UserInfoMask::kGender)) {
    const CMVStringW url = user_info ? CSKUserInfoRead(user_info).GetHomePage() : CMVStringW();
    if (url.empty()) {
      s.home_panel->SetHidden(TRUE);
    } else {
      s.home->SetText(url);
      const BYTE gender = user_info ? CSKUserInfoRead(user_info).GetGender() : 0;
      const char16_t* pronoun = read.IsCRM() ? u"Skrib_TA" : gender == 2 ? u"Skrib_She" : u"Skrib_He";
      s.home->SetToolTip(Format(u"IDS_FMT_HOMEPAGE_TIP", u"TA", Text(pronoun)));
      s.home_panel->SetHidden(FALSE);
    }
  }
  // Either flag refreshes both introductions: the famous state decides which of the two may show,
  // and the other one must be hidden.
  if (flags & (UserInfoMask::kIntroduction | UserInfoMask::kIdentification)) {
    if (read.IsFamous()) {
      s.intro_panel->SetHidden(TRUE);
      const std::u16string vip = user_info ? std::u16string(CSKUserInfoRead(user_info).GetVIPIntro()) : u"";
      if (vip.empty()) {
        s.vip_panel->SetHidden(TRUE);
        // The VIP text is hidden on its own as well as its panel, so both must be switched
        // together here and in the branches below.
        s.vip->SetHidden(TRUE);
      } else {
        const std::u16string shown = IntroText(vip);
        s.vip->SetToolTip(shown);
        State::ShowIntro(s.vip.get(), shown);
        s.vip_panel->SetHidden(FALSE);
        s.vip->SetHidden(FALSE);
      }
    } else {
      s.vip_panel->SetHidden(TRUE);
      s.vip->SetHidden(TRUE);
      // Trimmed before the test, so an introduction of blanks alone hides the panel instead of
      // leaving it empty.
      const std::u16string intro =
          Trimmed(user_info ? std::u16string(CSKUserInfoRead(user_info).GetAccountIntro()) : u"");
      if (intro.empty()) {
        s.intro_panel->SetHidden(TRUE);
      } else {
        const std::u16string shown = IntroText(intro);
        State::ShowIntro(s.intro.get(), shown);
        s.intro->SetToolTip(shown);
        s.intro_panel->SetHidden(FALSE);
      }
    }
  }
  return TRUE;
}
