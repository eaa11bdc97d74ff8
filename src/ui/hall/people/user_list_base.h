#pragma once
// What the found-user list and the people list share: fifteen rows made once and
// refilled, a loading control, and a line of text with a link that says why no
// user is shown and leads the user on. Exactly one of rows, loading control and
// text shows at a time, or none. A list says what is its own through Traits:
//
//   struct Traits {
//     using Item = ...;                                    // the row's interface, made by its kIid
//     static constexpr const char16_t* kLayout;
//     static HRESULT Fill(Item* item, IMVData* record);    // gives a row its user
//   };

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/host_dialogs.h"
#include "core/openers/api/web_openers.h"
#include "core/users/api/permission_api.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/setting_page_service.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/hall/api/people_pages.h"
#include "ui/items/api/share_resource_mgr.h"

namespace people {

inline constexpr DWORD kUsersShown = 15;

namespace UserKey {
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kHeadPath{u"strHeadPath"};
inline constexpr Key<std::u16string> kAccount{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<BOOL> kVip{u"bVip"};
inline constexpr Key<BOOL> kFollow{u"bFollow"};
inline constexpr Key<BOOL> kBlock{u"bBlock"};
inline constexpr Key<BOOL> kStar{u"bStar"};
inline constexpr Key<BOOL> kMember{u"bMember"};
}  // namespace UserKey

/// A mark of a source record, whatever number type it came in; 0 when the record lacks it.
inline BOOL FlagOf(IMVData* source, std::u16string_view name) {
  const MVValue* value = source->Find(name);
  return value && NumberWidth(value->type) > 0 && value->bits != 0 ? TRUE : FALSE;
}

/// The row record of a user, or null for the own user and for a record without
/// nick or account id.
inline ComPtr<IMVData> BuildItemData(IMVData* source) {
  if (!source) return nullptr;
  const DWORD uin = source->Value(UserKey::kUin);
  const std::u16string account = source->Value(UserKey::kAccount), nick = source->Value(UserKey::kNick);
  if (uin == Util::Contact::GetSelfUin() || nick.empty() || account.empty()) return nullptr;
  ComPtr<IMVData> item = Util::Data::CreateMVData();
  item->Set(UserKey::kUin, uin);
  item->Set(UserKey::kHeadPath, std::u16string());
  item->Set(UserKey::kAccount, account);
  item->Set(UserKey::kNick, nick);
  item->Set(UserKey::kVip, FlagOf(source, UserKey::kVip.name));
  item->Set(UserKey::kFollow, SKUser::API::IsMyIdol(uin) ? TRUE : FALSE);
  item->Set(UserKey::kBlock, SKUser::API::IsMyBlock(uin) ? TRUE : FALSE);
  item->Set(UserKey::kStar, FlagOf(source, UserKey::kStar.name));
  item->Set(UserKey::kMember, FlagOf(source, UserKey::kMember.name));
  return item;
}

/// The failure texts: the leading text, the link (its key is its label) and the
/// report sent when the text shows.
struct FailText {
  int kind;
  const char16_t* text;
  const char16_t* link;
  const char16_t* report;
};
inline constexpr FailText kFailTexts[] = {
    {1, u"Skrib_NetWork_Failed", nullptr, nullptr},
    {2, u"Skrib_UpdateSchool_Failed", u"Skrib_FindUser_SameSchool_NoUser_Link", nullptr},
    {3, u"Skrib_SendFailure_NetWork", nullptr, nullptr},
    {5, u"Skrib_FindUser_SameIP_NoUser", u"Skrib_FindUser_SameIP_NoUser_Link", u"0x8001872"},
    {6, u"Skrib_FindUser_NoSchool", u"Skrib_FindUser_NoSchool_Link", u"0x800187c"},
    {7, u"Skrib_FindUser_SameSchool_NoUser", u"Skrib_FindUser_SameSchool_NoUser_Link", u"0x8001877"},
    {8, u"Skrib_FindUser_NoTag", u"Skrib_FindUser_NoTag_Link", nullptr},
    {9, u"Skrib_FindUser_SameTag_NoUser", u"Skrib_FindUser_SameTag_NoUser_Link", nullptr},
};
// The host-friend text depends on whether invitations are allowed when it shows.
inline constexpr FailText kInviteText{4, u"Skrib_FindUser_ZimoFriend_NoUser", u"Skrib_FindUser_ZimoFriend_NoUser_Link",
                                      u"0x8001867"};
inline constexpr FailText kCannotInviteText{4, u"Skrib_FindUser_ZimoFriend_NoUser_CanntInvite",
                                            u"Skrib_FindUser_ZimoFriend_NoUser_CanntInvite_Link", u"0x8001869"};

inline const FailText& FailTextOf(int kind) {
  if (kind == static_cast<int>(UserListFail::kNoZimoFriend))
    return SKPermission::API::IsAllowInviteZimoBuddy() ? kInviteText : kCannotInviteText;
  for (const FailText& f : kFailTexts)
    if (f.kind == kind) return f;
  return kFailTexts[2];  // refused, for every kind not listed
}

inline constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNode";
inline constexpr COLORREF kTextBlack = 0xFF000000;

template <class Own, class I, class Traits>
class CUserListBase : public lw::CLWControlImpl<I, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<I, lw::FwdCalcSize>;
  using Item = typename Traits::Item;

