// The information tab of a list's page: its name with the private mark, its maker,
// its tags and its description, and the actions the signed-in user's standing
// allows. It loads the list's fields, the user's followed lists, whether the user
// is a member and the maker's account before it shows, and keeps the page's title
// equal to the list's name.

#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/text/api/string_helpers.h"
#include "data/api/account_query.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/lists/common/list_actions.h"
#include "ui/lists/infopage/list_sub_page.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/shell_evt.h"

namespace lists_ui {
namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribList.xml|ListInfoPanel";
constexpr DWORD kFollowedPageSize = 50;
constexpr size_t kTagStatics = 10;
constexpr char16_t kTagSeparator[] = u" | ";
constexpr LONG kNameRoom = 16;
inline constexpr Key<std::u16string> kTitle{u"title"};

LONG WidthWithMargins(ILWFrame* f) {
  if (!f) return 0;
  RECT m{};
  f->GetMargin(&m);
  return lw::LaidOutSize(f).cx + m.left + m.right;
}

class CListInfoPanel final : public CListInfoSubPage {
 public:
  CListInfoPanel() {
    info_->SetHandler(&CListInfoPanel::OnInfo);
    followed_->SetHandler(&CListInfoPanel::OnFollowed);
    membership_->SetHandler(&CListInfoPanel::OnMembership);
    creator_->SetHandler(&CListInfoPanel::OnCreatorRecord);
    delete_->SetHandler(&CListInfoPanel::OnDeleted);
    follow_->SetHandler(&CListInfoPanel::OnFollowAnswer);
    unfollow_->SetHandler(&CListInfoPanel::OnUnFollowAnswer);
    leave_->SetHandler(&CListInfoPanel::OnLeft);
    list_events_->on_info_changed = [this](UINT64 id) {
      if (id == list_id_) UpdatePanel();
    };
    list_events_->Start();
  }
  ~CListInfoPanel() override {
    events_.DisconnectAll();
    if (size_relay_) {
      if (auto host = QueryAs<ILWListenerHost>(panel_.get())) host->RemoveListener(size_relay_.get());
      lw::ResetRelay(size_relay_.get());
    }
    if (element_) element_->Destroy();
  }

  void Init(UINT64 list_id, ILWPanel* panel, ILWScrollView* view, CListInfoSubPageMgr* owner) override {
    CListInfoSubPage::Init(list_id, panel, view, owner);
    list_ = FindList(list_id, TRUE);
  }
  bool IsReloadOnMemberChange() const override { return false; }

  void Load(BOOL) override {
    if (IsLoading()) return;
    const HRESULT hr = list_ ? list_->QueryListInfo(ListAttr::kAll, info_.get()) : E_FAIL;
    if (FAILED(hr)) {
      SetError();
    } else {
      SetLoading(0);
    }
  }

 private:
  HRESULT OnInfo(LONG result, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return Fail();
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<ISkribListArray> followed;
    if (!mgr || FAILED(mgr->GetFollowListArray(Util::Contact::GetSelfUin(), followed.Put())) || !followed)
      return Fail();
    const HRESULT hr = followed->RequestPage(0, kFollowedPageSize, followed_.get());
    if (FAILED(hr)) return Fail();
    if (hr == S_FALSE) return OnFollowed(CALLBACK_RESULT_SUCCEED, nullptr);  // held already: no answer comes
    return S_OK;
  }

  HRESULT OnFollowed(LONG result, IMVData*) {
    if (result != CALLBACK_RESULT_SUCCEED) return Fail();
    ComPtr<ISkribListMgr> mgr = GetListMgr();
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(list_id_);
    if (!mgr || FAILED(mgr->QueryUserInLists(Util::Contact::GetSelfUin(), ids.get(), membership_.get()))) return Fail();
    return S_OK;
  }

