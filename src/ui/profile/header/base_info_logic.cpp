/*
 * Fills and lays out the upper part of a user's profile header: the nickname with its badges, a
 * line with gender, constellation and place, and three clickable counts. Attach finds the controls
 * by name, connects the click handlers and stores the uin last; the count queries and the
 * user-specific handlers read that uin. Fill then writes texts and visibility, with the flags
 * choosing whether the info line and the counts are refreshed. Layout measures those texts and
 * visible badges, so it has to run after Fill for the positions to match. Detach drops the control
 * pointers, after which Fill and Layout touch nothing.
 */
#include <algorithm>
#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/report_evt.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "discover/api/search_request.h"
#include "platform/corekit/location.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "platform/services/main_panel_counters.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/profile/header/header_parts.h"
#include "ui/profile/header/profile_text.h"
#include "ui/shell/api/frames.h"

using namespace profile_text;

namespace {

constexpr char16_t kCountTag[] = u"Skrib|UserDataFetch";
constexpr DWORD kHeadSizeType = 2;
constexpr DWORD kMicroShopBit = 202;
constexpr DWORD kMillion = 1000000;
// Marks a location level as not given: OnInfoLinkClick passes it for the levels below the one that
// was clicked.
constexpr DWORD kNone = 0xFFFFFFFF;
constexpr BYTE kIdolList = 0;
constexpr BYTE kFansList = 1;
constexpr LONG kBadgeGap = 6;
// Pixels of the nick panel that Layout keeps free beyond the nickname and the badges.
constexpr LONG kNickRoom = 40;
// The tightest spacing of the count row: three label gaps of 2, two separator gaps of 3 and six
// outer gaps at their minimum of 2. A change to one of those values has to be carried over here
// and to the 12 in Layout.
constexpr LONG kCountPadding = 24;
constexpr LONG kCountLabelGap = 2;
constexpr LONG kSeparatorHeight = 20;
constexpr LONG kSeparatorGap = 3;
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNodeBlack";
constexpr int kSearchByConstellation = 4;

inline constexpr Key<std::u16string> kSearchText{u"strSearchText"};
inline constexpr Key<BOOL> kMyTag{u"bMyTag"};
inline constexpr Key<int> kSearchType{u"enumSearchType"};

/// A click report: the first when the shown user is the signed-in one.
struct OwnReport {
  const char16_t* own;
  const char16_t* other;
  const char16_t* Of(DWORD uin) const { return uin == Util::Contact::GetSelfUin() ? own : other; }
};
constexpr OwnReport kConstellationReport{u"0x8002226", u"0x800220e"};
constexpr OwnReport kPlaceReport{u"0x8002227", u"0x800220f"};
constexpr OwnReport kWebLinkReport{u"0x8002228", u"0x8002210"};
constexpr OwnReport kBroadcastReport{u"0x8002229", u"0x8002211"};
constexpr OwnReport kFansReport{u"0x800222a", u"0x8002212"};
constexpr OwnReport kIdolReport{u"0x800222b", u"0x8002213"};

// Any value but 2 gives the male icon, so an unknown gender must be filtered out by the caller, as
// FillInfoLine does.
std::u16string GenderIcon(BYTE gender) {
  return GetResPathPrefix() + (gender == 2 ? u"Skrib\\UserInfo\\Female.png" : u"Skrib\\UserInfo\\Male.png");
}

/// The count text: in ten thousands from a million on.
std::u16string CountText(DWORD count) {
  // Integer division drops the remainder: 1,239,999 goes into the template as 123, while 999,999
  // is still written out in full.
  return count >= kMillion ? Format(u"Skrib_GuestInfo_OverMillion", u"NUM", Dec(count / 10000)) : Dec(count);
}

void ActivateProductPage() {
  CMVBSTR page(com::GuidToString(MainPanelPage::ID::guidSkrib));
  FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
}

// The label comes back in the node click event and OnInfoLinkClick branches on it, so a new label
// here needs a branch there.
ComPtr<IMVData> LinkNode(std::u16string_view label, std::u16string_view text) {
  ComPtr<IMVData> node = Util::Data::CreateMVData();
  node->SetAs(lw::node::kLabel, std::u16string(label));
  node->SetAs(lw::node::kToolTip, std::u16string(text));
  node->SetAs(lw::node::kContent, std::u16string(text));
  node->SetAs(lw::node::kConfig, std::u16string(kLinkStyle));
  return node;
}

ComPtr<IMVData> SpaceNode() {
  ComPtr<IMVData> node = Util::Data::CreateMVData();
  node->SetAs(lw::node::kContent, std::u16string(u" "));
  return node;
}

}  // namespace