  ~CUserListBase() override { events_.DisconnectAll(); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (!parent) return E_INVALIDARG;
    if (FAILED(this->LoadLayout(GetXtmlPathPrefix() + Traits::kLayout, parent))) return E_FAIL;
    ILWFrame* self = this->SelfFrame();
    if (!lw::FindChildAs(self, u"UserListPanel", &panel_) ||
        !lw::FindChildAs(self, u"UserListLoadingCtrl", &loading_) || !lw::FindChildAs(self, u"FailInfoStatic", &fail_))
      return E_FAIL;
    events_.Connect(fail_.get(), ControlEvent::kNodeClick, &CUserListBase::OnFailLinkClick);
    loading_->SetHidden(FALSE);
    fail_->SetHidden(TRUE);
    fail_->EnableNodeEvents(TRUE);
    return S_OK;
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    for (auto& item : items_)
      if (item) item->Destroy();
    items_.clear();
    return Base::Destroy();
  }

  // A new size repaints the whole list, so that no row keeps an old look.
  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    const HRESULT hr = Base::OnEvent(sender, event, handled, result);
    if (event && event->id == FrameEvent::kSizeChanged && sender && sender == this->SelfFrame()) this->Invalidate(TRUE);
    return hr;
  }

  // The list is as high as what it shows: its rows, the loading control or the line of text.
  HRESULT CalcSize(LONG width, LONG height, SIZE* out) override {
    if (!out) return E_POINTER;
    if (Showing(fail_.get())) {
      RECT m{};
      fail_->GetMargin(&m);
      LONG text = 0;
      fail_->GetHeightForWidth(width < 0 ? width : std::max<LONG>(0, width - m.left - m.right), &text);
      *out = SIZE{width, text + m.top + m.bottom};
      return S_OK;
    }
    if (Showing(loading_.get())) {
      SIZE size{};
      RECT m{};
      loading_->GetSize(&size);
      loading_->GetMargin(&m);
      *out = SIZE{width, size.cy + m.top + m.bottom};
      return S_OK;
    }
    ComPtr<ILWCalcSize> measure = QueryAs<ILWCalcSize>(panel_.get());
    return measure ? measure->CalcSize(width, height, out) : E_FAIL;
  }

  HRESULT ShowLoading() override {
    HideItems();
    if (fail_) fail_->SetHidden(TRUE);
    if (loading_) loading_->SetHidden(FALSE);
    Relayout();
    return S_OK;
  }

  HRESULT HideAll() override {
    HideItems();
    if (loading_) loading_->SetHidden(TRUE);
    if (fail_) fail_->SetHidden(TRUE);
    return S_OK;
  }

  HRESULT ShowFailInfo(int kind) override {
    HideItems();
    if (loading_) loading_->SetHidden(TRUE);
    if (!fail_) return S_OK;
    fail_->SetHidden(FALSE);
    fail_->Clear();
    const FailText& text = FailTextOf(kind);
    if (kind == static_cast<int>(UserListFail::kNoZimoFriend) && text.report) FireReport(text.report);
    // The runs take the shared "Normal", so that the skin's entry for it decides their look.
    ComPtr<ILWFont> normal;
    CShareResourceMgr::GetInstance().GetFont(ShareRes::kFontNormal, normal.Put());
    const auto run = [&](const char16_t* key) {
      if (!normal || FAILED(fail_->AppendFontText(LoadPluginString(key), kTextBlack, normal.get(), u"arrow"))) {
        fail_->AppendText(LoadPluginString(key), kTextBlack, u"", u"arrow");
      }
    };
    run(text.text);
    if (text.link) {
      fail_->AppendClassNode(kLinkStyle, LoadPluginString(text.link), text.link);
      run(u"Skrib_FindUser_Dot");
    }
    if (kind != static_cast<int>(UserListFail::kNoZimoFriend) && text.report) FireReport(text.report);
    Relayout();
    return S_OK;
  }

