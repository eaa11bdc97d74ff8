#pragma once
// What the rows of people lists share: the user's head, nick with at most one
// mark (famous before member before star), the account line, the relation
// buttons, and the menu of what one can do with the user. It shows the record it
// is given and fetches nothing. A row says what is its own through Own:
//
//   static constexpr const char16_t* kLayout;        // the row's layout reference
//   static constexpr auto kRelationScene;            // how the relation buttons behave
//   bool BindExtras(ILWFrame* self);                 // optional: its own children
//   void OnRelationDone(IMVData* record);            // optional: a follow or unfollow ended

#include <string>
#include <utility>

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
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/relation_service.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/menu_temp_parent.h"
#include "ui/base/api/user_card_menu.h"
#include "ui/lists/api/list_btn_popup.h"
#include "ui/profile/api/user_relation_logic.h"
#include "ui/publish/api/input_mgr.h"

namespace people_row {

constexpr DWORD kHeadSize = 2;
constexpr char16_t kFamousImage[] = u"Skrib\\FamousCertificate.gft";
constexpr char16_t kMenuNormal[] = u"Skrib\\RelationList\\MenuBtn_normal.gft";
constexpr char16_t kMenuHover[] = u"Skrib\\RelationList\\MenuBtn_mouseover.gft";
constexpr char16_t kUserInfoReport[] = u"1F0C7A37-56D8-48b7-B1DD-0943953C9BC0";

namespace Field {
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kAccount{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<BOOL> kVip{u"bVip"};
inline constexpr Key<BOOL> kStar{u"bStar"};
inline constexpr Key<BOOL> kMember{u"bMember"};
inline constexpr Key<std::u16string> kHeadPath{u"strHeadPath"};
inline constexpr Key<std::u16string> kMenuName{u"name"};
}  // namespace Field

template <class I>
bool Hidden(I* frame) {
  BOOL hidden = TRUE;
  return !frame || FAILED(frame->GetHidden(&hidden)) || hidden;
}

inline bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
  return x && x.get() == y.get();
}

template <class Own, class I>
class CPeopleRowBase : public lw::CLWControlImpl<I, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<I, lw::FwdCalcSize>;

