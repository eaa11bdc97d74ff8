// The profile card of a head tip: head, nick with one badge, account and place,
// the authentication text of a famous account, introduction, tags, the two counts
// and the relation buttons. The tips manager fills it for one user at a time.

#include <string>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/heads/api/src_head_viewer.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "core/openers/api/web_openers.h"
#include "core/text/api/common_text.h"
#include "core/text/api/string_helpers.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "data/api/account_query.h"
#include "platform/corekit/fmt_string.h"
#include "platform/corekit/location.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/url.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/tag_ctrl.h"
#include "ui/profile/api/level_logic.h"
#include "ui/profile/api/tips_mgr.h"
#include "ui/profile/api/user_relation_logic.h"
#include "ui/profile/tips/tip_values.h"
#include "ui/shell/api/frames.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SkribHeadTips.xml|SkribHeadTips";
constexpr char16_t kTag[] = u"Skrib|HeadTips";
constexpr DWORD kHeadSizeType = 8;
constexpr DWORD kNone = 0xFFFFFFFF;
constexpr DWORD kMillion = 1000000;
constexpr LONG kTagSpacing = 6;
constexpr DWORD kTagHostHeadTip = 1;
constexpr DWORD kNewFansKind = 8;
constexpr BYTE kFansList = 1;
constexpr COLORREF kGrey = 0xFF808080;
constexpr COLORREF kBlack = 0xFF000000;
constexpr char16_t kInfoFont[] = u"small";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNode";
constexpr char16_t kExpandedClass[] = u"com.mirevo.skrib:HeadTips_AuthenticationUp";
constexpr char16_t kCollapsedClass[] = u"com.mirevo.skrib:HeadTips_AuthenticationDown";
constexpr char16_t kGuestFrom[] = u"im.Skrib.guest.t";

constexpr char16_t kFillReport[] = u"0x80022e6";
constexpr char16_t kNickReport[] = u"F1556DBA-3874-4912-91B4-1C295B817D27";
constexpr char16_t kPlaceReport[] = u"667DCEFC-1E10-4224-89B6-B07C53E47B68";
constexpr char16_t kBroadcastReport[] = u"E8F309F7-A71C-4001-8B2A-94FFA1D95F35";
constexpr char16_t kFansReport[] = u"B4927615-C7BB-459C-B0C9-B33D0F855D2B";
constexpr char16_t kAuthReport[] = u"B056A9F0-3337-48E6-B434-5859CE38C55D";
constexpr char16_t kHeadReport[] = u"57116C87-84AD-472C-A8A5-DE9CBB44C45F";

