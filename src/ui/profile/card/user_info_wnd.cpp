// The information card of one user: head, nick, one mark, counts, gender and
// place, introduction, verification text, the five latest jobs, tags and the
// relation buttons, with the loading and error states of its profile fetch. And
// the object through which the card manager opens, finds and closes it.

#include <algorithm>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/heads/api/src_head_viewer.h"
#include "core/lookups/api/lookups.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/web_jumps.h"
#include "core/text/api/common_text.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_listener.h"
#include "data/api/account_query.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/report_events.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "platform/services/setting_page_service.h"
#include "platform/services/url.h"
#include "platform/services/user_record_service.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/tag_ctrl.h"
#include "ui/profile/api/level_logic.h"
#include "ui/profile/api/user_info_card.h"
#include "ui/profile/api/user_relation_logic.h"
#include "ui/shell/api/page_types.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\UserInfo.xml|UserInfo2";
constexpr DWORD kProfileMask = 0x2180F8;
constexpr DWORD kHeadSize = 8;
constexpr LONG kCardWidth = 478, kCardHeight = 360;
constexpr POINT kFallback{30, 30};
constexpr LONG kRowGap = 10;
// A year field holding this value is shown as the "as yet" text instead of a number.
constexpr WORD kYearAsYet = 9999;
constexpr size_t kWorkLines = 5;
constexpr BYTE kMale = 1, kFemale = 2;
constexpr UINT kWarning = 0x30;
constexpr DWORD kTagDisplay = 2;

constexpr char16_t kHeadReport[] = u"2C8B8E5F-FD7F-4F64-9B3D-58B4E8A677B2";
constexpr char16_t kRetryReport[] = u"500FB74B-EF0B-470e-9EAB-4F205AB1ED5A";
constexpr char16_t kModifyReport[] = u"2D0FEBFA-DD86-4524-858A-6C6EFD28C286";
constexpr char16_t kHiddenReport[] = u"9A47194F-ABBE-4e12-AF27-1261B3481C9B";
constexpr char16_t kBuddyShownReport[] = u"0x8001cad";
constexpr char16_t kBuddyClickReport[] = u"0x8001cae";

inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<std::u16string> kAccount{u"strAccountID"};
inline constexpr Key<std::u16string> kCompany{u"strCompanyName"};
inline constexpr Key<std::u16string> kDepartment{u"strDepartmentName"};
inline constexpr Key<WORD> kEnterYear{u"wEnterCompanyYear"};
inline constexpr Key<WORD> kLeftYear{u"wLeftCompanyYear"};

std::u16string Format(const char16_t* key, std::u16string_view name, std::u16string_view value) {
  CFmtString fmt;
  fmt.PropertyStr(name, value);
  return fmt.DoFormat(LoadPluginString(key));
}

// A missing frame or a failed query counts as hidden, so a panel of unknown state never counts as
// content when the no-data hint is decided.
bool IsHidden(ILWFrame* frame) {
  BOOL hidden = TRUE;
  return !frame || FAILED(frame->GetHidden(&hidden)) || hidden;
}

// Decimal digits and the minus sign are plain ASCII, so widening them one by one gives valid
// UTF-16.
std::u16string Decimal(long long value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// The text a control shows now, empty for a null control; the fill methods compare with it before
// they write.
std::u16string TextOf(ILWStatic* text) {
  std::u16string now;
  if (text) text->GetText(&now);
  return now;
}

// Strips blanks, tabs and line ends from both ends: "\r\n hi \t" becomes "hi". A text of blanks
// only is emptied by the first loop, and substr(0) of it is empty again.
std::u16string Trimmed(std::u16string text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  return text.substr(start);
}

}  // namespace

// The card's content waits for two answers that may come in either order: the profile (OnFetchDone
// sets loaded_) and the tags (OnTagsDone sets tags_ready_). RecomputePanels turns these flags and
// failed_ into the visible panel. The fill methods read the user's data through lookups, not from
// the callback's record, so the user listener can run them again at each change.
class CUserInfoWnd final : public lw::CLWWindowImpl<ISkribUserInfoWnd> {
 public:
  static constexpr CLSID kClsid = CLSID_UserInfoWnd;
  using Base = lw::CLWWindowImpl<ISkribUserInfoWnd>;

  CUserInfoWnd() { fetch_sink_->SetHandler(&CUserInfoWnd::OnFetchDone); }