  HRESULT OnMembership(LONG result, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return Fail();
    ComPtr<IMVArray> ids = record->Value(ListKey::kListIds);
    member_ = ArrayHoldsListId(ids.get(), list_id_);
    const DWORD creator = CreatorOf(list_.get());
    auto records = Util::Core::GetService<IUserRecordService>();
    if (creator == 0 || !records) return Fail();
    ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
    uins->Append(creator);
    const HRESULT hr = records->FetchUserRecords(uins.get(), creator_.get(), nullptr, 0);
    if (FAILED(hr)) return Fail();
    if (hr == S_FALSE) return Shown();
    return S_OK;
  }

  HRESULT OnCreatorRecord(LONG result, UINT_PTR, IMVData*) {
    return result == CALLBACK_RESULT_SUCCEED ? Shown() : Fail();
  }

  HRESULT Fail() {
    SetError();
    return S_OK;
  }
  HRESULT Shown() {
    UpdatePanel();
    SetNormal();
    return S_OK;
  }

  // Made once: a layout that lacks a child leaves the panel unmade rather than made again at each update.
  bool CreatePanel() {
    if (created_ || tried_) return created_;
    tried_ = true;
    ILWElement* made = nullptr;
    const HRESULT hr = Util::LW::RawCreateLWElementByXtml(GetXtmlPathPrefix() + kLayout, &made,
                                                          QueryAs<ILWElement>(panel_.get()).get(), {}, 0);
    element_ = ComPtr<ILWElement>::Adopt(made);
    if (FAILED(hr) || !element_) return false;
    ComPtr<ILWFrame> root = element_.As<ILWFrame>();
    if (!lw::FindChildAs(root.get(), u"ListNameSta", &name_) ||
        !lw::FindChildAs(root.get(), u"PrivateListIcon", &private_icon_) ||
        !lw::FindChildAs(root.get(), u"CreateUserSta", &creator_text_) ||
        !lw::FindChildAs(root.get(), u"DescInfoSta", &desc_) || !lw::FindChildAs(root.get(), u"ShareBtn", &share_) ||
        !lw::FindChildAs(root.get(), u"EditBtn", &edit_) || !lw::FindChildAs(root.get(), u"DeleteBtn", &delete_btn_) ||
        !lw::FindChildAs(root.get(), u"FollowBtn", &follow_btn_) ||
        !lw::FindChildAs(root.get(), u"UnFollowBtn", &unfollow_btn_) ||
        !lw::FindChildAs(root.get(), u"ExitBtn", &exit_) || !lw::FindChildAs(root.get(), u"TagPanel", &tag_panel_) ||
        !lw::FindChildAs(root.get(), u"DescPanel", &desc_panel_) ||
        !lw::FindChildAs(root.get(), u"TopBtnPanel", &top_buttons_))
      return false;
    for (size_t i = 0; i < kTagStatics; ++i) {
      const std::u16string name = u"TagInfoSta0" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      if (!lw::FindChildAs(root.get(), name, &tags_[i])) return false;
    }
    for (IUnknown* c :
         std::initializer_list<IUnknown*>{creator_text_.get(), share_.get(), edit_.get(), delete_btn_.get(),
                                          follow_btn_.get(), unfollow_btn_.get(), exit_.get()})
      events_.ConnectEx(c, ControlEvent::kClick, &CListInfoPanel::OnClick);
    if (auto host = QueryAs<ILWListenerHost>(panel_.get())) {
      size_relay_ = lw::MakeFrameRelay([this](ILWElement* sender, LWEvent* event, BOOL*, LRESULT*) {
        if ((event && event->id == FrameEvent::kSizeChanged) || name_fit_.DueOn(sender, panel_.get(), event))
          Relayout();
        return S_FALSE;
      });
      host->AddListener(size_relay_.get());
    }
    created_ = true;
    return true;
  }