namespace Field {
inline constexpr Key<std::u16string> kAccount{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<BYTE> kGender{u"cGender"};
inline constexpr Key<DWORD> kFans{u"dwFansNum"};
inline constexpr Key<DWORD> kTweets{u"dwTweetTotalNum"};
inline constexpr Key<std::u16string> kLabel{u"strLabel"};
}  // namespace Field

std::u16string Dec(DWORD n) {
  CMVStringW text;
  text.Format(u"%lu", n);
  return std::u16string(text);
}

std::u16string Packed(DWORD code) {
  CMVStringW text;
  FormatPackedChars(text, code);
  return std::u16string(text);
}

std::u16string AtAccount(const std::u16string& account) { return u"@" + account; }

ComPtr<IMVData> LinkNode(std::u16string_view label, std::u16string_view tip, std::u16string_view text) {
  ComPtr<IMVData> node = Util::Data::CreateMVData();
  node->SetAs(lw::node::kLabel, std::u16string(label));
  node->SetAs(lw::node::kToolTip, std::u16string(tip));
  node->SetAs(lw::node::kContent, std::u16string(text));
  node->SetAs(lw::node::kConfig, std::u16string(kLinkStyle));
  node->SetAs(lw::node::kUnderline, FALSE);
  return node;
}

std::u16string Format(const char16_t* key, const char16_t* name, std::u16string_view value) {
  CFmtString fmt;
  fmt.PropertyStr(name, value);
  return std::u16string(fmt.DoFormat(LoadPluginString(key)));
}

template <class F>
LONG Width(F* frame) {
  SIZE s{};
  if (frame) frame->GetSize(&s);
  return s.cx;
}
template <class F>
LONG Margins(F* frame) {
  RECT m{};
  if (frame) frame->GetMargin(&m);
  return m.left + m.right;
}

// Whether the native main frame shows, so that the product's own pages can open.
bool ProductPageAvailable(bool* have_manager) {
  auto frames = Util::Core::GetService<ISkribMainFrameMgr>();
  *have_manager = frames != nullptr;
  ESKFRAME_TYPE type = ESKFRAME_NONE;
  return frames && SUCCEEDED(frames->GetFrameType(&type)) && type == ESKFRAME_MAIN;
}

void ActivateProductPage() {
  CMVBSTR page(com::GuidToString(MainPanelPage::ID::guidSkrib));
  FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
}

// The names in a list text such as "Beijing,Shanghai".
bool InNameList(const char16_t* key, std::u16string_view name) {
  const std::u16string list(LoadPluginString(key));
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(u',', start);
    if (end == std::u16string::npos) end = list.size();
    if (std::u16string_view(list).substr(start, end - start) == name) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

class CSkribTipsCtrl final
    : public com::Containable<TipValues<lw::CLWControlImpl<ISkribTipsCtrl, lw::FwdCalcSize, ISkribUserInfoEvt>>> {
 public:
  using Base = TipValues<lw::CLWControlImpl<ISkribTipsCtrl, lw::FwdCalcSize, ISkribUserInfoEvt>>;
  static constexpr CLSID kClsid = kSkribTipsCtrlClsid;

  ~CSkribTipsCtrl() override {
    listening_.End();
    relation_.Detach();
    level_logic_.Detach();
    events_.DisconnectAll();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"HeadTipsStackPanel", &stack_) || !lw::FindChildAs(self, u"HeadImageCtrl", &head_) ||
        !lw::FindChildAs(self, u"NickPanel", &nick_panel_) || !lw::FindChildAs(self, u"NickName", &nick_) ||
        !lw::FindChildAs(self, u"FamousCertificate", &famous_) ||
        !lw::FindChildAs(self, u"ImgStaticMember", &member_) || !lw::FindChildAs(self, u"ImgStaticStar", &star_) ||
        !lw::FindChildAs(self, u"SkribLevel", &level_) || !lw::FindChildAs(self, u"AccountStackPanel", &account_row_) ||
        !lw::FindChildAs(self, u"AccountID", &account_) || !lw::FindChildAs(self, u"LocationStaEx", &location_) ||
        !lw::FindChildAs(self, u"InfoArea", &intro_) || !lw::FindChildAs(self, u"ExpandListPanel", &auth_panel_) ||
        !lw::FindChildAs(self, u"AuthenticationButton", &auth_button_) ||
        !lw::FindChildAs(self, u"AuthenticationInfo", &auth_info_) ||
        !lw::FindChildAs(self, u"ListInfoPanel", &list_panel_) ||
        !lw::FindChildAs(self, u"ExpandListInfoBtn", &list_button_) ||
        !lw::FindChildAs(self, u"ListInfoFrame", &list_frame_) || !lw::FindChildAs(self, u"TagCtrl", &tags_) ||
        !lw::FindChildAs(self, u"BroadStanckPanel", &counts_row_) || !lw::FindChildAs(self, u"BroadCount", &tweets_) ||
        !lw::FindChildAs(self, u"SKCutLineFrmLeft", &cut_line_) || !lw::FindChildAs(self, u"FansCount", &fans_))
      return E_FAIL;
    events_.Connect(nick_.get(), ControlEvent::kNodeClick, &CSkribTipsCtrl::OnLinkClick);
    events_.Connect(location_.get(), ControlEvent::kNodeClick, &CSkribTipsCtrl::OnLinkClick);
    events_.Connect(famous_.get(), ControlEvent::kClick, &CSkribTipsCtrl::OnFamousClick);
    events_.Connect(tweets_.get(), ControlEvent::kClick, &CSkribTipsCtrl::OnBroadcastCountClick);
    events_.Connect(fans_.get(), ControlEvent::kClick, &CSkribTipsCtrl::OnFansCountClick);
    events_.Connect(auth_button_.get(), ControlEvent::kClick, &CSkribTipsCtrl::OnAuthenticationClick);
    events_.Connect(head_.get(), kHeadClickEvent, &CSkribTipsCtrl::OnHeadClick);
    events_.Connect(tags_.get(), TAGCTRL_EVT_TAGS_LOADED, &CSkribTipsCtrl::OnTagsLoaded);
    events_.Connect(list_button_.get(), ControlEvent::kClick, &CSkribTipsCtrl::OnListInfoClick);
    events_.Connect(star_.get(), ControlEvent::kClick, &CSkribTipsCtrl::OnStarClick);
    events_.Connect(member_.get(), ControlEvent::kClick, &CSkribTipsCtrl::OnMemberClick);
    listening_ = Listen<ISkribUserInfoEvt>(this);
    return S_OK;
  }