  HRESULT OnCreate(ILWElement*, IMVData* init) override {
    FireNamed(u"ReportInfo", &ISkribPageReportEvt::ReportInfo, ESKPAGE_INFO_CARD);
    // Takes the uin and rejects 0 in one step; everything after this line relies on uin_ being
    // set.
    if (!init || !(uin_ = init->Value(UserInfoCardKey::kUin))) return E_INVALIDARG;
    // The layout has to be loaded before BindChildren, which looks the controls up by name. A
    // failure from here on leaves a half-built window, which the caller must take down with
    // Destroy, as CUserInfoCardObject::Create does.
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, nullptr))) return E_FAIL;
    if (!BindChildren()) return E_FAIL;
    if (!relation_.Attach(uin_, RelationScene::kUserInfoCard, Identity(), nullptr) || !level_.Attach(uin_, Identity()))
      return E_FAIL;
    level_.SetHostKind(LevelHost::kUserInfoCard);
    if (FAILED(Create(nullptr, RECT{0, 0, kCardWidth, kCardHeight}, 0))) return E_FAIL;
    // Moved while still hidden; ShowWindow at the end shows the card in its final place.
    Place(init->Value(UserInfoCardKey::kLeft), init->Value(UserInfoCardKey::kTop));
    head_->SetInfo(uin_, kHeadSize);
    tags_->SetUin(uin_);
    tags_->SetLinkStyle(0);
    tags_->SetFitMode(kTagDisplay);
    tags_->ForceRefreshTags();
    // Zeros stand in for the counts until FillProfile writes the real ones.
    for (ILWStatic* count : {broadcasts_.get(), fans_.get(), idols_.get()}) count->SetText(u"0");
    // The button that leads to the settings page is for the user's own card only.
    modify_->SetHidden(uin_ == Util::Contact::GetSelfUin() ? FALSE : TRUE);
    OfferBuddyButton();
    FetchProfile();
    // The tag panel is not asked here, because its event is not connected yet and OnTagsDone
    // cannot have run. RecomputePanels decides again, with the tags, once both answers are in.
    if (IsHidden(desc_panel_.get()) && IsHidden(vip_desc_panel_.get()) && IsHidden(work_panel_.get()))
      no_data_->SetHidden(FALSE);
    ConnectClicks();
    // With no answer in, this shows the loading panel and hides the content and error panels.
    RecomputePanels();
    UpdateLayout();
    ShowWindow(kShowNormal);
    return S_OK;
  }

  // Lets go of everything that can call back into the window before the base tears it down. It
  // also runs on a window whose OnCreate failed partway, so each step must cope with parts that
  // were never attached or connected.
  HRESULT Destroy() override {
    users_.Stop();
    // The cancel call names the sink, so it has to come before the sink is released; it is made
    // only while an answer is still owed.
    if (fetch_pending_)
      if (auto records = Util::Core::GetService<IUserRecordService>())
        records->CancelUserProfile(uin_, fetch_sink_.get());
    fetch_pending_ = false;
    fetch_sink_.Reset();
    events_.DisconnectAll();
    keys_.DisconnectAll();
    relation_.Detach();
    level_.Detach();
    return Base::Destroy();
  }

  HRESULT GetUin(DWORD* out) override {
    if (out) *out = uin_;
    return S_OK;
  }
  HRESULT Restore() override {
    ShowWindow(kShowRestore);
    BringToFront();
    return S_OK;
  }

 private:
  // The chain stops at the first name the layout lacks and makes OnCreate fail. The other methods
  // use these pointers without null checks, so a control added here must exist in the layout, and
  // one removed from the layout must go from here too.
  bool BindChildren() {
    ILWFrame* s = SelfFrame();
    return lw::FindChildAs(s, u"ImageCtrl", &head_) && lw::FindChildAs(s, u"Nick", &nick_) &&
           lw::FindChildAs(s, u"VipFlag", &vip_) && lw::FindChildAs(s, u"Account", &account_) &&
           lw::FindChildAs(s, u"BroadNum", &broadcasts_) && lw::FindChildAs(s, u"FansNum", &fans_) &&
           lw::FindChildAs(s, u"IdolNum", &idols_) && lw::FindChildAs(s, u"Desc", &desc_) &&
           lw::FindChildAs(s, u"DescPanel", &desc_panel_) && lw::FindChildAs(s, u"Gender", &row_[0]) &&
           lw::FindChildAs(s, u"Country", &row_[1]) && lw::FindChildAs(s, u"Province", &row_[2]) &&
           lw::FindChildAs(s, u"City", &row_[3]) && lw::FindChildAs(s, u"Area", &row_[4]) &&
           lw::FindChildAs(s, u"HomePage", &home_page_) && lw::FindChildAs(s, u"EMail", &email_) &&
           lw::FindChildAs(s, u"VipDesc", &vip_desc_) && lw::FindChildAs(s, u"VipDescPanel", &vip_desc_panel_) &&
           lw::FindChildAs(s, u"AddZimoBuddyBtn", &add_buddy_) && lw::FindChildAs(s, u"ModifyBtn", &modify_) &&
           lw::FindChildAs(s, u"UpdateBtn", &retry_) && lw::FindChildAs(s, u"CloseBtn", &close_) &&
           lw::FindChildAs(s, u"TagPanel", &tag_panel_) && lw::FindChildAs(s, u"TagCtrl", &tags_) &&
           lw::FindChildAs(s, u"TagTitle", &tag_title_) && lw::FindChildAs(s, u"WorkInfoPanel", &work_panel_) &&
           lw::FindChildAs(s, u"WorkDesc1", &work_[0]) && lw::FindChildAs(s, u"WorkDesc2", &work_[1]) &&
           lw::FindChildAs(s, u"WorkDesc3", &work_[2]) && lw::FindChildAs(s, u"WorkDesc4", &work_[3]) &&
           lw::FindChildAs(s, u"WorkDesc5", &work_[4]) && lw::FindChildAs(s, u"NoDataTips", &no_data_) &&
           lw::FindChildAs(s, u"NoDataTipsSta", &no_data_text_) && lw::FindChildAs(s, u"LoadingPanel", &loading_) &&
           lw::FindChildAs(s, u"ErrorPanel", &error_) && lw::FindChildAs(s, u"ScrollPanel", &scroll_) &&
           lw::FindChildAs(s, u"ImgStaticStar", &star_) && lw::FindChildAs(s, u"ImgStaticMember", &member_);
  }

  // Centred without a place; a place whose card would leave the virtual desktop gives the fallback corner.
  void Place(int left, int top) {
    // Only the pair means "no place"; a single -1 is an ordinary coordinate, since the virtual
    // desktop can reach into negative ones.
    if (left == -1 && top == -1) {
      CenterWindow(nullptr);
      return;
    }
    // The virtual desktop spans all monitors and need not begin at 0, hence origin plus size for
    // its far edges. With right = 1920 a card at left 1442 still fits (1442 + 478 = 1920), while
    // left 1443 sends it to (30, 30).
    const LONG right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const LONG bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    POINT at{left, top};
    if (left + kCardWidth > right || top + kCardHeight > bottom) at = kFallback;
    MoveWindow(RECT{at.x, at.y, at.x + kCardWidth, at.y + kCardHeight});
  }

  void ConnectClicks() {
    events_.Connect(head_.get(), kHeadClickEvent, &CUserInfoWnd::OnHeadClick);
    events_.Connect(home_page_.get(), ControlEvent::kStaticClick, &CUserInfoWnd::OnHomePageClick);
    events_.Connect(retry_.get(), ControlEvent::kClick, &CUserInfoWnd::OnRetryClick);
    events_.Connect(modify_.get(), ControlEvent::kClick, &CUserInfoWnd::OnModifyClick);
    events_.Connect(close_.get(), ControlEvent::kClick, &CUserInfoWnd::OnCloseClick);
    events_.Connect(add_buddy_.get(), ControlEvent::kClick, &CUserInfoWnd::OnAddBuddyClick);
    events_.Connect(vip_.get(), ControlEvent::kClick, &CUserInfoWnd::OnVipClick);
    events_.Connect(star_.get(), ControlEvent::kClick, &CUserInfoWnd::OnStarClick);
    events_.Connect(member_.get(), ControlEvent::kClick, &CUserInfoWnd::OnMemberClick);
    events_.Connect(tags_.get(), TAGCTRL_EVT_FORCED_REFRESH_DONE, &CUserInfoWnd::OnTagsDone);
    // The window is its own event source here: key presses and its closing are heard through the
    // same framework mechanism as a child's events.
    keys_.Attach(Identity());
    keys_.Connect(Identity(), FrameEvent::kKeyDown, &CUserInfoWnd::OnKeyDown);
    keys_.Connect(Identity(), FrameEvent::kWindowClosing, &CUserInfoWnd::OnClosing);
  }

  // ---- the profile

  void FetchProfile() {
    auto records = Util::Core::GetService<IUserRecordService>();
    const HRESULT hr =
        records ? records->FetchUserProfile(1, uin_, kProfileMask, fetch_sink_.get(), nullptr, 0) : E_FAIL;
    // Remembers that an answer is owed, so that Destroy knows whether there is a request to
    // withdraw.
    fetch_pending_ = hr >= 0;
    if (!fetch_pending_) users_.Start();  // the fields come with the next change of the user
  }

  HRESULT OnFetchDone(LONG, UINT_PTR, IMVData* record) {
    fetch_pending_ = false;
    // A missing record is what counts as failure; the result code is not looked at. The record is
    // not read either, as the fill methods look the data up by uin_.
    if (!record) {
      failed_ = true;
      RecomputePanels();
      return E_FAIL;
    }
    // Stays set for the life of the window. The panels are recomputed after the fills, because the
    // no-data hint depends on which panels the fills have hidden.
    loaded_ = true;
    FillAccount();
    FillProfile();
    RecomputePanels();
    UpdateLayout();
    return S_OK;
  }

  // Exactly one of the content, loading and error panels is visible afterwards. Profile in but
  // tags outstanding: loading. Profile failed: error. Both in: content, whatever failed_ says.
  void RecomputePanels() {
    const bool loaded = loaded_ && tags_ready_;
    // The hint is decided only with both answers in, when the four panels have their final state;
    // it shows when all four are hidden.
    if (loaded) {
      no_data_->SetHidden(IsHidden(desc_panel_.get()) && IsHidden(vip_desc_panel_.get()) &&
                                  IsHidden(work_panel_.get()) && IsHidden(tag_panel_.get())
                              ? FALSE
                              : TRUE);
    }
    scroll_->SetHidden(loaded ? FALSE : TRUE);
    loading_->SetHidden(!loaded && !failed_ ? FALSE : TRUE);
    error_->SetHidden(failed_ && !loaded ? FALSE : TRUE);
  }

  void OnTagsDone(IMVData* record) {
    if (!record) {
      SKLOG(3, u"Skrib|Tag", u"%s", CMVStringW(u"the tag control's assembled message carried no parameter"));
      return;
    }
    tag_panel_->SetHidden(record->Value(TagCtrlKey::kResult) ? FALSE : TRUE);
    // Set whether or not there are tags to show, so a user without tags leaves the loading state
    // as well; the result only decides about the tag panel.
    tags_ready_ = true;
    RecomputePanels();
    UpdateLayout();
  }

  void FillAccount() {
    ComPtr<IMVData> account;
    if (!SKUser::API::QueryAccountInfo(uin_, account.Put()) || !account) return;
    const std::u16string nick = account->Value(kNick);
    // Without a nick the whole account part, marks and title included, stays as it was.
    if (nick.empty()) return;
    // Plain text, one line: a nick shows what it holds and never as markup.
    if (TextOf(nick_.get()) != nick) nick_->SetText(nick);
    SetTitle(Format(u"Skrib_UserInfo_Title2", u"NICK", nick));
    home_page_->SetToolTip(Format(u"Skrib_UserInfo_HomePage_Tips", u"NICK", nick));
    home_page_->SetText(std::u16string(LoadPluginString(u"Skrib_URL_WebSite_ForSingleMsg")) + account->Value(kAccount));
    const CSKAccountInfoRead read(account.get());
    // At most one mark shows, in the order famous, member, star: a famous user who is also a star
    // gets only the first, and a member who is a star only the member mark.
    const bool famous = read.IsFamous() != 0, member = read.IsMember() != 0, star = read.IsStar() != 0;
    vip_->SetHidden(famous ? FALSE : TRUE);
    member_->SetHidden(member && !famous ? FALSE : TRUE);
    star_->SetHidden(star && !famous && !member ? FALSE : TRUE);
    // Prepares the text of the no-data hint, which RecomputePanels may show later.
    no_data_text_->SetText(Format(u"Skrib_UserInfo_NoInfoTips2", u"NICK", nick));
  }

  void FillProfile() {
    ComPtr<IMVData> profile;
    // When the lookup yields nothing, the fields keep what they show.
    if (!SKUser::API::QueryUserInfo(uin_, profile.Put()) || !profile) return;
    // Values other than these two give an empty text, which hides the gender field in the row
    // below.
    const BYTE gender = profile->Value(UserKey::kGender);
    std::u16string gender_text = gender == kMale     ? std::u16string(LoadPluginString(u"Skrib_UserInfo_MALE"))
                                 : gender == kFemale ? std::u16string(LoadPluginString(u"Skrib_UserInfo_FEMALE"))
                                                     : std::u16string();
    int crm = 0;
    UtilSkrib::Account::QueryAccountIsCRM(uin_, &crm);
    // Chooses the word in front of the tag title: one key for accounts flagged crm, one for women,
    // and the last also for an unknown gender.
    const char16_t* pronoun = crm ? u"Skrib_TA"
                              : !gender_text.empty() && gender_text == LoadPluginString(u"Skrib_UserInfo_FEMALE")
                                  ? u"Skrib_She"
                                  : u"Skrib_He";
    tag_title_->SetText(std::u16string(LoadPluginString(pronoun)) + LoadPluginString(u"Skrib_Tag_TitleSeparate") +
                        LoadPluginString(u"Skrib_SearchTab_TagTitle"));
    // Such an account shows no gender; the empty text makes SetRowField hide the field.
    if (crm) gender_text.clear();
    CMVStringW country, province, city, zone;
    CSKUserInfoRead(profile.get()).GetLocationName(country, province, city, zone);
    // Same order as row_ was bound in: gender, country, province, city, area. The loop pairs them
    // by index.
    const std::u16string row[] = {gender_text, country, province, city, zone};
    for (size_t i = 0; i < std::size(row); ++i) SetRowField(row_[i].get(), row[i]);
    email_->SetText(profile->Value(UserKey::kEmail));
    // Both start at 0, which is what the card shows when a lookup writes nothing.
    DWORD fans = 0, idols = 0;
    SKUser::API::QueryFansCount(uin_, &fans);
    SKUser::API::QueryIdolCount(uin_, &idols);
    broadcasts_->SetText(Decimal(SKUser::API::QueryPublishMsgCount(uin_, nullptr)));
    fans_->SetText(Decimal(fans));
    idols_->SetText(Decimal(idols));
    FillIntroduction(profile->Value(UserKey::kIntroduction));
    FillVerification(profile->Value(UserKey::kIdentification));
    FillWork(profile.get());
  }

  void SetRowField(ILWStatic* field, const std::u16string& value) {
    if (value.empty()) {
      field->SetHidden(TRUE);
      // The margin goes with the field, so a hidden one leaves no gap between its neighbours. With
      // gender and city but no country or province, the two stand 10 pixels apart.
      field->SetMargin(RECT{0, 0, 0, 0});
    } else if (value != TextOf(field)) {
      field->SetText(value);
      field->SetMargin(RECT{0, 0, kRowGap, 0});
      field->SetHidden(FALSE);
    }
  }

  void FillIntroduction(std::u16string text) {
    text = Trimmed(std::move(text));
    while (!text.empty() && (text.front() == u'\r' || text.front() == u'\n')) text.erase(0, 1);
    // Translated before the comparison below, because the control holds the translated text;
    // comparing the raw text could find a difference at each run.
    text = SKCommon::API::TranslateString(text);
    // Pairs with EndUpdate at the end; keep returns out of the stretch between them.
    desc_panel_->BeginUpdate();
    if (TextOf(desc_.get()) != text) {
      desc_->SetText(text);
      desc_panel_->SetHidden(FALSE);
    }
    // Has the last word on visibility: an introduction that has just become empty is written to
    // the control, and the panel is then hidden.
    desc_panel_->SetHidden(text.empty() ? TRUE : FALSE);
    desc_panel_->EndUpdate();
  }

  // The verification text belongs to famous accounts. For others the panel is hidden even if the
  // profile carries a text, and with an empty text it is hidden for famous ones too.
  void FillVerification(const std::u16string& text) {
    int famous = 0;
    UtilSkrib::Account::QueryAccountIsFamous(uin_, &famous);
    vip_desc_panel_->BeginUpdate();
    if (famous) {
      if (TextOf(vip_desc_.get()) != text) vip_desc_->SetText(text);
      vip_desc_panel_->SetHidden(text.empty() ? TRUE : FALSE);
    } else {
      vip_desc_panel_->SetHidden(TRUE);
    }
    vip_desc_panel_->EndUpdate();
  }

  // The five latest jobs by the year they began, the earliest of them first.
  void FillWork(IMVData* profile) {
    ComPtr<IMVArray> jobs;
    // Returns before BeginUpdate, so a profile without a job list leaves the panel untouched and
    // no update open.
    if (!profile->Get(UserKey::kWork, &jobs) || !jobs) return;
    work_panel_->BeginUpdate();
    struct Line {
      int year;
      std::u16string text;
    };
    std::vector<Line> lines;
    for (DWORD i = 0; i < jobs->GetCount(); ++i) {
      ComPtr<IMVData> job;
      if (!jobs->GetAt(i, &job) || !job) continue;
      const WORD entered = job->Value(kEnterYear), left = job->Value(kLeftYear);
      // Builds "years, tab, company department": entered 2008, left 2011, company A, department B
      // gives "2008-2011", a tab, then "A B". With left 9999 the second year becomes the "as yet"
      // text; with entered 9999 the first string brings its own separator, so no dash is added.
      std::u16string text = entered == kYearAsYet
                                ? std::u16string(LoadPluginString(u"Skrib_UserInfo_AsYetWithSeparator"))
                                : Decimal(entered) + u"-";
      text += left == kYearAsYet ? std::u16string(LoadPluginString(u"Skrib_UserInfo_AsYet")) + u"\t"
                                 : Decimal(left) + u"\t";
      text += job->Value(kCompany) + u" " + job->Value(kDepartment);
      // The sort key is the year as a signed 16-bit number: 9999 stays 9999 and sorts after
      // ordinary years, while 65535 becomes -1 and sorts first.
      lines.push_back({static_cast<int>(static_cast<short>(entered)), std::move(text)});
    }
    // Stable, so jobs that began in the same year keep the order of the record.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.year < b.year; });
    const size_t first = lines.size() > kWorkLines ? lines.size() - kWorkLines : 0;
    for (size_t k = 0; k < kWorkLines; ++k) {
      ILWStatic* control = work_[k].get();
      if (first + k < lines.size()) {
        if (TextOf(control) != lines[first + k].text) control->SetText(lines[first + k].text);
        control->SetHidden(FALSE);
      } else {
        control->SetText(u"");
        control->SetHidden(TRUE);
      }
    }
    work_panel_->SetHidden(jobs->GetCount() == 0 ? TRUE : FALSE);
    work_panel_->EndUpdate();
  }

  // ---- the add-buddy button

  bool OffersBuddy(int fan) const {
    // The offer fits another user who follows the self user and is not yet a buddy. Blocking is
    // not part of this test; DecideBuddyButton adds it.
    return uin_ != Util::Contact::GetSelfUin() && fan && !Util::Contact::IsBuddy(uin_);
  }

  // Whether the user follows the self user may not be known yet: the host is asked, and the card decides once it
  // hears of the user's change.
  void OfferBuddyButton() {
    if (DecideBuddyButton()) return;
    if (auto users = Util::Core::GetService<IUserRelationService>()) {
      ComPtr<IMVArray> one = Util::Data::CreateMVArray();
      one->Append(uin_);
      // The answer is not taken from a callback. The listener started below hears of the user's
      // change, and OnUserInfoChanged then decides again while buddy_undecided_ is set.
      if (SUCCEEDED(users->FetchUserInfo(one.get(), 0, 0, nullptr))) {
        buddy_undecided_ = true;
        users_.Start();
      }
    }
  }

  // False while the fan relation is unknown.
  bool DecideBuddyButton() {
    // Starts as "not known", so a lookup that writes nothing also counts as undecided.
    int known = 0;
    const int fan = SKUser::API::IsMyFans(uin_, &known);
    if (!known) return false;
    // Cleared as soon as the relation is known, so that later changes of the user do not show the
    // button and send its report a second time.
    buddy_undecided_ = false;
    if (OffersBuddy(fan) && !SKUser::API::IsMyBlock(uin_)) {
      add_buddy_->SetHidden(FALSE);
      FireReport(kBuddyShownReport);
    }
    return true;
  }

  void OnAddBuddyClick(IMVData*) {
    FireReport(kBuddyClickReport);
    const int fan = SKUser::API::IsMyFans(uin_, nullptr);
    // Tested again at the click, because the relation may have changed since the button was shown.
    if (OffersBuddy(fan)) {
      CFmtString fmt;
      // The prepared message carries the self user's own number and is handed to the private
      // message window addressed to the shown user.
      fmt.PropertyDWord(u"ZimoUIN", Util::Contact::GetSelfUin());
      const CMVStringW text = fmt.DoFormat(LoadPluginString(u"Skrib_AddZimoBuddyMsg"));
      SKMsg::API::OpenInputWnd_PrivateMsg(uin_, text.c_str());
      return;
    }
    // The first tip is for a user who does not follow the self user; the second covers the
    // remaining reasons, such as already being a buddy.
    const char16_t* tip = !fan ? u"Skrib_AddZimoBuddy_MsgBoxErrorTip1" : u"Skrib_AddZimoBuddy_MsgBoxErrorTip2";
    Util::Skrib::MessageBoxW(SelfFrame(), LoadPluginString(tip).c_str(),
                             LoadPluginString(u"Skrib_AddZimoBuddy_MsgBoxErrorTitle").c_str(), kWarning);
    // The offer no longer holds, so the button goes after the message box.
    add_buddy_->SetHidden(TRUE);
  }

  // ---- clicks

  void OnHeadClick(IMVData*) {
    FireReport(kHeadReport);
    SrcHeadViewer::Show(uin_, TRUE);
  }

  void OnHomePageClick(IMVData*) {
    CMVStringW account;
    if (!UtilSkrib::Account::QueryAccountId(uin_, account) || account.empty()) return;
    CFmtString fmt;
    // Without the sign format no page is opened.
    if (!Util::URL::GetSignFmt(fmt)) return;
    // Both properties have to be set before DoFormat puts them into the address template.
    fmt.PropertyStr(u"TargetAccount", account);
    fmt.PropertyStr(u"FROM", u"im.Skrib.profile.t");
    Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"SkribHomePage_More")).c_str(), 0, nullptr);
  }

  void OnRetryClick(IMVData*) {
    FireReport(kRetryReport);
    // Offline, a retry is reported but changes nothing; the error panel stays up.
    if (Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == kStatusOffline) return;
    // Cleared and shown before the new request, so the card goes back to its loading panel while
    // it waits; a failed answer sets the flag again.
    failed_ = false;
    RecomputePanels();
    FetchProfile();
    head_->Refresh();
    // The content needs the tags as well as the profile, so both are asked for again.
    tags_->ForceRefreshTags();
  }

  void OnModifyClick(IMVData*) {
    FireReport(kModifyReport);
    if (auto settings = Util::Core::GetService<ISettingPageService>()) settings->OpenPage(nullptr);
  }

  void OnCloseClick(IMVData*) { CloseWindow(FALSE); }
  void OnVipClick(IMVData*) { SKWeb::API::JumpFamousUrl(); }
  void OnStarClick(IMVData*) { OpenStarPage(); }
  void OnMemberClick(IMVData*) { OpenMemberPage(); }

  LRESULT OnKeyDown(LWEvent* event, BOOL* handled) {
    // Escape alone closes the card. GetKeyState is negative while a key is held, so Escape with
    // Ctrl passes through unhandled, as other keys do.
    if (event->x != kVkEscape || Util::LW::GetKeyState(kVkControl) < 0) return 0;
    if (handled) *handled = TRUE;
    CloseWindow(FALSE);
    return 1;
  }

  LRESULT OnClosing(LWEvent*, BOOL*) {
    // Only reports; the zero result and the untouched handled flag leave the closing to the
    // framework.
    FireReport(kHiddenReport);
    return 0;
  }

  void OnUserInfoChanged(const UserInfoChangeMap& changes) {
    // The listener tells of changes to other users too; those are ignored.
    if (!changes.count(uin_)) return;
    FillProfile();
    if (buddy_undecided_) DecideBuddyButton();
  }
  void OnAccountInfoChanged(const AccountInfoMap& accounts) {
    if (accounts.count(uin_)) FillAccount();
  }

  static constexpr DWORD kStatusOffline = 20;

  DWORD uin_ = 0;
  // loaded_ and tags_ready_ are never cleared once set; failed_ is cleared by a retry;
  // fetch_pending_ spans the time from an accepted request to its answer or its withdrawal in
  // Destroy.
  bool loaded_ = false, failed_ = false, tags_ready_ = false, fetch_pending_ = false;
  bool buddy_undecided_ = false;  // the fan relation was asked for and has not come
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWStatic> nick_, account_, broadcasts_, fans_, idols_, desc_, home_page_, email_, vip_desc_, tag_title_,
      no_data_text_;
  ComPtr<ILWStatic> row_[5];
  ComPtr<ILWStatic> work_[kWorkLines];
  ComPtr<ILWFrame> desc_panel_, vip_desc_panel_, tag_panel_, work_panel_, no_data_, loading_, error_, scroll_;
  ComPtr<ILWButton> add_buddy_, modify_, retry_, close_;
  ComPtr<ILWControl> vip_, star_, member_;
  ComPtr<ISkribTagCtrl> tags_;
  CUserRelationLogic relation_;
  SkribLeveLogic level_;
  // These four call back into the window. Declared after the controls, they are destroyed before
  // them, so the controls outlive whatever could still reach them.
  CCallbackSinkHolder<CallbackKeySink<CUserInfoWnd>> fetch_sink_{this};
  CUserInfoListener users_{[this](const UserInfoChangeMap& m) { OnUserInfoChanged(m); },
                           [this](const AccountInfoMap& a) { OnAccountInfoChanged(a); }};
  CControlEventSink<CUserInfoWnd> events_{this};
  CFrameEventSink<CUserInfoWnd> keys_{this};
};

