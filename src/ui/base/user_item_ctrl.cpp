#include "ui/base/api/user_item_ctrl.h"

#include <string>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/heads/api/src_head_viewer.h"
#include "core/lookups/api/lookups.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_jumps.h"
#include "core/skchat/api/sk_chat.h"
#include "core/text/api/time_text.h"
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/menu_temp_parent.h"
#include "ui/base/api/msg_rich_static.h"
#include "ui/base/api/rich_media_ctrl.h"
#include "ui/base/api/tag_ctrl.h"
#include "ui/base/api/user_card_menu.h"
#include "ui/base/user_item_keys.h"
#include "ui/lists/api/list_btn_popup.h"
#include "ui/profile/api/user_relation_logic.h"
#include "ui/publish/api/input_mgr.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SkribUserItem.xml|SkribUserItem";
constexpr DWORD kHeadSize40 = 2;
constexpr DWORD kTagReportContext = 3;

namespace Field {
using namespace UserItemKey;
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<std::u16string> kSource{u"cstrMsgSourceDescribe"};
inline constexpr Key<DWORD> kCallbackEvent{u"sCallBackEvent"};
inline constexpr Key<INT> kPageType{u"PAGE_TYPE"};
inline constexpr Key<std::u16string> kMenuName{u"name"};
}  // namespace Field

constexpr BYTE kIdolList = 0;
constexpr BYTE kFansList = 1;

template <class I>
bool Hidden(I* frame) {
  BOOL hidden = TRUE;
  return !frame || FAILED(frame->GetHidden(&hidden)) || hidden;
}

}  // namespace

class CUserItemCtrl final : public lw::CLWControlImpl<ISkribUserItemCtrl, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<ISkribUserItemCtrl, lw::FwdCalcSize>;
  static constexpr CLSID kClsid = CLSID_UserItemCtrl;

  CUserItemCtrl() { relation_sink_->SetHandler(&CUserItemCtrl::OnRelationEvent); }
  ~CUserItemCtrl() override {
    frames_.DisconnectAll();
    events_.DisconnectAll();
    lw::ResetRelay(menu_sink_.get());
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"Content", &content_) || !lw::FindChildAs(self, u"UserItemStackPanel", &stack_) ||
        !lw::FindChildAs(self, u"NickPanel", &nick_panel_) || !lw::FindChildAs(self, u"IdSta", &id_line_) ||
        !lw::FindChildAs(self, u"NickNameStaEx", &nick_) || !lw::FindChildAs(self, u"MenuBtn", &menu_btn_) ||
        !lw::FindChildAs(self, u"FollowFrame", &follow_frame_) || !lw::FindChildAs(self, u"VipImage", &vip_) ||
        !lw::FindChildAs(self, u"HeadCtrl", &head_) || !lw::FindChildAs(self, u"TagCtrl", &tags_) ||
        !lw::FindChildAs(self, u"RichMediaCtrl", &media_) || !lw::FindChildAs(self, u"MsgSource", &source_) ||
        !lw::FindChildAs(self, u"ImgStaticStar", &star_) || !lw::FindChildAs(self, u"ImgStaticMember", &member_))
      return E_FAIL;
    frames_.Attach(stack_.get());
    frames_.Connect(stack_.get(), FrameEvent::kSizeChanged, &CUserItemCtrl::OnStackSize);
    events_.Connect(menu_btn_.get(), ControlEvent::kClick, &CUserItemCtrl::OnMenuClick);
    events_.Connect(nick_.get(), ControlEvent::kNodeClick, &CUserItemCtrl::OnNickClick);
    events_.Connect(vip_.get(), ControlEvent::kClick, &CUserItemCtrl::OnVipClick);
    events_.Connect(tags_.get(), TAGCTRL_EVT_TAGS_LOADED, &CUserItemCtrl::OnTagsLoaded);
    events_.Connect(head_.get(), kHeadClickEvent, &CUserItemCtrl::OnHeadClick);
    events_.Connect(star_.get(), ControlEvent::kClick, &CUserItemCtrl::OnStarClick);
    events_.Connect(member_.get(), ControlEvent::kClick, &CUserItemCtrl::OnMemberClick);
    return S_OK;
  }

  HRESULT Destroy() override {
    uin_ = 0;
    blocker_.Cancel();
    relation_.Detach();
    return Base::Destroy();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && event->id == FrameEvent::kRightClick) {
      auto record = Util::Data::CreateMVData();
      record->Set(Field::kUin, uin_);
      record->Set(Field::kModule, INT{kUserItemWhole});
      record->Set(Field::kX, static_cast<INT>(event->x));
      record->Set(Field::kY, static_cast<INT>(event->y));
      record->Set(Field::kItemPageType, EventPageType());
      RaiseEvent(kUserItemMenuEvent, record.get());
      return S_OK;
    }
    if (event && ((event->id == FrameEvent::kSizeChanged && sender == QueryAs<ILWElement>(Identity()).get()) ||
                  nick_fit_.DueOn(sender, Identity(), event)))
      FitNick();
    return Base::OnEvent(sender, event, handled, result);
  }