  CPeopleRowBase() { relation_sink_->SetHandler(&CPeopleRowBase::OnRelationEvent); }
  ~CPeopleRowBase() override {
    relation_.Detach();
    events_.DisconnectAll();
    lw::ResetRelay(menu_sink_.get());
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(this->LoadLayout(GetXtmlPathPrefix() + Own::kLayout, parent))) return E_FAIL;
    ILWFrame* self = this->SelfFrame();
    if (!lw::FindChildAs(self, u"HeadImage", &head_) || !lw::FindChildAs(self, u"NickPanel", &nick_panel_) ||
        !lw::FindChildAs(self, u"NickNameStaEx", &nick_) || !lw::FindChildAs(self, u"IdSta", &id_line_) ||
        !lw::FindChildAs(self, u"MenuBtn", &menu_btn_) || !lw::FindChildAs(self, u"FollowFrame", &follow_frame_) ||
        !lw::FindChildAs(self, u"HeadFrame", &head_frame_) || !lw::FindChildAs(self, u"VipImage", &vip_) ||
        !lw::FindChildAs(self, u"UserInfoPanel", &info_panel_) || !lw::FindChildAs(self, u"ImgStaticStar", &star_) ||
        !lw::FindChildAs(self, u"ImgStaticMember", &member_))
      return E_FAIL;
    if (!static_cast<Own*>(this)->BindExtras(self)) return E_FAIL;
    events_.Connect(menu_btn_.get(), ControlEvent::kClick, &CPeopleRowBase::OnMenuClick);
    events_.Connect(nick_.get(), ControlEvent::kNodeClick, &CPeopleRowBase::OnNickClick);
    events_.Connect(vip_.get(), ControlEvent::kClick, &CPeopleRowBase::OnVipClick);
    events_.Connect(star_.get(), ControlEvent::kClick, &CPeopleRowBase::OnStarClick);
    events_.Connect(member_.get(), ControlEvent::kClick, &CPeopleRowBase::OnMemberClick);
    events_.Connect(head_.get(), kHeadClickEvent, &CPeopleRowBase::OnHeadClick);
    return S_OK;
  }

  HRESULT Destroy() override {
    blocker_.Cancel();
    // The relation logic holds this item until it is told to let go.
    if (relation_bound_) relation_.Detach();
    relation_bound_ = false;
    return Base::Destroy();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event) {
      if (event->id == FrameEvent::kMouseEnter) {
        SetRelationMenuBtnHoverImage(sender);
      } else if (event->id == FrameEvent::kMouseLeave) {
        SetRelationMenuBtnNormalImage(sender);
      } else if (event->id == FrameEvent::kRightClick) {
        POINT at{event->x, event->y};
        if (sender) ToScreen(sender, &at);
        ShowPeopleMenu(at);
        if (handled) *handled = TRUE;
        return S_OK;
      } else if ((event->id == FrameEvent::kSizeChanged && Same(sender, this->Identity())) ||
                 nick_fit_.DueOn(sender, this->Identity(), event)) {
        ArrangeNickLine();
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

  HRESULT GetUin(DWORD* uin) override {
    if (!uin) return E_INVALIDARG;
    *uin = uin_;
    return S_OK;
  }

 protected:
  /// Takes the user of `user` and shows it.
  HRESULT SetUser(IMVData* user) {
    if (!user) return E_INVALIDARG;
    user->Get(Field::kUin, &uin_);
    account_ = user->Value(Field::kAccount);
    nick_text_ = user->Value(Field::kNick);
    std::u16string head;
    if (user->Get(Field::kHeadPath, &head) && !head.empty()) head_path_ = head;
    user->Get(Field::kVip, &vip_flag_);
    user->Get(Field::kStar, &star_flag_);
    user->Get(Field::kMember, &member_flag_);
    RefreshPeopleItem();
    return S_OK;
  }

  // What a row adds: its own children (false fails the creation), and what it does
  // when a follow or unfollow of the relation buttons ended.
  bool BindExtras(ILWFrame*) { return true; }
  void OnRelationDone(IMVData*) {}

  void RefreshPeopleItem() {
    if (head_) head_->SetInfo(uin_, kHeadSize);
    UpdateNickLine();
    UpdateIdLine();
    if (relation_bound_) relation_.Detach();
    relation_bound_ = true;
    relation_.Attach(uin_, Own::kRelationScene, this->Identity(), relation_sink_.get());
    ArrangeNickLine();
    this->UpdateLayout();
    this->UpdateParentLayout();
  }

  void UpdateNickLine() {
    if (!nick_) return;
    nick_->Clear();
    CMVBSTR label, tip;
    FormatAccountAndNick(account_, nick_text_, label);
    MakeAtAccountText(account_, tip);
    auto node = Util::Data::CreateMVData();
    node->SetAs(lw::node::kLabel, label.Str());
    node->SetAs(lw::node::kToolTip, tip.Str());
    node->SetAs(lw::node::kContent, nick_text_);
    node->SetAs(lw::node::kConfig, std::u16string(u"com.mirevo.skrib:LinkTextNode"));
    node->SetAs(lw::node::kUnderline, FALSE);
    nick_->AppendNode(u"link", node.get());
    // One mark at most: famous before member before star.
    if (vip_flag_) vip_->SetImage(GetResPathPrefix() + kFamousImage);
    vip_->SetHidden(vip_flag_ ? FALSE : TRUE);
    member_->SetHidden(member_flag_ && !vip_flag_ ? FALSE : TRUE);
    star_->SetHidden(star_flag_ && !vip_flag_ && !member_flag_ ? FALSE : TRUE);
    nick_->UpdateLayout();
  }

  void UpdateIdLine() {
    if (!id_line_) return;
    CMVBSTR text;
    MakeAtAccountText(account_, text);
    id_line_->SetText(text.View());
    id_line_->UpdateLayout();
  }

  // The nick takes the room the frames, margins and the shown mark leave, and is cut to it when wider. A row filled
  // while hidden has no width of its own yet: it arranges the line when it shows.
  void ArrangeNickLine() {
    if (!nick_ || !id_line_ || !head_frame_ || !follow_frame_ || !vip_ || !nick_panel_ || !star_ || !member_ ||
        !info_panel_ || !nick_fit_.Ready(this->SelfFrame()))
      return;
    SIZE item{}, head{}, follow{}, vip{};
    RECT info_margin{}, follow_margin{}, head_margin{}, nick_margin{}, vip_margin{};
    this->GetSize(&item);
    info_panel_->GetMargin(&info_margin);
    follow_frame_->GetMargin(&follow_margin);
    head_frame_->GetMargin(&head_margin);
    nick_panel_->GetMargin(&nick_margin);
    follow_frame_->GetSize(&follow);
    head_frame_->GetSize(&head);
    LONG room = item.cx - info_margin.left - info_margin.right - follow_margin.left - head_margin.left -
                nick_margin.left - nick_margin.right - follow.cx - head.cx;
    SIZE id_size{};
    id_line_->GetSize(&id_size);
    id_line_->SetSize(room < 0 ? 0 : room, id_size.cy);
    nick_->SetAutoWidth(TRUE);
    SIZE natural{};
    if (auto measure = QueryAs<ILWCalcSize>(nick_.get())) measure->CalcSize(lw::kNoLimit, lw::kNoLimit, &natural);
    // Every shown mark takes the famous mark's room, which is mostly hidden when another one shows.
    vip = lw::LaidOutSize(vip_.get());
    vip_->GetMargin(&vip_margin);
    for (ILWImageStatic* mark : {vip_.get(), star_.get(), member_.get()})
      if (!Hidden(mark)) room -= vip.cx + vip_margin.left;
    if (natural.cx > room) {
      nick_->SetAutoWidth(FALSE);
      nick_->SetSize(room < 0 ? 0 : room, natural.cy);
    }
  }

  void OpenUserGuestPage() {
    if (IsSelfOffline()) return;
    SKPage::API::OpenGuestPage(uin_);
  }
  void OnHeadClick(IMVData*) { OpenUserGuestPage(); }
  void OnNickClick(IMVData*) { OpenUserGuestPage(); }
  void OnVipClick(IMVData*) { SKWeb::API::JumpFamousUrl(); }
  void OnStarClick(IMVData*) { OpenStarPage(); }
  void OnMemberClick(IMVData*) { OpenMemberPage(); }
  void OnMenuClick(IMVData*) {
    ComPtr<IUnknown> hold(this->Identity());
    RECT r{};
    menu_btn_->GetRect(&r);
    ShowPeopleMenu(POINT{r.left, r.bottom});
  }

  void ToScreen(ILWElement* sender, POINT* at) {
    ComPtr<ILWFrame> frame = QueryAs<ILWFrame>(sender);
    RECT r{};
    if (frame && SUCCEEDED(frame->GetRect(&r))) {
      at->x += r.left;
      at->y += r.top;
    }
  }

  // The menu button lights up while the pointer is over it.
  void SetRelationMenuBtnHoverImage(ILWElement* sender) {
    if (Same(sender, menu_btn_.get())) menu_btn_->SetImage(0, GetResPathPrefix() + kMenuHover);
  }
  void SetRelationMenuBtnNormalImage(ILWElement* sender) {
    if (Same(sender, menu_btn_.get())) menu_btn_->SetImage(0, GetResPathPrefix() + kMenuNormal);
  }

  void ShowPeopleMenu(POINT at) {
    ComPtr<ILWWindow> window;
    this->GetOwnerWindow(window.Put());
    menu_at_ = at;
    ShowUserCardMenu(uin_, u"", menu_sink_.get(), window.get(), at.x, at.y);
  }

  HRESULT OnPeopleMenuCommand(DWORD id, ILWElement* entry, IMVData* record) {
    if (id != ToId(ControlEvent::kMenuCommand) || !record) return E_INVALIDARG;
    ReportChosenMenuEntry(entry);
    const std::u16string name = record->Value(Field::kMenuName);
    const DWORD uin = uin_;
    if (name == u"BlockUser") {
      blocker_.Toggle(uin);
    } else if (name == u"ViewUserInfo") {
      FireReport(kUserInfoReport);
      SKUser::API::OpenUserInfoPage(uin);
    } else if (name == u"ADDList") {
      AddToList(uin);
    } else {
      OpenFromUserCardMenu(name, uin);
    }
    return S_OK;
  }

  // The popup opens where the menu did.
  void AddToList(DWORD uin) {
    if (IsSelfOffline()) return;
    auto popups = GetListBtnPopupWndMgr();
    ComPtr<ISkribListButtonPopupWnd> popup;
    if (!popups || FAILED(popups->GetPopupWnd(uin, popup.Put())) || !popup) return;
    popup->ShowAt(menu_at_.x, menu_at_.y);
  }

  HRESULT OnRelationEvent(LONG, UINT_PTR, IMVData* record) {
    static_cast<Own*>(this)->OnRelationDone(record);
    return S_OK;
  }

  DWORD uin_ = 0;
  std::u16string account_, nick_text_, head_path_;
  BOOL vip_flag_ = FALSE, star_flag_ = FALSE, member_flag_ = FALSE;
  POINT menu_at_{};
  bool relation_bound_ = false;
  lw::OwedFit nick_fit_;

  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWPanel> nick_panel_, follow_frame_, info_panel_;
  ComPtr<ILWFrame> head_frame_;
  ComPtr<ILWRichStatic> nick_;
  ComPtr<ILWStatic> id_line_;
  ComPtr<ILWButton> menu_btn_;
  ComPtr<ILWImageStatic> vip_, star_, member_;
  CUserRelationLogic relation_;
  CUserCardBlocker blocker_;
  CCallbackSinkHolder<CallbackKeySink<CPeopleRowBase>> relation_sink_{this};
  ComPtr<ILWControlEventListener> menu_sink_ = lw::MakeControlEventRelay(
      [this](DWORD id, ILWElement* sender, IMVData* record) { return OnPeopleMenuCommand(id, sender, record); });
  CControlEventSink<CPeopleRowBase> events_{this};
};

}  // namespace people_row