SKRIB_OBJECT_ENTRY(CUserInfoWnd);

// The card manager's handle on one card: it makes the window, and tells the manager
// when the window goes, however it goes.
class CUserInfoCardObject final : public com::Object<ISkribUserInfoCardObject> {
 public:
  static constexpr CLSID kClsid = "B4F1C2D7-8E3A-4C95-9D61-0A7E5F2B3C48"_guid;

  // A card dropped without Close unhooks itself from the window but does not tell the manager:
  // Forget releases the close callback uncalled.
  ~CUserInfoCardObject() override { Forget(); }

  HRESULT Create(IMVData* init, IMVCallbackKey* on_close) override {
    if (!init) return E_INVALIDARG;
    ComPtr<ISkribUserInfoWnd> window = Util::Core::CreateObject<ISkribUserInfoWnd>(CLSID_UserInfoWnd);
    if (!window) return E_FAIL;
    const HRESULT hr = window->OnCreate(nullptr, init);
    // The window has not been kept yet and may be half built, so it is destroyed here. No listener
    // is registered at this point, so the manager learns of the failure from the result alone and
    // hears no close callback.
    if (FAILED(hr)) {
      window->Destroy();
      return hr;
    }
    uin_ = init->Value(UserInfoCardKey::kUin);
    on_close_ = ComPtr<IMVCallbackKey>(on_close);
    window_ = window;
    // Registered last, because OnWindowDestroyed uses uin_, on_close_ and window_.
    window_->AddDestroyListener(destroyed_.get());
    return S_OK;
  }
  HRESULT Activate() override { return window_ ? window_->Restore() : E_FAIL; }
  HRESULT Close() override {
    // With the window already gone there is nothing to close, and the callback is not told again.
    if (!window_) return S_FALSE;
    // Keeps the window alive for the length of the call: its destruction runs OnWindowDestroyed,
    // which resets window_ while CloseWindow is still at work.
    ComPtr<ISkribUserInfoWnd> window = window_;
    return window->CloseWindow(FALSE);
  }
  HRESULT GetPosition(POINT* out) override {
    if (!out) return E_INVALIDARG;
    RECT r{};
    if (!window_ || FAILED(window_->GetWindowRect(&r))) return E_FAIL;
    *out = POINT{r.left, r.top};
    return S_OK;
  }

 private:
  HRESULT OnWindowDestroyed(ILWElement*) {
    // Moved out first, since Forget would release it; this way it is also told at most once.
    ComPtr<IMVCallbackKey> told = std::move(on_close_);
    Forget();
    // Comes last, with the object already cleared. The manager erases its reference to this card
    // in the callback, so no member may be used after it.
    if (told) told->OnCallback(0, uin_, nullptr);
    return S_OK;
  }
  void Forget() {
    // The relay captures this object, so it must leave the window's list before the object goes.
    if (window_) window_->RemoveDestroyListener(destroyed_.get());
    window_.Reset();
    on_close_.Reset();
  }

  DWORD uin_ = 0;
  ComPtr<ISkribUserInfoWnd> window_;
  ComPtr<IMVCallbackKey> on_close_;
  ComPtr<ILWDestroyListener> destroyed_ = lw::MakeDestroyRelay([this](ILWElement* e) { return OnWindowDestroyed(e); });
};

SKRIB_OBJECT_ENTRY(CUserInfoCardObject);
// The manager creates the card by its interface without naming a class, so the class is entered
// under the interface id too.
SKRIB_OBJECT_ALIAS(CUserInfoCardObject, ISkribUserInfoCardObject::kIid);