// The control pointers are null before Attach and after Clear; Fill tests nick, and Layout tests
// nick_panel and counts, to detect that.
struct CUserBaseInfoLogic::State {
  // The sink is given this object's address, so State must stay in place; the owner holds it
  // through a unique_ptr.
  CControlEventSink<State> events{this};
  DWORD uin = 0;
  ComPtr<IUnknown> container;
  ComPtr<ILWPanel> nick_panel;
  ComPtr<ILWStatic> nick;
  ComPtr<ILWImageStatic> gender_icon, famous;
  ComPtr<ILWPanel> combo;
  ComPtr<ILWRichStatic> info;
  ComPtr<ILWStatic> web_link;
  ComPtr<ILWFrame> counts;
  ComPtr<ILWStatic> tweets_title, tweets;
  ComPtr<ILWFrame> line0;
  ComPtr<ILWStatic> fans_title, fans;
  ComPtr<ILWFrame> line1;
  ComPtr<ILWStatic> idols_title, idols;
  ComPtr<ILWImageStatic> star, member, shop;

  // A control pointer added to State needs a line here too, or its control stays referenced after
  // Detach.
  void Clear() {
    uin = 0;
    container.Reset();
    nick_panel.Reset();
    nick.Reset();
    gender_icon.Reset();
    famous.Reset();
    combo.Reset();
    info.Reset();
    web_link.Reset();
    counts.Reset();
    tweets_title.Reset();
    tweets.Reset();
    line0.Reset();
    fans_title.Reset();
    fans.Reset();
    line1.Reset();
    idols_title.Reset();
    idols.Reset();
    star.Reset();
    member.Reset();
    shop.Reset();
  }

  // A null handler means the control is just looked up, and event is then ignored. A missing child
  // or a failed connection gives false, which ends the chain of calls in Attach.
  template <class I, class H>
  bool Bind(ILWFrame* root, std::u16string_view name, ComPtr<I>* out, DWORD event, H handler) {
    if (!lw::FindChildAs(root, name, out)) return false;
    return !handler || events.Connect(out->get(), event, handler);
  }

  // Without user_info the gender stays 0 and no link is added, so the icon, the text and the panel
  // around them are all hidden.
  void FillInfoLine(IMVData* account, IMVData* user_info) {
    BYTE gender = 0;
    CMVStringW constellation;
    DWORD country = 0, province = 0, city = 0, zone = 0;
    bool located = false;
    if (user_info) {
      CSKUserInfoRead read(user_info);
      gender = read.GetGender();
      // Folds every unexpected value into 0, so the tests below need to tell apart just "known"
      // and "unknown".
      if (gender != 1 && gender != 2) gender = 0;
      read.GetConstellationName(constellation);
      located = read.GetLocationID(country, province, city, zone) != 0;
    }
    // A CRM account gets no icon even when a gender is stored for it.
    if (CSKAccountInfoRead(account).IsCRM() || gender == 0) {
      gender_icon->SetHidden(TRUE);
    } else {
      gender_icon->SetImage(GenderIcon(gender));
      gender_icon->SetHidden(FALSE);
    }
    info->Clear();
    // Counts the links that were really added. A failed append leaves it unchanged, so the line
    // cannot begin with a separating space.
    int links = 0;
    if (!constellation.empty() &&
        SUCCEEDED(info->AppendNode(u"link", LinkNode(u"dwConstellation", constellation).get())))
      links = 1;
    if (located) {
      CMVStringW names[4];
      MVLocation2::TranslateToName(country, province, city, zone, &names[0], &names[1], &names[2], &names[3]);
      // The comparison is on the translated name, so the resource string must match what
      // TranslateToName returns. For another country just the country name remains; for a province
      // on the exclude list, country and province remain.
      if (names[0] != LoadPluginString(u"Skrib_GeographyChina")) {
        names[1].clear();
        names[2].clear();
      } else if (InNameList(u"Skrib_Geography_ExcludeCity", names[1])) {
        names[2].clear();
      }
      // Same order as the entries of names. The fourth entry, the zone, is translated but not
      // shown.
      constexpr const char16_t* kLabels[] = {u"dwCountry", u"dwProvince", u"dwCity"};
      for (int i = 0; i < 3; ++i) {
        if (names[i].empty()) continue;
        // The space goes in before a link and not after it. With a constellation, a country and a
        // city but no province, the nodes are link, space, link, space, link.
        if (links > 0) info->AppendNode(u"text", SpaceNode().get());
        if (SUCCEEDED(info->AppendNode(u"link", LinkNode(kLabels[i], names[i]).get()))) ++links;
      }
    }
    if (links > 0) {
      // Keeps the text 4 pixels off the icon; with no known gender it starts at the left edge.
      info->SetMargin(RECT{gender != 0 ? 4 : 0, 0, 0, 0});
      info->SetHidden(FALSE);
    } else {
      info->SetHidden(TRUE);
    }
    combo->SetHidden(gender == 0 && links == 0 ? TRUE : FALSE);
  }