#define SKRIB_USER_ITEM_FLAG(Name, field) \
  HRESULT Get##Name(BOOL* out) override { \
    if (!out) return E_FAIL;              \
    *out = field;                         \
    return S_OK;                          \
  }
  SKRIB_USER_ITEM_FLAG(ShowLocation, show_location_)
  SKRIB_USER_ITEM_FLAG(ShowAccount, show_account_)
  SKRIB_USER_ITEM_FLAG(ShowTag, show_tag_)
  SKRIB_USER_ITEM_FLAG(ShowRecentMsg, show_recent_)
  SKRIB_USER_ITEM_FLAG(ShowMsgSource, show_source_)
#undef SKRIB_USER_ITEM_FLAG

  HRESULT SetShowAccount(BOOL on) override {
    show_account_ = on;
    return S_OK;
  }
  HRESULT SetShowLocation(BOOL on) override {
    show_location_ = on;
    return S_OK;
  }
  HRESULT SetShowTag(BOOL on) override {
    show_tag_ = on;
    return S_OK;
  }
  HRESULT SetShowRecentMsg(BOOL on) override {
    show_recent_ = on;
    if (content_) content_->SetHidden(on ? FALSE : TRUE);
    if (media_) media_->SetHidden(on ? FALSE : TRUE);
    UpdateLayout();
    UpdateParentLayout();
    return S_OK;
  }
  HRESULT SetShowMsgSource(BOOL on) override {
    show_source_ = on;
    if (source_) {
      source_->SetHidden(on ? FALSE : TRUE);
      UpdateLayout();
      UpdateParentLayout();
    }
    return S_OK;
  }
  HRESULT GetTagKeyword(BSTR* out) override {
    if (!out) return E_INVALIDARG;
    *out = CMVBSTR(tag_keyword_).Detach();
    return S_OK;
  }
  HRESULT SetTagKeyword(LPCWSTR keyword) override {
    tag_keyword_ = keyword ? keyword : u"";
    if (show_tag_ && tags_) tags_->SetPriorityTag(tag_keyword_);
    return S_OK;
  }

  HRESULT SetUserData(IMVData* user) override {
    if (!user) return E_INVALIDARG;
    Base::SetUserData(user);
    uin_ = user->Value(Field::kUin);
    switch (item_page_type_) {
      case kIdolList:
        add_list_report_ = u"0x8001ae0";
        list_popup_report_ = u"0x8001ae1";
        break;
      case kFansList:
        add_list_report_ = u"0x8001aeb";
        list_popup_report_ = u"0x8001aec";
        break;
      default:
        add_list_report_ = u"0x8001ad2";
        list_popup_report_ = u"0x8001ad3";
        break;
    }
    if (show_account_) {
      user->Get(Field::kAccount, &account_);
      user->Get(Field::kNick, &nick_text_);
      user->Get(Field::kVip, &vip_flag_);
      user->Get(Field::kStar, &star_flag_);
      user->Get(Field::kMember, &member_flag_);
    }
    if (show_location_) {
      user->Get(Field::kCountry, &country_);
      user->Get(Field::kProvince, &province_);
      user->Get(Field::kCity, &city_);
    }
    Refresh(user);
    return S_OK;
  }

  HRESULT SetLocation(DWORD country, DWORD province, DWORD city) override {
    country_ = country;
    province_ = province;
    city_ = city;
    WriteIdLine();
    return S_OK;
  }

  HRESULT SetRecentMsg(IMVData* msg) override {
    if (content_) {
      if (auto page = PageRecord()) content_->SetPageData(page.get());
      content_->SetMsgData(msg, 0);
    }
    if (media_) {
      media_->ReleaseMedia();
      if (msg) media_->SetMsgData(msg);
    }
    WriteSource(msg);
    return S_OK;
  }

  HRESULT Reset() override {
    show_tag_ = TRUE;
    show_account_ = TRUE;
    show_recent_ = FALSE;
    show_source_ = FALSE;
    uin_ = 0;
    if (content_) content_->Clear();
    if (source_) source_->SetText(u"");
    if (media_) media_->ReleaseMedia();
    return S_OK;
  }

  HRESULT SetItemPageType(BYTE type) override {
    item_page_type_ = type;
    return S_OK;
  }

 private:
  BYTE EventPageType() const { return item_page_type_ == kIdolList ? 1 : item_page_type_ == kFansList ? 2 : 3; }

  ComPtr<IMVData> PageRecord() const {
    if (item_page_type_ != kIdolList && item_page_type_ != kFansList) return nullptr;
    auto page = Util::Data::CreateMVData();
    page->Set(Field::kPageType, INT{item_page_type_ == kIdolList ? 16 : 17});
    return page;
  }

  void Refresh(IMVData* user) {
    WriteNick();
    if (head_) head_->SetInfo(uin_, kHeadSize40);
    FitNick();
    if (show_account_) WriteIdLine();
    if (show_tag_ && tags_) {
      tags_->SetHidden(FALSE);
      tags_->SetUin(uin_);
      tags_->SetLinkStyle(TRUE);
      tags_->SetPriorityTag(tag_keyword_);
      tags_->SetReportContext(kTagReportContext);
      tags_->RefreshTags();
    }
    BOOL has_recent = FALSE;
    user->Get(Field::kHasRecent, &has_recent);
    ComPtr<IMVData> msg;
    if (has_recent) user->Get(Field::kMsg, &msg);
    if (show_recent_ && has_recent && msg) {
      if (content_) {
        content_->SetMsgData(msg.get(), 0);
        if (auto page = PageRecord()) content_->SetPageData(page.get());
      }
      if (media_) media_->SetMsgData(msg.get());
    }
    if (show_source_ && has_recent && msg) WriteSource(msg.get());
    if (relation_started_) relation_.Detach();
    relation_started_ = true;
    relation_.Attach(uin_, RelationScene::kUserCard, Identity(), relation_sink_.get());
    UpdateLayout();
    UpdateParentLayout();
  }

  void WriteNick() {
    if (!nick_) return;
    nick_->Clear();
    CMVBSTR at, tip;
    MakeAtAccountText(account_, at);
    FormatAccountAndNick(account_, nick_text_, tip);
    auto node = Util::Data::CreateMVData();
    node->SetAs(lw::node::kLabel, at.Str());
    node->SetAs(lw::node::kToolTip, tip.Str());
    node->SetAs(lw::node::kContent, nick_text_);
    node->SetAs(lw::node::kConfig, std::u16string(u"com.mirevo.skrib:LinkTextNode"));
    node->SetAs(lw::node::kUnderline, FALSE);
    nick_->AppendNode(u"link", node.get());
    // One mark at most: VIP before member before star.
    if (vip_) vip_->SetHidden(vip_flag_ ? FALSE : TRUE);
    if (member_) member_->SetHidden(!vip_flag_ && member_flag_ ? FALSE : TRUE);
    if (star_) star_->SetHidden(!vip_flag_ && !member_flag_ && star_flag_ ? FALSE : TRUE);
    nick_->UpdateLayout();
  }

  // A card filled while hidden has no width of its own yet: it fits the nick when it shows.
  void FitNick() {
    if (!nick_ || !follow_frame_ || !vip_ || !nick_panel_ || !star_ || !member_ || !head_ ||
        !nick_fit_.Ready(SelfFrame()))
      return;
    SIZE item{}, head{}, follow{}, vip{};
    RECT head_margin{}, follow_margin{}, row_margin{}, vip_margin{};
    GetSize(&item);
    head_->GetSize(&head);
    head_->GetMargin(&head_margin);
    follow_frame_->GetSize(&follow);
    follow_frame_->GetMargin(&follow_margin);
    nick_panel_->GetMargin(&row_margin);
    vip = lw::LaidOutSize(vip_.get());  // mostly hidden when another mark shows
    vip_->GetMargin(&vip_margin);
    LONG available = item.cx - head.cx - head_margin.left - head_margin.right - follow.cx - follow_margin.left -
                     row_margin.left - row_margin.right;
    nick_->SetAutoWidth(TRUE);
    SIZE natural{};
    if (auto measure = QueryAs<ILWCalcSize>(nick_.get())) measure->CalcSize(lw::kNoLimit, lw::kNoLimit, &natural);
    // Every mark shown takes the VIP mark's room.
    for (ILWImageStatic* mark : {vip_.get(), star_.get(), member_.get()}) {
      if (!Hidden(mark)) available -= vip.cx + vip_margin.left;
    }
    if (natural.cx > available) {
      nick_->SetAutoWidth(FALSE);
      nick_->SetSize(available < 0 ? 0 : available, natural.cy);
    }
  }

  void WriteIdLine() {
    if (!id_line_) return;
    CMVBSTR text;
    if (show_location_) {
      FormatAccountWithLocation(text, account_, country_, province_, city_);
    } else {
      MakeAtAccountText(account_, text);
    }
    id_line_->SetText(text.View());
  }

  void WriteSource(IMVData* msg) {
    if (!source_ || !msg) return;
    CMVBSTR time;
    FormatMsgTimeText(msg->Value(Field::kTime), time);
    std::u16string source;
    msg->Get(Field::kSource, &source);
    source_->SetText(time.Str() + u"  " + LoadPluginString(u"SkribItem_From") + source);
  }

  void RaiseClick(UserItemModule module, bool with_uin) {
    auto record = Util::Data::CreateMVData();
    if (with_uin) record->Set(Field::kUin, uin_);
    record->Set(Field::kModule, INT{module});
    RaiseEvent(kUserItemClickEvent, record.get());
  }

  LRESULT OnStackSize(LWEvent*, BOOL*) {
    UpdateLayout();
    return 0;
  }
  void OnTagsLoaded(IMVData*) {
    UpdateLayout();
    UpdateParentLayout();
  }
  void OnHeadClick(IMVData*) {
    if (!IsSelfOffline()) SKPage::API::OpenGuestPage(uin_);
    RaiseClick(kUserItemHead, true);
  }
  void OnNickClick(IMVData*) {
    if (!IsSelfOffline()) SKPage::API::OpenGuestPage(uin_);
    RaiseClick(kUserItemNick, true);
  }
  void OnVipClick(IMVData*) {
    SKWeb::API::JumpFamousUrl();
    RaiseClick(kUserItemVipMark, false);
  }
  void OnStarClick(IMVData*) { OpenStarPage(); }
  void OnMemberClick(IMVData*) { OpenMemberPage(); }
  void OnMenuClick(IMVData*) {
    ComPtr<IUnknown> hold(Identity());
    if (menu_btn_) {
      RECT r{};
      menu_btn_->GetRect(&r);
      ShowUserMenu(r.left, r.bottom);
    }
    RaiseClick(kUserItemMenuButton, true);
  }

  // (x, y): the menu button's lower left corner on the screen.
  void ShowUserMenu(LONG x, LONG y) {
    ComPtr<ILWWindow> window;
    GetOwnerWindow(window.Put());
    menu_x_ = x;
    menu_y_ = y;
    ShowUserCardMenu(uin_, add_list_report_.c_str(), menu_sink_.get(), window.get(), x, y);
  }

  HRESULT OnMenuCommand(DWORD id, ILWElement* entry, IMVData* record) {
    if (id != ToId(ControlEvent::kMenuCommand) || !record) return E_INVALIDARG;
    ReportChosenMenuEntry(entry);
    std::u16string name;
    record->Get(Field::kMenuName, &name);
    const DWORD uin = uin_;
    if (name == u"BlockUser") {
      blocker_.Toggle(uin);
    } else if (name == u"ADDList") {
      AddToList(uin);
    } else {
      OpenFromUserCardMenu(name, uin);
    }
    return S_OK;
  }

  // The popup opens where the menu did, not where the entry was chosen.
  void AddToList(DWORD uin) {
    if (IsSelfOffline()) return;
    auto popups = GetListBtnPopupWndMgr();
    ComPtr<ISkribListButtonPopupWnd> popup;
    if (!popups || FAILED(popups->GetPopupWnd(uin, popup.Put())) || !popup) return;
    CMVBSTR report(list_popup_report_);
    popup->SetReportIds(report.get(), nullptr);
    popup->ShowAt(menu_x_, menu_y_);
  }

  HRESULT OnRelationEvent(LONG, UINT_PTR, IMVData* record) {
    if (!record) return S_OK;
    const DWORD event = record->Value(Field::kCallbackEvent);
    const char16_t* report = nullptr;
    if (event == kRelationFollowDone) {
      report = item_page_type_ == kIdolList ? u"0x8001ae2" : item_page_type_ == kFansList ? u"0x8001aed" : nullptr;
    } else if (event == kRelationUnfollowDone) {
      report = item_page_type_ == kIdolList ? u"0x8001ae3" : item_page_type_ == kFansList ? u"0x8001aee" : nullptr;
    }
    if (report) FireReport(report);
    return S_OK;
  }

  DWORD uin_ = 0;
  std::u16string account_;
  std::u16string nick_text_;
  BOOL vip_flag_ = FALSE;
  std::u16string tag_keyword_;
  DWORD country_ = 0, province_ = 0, city_ = 0;
  BOOL show_tag_ = TRUE;
  BOOL show_account_ = TRUE;
  BOOL show_location_ = FALSE;  // every owner sets it before the first user
  BOOL show_recent_ = FALSE;
  BOOL show_source_ = FALSE;

  ComPtr<ISkribMsgRichStatic> content_;
  ComPtr<ILWPanel> stack_;
  ComPtr<ILWPanel> nick_panel_;
  ComPtr<ILWStatic> id_line_;
  ComPtr<ILWRichStatic> nick_;
  ComPtr<ILWButton> menu_btn_;
  ComPtr<ILWPanel> follow_frame_;
  ComPtr<ILWImageStatic> vip_;
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ISkribTagCtrl> tags_;
  ComPtr<ISkribRichMediaCtrl> media_;
  ComPtr<ILWStatic> source_;
  ComPtr<ILWImageStatic> star_;
  ComPtr<ILWImageStatic> member_;

  CControlEventSink<CUserItemCtrl> events_{this};
  CFrameEventSink<CUserItemCtrl> frames_{this};
  ComPtr<ILWControlEventListener> menu_sink_ = lw::MakeControlEventRelay(
      [this](DWORD id, ILWElement* sender, IMVData* record) { return OnMenuCommand(id, sender, record); });
  BYTE item_page_type_ = 2;
  CUserRelationLogic relation_;
  CUserCardBlocker blocker_;
  bool relation_started_ = false;
  lw::OwedFit nick_fit_;
  CCallbackSinkHolder<CallbackKeySink<CUserItemCtrl>> relation_sink_{this};
  BOOL star_flag_ = FALSE, member_flag_ = FALSE;
  LONG menu_x_ = 0, menu_y_ = 0;
  std::u16string add_list_report_, list_popup_report_;
};

SKRIB_OBJECT_ENTRY(CUserItemCtrl);
SKRIB_LW_CLASS(CUserItemCtrl, u"SkribUserItem");