  // The relation buttons hold the card while they are bound: let go of them here.
  HRESULT Destroy() override {
    listening_.End();
    relation_.Detach();
    level_logic_.Detach();
    events_.DisconnectAll();
    uin_ = 0;
    return Base::Destroy();
  }

  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    if (!stack_ || !out) return E_FAIL;
    return stack_->GetSize(out);
  }

  HRESULT SetUin(DWORD uin) override {
    if (uin == uin_) {
      SKLOG(3, kTag, u"与ctrl为相同的uin：%lu", uin);
      same_uin_ = TRUE;
      return S_OK;
    }
    SKLOG(3, kTag, u"此时的控件的uin为%lu", uin_);
    SKLOG(3, kTag, u"新赋给的uin为%lu", uin);
    uin_ = uin;
    account_id_.clear();
    nick_text_.clear();
    identification_.clear();
    introduction_.clear();
    gender_ = 0;
    country_ = province_ = city_ = 0;
    fans_count_ = tweet_count_ = 0;
    famous_flag_ = star_flag_ = FALSE;
    auth_expanded_ = list_expanded_ = 1;
    if (head_) head_->SetInfo(uin, kHeadSizeType);
    same_uin_ = FALSE;
    return S_OK;
  }

  HRESULT SetData(DWORD uin, DWORD, IMVData* profile) override {
    if (uin != uin_) {
      SKLOG(3, kTag, u"为不同的uin,直接返回");
      return S_OK;
    }
    if (!profile) {
      SKLOG(3, kTag, u"此时并没有个人资料信息，只能显示一般的信息");
      return S_OK;
    }
    ReadProfile(profile);
    level_logic_.Detach();
    Fill();
    return S_OK;
  }

  HRESULT OnTipClosed() override { return S_OK; }

  // ISkribUserInfoEvt: the counts follow changes while the card shows the user.
  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    auto it = changes.find(uin_);
    if (!uin_ || it == changes.end()) return S_OK;
    if (it->second & UserInfoMask::kPublishCount) tweet_count_ = SKUser::API::QueryPublishMsgCount(uin_, nullptr);
    if (it->second & UserInfoMask::kFansCount) {
      DWORD fans = 0;
      if (SKUser::API::QueryFansCount(uin_, &fans)) fans_count_ = fans;
    }
    ShowCounts();
    return S_OK;
  }
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }

 private:
  void ReadProfile(IMVData* profile) {
    std::u16string text;
    if (profile->Get(Field::kAccount, &text) && !text.empty()) account_id_ = text;
    text.clear();
    if (profile->Get(Field::kNick, &text) && !text.empty()) nick_text_ = text;
    int famous = 0, member = 0, star = 0, official = 0;
    UtilSkrib::Account::QueryAccountIsFamous(uin_, &famous);
    UtilSkrib::Account::QueryAccountIsMember(uin_, &member);
    UtilSkrib::Account::QueryAccountIsStar(uin_, &star);
    UtilSkrib::Account::QueryAccountIsCRM(uin_, &official);
    famous_flag_ = famous != 0;
    member_flag_ = member && !famous;
    star_flag_ = star && !famous && !member;
    official_flag_ = official != 0;
    introduction_ = profile->Value(UserKey::kIntroduction, std::u16string());
    text.clear();
    if (profile->Get(UserKey::kIdentification, &text) && !text.empty()) identification_ = text;
    country_ = profile->Value(UserKey::kCountry, kNone);
    province_ = profile->Value(UserKey::kProvince, kNone);
    city_ = profile->Value(UserKey::kCity, kNone);
    gender_ = profile->Value(Field::kGender, BYTE{0});
    fans_count_ = profile->Value(Field::kFans, DWORD{0});
    tweet_count_ = profile->Value(Field::kTweets, DWORD{0});
  }

  void Fill() {
    SKLOG(3, kTag, u"进入headTipsCtrl的塞数据逻辑");
    auth_expanded_ = list_expanded_ = 1;
    FireReport(kFillReport);
    relation_.Attach(uin_, RelationScene::kHeadTip, Identity(), nullptr);
    level_logic_.Attach(uin_, Identity());
    level_logic_.SetHostKind(LevelHost::kHeadTip);
    level_logic_.SetTipsEnabled(FALSE);
    if (stack_) {
      SKLOG(3, kTag, u"开始进入headTipsCtrl的塞数据逻辑");
      stack_->BeginUpdate();
      if (!same_uin_) {
        SKLOG(3, kTag, u"重新塞不同的uin：%lu数据", uin_);
        FillAuthentication();
      }
      FillNickRow();
      FillIntroduction();
      FillTags();
      FillAccountRow();
      ShowCounts();
      stack_->EndUpdate();
    }
    Relayout();
  }

  void Relayout() {
    if (ILWFrame* self = SelfFrame()) {
      self->UpdateLayout();
      self->Invalidate(FALSE);
    }
  }

  void FillAuthentication() {
    if (!famous_flag_ || identification_.empty()) {
      auth_panel_->SetHidden(TRUE);
      return;
    }
    auth_panel_->SetHidden(FALSE);
    auth_info_->Clear();
    auth_info_->BeginUpdate();
    auth_info_->AppendText(identification_, kGrey, kInfoFont, u"arrow");
    auth_info_->SetToolTip(identification_);
    auth_info_->EndUpdate();
    auth_info_->SetHidden(FALSE);
    auth_button_->SetClass(kExpandedClass);
  }

  void FillNickRow() {
    nick_->Clear();
    nick_->AppendNode(u"link", LinkNode(u"NickName", AtAccount(account_id_), nick_text_).get());
    account_->SetToolTip(AtAccount(account_id_));
    famous_->SetHidden(famous_flag_ ? FALSE : TRUE);
    star_->SetHidden(star_flag_ ? FALSE : TRUE);
    member_->SetHidden(member_flag_ ? FALSE : TRUE);
    ILWFrame* badge = famous_flag_   ? famous_.As<ILWFrame>().get()
                      : star_flag_   ? star_.As<ILWFrame>().get()
                      : member_flag_ ? member_.As<ILWFrame>().get()
                                     : nullptr;
    const LONG available = Width(nick_panel_.get()) - Margins(level_.get()) - Width(level_.get()) -
                           (badge ? Margins(badge) + Width(badge) : 0);
    nick_->SetAutoWidth(TRUE);
    if (Width(nick_.get()) > available) {
      SIZE s{};
      nick_->GetSize(&s);
      nick_->SetAutoWidth(FALSE);
      nick_->SetSize(available > 0 ? available : 0, s.cy);
    }
  }

  void FillIntroduction() {
    if (introduction_.empty()) {
      intro_->SetHidden(TRUE);
      return;
    }
    intro_->SetHidden(FALSE);
    intro_->Clear();
    intro_->BeginUpdate();
    intro_->AppendText(std::u16string(LoadPluginString(u"Skrib_HeadTips_Intro")), kBlack, kInfoFont, u"arrow");
    intro_->AppendText(introduction_, kGrey, kInfoFont, u"arrow");
    intro_->SetToolTip(std::u16string(SKCommon::API::TranslateString(CMVStringW(introduction_))));
    intro_->EndUpdate();
  }

  void FillTags() {
    tags_->SetUin(uin_);
    tags_->SetSpacing(kTagSpacing);
    tags_->SetReportContext(kTagHostHeadTip);
    tags_->RefreshTags();
  }

  void FillAccountRow() {
    account_row_->BeginUpdate();
    account_->SetText(AtAccount(account_id_));
    FillLocation();
    account_row_->EndUpdate();
  }

  void FillLocation() {
    location_->Clear();
    CMVStringW country, province, city, zone;
    MVLocation2::TranslateToName(country_, province_, city_, 0, &country, &province, &city, &zone);
    if (!country.empty()) {
      location_->AppendNode(u"link", LinkNode(u"Country", country, country).get());
      location_->AppendText(u" ", kBlack, u"", u"arrow");
    }
    if (country == LoadPluginString(u"Skrib_GeographyChina")) {
      if (!province.empty()) {
        location_->AppendNode(u"link", LinkNode(u"Province", province, province).get());
        location_->AppendText(u" ", kBlack, u"", u"arrow");
      }
      if (InNameList(u"Skrib_Geography_ExcludeCity", province)) {
        city_ = kNone;
      } else if (!city.empty()) {
        location_->AppendNode(u"link", LinkNode(u"City", city, city).get());
      }
    } else {
      province_ = city_ = kNone;
    }
    location_->SetAutoWidth(TRUE);
    if (Width(location_.get()) > Width(account_row_.get())) {
      SIZE row{};
      account_row_->GetSize(&row);
      location_->SetAutoWidth(FALSE);
      location_->SetSize(row.cx, row.cy);
    }
  }

  void ShowCounts() {
    if (!counts_row_ || !tweets_ || !fans_ || !cut_line_) return;
    counts_row_->BeginUpdate();
    const std::u16string tweets = Dec(tweet_count_);
    tweets_->SetText(Format(u"Skrib_MsgCntFormat", u"count", tweets));
    tweets_->SetToolTip(Format(u"Skrib_MsgCntTipsFormat", u"count", tweets));
    const std::u16string full = Dec(fans_count_);
    const std::u16string shown =
        fans_count_ > kMillion ? Format(u"Skrib_GuestInfo_OverMillion", u"NUM", Dec(fans_count_ / 10000)) : full;
    fans_->SetText(Format(u"Skrib_ListnerCntFormat", u"count", shown));
    const char16_t* tip = uin_ == Util::Contact::GetSelfUin() ? u"Skrib_ListnerCntTipsOwnFormat"
                          : official_flag_                    ? u"Skrib_ListnerCntTipsItFormat"
                          : gender_ == 2                      ? u"Skrib_ListnerCntTipsFeMaleFormat"
                                                              : u"Skrib_ListnerCntTipsMaleFormat";
    fans_->SetToolTip(Format(tip, u"count", full));
    // Both counts take the width of their texts; the row's layout ends the wider in its ellipsis when they overrun
    // it. (The broadcasts' width is not known here, inside the update, before the row is laid out.)
    fans_->SetAutoWidth(TRUE);
    counts_row_->EndUpdate();
  }

  void OnLinkClick(IMVData* event) {
    if (!event) return;
    const std::u16string label = event->Value(Field::kLabel, std::u16string());
    if (label == u"NickName") {
      FireReport(kNickReport);
      if (IsSelfOffline()) return;
      bool have_manager = false;
      ProductPageAvailable(&have_manager);
      auto frames = Util::Core::GetService<ISkribMainFrameMgr>();
      if (!have_manager) return;
      ESKFRAME_TYPE type = ESKFRAME_NONE;
      if (FAILED(frames->GetFrameType(&type)) || type == ESKFRAME_NONE) {
        Skrib::URL::OpenGuestWebPage(uin_, kGuestFrom);
      } else {
        SKPage::API::OpenGuestPage(uin_);
      }
    } else if (label == u"Country") {
      PlaceJump(false, false);
    } else if (label == u"Province") {
      PlaceJump(true, false);
    } else if (label == u"City") {
      PlaceJump(true, true);
    }
  }

  void PlaceJump(bool with_province, bool with_city) {
    FireReport(kPlaceReport);
    DWORD province = kNone, city = kNone;
    std::u16string loc2, loc3;
    const std::u16string loc1 = Packed(country_);
    if (with_province && province_ != kNone) {
      loc2 = Packed(province_);
      province = province_;
    }
    if (with_city && city_ != kNone) {
      loc3 = Packed(city_);
      city = city_;
    }
    bool have_manager = false;
    const bool available = ProductPageAvailable(&have_manager);
    if (!have_manager) return;
    if (available) {
      ActivateProductPage();
      SKPage::API::OpenGeographyPage(country_, province, city);
      return;
    }
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    fmt.PropertyStr(u"Loc1", loc1);
    fmt.PropertyStr(u"Loc2", loc2);
    fmt.PropertyStr(u"Loc3", loc3);
    const CMVStringW url = fmt.DoFormat(LoadPluginString(u"Skrib_Geography_Search_URL"));
    Util::URL::OpenUrlInIM(url.c_str(), 15, u"");
  }

  void OnFamousClick(IMVData*) { SKWeb::API::JumpFamousUrl(); }
  void OnStarClick(IMVData*) { OpenStarPage(); }
  void OnMemberClick(IMVData*) { OpenMemberPage(); }

  void OnBroadcastCountClick(IMVData*) {
    bool have_manager = false;
    const bool available = ProductPageAvailable(&have_manager);
    if (have_manager) {
      if (available) {
        ActivateProductPage();
      } else {
        Skrib::URL::OpenGuestWebPage(uin_, kGuestFrom);
      }
    }
    FireReport(kBroadcastReport);
    SKPage::API::OpenGuestPage(uin_);
  }

  void OnFansCountClick(IMVData*) {
    FireReport(kFansReport);
    BOOL new_fans = FALSE;
    if (uin_ == Util::Contact::GetSelfUin()) {
      DWORD count = 0;
      if (auto panel = Util::Core::GetService<IHostMainPanelService>())
        new_fans = SUCCEEDED(panel->GetCount(kNewFansKind, &count)) && count > 0;
    }
    bool have_manager = false;
    const bool available = ProductPageAvailable(&have_manager);
    if (have_manager) {
      if (available) {
        ActivateProductPage();
      } else {
        Skrib::URL::OpenFansPage(uin_);
      }
    }
    Util::Skrib::OpenRelationListPage(uin_, kFansList, new_fans);
  }

  void OnAuthenticationClick(IMVData*) {
    FireReport(kAuthReport);
    auth_expanded_ = auth_expanded_ ? 0 : 1;
    auth_info_->SetHidden(auth_expanded_ ? FALSE : TRUE);
    auth_button_->SetClass(auth_expanded_ ? kExpandedClass : kCollapsedClass);
    Relayout();
  }

  void OnListInfoClick(IMVData*) {
    list_expanded_ = list_expanded_ ? 0 : 1;
    list_frame_->SetHidden(list_expanded_ ? FALSE : TRUE);
    list_button_->SetClass(list_expanded_ ? kExpandedClass : kCollapsedClass);
    Relayout();
  }

  void OnHeadClick(IMVData*) {
    FireReport(kHeadReport);
    SrcHeadViewer::Show(uin_, TRUE);
    if (auto tips = Util::Core::GetService<ISkribTipsMgr>()) tips->HideTips(0);
  }

  void OnTagsLoaded(IMVData*) { Relayout(); }

  DWORD uin_ = 0;
  BOOL same_uin_ = FALSE;
  ComPtr<ILWPanel> stack_, nick_panel_, account_row_, auth_panel_, list_panel_, counts_row_;
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWRichStatic> nick_, level_, location_, intro_, auth_info_;
  ComPtr<ILWFrame> famous_, member_, star_, list_frame_, cut_line_;
  ComPtr<ILWStatic> account_, tweets_, fans_;
  ComPtr<ILWButton> auth_button_, list_button_;
  ComPtr<ISkribTagCtrl> tags_;
  std::u16string account_id_, nick_text_, identification_, introduction_;
  BYTE gender_ = 0;
  DWORD country_ = kNone, province_ = kNone, city_ = kNone;
  DWORD fans_count_ = 0, tweet_count_ = 0;
  BOOL famous_flag_ = FALSE, official_flag_ = FALSE, star_flag_ = FALSE, member_flag_ = FALSE;
  DWORD auth_expanded_ = 1, list_expanded_ = 1;
  CControlEventSink<CSkribTipsCtrl> events_{this};
  CUserRelationLogic relation_;
  SkribLeveLogic level_logic_;
  Subscription listening_;
};
SKRIB_OBJECT_ENTRY(CSkribTipsCtrl);