  // Each count is queried again by uin and rewritten just when its own flag is set; the others
  // keep their present text.
  void FillCounts(IMVData* account, DWORD flags, IMVData* user_info) {
    CSKAccountInfoRead read(account);
    if (flags & UserInfoMask::kPublishCount) {
      const DWORD count = SKUser::API::QueryPublishMsgCount(uin, nullptr);
      SKLOG(3, kCountTag, u"展现广播数 = %lu", count);
      tweets->SetText(CountText(count));
      // The tooltip carries the exact number, since CountText may have shortened the visible one.
      tweets->SetToolTip(Format(u"Skrib_MsgCntTipsFormat", u"count", Dec(count)));
    }
    // The gender flag also leads here because the tooltip's pronoun depends on the gender.
    if (flags & (UserInfoMask::kFansCount | UserInfoMask::kGender)) {
      DWORD count = 0;
      SKUser::API::QueryFansCount(uin, &count);
      SKLOG(3, kCountTag, u"展现粉丝数 = %lu", count);
      // A secretary account shows a dash and no tooltip instead of a number; OnFansCountClick
      // ignores clicks for the same kind of account.
      const bool secretary = read.IsSecretary() != 0;
      fans->SetText(secretary ? std::u16string(u"-") : CountText(count));
      if (secretary) {
        fans->SetToolTip(u"");
      } else {
        const BYTE gender = user_info ? CSKUserInfoRead(user_info).GetGender() : 0;
        // The order matters: the signed-in user wins over CRM, and CRM wins over gender. An
        // unknown gender falls through to the male pronoun.
        const char16_t* pronoun = uin == Util::Contact::GetSelfUin() ? u"Skrib_Me"
                                  : read.IsCRM()                     ? u"Skrib_TA"
                                  : gender == 2                      ? u"Skrib_She"
                                                                     : u"Skrib_He";
        fans->SetToolTip(Text(pronoun) + Text(u"Skrib_ListnerNum") + Dec(count) + Text(u"Skrib_IdolOrFansNumTooltip"));
      }
    }
    if (flags & UserInfoMask::kIdolCount) {
      DWORD count = 0;
      SKUser::API::QueryIdolCount(uin, &count);
      SKLOG(3, kCountTag, u"展现偶像数 = %lu", count);
      // Unlike the other two counts, this one is written in full at any size.
      idols->SetText(Dec(count));
      idols->SetToolTip(Text(u"Skrib_AttentionNum") + Dec(count) + Text(u"Skrib_IdolOrFansNumTooltip"));
    }
  }