 protected:
  // The list's height follows what it shows: its container lays it out again.
  void Relayout() {
    this->UpdateLayout();
    this->UpdateParentLayout();
  }

  /// Makes the fifteen rows once; S_FALSE when they exist already.
  HRESULT CreateItems() {
    if (!items_.empty()) return S_FALSE;
    const std::u16string background = CShareResourceMgr::GetInstance().GetImageRef(ShareRes::kMsgItemBG);
    for (DWORD i = 0; i < kUsersShown; ++i) {
      ComPtr<Item> item = Util::Core::CreateObject<Item>();
      if (!item || FAILED(item->OnCreate(panel_.get(), nullptr))) continue;
      if (!background.empty()) item->SetBackgroundImage(background);
      items_.push_back(item);
    }
    HideItems();
    return S_OK;
  }

  static bool Showing(ILWFrame* frame) {
    BOOL hidden = TRUE;
    return frame && SUCCEEDED(frame->GetHidden(&hidden)) && !hidden;
  }

  void HideItems() {
    for (auto& item : items_) item->SetHidden(TRUE);
  }

  /// Fills the rows from the first 15 records; refused records leave no gap.
  /// Calls `shown(item, record)` for each filled row.
  template <class Shown>
  DWORD FillItems(IMVArray* users, Shown&& shown) {
    DWORD k = 0;
    const DWORD count = users->GetCount();
    for (DWORD i = 0; i < count && i < kUsersShown && k < items_.size(); ++i) {
      ComPtr<IMVData> source;
      if (!users->GetAt(i, &source)) continue;
      ComPtr<IMVData> record = BuildItemData(source.get());
      if (!record) continue;
      Item* item = items_[k++].get();
      Traits::Fill(item, record.get());
      item->SetHidden(FALSE);
      shown(item, record.get());
    }
    return k;
  }

  std::vector<ComPtr<Item>> items_;
  ComPtr<ILWFrame> panel_;
  ComPtr<ILWControl> loading_;
  ComPtr<ILWRichStatic> fail_;

 private:
  void OnFailLinkClick(IMVData* record) {
    CMVStringW account;
    UtilSkrib::Account::QueryAccountId(Util::Contact::GetSelfUin(), account);
    const std::u16string label = record ? record->Value(Key<std::u16string>{lw::node_event::kLabel}) : std::u16string();
    if (label == u"Skrib_FindUser_ZimoFriend_NoUser_Link") {
      if (SKPermission::API::IsAllowInviteZimoBuddy()) {
        SKCommon::API::ShowInviteWin(this->SelfFrame(), SkribSelectBuddyWin::SkribSelectBuddyWinType{0}, nullptr);
        FireReport(u"0x8001868");
      } else {
        Util::Skrib::ShowInviteResDlg(this->SelfFrame(), 2, SkribSelectBuddyWin::SkribSelectBuddyWinType{0});
      }
    } else if (label == u"Skrib_FindUser_ZimoFriend_NoUser_CanntInvite_Link") {
      Skrib::URL::OpenFindPeopleWebPage(account);
      FireReport(u"0x800186a");
    } else if (label == u"Skrib_FindUser_SameIP_NoUser_Link") {
      Skrib::URL::OpenFindPeopleWebPage(account);
      FireReport(u"0x8001873");
    } else if (label == u"Skrib_FindUser_SameSchool_NoUser_Link") {
      Skrib::URL::OpenFindPeopleWebPage(account);
      FireReport(u"0x8001878");
    } else if (label == u"Skrib_FindUser_SameTag_NoUser_Link") {
      Skrib::URL::OpenFindPeopleWebPage(account);
    } else if (label == u"Skrib_FindUser_NoSchool_Link") {
      Skrib::URL::OpenSetEduWebPage(account);
      FireReport(u"0x800187d");
    } else if (label == u"Skrib_FindUser_NoTag_Link") {
      if (auto settings = Util::Core::GetService<ISettingPageService>())
        settings->OpenPage(CMVBSTR(u"Page_TagSetting"));
    }
  }

  CControlEventSink<CUserListBase> events_{this};
};

}  // namespace people