  void UpdatePanel() {
    if (!CreatePanel()) return;
    const CMVStringW name = NameOf(list_.get());
    name_->SetText(name);
    ComPtr<IMVData> title = Util::Data::CreateMVData();
    title->Set(ListKey::kListId, list_id_);
    title->Set(kTitle, std::u16string(CollapseLineBreaks(name)));
    FireNamed(u"UpdateCurPageData", &ISkribPageItemEvt::UpdateCurPageData, ESKPAGE_LISTINFO, list_id_, title.get());
    const DWORD status = StatusOf(list_.get());
    private_icon_->SetHidden((status & kListStatusPrivate) ? FALSE : TRUE);
    const DWORD creator = CreatorOf(list_.get());
    CMVStringW account, nick;
    UtilSkrib::Account::QueryAccountIdAndNick(creator, account, nick);
    creator_text_->SetText(nick);
    creator_text_->SetToolTip(account + u"(" + nick + u")");
    creator_text_->SetHidden(FALSE);
    std::vector<CMVStringW> words;
    SplitWordList(TagsOf(list_.get()), words);
    for (size_t i = 0; i < kTagStatics; ++i) {
      if (i < words.size()) {
        const bool last = i + 1 == kTagStatics || i + 1 == words.size();
        tags_[i]->SetText(last ? words[i] : words[i] + kTagSeparator);
        tags_[i]->SetHidden(FALSE);
      } else {
        tags_[i]->SetHidden(TRUE);
      }
    }
    tag_panel_->SetHidden(words.empty() ? TRUE : FALSE);
    const CMVStringW desc = DescOf(list_.get());
    desc_->SetText(desc);
    desc_panel_->SetHidden(desc.empty() ? TRUE : FALSE);
    share_->SetHidden((status & kListStatusPrivate) ? TRUE : FALSE);
    const bool mine = creator == Util::Contact::GetSelfUin();
    edit_->SetHidden(mine ? FALSE : TRUE);
    delete_btn_->SetHidden(mine ? FALSE : TRUE);
    if (mine) {
      follow_btn_->SetHidden(TRUE);
      unfollow_btn_->SetHidden(TRUE);
    } else {
      ShowFollowButtons();
    }
    exit_->SetHidden(member_ ? FALSE : TRUE);
    Relayout();
  }

  void ShowFollowButtons() {
    const bool followed = UtilSkrib::List::IsSelfFollowedList(list_id_) != 0;
    follow_btn_->SetHidden(followed ? TRUE : FALSE);
    unfollow_btn_->SetHidden(followed ? FALSE : TRUE);
  }

  // A panel filled while hidden has no width of its own yet: it fits the name when it shows.
  void Relayout() {
    auto frame = QueryAs<ILWFrame>(panel_.get());
    if (!top_buttons_ || !element_ || !private_icon_ || !name_ || !frame || !name_fit_.Ready(frame.get())) return;
    SIZE size{};
    frame->GetSize(&size);
    RECT m{};
    name_->GetMargin(&m);
    const LONG width = size.cx - m.left - m.right - WidthWithMargins(private_icon_.get()) -
                       WidthWithMargins(top_buttons_.get()) - kNameRoom;
    if (width > 0) name_->SetSize(width, lw::LaidOutSize(name_.get()).cy);
  }