  void OnHeadClick(IMVData*) {
    FireReport(u"A7B8A36A-D668-4517-81CB-2B4B54715C22");
    SKUser::API::OpenUserInfoPage(uin);
  }
  void OnHeadMenu(IMVData* event) {
    if (!event) return;
    MsgItemMenu::ShowRelationUserMenu(container.get(), uin, event->Value(Key<int>{u"nX"}, 0),
                                      event->Value(Key<int>{u"nY"}, 0));
  }
  void OnNickClick(IMVData*) {
    FireReport(u"A1E754D4-E23D-4396-8B73-2E6D9794B4BE");
    SKUser::API::OpenUserInfoPage(uin);
  }
  // Turns a clicked link back into a search or a place page. An unknown or empty label does
  // nothing and sends no report.
  void OnInfoLinkClick(IMVData* event) {
    ComPtr<IMVData> user_info;
    if (!event || !SKUser::API::QueryUserInfo(uin, user_info.Put()) || !user_info) return;
    const std::u16string label = event->Value(Key<std::u16string>{lw::node_event::kLabel}, std::u16string());
    const std::u16string text = event->Value(Key<std::u16string>{lw::node_event::kText}, std::u16string());
    if (label.empty()) return;
    if (label == u"dwConstellation") {
      FireReport(kConstellationReport.Of(uin));
      ComPtr<IMVData> search = Util::Data::CreateMVData();
      search->Set(kSearchText, text);
      search->Set(SearchRequestKey::kTagId, UINT64{0});
      search->Set(kMyTag, BOOL{FALSE});
      search->Set(kSearchType, kSearchByConstellation);
      if (Util::Core::GetService<ISkribMainFrameMgr>()) ActivateProductPage();
      SKPage::API::OpenSearchResultPage(search.get());
      return;
    }
    // Levels below the clicked one are blanked, so the page opens for exactly the place that was
    // clicked. A click on the province passes country, province and kNone; a click on the country
    // passes kNone for both lower levels.
    const bool country_only = label == u"dwCountry";
    const bool no_city = country_only || label == u"dwProvince";
    if (!no_city && label != u"dwCity") return;
    FireReport(kPlaceReport.Of(uin));
    // Read again from the stored profile, because the clicked node carries just the translated
    // name and not the ids.
    DWORD country = kNone, province = kNone, city = kNone, zone = kNone;
    CSKUserInfoRead(user_info.get()).GetLocationID(country, province, city, zone);
    if (no_city) city = kNone;
    if (country_only) province = kNone;
    ActivateProductPage();
    SKPage::API::OpenGeographyPage(country, province, city);
  }
  void OnWebLinkClick(IMVData*) {
    SKWeb::API::JumpUserSKHomePageUrl(uin, u"im.Skrib.guest");
    FireReport(kWebLinkReport.Of(uin));
  }
  void OnBroadcastCountClick(IMVData*) {
    SKWeb::API::JumpUserMsgUrl(uin, u"im.Skrib.guest.t");
    FireReport(kBroadcastReport.Of(uin));
  }
  // Needs the account record to recognize a secretary; if it can't be read, the click neither
  // opens the list nor sends a report.
  void OnFansCountClick(IMVData*) {
    ComPtr<IMVData> account;
    if (!SKUser::API::QueryAccountInfo(uin, account.Put()) || !account) return;
    if (CSKAccountInfoRead(account.get()).IsSecretary()) return;
    BOOL rebuild = FALSE;
    if (uin == Util::Contact::GetSelfUin()) {
      DWORD count = 0;
      // The rebuild is requested just for one's own list, and just when the counter was read
      // successfully and is not zero.
      if (auto panel = Util::Core::GetService<IHostMainPanelService>())
        rebuild = SUCCEEDED(panel->GetCount(kCountNewFans, &count)) && count != 0;
    }
    Util::Skrib::OpenRelationListPage(uin, kFansList, rebuild);
    FireReport(kFansReport.Of(uin));
  }
  void OnIdolCountClick(IMVData*) {
    Util::Skrib::OpenRelationListPage(uin, kIdolList, FALSE);
    FireReport(kIdolReport.Of(uin));
  }
  void OnMicroShopClick(IMVData*) {
    FireReport(u"0x80027a5");
    SKWeb::API::JumpMicroShopUrl(u"im.shop.mini");
  }
  void OnFamousClick(IMVData*) { SKWeb::API::JumpFamousUrl(); }
  void OnStarClick(IMVData*) { OpenStarPage(); }
  void OnMemberClick(IMVData*) { OpenMemberPage(); }
};

CUserBaseInfoLogic::CUserBaseInfoLogic() : s_(std::make_unique<State>()) {}
CUserBaseInfoLogic::~CUserBaseInfoLogic() = default;

