// A found user with a check box and a follow button, for an owner that offers
// users to pick: head, nick as a link to the user's page, where the user was found,
// and hover and selection borders.

#include <utility>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_listener.h"
#include "data/api/account_query.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/relation_service.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/hall/api/people_pages.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\FindPage.xml|UserItem";
constexpr DWORD kHeadSize = 4;
constexpr char16_t kNickLabel[] = u"Nick";
constexpr char16_t kUnfollowReport[] = u"A4D5EE57-5ACA-4BAF-B7F3-F4582CE71943";
constexpr char16_t kFollowReport[] = u"E77453D1-195B-4BC1-B758-FEE9DC1D78BA";
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kFrom{u"strFrom"};
inline constexpr Key<std::u16string> kLabel{u"strLabel"};
constexpr char16_t kSourceItem[] = u"SourceItem";

bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
  return x && x.get() == y.get();
}

}  // namespace

class CUserItem final : public lw::CLWControlImpl<ISkribFoundUserItem> {
 public:
  static constexpr CLSID kClsid = CLSID_FoundUserItem;
  using Base = lw::CLWControlImpl<ISkribFoundUserItem>;

  CUserItem() {
    follow_sink_->SetHandler(&CUserItem::OnFollowDone);
    unfollow_sink_->SetHandler(&CUserItem::OnUnfollowDone);
    users_.Start();
  }
  ~CUserItem() override { users_.Stop(); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* s = SelfFrame();
    if (!lw::FindChildAs(s, u"UserHeadImg", &head_) || !lw::FindChildAs(s, u"CheckBtn", &check_) ||
        !lw::FindChildAs(s, u"Nick", &nick_) || !lw::FindChildAs(s, u"Desc", &desc_) ||
        !lw::FindChildAs(s, u"DescFrame", &desc_frame_) || !lw::FindChildAs(s, u"OverBroder", &over_) ||
        !lw::FindChildAs(s, u"SelectBroder", &select_) || !lw::FindChildAs(s, u"Container", &body_[0]) ||
        !lw::FindChildAs(s, u"Info", &body_[1]) || !lw::FindChildAs(s, u"ImageFrame", &body_[2]))
      return E_FAIL;
    lw::FindChildAs(s, u"Nick2", &nick2_);
    lw::FindChildAs(s, u"FollowBtn", &follow_btn_);
    events_.Connect(nick_.get(), ControlEvent::kNodeClick, &CUserItem::OnNickClick);
    if (nick2_) events_.Connect(nick2_.get(), ControlEvent::kNodeClick, &CUserItem::OnNickClick);
    if (follow_btn_) events_.Connect(follow_btn_.get(), ControlEvent::kClick, &CUserItem::OnFollowClick);
    UpdateBorders(false);
    return S_OK;
  }