  void OnClick(DWORD, ILWElement* sender, IMVData*) {
    ComPtr<IUnknown> who = QueryAs<IUnknown>(sender);
    auto is = [&](IUnknown* c) { return who && who.get() == QueryAs<IUnknown>(c).get(); };
    if (is(creator_text_.get())) {
      FireReport(u"0x8001af8");
      SKPage::API::OpenGuestPage(CreatorOf(list_.get()));
    } else if (is(share_.get())) {
      FireReport(u"0x8001afa");
      OpenBroadcast(BuildListShareText(list_.get(), list_id_, InfoTabShareSymbols()));
    } else if (is(edit_.get())) {
      FireReport(u"0x8001af4");
      OpenEditWindow(list_id_);
    } else if (is(delete_btn_.get())) {
      FireReport(u"0x8001af5");
      if (deleting_ ||
          !Confirm(QueryAs<ILWFrame>(panel_.get()).get(), u"Skrib_List_DeleteTitle", u"Skrib_List_DeleteText"))
        return;
      deleting_ = SUCCEEDED(RequestDelete(list_id_, delete_.get()));
    } else if (is(follow_btn_.get())) {
      FireReport(u"0x8001af6");
      if (!following_) following_ = SUCCEEDED(RequestFollow(list_id_, follow_.get()));
    } else if (is(unfollow_btn_.get())) {
      FireReport(u"0x8001af7");
      if (!unfollowing_) unfollowing_ = SUCCEEDED(RequestUnFollow(list_id_, unfollow_.get()));
    } else if (is(exit_.get())) {
      FireReport(u"0x8001af9");
      if (leaving_ || !Confirm(QueryAs<ILWFrame>(panel_.get()).get(), u"Skrib_List_ExitTitle", u"Skrib_List_ExitText"))
        return;
      leaving_ = SUCCEEDED(RequestLeave(list_.get(), leave_.get()));
    }
  }

  HRESULT OnDeleted(LONG result, IMVData*) {
    deleting_ = false;
    if (result != CALLBACK_RESULT_SUCCEED) return S_OK;
    const UINT64 id = list_id_;
    Fire(&ISkribPageItemEvt::OnDeleteItem, ESKPAGE_LISTINFO, id);  // this panel may be gone after it
    OpenListArrayPage(Util::Contact::GetSelfUin(), 0);
    return S_OK;
  }
  HRESULT OnFollowAnswer(LONG result, IMVData*) {
    following_ = false;
    if (result == CALLBACK_RESULT_SUCCEED) Followed();
    return S_OK;
  }
  HRESULT OnUnFollowAnswer(LONG result, IMVData*) {
    unfollowing_ = false;
    if (result == CALLBACK_RESULT_SUCCEED) Followed();
    return S_OK;
  }
  void Followed() {
    if (!created_) return;
    ShowFollowButtons();
    Relayout();
  }
  HRESULT OnLeft(LONG result, IMVData*) {
    leaving_ = false;
    if (result != CALLBACK_RESULT_SUCCEED || !created_) return S_OK;
    exit_->SetHidden(TRUE);
    member_ = false;
    Relayout();
    return S_OK;
  }

  ComPtr<ISkribList> list_;
  ComPtr<ILWElement> element_;
  bool created_ = false, tried_ = false, member_ = false;
  bool deleting_ = false, following_ = false, unfollowing_ = false, leaving_ = false;
  ComPtr<ILWStatic> name_, creator_text_, desc_;
  ComPtr<ILWStatic> tags_[kTagStatics];
  ComPtr<ILWFrame> private_icon_, tag_panel_, desc_panel_, top_buttons_;
  lw::OwedFit name_fit_;
  ComPtr<ILWButton> share_, edit_, delete_btn_, follow_btn_, unfollow_btn_, exit_;
  ComPtr<ILWFrameListener> size_relay_;
  CControlEventSink<CListInfoPanel> events_{this};
  ListEventsHolder list_events_;
  CCallbackSinkHolder<ReplySink<CListInfoPanel>> info_{this};
  CCallbackSinkHolder<ReplySink<CListInfoPanel>> followed_{this};
  CCallbackSinkHolder<ReplySink<CListInfoPanel>> membership_{this};
  CCallbackSinkHolder<CallbackKeySink<CListInfoPanel>> creator_{this};
  CCallbackSinkHolder<ReplySink<CListInfoPanel>> delete_{this};
  CCallbackSinkHolder<ReplySink<CListInfoPanel>> follow_{this};
  CCallbackSinkHolder<ReplySink<CListInfoPanel>> unfollow_{this};
  CCallbackSinkHolder<ReplySink<CListInfoPanel>> leave_{this};
};

}  // namespace

std::unique_ptr<CListInfoSubPage> MakeListInfoPanel() { return std::make_unique<CListInfoPanel>(); }

}  // namespace lists_ui