// Stops at the first control that is missing or can't be connected, and returns FALSE. The control
// names must match those in the layout.
BOOL CUserBaseInfoLogic::Attach(DWORD uin, IUnknown* container) {
  if (!container) return FALSE;
  ILWFrame* root = lw::GetSelfFrame(container);
  ComPtr<ISkribHeadCtrl> head;
  State& s = *s_;
  // The head control is needed just here, to connect its two events and to set the user, so State
  // keeps no pointer to it.
  if (!lw::FindChildAs(root, u"FrameImage", &head) ||
      !s.events.Connect(head.get(), kHeadRightClickEvent, &State::OnHeadMenu) ||
      !s.events.Connect(head.get(), kHeadClickEvent, &State::OnHeadClick) || FAILED(head->SetInfo(uin, kHeadSizeType)))
    return FALSE;
  using S = State;
  constexpr DWORD kClick = static_cast<DWORD>(ControlEvent::kClick);
  constexpr DWORD kLink = static_cast<DWORD>(ControlEvent::kNodeClick);
  // A typed null, because Bind compiles its Connect call for every handler type, and a bare
  // nullptr would be deduced as nullptr_t.
  void (S::*none)(IMVData*) = nullptr;
  if (!s.Bind(root, u"NickPanel", &s.nick_panel, 0, none) ||
      !s.Bind(root, u"NickName", &s.nick, kClick, &S::OnNickClick) ||
      !s.Bind(root, u"GenderIcon", &s.gender_icon, 0, none) ||
      !s.Bind(root, u"FamousCertificate", &s.famous, kClick, &S::OnFamousClick) ||
      !s.Bind(root, u"ComboInfoPanel", &s.combo, 0, none) ||
      !s.Bind(root, u"GuestInfo", &s.info, kLink, &S::OnInfoLinkClick) ||
      !s.Bind(root, u"UserWebLink", &s.web_link, kClick, &S::OnWebLinkClick) ||
      !s.Bind(root, u"AllCountFrame", &s.counts, 0, none) ||
      !s.Bind(root, u"BroadCastNumStatic", &s.tweets_title, 0, none) ||
      !s.Bind(root, u"BroadCastNumSta", &s.tweets, kClick, &S::OnBroadcastCountClick) ||
      !s.Bind(root, u"CountLine0", &s.line0, 0, none) || !s.Bind(root, u"CareHeNumTipSta", &s.fans_title, 0, none) ||
      !s.Bind(root, u"CareHeNumSta", &s.fans, kClick, &S::OnFansCountClick) ||
      !s.Bind(root, u"CountLine1", &s.line1, 0, none) || !s.Bind(root, u"HeCareNumStatic", &s.idols_title, 0, none) ||
      !s.Bind(root, u"HeCareNumSta", &s.idols, kClick, &S::OnIdolCountClick) ||
      !s.Bind(root, u"ImgStaticStar", &s.star, kClick, &S::OnStarClick) ||
      !s.Bind(root, u"ImgStaticMember", &s.member, kClick, &S::OnMemberClick) ||
      !s.Bind(root, u"MicroShopIcon", &s.shop, kClick, &S::OnMicroShopClick))
    return FALSE;
  // The three captions don't depend on the user, so they are set once here and Fill leaves them
  // alone.
  s.tweets_title->SetText(Text(u"Skrib_BroadcastCnt") + u" ");
  s.fans_title->SetText(Text(u"Skrib_ListnerCnt") + u" ");
  s.idols_title->SetText(Text(u"Skrib_ConcernerCnt") + u" ");
  s.uin = uin;
  s.container = container;
  FireReport(u"0x80027a6");
  return TRUE;
}

// The pointers go null together, so a later Fill with an account returns TRUE without effect and
// Layout returns early.
void CUserBaseInfoLogic::Detach() { s_->Clear(); }

// FALSE means that no account was given; a call while nothing is attached counts as success.
BOOL CUserBaseInfoLogic::Fill(IMVData* account, DWORD flags, IMVData* user_info) {
  if (!account) return FALSE;
  State& s = *s_;
  if (!s.nick) return TRUE;
  CSKAccountInfoRead read(account);
  const CMVStringW nick = read.GetNick();
  s.nick->SetText(nick);
  const bool famous = read.IsFamous() != 0, member = read.IsMember() != 0;
  s.famous->SetHidden(famous ? FALSE : TRUE);
  s.shop->SetHidden(Util::Misc::IsServerControlBitOn(kMicroShopBit) ? FALSE : TRUE);
  s.member->SetHidden(member ? FALSE : TRUE);
  // The star gives way when both the famous and the member badge are shown, so at most two of
  // these three are visible together.
  s.star->SetHidden(read.IsStar() && !(famous && member) ? FALSE : TRUE);
  s.web_link->SetText(Text(u"Skrib_URL_WebSite_ForSingleMsg") + std::u16string(read.GetAccount()));
  s.web_link->SetToolTip(Format(u"Skrib_UserInfo_HomePage_Tips", u"NICK", nick));
  if (flags & HeaderFields::kInfoLine) s.FillInfoLine(account, user_info);
  // kBaseLayout only opens the way: FillCounts still tests the bit of each count in the same
  // flags.
  if (flags & HeaderFields::kBaseLayout) s.FillCounts(account, flags, user_info);
  return TRUE;
}