  HRESULT Destroy() override {
    if (auto relations = Util::Core::GetService<IUserRelationService>()) {
      if (follow_cookie_) relations->CancelRequest(std::exchange(follow_cookie_, 0));
      if (unfollow_cookie_) relations->CancelRequest(std::exchange(unfollow_cookie_, 0));
    }
    events_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event) {
      if (event->id == FrameEvent::kMouseEnter && Same(sender, Identity())) UpdateBorders(true);
      if (event->id == FrameEvent::kMouseLeave && Same(sender, Identity())) UpdateBorders(false);
      if (event->id == FrameEvent::kClick) {
        if (!selected_) {
          ComPtr<IMVData> record = Util::Data::CreateMVData();
          record->SetInterface(kSourceItem, ISkribFoundUserItem::kIid, static_cast<ISkribFoundUserItem*>(this));
          RaiseEvent(kFoundUserItemClicked, record.get());
        }
        for (IUnknown* frame :
             {desc_frame_.get(), over_.get(), select_.get(), body_[0].get(), body_[1].get(), body_[2].get()})
          if (Same(sender, frame) && head_) head_->SetFocus();
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

  HRESULT GetUin(DWORD* out) override {
    if (out) *out = uin_;
    return S_OK;
  }
  HRESULT GetChecked(BOOL* out) override { return check_ ? check_->GetCheck(out) : E_FAIL; }
  HRESULT SetChecked(BOOL checked) override { return check_ ? check_->SetCheck(checked) : E_FAIL; }
  HRESULT GetFollow(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    *out = follow_;
    return S_OK;
  }
  HRESULT SetFollow(BOOL follow) override {
    follow_ = follow;
    UpdateFollowText();
    return S_OK;
  }
  HRESULT GetSelected(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    *out = selected_;
    return S_OK;
  }
  HRESULT SetSelected(BOOL selected) override {
    selected_ = selected;
    UpdateBorders(false);
    return S_OK;
  }

  HRESULT SetData(IMVData* record) override {
    DWORD uin = 0;
    if (!record || !record->Get(kUin, &uin) || !uin) return E_INVALIDARG;
    uin_ = uin;
    from_ = record->Value(kFrom);
    head_->SetInfo(uin_, kHeadSize);
    check_->SetCheck(TRUE);
    nick_->Clear();
    CMVStringW nick, account;
    UtilSkrib::Account::QueryAccountNick(uin_, nick);
    UtilSkrib::Account::QueryAccountId(uin_, account);
    CMVBSTR tip;
    FormatAccountAndNick(account, nick, tip);
    ComPtr<IMVData> node = Util::Data::CreateMVData();
    node->SetAs(lw::node::kLabel, std::u16string(kNickLabel));
    node->SetAs(lw::node::kContent, std::u16string(nick));
    node->SetAs(lw::node::kToolTip, tip.Str());
    node->SetAs(lw::node::kConfig, std::u16string(u"com.mirevo.skrib:LinkTextNode"));
    node->SetAs(lw::node::kUnderline, FALSE);
    node->SetAs(lw::node::kCursor, std::u16string(u"hand"));
    nick_->AppendNode(u"link", node.get());
    follow_ = FALSE;
    UpdateFollowText();
    desc_->SetText(from_);
    SetToolTip(from_);
    return S_OK;
  }

  HRESULT ClickFollow() override {
    OnFollowClick(nullptr);
    return S_OK;
  }

 private:
  void UpdateFollowText() {
    if (follow_btn_)
      follow_btn_->SetText(LoadPluginString(follow_ ? u"Skrib_TopicItem_UnFollow" : u"Skrib_TopicItem_Follow"));
  }

  void UpdateBorders(bool hover) {
    select_->SetHidden(selected_ ? FALSE : TRUE);
    over_->SetHidden(!selected_ && hover ? FALSE : TRUE);
    desc_frame_->SetHidden(selected_ || hover ? FALSE : TRUE);
  }

  // The follow state follows the relation events, not the click.
  void OnFollowClick(IMVData*) {
    auto relations = Util::Core::GetService<IUserRelationService>();
    if (follow_) {
      if (unfollow_cookie_) return;
      if (relations && FAILED(relations->Unfollow(uin_, unfollow_sink_.get(), &unfollow_cookie_))) unfollow_cookie_ = 0;
      FireReport(kUnfollowReport);
    } else {
      if (follow_cookie_) return;
      if (relations && FAILED(relations->Follow(uin_, follow_sink_.get(), &follow_cookie_))) follow_cookie_ = 0;
      FireReport(kFollowReport);
    }
  }
  HRESULT OnFollowDone(LONG, UINT_PTR, IMVData*) {
    follow_cookie_ = 0;
    return S_OK;
  }
  HRESULT OnUnfollowDone(LONG, UINT_PTR, IMVData*) {
    unfollow_cookie_ = 0;
    return S_OK;
  }

  void OnUserInfoChanged(const UserInfoChangeMap& changes) {
    auto it = changes.find(uin_);
    if (it == changes.end() || !(it->second & UserInfoMask::kIsIdol)) return;
    follow_ = SKUser::API::IsMyIdol(uin_) ? TRUE : FALSE;
    UpdateFollowText();
  }

  void OnNickClick(IMVData* record) {
    if (record && record->Value(kLabel) == kNickLabel) SKPage::API::OpenGuestPage(uin_);
  }

  DWORD uin_ = 0;
  std::u16string from_;
  BOOL follow_ = FALSE, selected_ = FALSE;
  DWORD follow_cookie_ = 0, unfollow_cookie_ = 0;
  ComPtr<ISkribHeadCtrl> head_;
  ComPtr<ILWCheckButton> check_;
  ComPtr<ILWRichStatic> nick_, nick2_;
  ComPtr<ILWStatic> desc_;
  ComPtr<ILWFrame> desc_frame_, over_, select_, body_[3];
  ComPtr<ILWButton> follow_btn_;
  CCallbackSinkHolder<CallbackKeySink<CUserItem>> follow_sink_{this};
  CCallbackSinkHolder<CallbackKeySink<CUserItem>> unfollow_sink_{this};
  CUserInfoListener users_{[this](const UserInfoChangeMap& m) { OnUserInfoChanged(m); }};
  CControlEventSink<CUserItem> events_{this};
};

SKRIB_OBJECT_ENTRY(CUserItem);
SKRIB_OBJECT_ALIAS(CUserItem, ISkribFoundUserItem::kIid);
SKRIB_LW_CLASS(CUserItem, u"SkribFoundUserItem");
