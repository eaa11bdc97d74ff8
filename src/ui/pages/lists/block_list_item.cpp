// One blocked user of the block-list page: head, nick link and marks, the
// account and place line, the menu button and the relation buttons (among them
// unblock). The row raises its own events; the page decides what a click does.

#include <algorithm>

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/api/web_jumps.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/location.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/pages/api/block_list_page.h"
#include "ui/profile/api/user_relation_logic.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\BlockList.xml|BlockListItem";
constexpr char16_t kMenuNormal[] = u"Skrib\\RelationList\\MenuBtn_normal.gft";
constexpr char16_t kMenuHover[] = u"Skrib\\RelationList\\MenuBtn_mouseover.gft";
constexpr DWORD kHeadSize = 2;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<int> kModule{u"nModule"};
inline constexpr Key<int> kX{u"nX"};
inline constexpr Key<int> kY{u"nY"};

}  // namespace

class CBlockListItemCtrl final : public lw::CLWControlImpl<IBlockListItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_BlockListItemCtrl;

  CBlockListItemCtrl() { relayout_->SetHandler(&CBlockListItemCtrl::OnRelationDone); }
  ~CBlockListItemCtrl() override { relayout_.Reset(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* record) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"HeadImage", &head_) || !lw::FindChildAs(self, u"NickNameStaEx", &nick_) ||
        !lw::FindChildAs(self, u"VipImage", &vip_) || !lw::FindChildAs(self, u"IdSta", &id_line_) ||
        !lw::FindChildAs(self, u"HasFollowSta", &has_follow_) || !lw::FindChildAs(self, u"MenuBtn", &menu_) ||
        !lw::FindChildAs(self, u"HeadFrame", &head_frame_) || !lw::FindChildAs(self, u"OperateFrame", &operate_) ||
        !lw::FindChildAs(self, u"NickPanel", &nick_panel_) || !lw::FindChildAs(self, u"ImgStaticStar", &star_) ||
        !lw::FindChildAs(self, u"ImgStaticMember", &member_)) {
      return S_OK;
    }
    events_.Connect(vip_.get(), ControlEvent::kStaticClick, &CBlockListItemCtrl::OnVipClick);
    events_.Connect(nick_.get(), ControlEvent::kNodeClick, &CBlockListItemCtrl::OnNickClick);
    events_.Connect(menu_.get(), ControlEvent::kClick, &CBlockListItemCtrl::OnMenuClick);
    events_.Connect(star_.get(), ControlEvent::kStaticClick, &CBlockListItemCtrl::OnStarClick);
    events_.Connect(member_.get(), ControlEvent::kStaticClick, &CBlockListItemCtrl::OnMemberClick);
    events_.Connect(head_.get(), kHeadClickEvent, &CBlockListItemCtrl::OnHeadClick);
    msgs_.Attach(self);
    msgs_.AddMsgHandler(self, FrameEvent::kMouseEnter, &CBlockListItemCtrl::OnEnter);
    msgs_.AddMsgHandler(self, FrameEvent::kMouseLeave, &CBlockListItemCtrl::OnLeave);
    msgs_.AddMsgHandler(self, FrameEvent::kRightClick, &CBlockListItemCtrl::OnContext);
    msgs_.AddMsgHandler(self, FrameEvent::kSizeChanged, &CBlockListItemCtrl::OnSize);
    msgs_.AddMsgHandler(self, FrameEvent::kVisibilityChanged, &CBlockListItemCtrl::OnShown);
    msgs_.AddMsgHandler(menu_.get(), FrameEvent::kMouseEnter, &CBlockListItemCtrl::OnMenuEnter);
    msgs_.AddMsgHandler(menu_.get(), FrameEvent::kMouseLeave, &CBlockListItemCtrl::OnMenuLeave);
    if (record) Init(record);
    return S_OK;
  }

  HRESULT Destroy() override {
    relation_.Detach();
    events_.DisconnectAll();
    msgs_.DetachAll();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT Init(IMVData* record) override {
    if (!record) return E_INVALIDARG;
    record->Get(kUin, &uin_);
    if (BOOL remind = FALSE; record->Get(BlockRowKey::kRemind, &remind)) remind_ = remind != FALSE;
    record->Get(BlockRowKey::kAccount, &account_);
    record->Get(BlockRowKey::kNick, &nick_text_);
    if (BOOL vip = FALSE; record->Get(BlockRowKey::kVip, &vip)) vip_flag_ = vip != FALSE;
    const bool quit_save = record->Value(BlockRowKey::kQuitSave, FALSE) != FALSE;
    if (nick_text_.empty()) {
      SetHidden(TRUE);
      return S_OK;
    }
    if (!nick_) return S_OK;
    BuildNickLink();
    BuildIdText();
    head_->SetQuitSave(quit_save ? TRUE : FALSE);
    head_->SetInfo(uin_, kHeadSize);
    if (started_) relation_.Detach();
    started_ = true;
    relation_.Attach(uin_, RelationScene::kBlockListItem, Identity(), relayout_.get());
    LayoutItem();
    return S_OK;
  }
  HRESULT SetUserInfo(LPCWSTR account, LPCWSTR nick, BOOL vip) override {
    if (!account || !nick || !*account || !*nick) return E_FAIL;
    account_ = account;
    nick_text_ = nick;
    vip_flag_ = vip != FALSE;
    BuildNickLink();
    BuildIdText();
    LayoutItem();
    return S_OK;
  }
  HRESULT UpdateRelation(BOOL, BOOL, BOOL) override { return S_OK; }
  HRESULT Reserved(DWORD) override { return S_OK; }
  HRESULT GetMenuButton(ILWControl** out) override {
    if (!out || !menu_) return E_FAIL;
    return ComPtr<ILWControl>(menu_.get()).CopyTo(out);
  }
  HRESULT GetUin(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = uin_;
    return S_OK;
  }

 private:
  void BuildNickLink() {
    if (!nick_ || !id_line_) return;
    nick_->Clear();
    CMVBSTR tip;
    FormatAccountAndNick(CMVStringW(account_), CMVStringW(nick_text_), tip);
    ComPtr<IMVData> node = Util::Data::CreateMVData();
    node->SetAs(lw::node::kLabel, account_);
    node->SetAs(lw::node::kToolTip, std::u16string(tip.View()));
    node->SetAs(lw::node::kContent, nick_text_);
    node->SetAs(lw::node::kConfig, std::u16string(u"com.mirevo.skrib:LinkTextNode"));
    node->SetAs(lw::node::kUnderline, FALSE);
    nick_->AppendNode(u"link", node.get());
    vip_->SetHidden(vip_flag_ ? FALSE : TRUE);
    ComPtr<IMVData> account;
    if (SKUser::API::QueryAccountInfo(uin_, account.Put()) && account) {
      const CSKAccountInfoRead read(account.get());
      const bool member = read.IsMember() && !vip_flag_;
      member_->SetHidden(member ? FALSE : TRUE);
      star_->SetHidden(read.IsStar() && !vip_flag_ && !member ? FALSE : TRUE);
    }
    nick_->UpdateLayout();
  }

  void BuildIdText() {
    CMVBSTR at;
    MakeAtAccountText(CMVStringW(account_), at);
    std::u16string text(at.View());
    CMVStringW country, province, city;
    MVLocation2::TranslateToName(country_, province_, city_, 0, &country, &province, &city, nullptr);
    if (!country.empty() || !province.empty() || !city.empty()) {
      text += u" | ";
      if (country == LoadPluginString(u"Skrib_GeographyChina")) {
        if (!city.empty() && !province.empty()) {
          text += u" " + std::u16string(province) + u" " + std::u16string(city);
        } else if (city.empty() && !province.empty()) {
          text += u" " + std::u16string(province);
        }
      } else if (!country.empty()) {
        text += u" " + std::u16string(country);
        if (!city.empty()) text += u" " + std::u16string(city);
      }
    }
    id_line_->SetText(text);
  }

  // A nick too long for the line before the relation buttons is cut, so that its marks stay beside it. A row filled
  // while hidden has no line of its own yet: it fits the nick when it shows.
  void LayoutItem() {
    if (!nick_ || !id_line_ || !vip_ || !star_ || !member_ || !nick_fit_.Ready(SelfFrame())) return;
    UpdateLayout();
    SIZE line{}, vip{}, nick{};
    RECT vip_margin{};
    id_line_->GetSize(&line);
    vip = lw::LaidOutSize(vip_.get());  // mostly hidden when another mark shows
    vip_->GetMargin(&vip_margin);
    LONG room = line.cx;
    for (ILWImageStatic* mark : {vip_.get(), star_.get(), member_.get()}) {
      BOOL hidden = TRUE;
      if (SUCCEEDED(mark->GetHidden(&hidden)) && !hidden) room -= vip.cx + vip_margin.left;
    }
    nick_->SetAutoWidth(TRUE);
    nick_->SetAutoHeight(TRUE);
    nick_->UpdateLayout();
    nick_->GetSize(&nick);
    if (nick.cx > room) {
      nick_->SetAutoWidth(FALSE);
      nick_->SetSize(std::max(room, LONG{0}), nick.cy);
    }
    UpdateLayout();
  }

  void Raise(DWORD id, int module, const POINT* at = nullptr) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(kUin, uin_);
    record->Set(kModule, module);
    if (at) {
      record->Set(kX, static_cast<int>(at->x));
      record->Set(kY, static_cast<int>(at->y));
    }
    RaiseEvent(id, record.get());
  }

  void OnVipClick(IMVData*) { Raise(kBlockRowAction, kRowVip); }
  void OnHeadClick(IMVData*) { Raise(kBlockRowAction, kRowHead); }
  void OnStarClick(IMVData*) { OpenStarPage(); }
  void OnMemberClick(IMVData*) { OpenMemberPage(); }
  void OnNickClick(IMVData* click) {
    std::u16string label;
    if (click && click->Get(Key<std::u16string>{lw::node_event::kLabel}, &label) && label == account_)
      Raise(kBlockRowAction, kRowNick);
  }
  void OnMenuClick(IMVData*) {
    RECT rect{};
    menu_->GetRect(&rect);
    const POINT at{rect.left, rect.bottom};
    Raise(kBlockRowAction, kRowMenuButton, &at);
  }
  LRESULT OnEnter(LWEvent*, BOOL*) {
    Raise(kBlockRowEnter, kRowWhole);
    return 0;
  }
  LRESULT OnLeave(LWEvent*, BOOL*) {
    Raise(kBlockRowLeave, kRowWhole);
    return 0;
  }
  LRESULT OnMenuEnter(LWEvent*, BOOL*) {
    menu_->SetImage(kLookNormal, GetResPathPrefix() + kMenuHover);
    return OnEnter(nullptr, nullptr);
  }
  LRESULT OnMenuLeave(LWEvent*, BOOL*) {
    menu_->SetImage(kLookNormal, GetResPathPrefix() + kMenuNormal);
    return OnLeave(nullptr, nullptr);
  }
  LRESULT OnSize(LWEvent* ev, BOOL*) {
    // Only a change of width moves the room of the nick.
    if (ev && ev->x != ev->x2) LayoutItem();
    return 0;
  }
  LRESULT OnShown(LWEvent* ev, BOOL*) {
    if (nick_fit_.DueOn(QueryAs<ILWElement>(Identity()).get(), Identity(), ev)) LayoutItem();
    return 0;
  }
  // A follow or an unfollow has ended and the relation buttons show what it left.
  HRESULT OnRelationDone(LONG, UINT_PTR, IMVData*) {
    LayoutItem();
    return S_OK;
  }
  LRESULT OnContext(LWEvent* ev, BOOL*) {
    const POINT at{ev ? ev->x : 0, ev ? ev->y : 0};
    Raise(kBlockRowMenu, kRowWhole, &at);
    return 0;
  }

  DWORD uin_ = 0;
  std::u16string account_, nick_text_;
  // The place is not told to the row; the line shows the account alone.
  DWORD country_ = 0, province_ = 0, city_ = 0;
  bool vip_flag_ = false, remind_ = false, started_ = false;
  lw::OwedFit nick_fit_;
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWRichStatic> nick_;
  ComPtr<ILWImageStatic> vip_, star_, member_;
  ComPtr<ILWStatic> id_line_, has_follow_;
  ComPtr<ILWButton> menu_;
  ComPtr<ILWFrame> head_frame_, operate_, nick_panel_;
  CUserRelationLogic relation_;
  CCallbackSinkHolder<CallbackKeySink<CBlockListItemCtrl>> relayout_{this};
  CControlEventSink<CBlockListItemCtrl> events_{this};
  CControlMsgSink<CBlockListItemCtrl> msgs_{this};
};

SKRIB_OBJECT_ENTRY(CBlockListItemCtrl);
SKRIB_OBJECT_ALIAS(CBlockListItemCtrl, IBlockListItemCtrl::kIid);