// Works in two independent steps: it limits the nickname's width, then spreads the count row over
// its frame.
void CUserBaseInfoLogic::Layout() {
  State& s = *s_;
  if (s.nick_panel) {
    const LONG panel = SizeOf(s.nick_panel.get()).cx;
    SIZE nick = IdealSize(s.nick.get());
    // The space one badge takes: its width plus the gap, or 0 when hidden. The shop icon is passed
    // with always set, so its room is reserved even while it is hidden.
    auto room = [](ILWFrame* badge, bool always) {
      return always || !Hidden(badge) ? SizeOf(badge).cx + kBadgeGap : 0;
    };
    const LONG badges = room(s.famous.get(), false) + room(s.star.get(), false) + room(s.member.get(), false) +
                        room(s.shop.get(), true);
    // With a panel of 300, badges of 44 and a nickname of 230, the sum with kNickRoom is 314, so
    // the nickname is cut to 300 - 44 - 40 = 216. The lower bound of 0 covers a panel narrower
    // than the badges.
    if (nick.cx + badges + kNickRoom > panel) {
      s.nick->SetAutoWidth(FALSE);
      s.nick->SetSize(std::max<LONG>(panel - badges - kNickRoom, 0), nick.cy);
    }
  }
  if (!s.counts) return;
  const SIZE frame = SizeOf(s.counts.get());
  // Caption and number alternate; the fixed indexes below and the shrinking of the last entry rely
  // on this order.
  ILWFrame* parts[] = {s.tweets_title.get(), s.tweets.get(),      s.fans_title.get(),
                       s.fans.get(),         s.idols_title.get(), s.idols.get()};
  SIZE sizes[6];
  LONG total = kCountPadding;
  for (int i = 0; i < 6; ++i) {
    sizes[i] = IdealSize(parts[i]);
    total += sizes[i].cx;
  }
  LONG gap = 2, rest = 0;
  if (total > frame.cx) {
    // The row is too wide, so the last number alone gives up the excess, while the gaps stay at 2.
    // With texts of 310 in a frame of 300, total is 334 and the last part loses 34.
    sizes[5].cx += frame.cx - total;
  } else {
    // The 12 gives back the six minimum gaps counted in kCountPadding, so the whole free width is
    // shared out. With texts of 200 in a frame of 300, total is 224, which leaves 88: a gap of 14
    // and a rest of 4.
    gap = (frame.cx - total + 12) / 6;
    rest = (frame.cx - total + 12) % 6;
  }
  // Hands out the rest one pixel at a time, from left to right. It is called five times below and
  // rest is at most 5, so nothing is left over and the right margin equals gap.
  auto use_one = [&](LONG& x) {
    if (rest > 0) {
      ++x;
      --rest;
    }
  };
  // Each part gets its measured size with its place: a move alone would keep the size of an earlier text.
  auto place = [&](ILWFrame* f, LONG x, SIZE size) {
    // Centres each part vertically in the frame: a height of 20 in a frame of 30 gives y = 5.
    const LONG y = (frame.cy - size.cy) / 2;
    f->SetWindowPos(x, y, x + size.cx, y + size.cy);
  };
  // A separator keeps its own width and just gets the fixed height.
  auto line = [&](ILWFrame* f, LONG x) {
    SIZE size = SizeOf(f);
    size.cy = kSeparatorHeight;
    place(f, x, size);
  };
  LONG x = gap;
  use_one(x);
  place(parts[0], x, sizes[0]);
  x += sizes[0].cx + kCountLabelGap;
  place(parts[1], x, sizes[1]);
  x += sizes[1].cx + gap;
  use_one(x);
  line(s.line0.get(), x);
  // The step is measured from the separator's left edge, so its own width has to fit into gap plus
  // kSeparatorGap.
  x += gap + kSeparatorGap;
  use_one(x);
  place(parts[2], x, sizes[2]);
  x += sizes[2].cx + kCountLabelGap;
  place(parts[3], x, sizes[3]);
  x += sizes[3].cx + gap;
  use_one(x);
  line(s.line1.get(), x);
  x += gap + kSeparatorGap;
  use_one(x);
  place(parts[4], x, sizes[4]);
  x += sizes[4].cx + kCountLabelGap;
  // The cut for a row that is too wide can push this width below zero, which would put the right
  // edge left of x.
  sizes[5].cx = std::max<LONG>(sizes[5].cx, 0);
  place(parts[5], x, sizes[5]);
}
