/*
 * Draws one row of a list page for a single list and keeps it in step with that list. The host
 * sets the page's user and the tab before handing over a list id, because the refresh reads both
 * to decide whether the row may show and which controls it offers. List events for the same id run
 * that refresh again, adjust membership or hide the row. Clicks, double clicks and menu commands
 * all become a trigger that goes through one function, which reports it and then carries it out.
 * Replies to requests come back through the callback holders and correct the buttons or the owner
 * line.
 */
#include "ui/lists/arraypage/list_item_ctrl.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_openers.h"
#include "core/text/api/common_text.h"
#include "data/api/account_query.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "social/api/lists/list_keys.h"
#include "ui/base/api/layout_loading.h"
#include "ui/lists/common/list_actions.h"
#include "ui/lists/common/list_events.h"

namespace lists_ui {
namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SkribList.xml|UserListItemCtrl";
constexpr char16_t kLogTag[] = u"Skrib|UserList";
constexpr char16_t kNormalStyle[] = u"com.mirevo.skrib:SkribUserListItem_Normal";
constexpr char16_t kHighlightStyle[] = u"com.mirevo.skrib:SkribUserListItem_Highlight";
constexpr COLORREF kDescColor = 0xFF000000;
// Width left free when the name is fitted beside the icon and the buttons, see AdjustNameWidth.
constexpr LONG kNameRoom = 16;
// The field of a menu command's record that holds the chosen item's name; OnMenuCommand compares
// it with MenuEntry::name.
inline constexpr Key<std::u16string> kMenuName{u"name"};

// What starts an action; the number is the offset of its usage report in the row's context.
enum class Trigger : DWORD {
  // The values are added to a report base, so renumbering a trigger changes the id that is
  // reported for it. 11 is unused, and a new trigger needs a number of its own.
  kEdit = 0,
  kDelete = 1,
  kName = 2,
  kFollowers = 3,
  kMembers = 4,
  kRowDoubleClick = 5,
  kFollow = 6,
  kUnFollow = 7,
  kMenuRead = 8,
  kMenuEdit = 9,
  kMenuDelete = 10,
  kMenuShare = 12,
  kMenuUnFollow = 13,
  kMenuFollow = 14,
  kMenuLeave = 15,
};

// The report bases of the four contexts: own page or another's, tab 0 or 1.
constexpr DWORD kOwnListsBase = 0x8001a63, kOwnInListsBase = 0x8001a77;
// The bases lie 20 or 21 apart and the highest trigger is 15, so no two contexts share a report
// id. A trigger above 19 would run from the first range into the second.
constexpr DWORD kOtherListsBase = 0x8001a8c, kOtherInListsBase = 0x8001aa1;

// One context menu item: name identifies it when the command comes back, text is the key of its
// label, and trigger decides both when it is offered and what it does.
struct MenuEntry {
  const char16_t* name;
  const char16_t* text;
  Trigger trigger;
};
// Items are appended in this order. Names must stay unique, since OnMenuCommand acts on every
// entry whose name matches.
constexpr MenuEntry kMenu[] = {
    {u"IDM_ReadListDetail", u"Skrib_ReadDetail", Trigger::kMenuRead},
    {u"IDM_EditList", u"Skrib_ListInfo_BtnEdit", Trigger::kMenuEdit},
    {u"IDM_DelList", u"Skrib_ListInfo_BtnDelete", Trigger::kMenuDelete},
    {u"IDM_UnFollowList", u"Skrib_ListInfo_BtnUnFollow", Trigger::kMenuUnFollow},
    {u"IDM_FollowList", u"Skrib_ListInfo_BtnFollow", Trigger::kMenuFollow},
    {u"IDM_ShareList", u"Skrib_ListInfo_BtnShare", Trigger::kMenuShare},
    {u"IDM_ExitList", u"Skrib_ListInfo_BtnExit", Trigger::kMenuLeave},
};

// A 32-bit id takes at most "0x", eight digits and the terminator, 11 characters, so 16 are
// enough. The text is plain ASCII, which is why widening it character by character is exact.
std::u16string Hex(DWORD id) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%x", id);
  return std::u16string(buffer, buffer + std::strlen(buffer));
}

std::u16string Decimal(DWORD n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// A hidden frame counts with the size the layout gives it: the follow button's room is the unfollow button's too.
LONG WidthWithMargins(ILWFrame* f) {
  if (!f) return 0;
  const SIZE size = lw::LaidOutSize(f);
  // Starts as zeros, so a margin that is not filled in adds nothing to the width.
  RECT m{};
  f->GetMargin(&m);
  return size.cx + m.left + m.right;
}

// Leading line breaks go, then every break and run of blanks becomes one blank.
CMVStringW DescTooltip(const CMVStringW& desc) {
  // For "\r\nNews" start ends at 2 and the tooltip begins with "News". A text made up of breaks
  // alone leaves an empty string.
  size_t start = 0;
  while (start < desc.size() && (desc[start] == u'\r' || desc[start] == u'\n')) ++start;
  return SKCommon::API::TranslateString(CMVStringW(desc.substr(start)));
}

}  // namespace

// The handlers and relays hold a plain pointer to this object, so Destroy has to cut the event
// sources before the base class tears the control down.
class CUserListItemCtrl final : public com::Containable<lw::CLWControlImpl<IUserListItemCtrl>> {
 public:
  static constexpr CLSID kClsid = CLSID_UserListItemCtrl;
  using Base = lw::CLWControlImpl<IUserListItemCtrl>;

  CUserListItemCtrl() {
    // Following and unfollowing share one handler: OnFollowed asks for the current state instead
    // of relying on which request was answered.
    delete_->SetHandler(&CUserListItemCtrl::OnDeleted);
    follow_->SetHandler(&CUserListItemCtrl::OnFollowed);
    unfollow_->SetHandler(&CUserListItemCtrl::OnFollowed);
    owner_fetch_->SetHandler(&CUserListItemCtrl::OnOwnerFetched);
    list_events_->on_delete = [this](UINT64 id) {
      if (id == list_id_ && list_id_ != 0) HideAndTell();
    };
    // A change can make the list unshowable, for instance private on tab 1, or showable again. The
    // row therefore only hides here and does not raise kListItemRemoved, and a later change can
    // bring it back.
    list_events_->on_info_changed = [this](UINT64 id) {
      if (id != list_id_ || list_id_ == 0) return;
      SetHidden(RefreshFromList() ? FALSE : TRUE);
    };
    // Only the signed-in user's own membership matters to the row: it decides whether the menu
    // offers to leave the list.
    list_events_->on_add_user = [this](UINT64 id, IMVArray* uins) {
      if (id == list_id_ && ArrayHoldsUin(uins, Util::Contact::GetSelfUin())) member_ = true;
    };
    // On the user's own page, tab 1 holds the lists that contain the user, so losing membership
    // removes the row. Elsewhere the row stays and only the menu item for leaving goes.
    list_events_->on_del_user = [this](UINT64 id, IMVArray* uins) {
      if (id != list_id_ || !ArrayHoldsUin(uins, Util::Contact::GetSelfUin())) return;
      member_ = false;
      if (OwnPage() && list_type_ == 1) HideAndTell();
    };
    list_events_->Start();
    // ShowContextMenu gives this relay to the menu as its command sink, so a choice arrives in
    // OnMenuCommand.
    menu_relay_ = lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData* record) {
      OnMenuCommand(record);
      return S_OK;
    });
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    // Creation fails if any child is missing. That lets RefreshFromList and the event handlers use
    // these pointers without testing them.
    if (!lw::FindChildAs(self, u"InfoPanel", &info_panel_) || !lw::FindChildAs(self, u"ListNameSta", &name_) ||
        !lw::FindChildAs(self, u"PrivateListIcon", &private_icon_) ||
        !lw::FindChildAs(self, u"FollowBtn", &follow_btn_) || !lw::FindChildAs(self, u"UnFollowBtn", &unfollow_btn_) ||
        !lw::FindChildAs(self, u"EditBtn", &edit_btn_) || !lw::FindChildAs(self, u"DeleteBtn", &delete_btn_) ||
        !lw::FindChildAs(self, u"ListDecribe", &desc_) || !lw::FindChildAs(self, u"MemberCountSta", &members_) ||
        !lw::FindChildAs(self, u"RSSCount", &followers_) || !lw::FindChildAs(self, u"StatusPromptSta", &prompt_) ||
        !lw::FindChildAs(self, u"ListCountPanel", &counts_) ||
        !lw::FindChildAs(self, u"TitleInfoPanel", &title_panel_) || !lw::FindChildAs(self, u"ListOwnerSta", &owner_))
      return E_FAIL;
    struct Click {
      IUnknown* control;
      Trigger trigger;
    };
    // All seven controls lead to OnClick, which finds the trigger again from the sender. A control
    // added here needs a branch there and a place in OnOwnClickControl.
    for (const Click& c : {Click{follow_btn_.get(), Trigger::kFollow}, Click{unfollow_btn_.get(), Trigger::kUnFollow},
                           Click{edit_btn_.get(), Trigger::kEdit}, Click{delete_btn_.get(), Trigger::kDelete},
                           Click{name_.get(), Trigger::kName}, Click{members_.get(), Trigger::kMembers},
                           Click{followers_.get(), Trigger::kFollowers}})
      events_.ConnectEx(c.control, ControlEvent::kClick, &CUserListItemCtrl::OnClick);
    info_panel_->SetClass(kNormalStyle);
    return S_OK;
  }

  HRESULT Destroy() override {
    // Clicks and list events stop first, so neither can reach a control whose base has already
    // been destroyed.
    events_.DisconnectAll();
    list_events_->Stop();
    return Base::Destroy();
  }

  // IUserListItemCtrl
  HRESULT Clear() override {
    // Id 0 marks an empty row: Act, ShowContextMenu and the follow and owner replies all return
    // early on it, so a late reply cannot fill a cleared row.
    list_id_ = 0;
    if (name_) name_->SetText(u"");
    if (desc_) desc_->Clear();
    return S_OK;
  }
  HRESULT SetListType(DWORD type) override {
    list_type_ = type;
    return S_OK;
  }
  HRESULT SetPageUin(DWORD uin) override {
    page_uin_ = uin;
    return S_OK;
  }
  // Needs SetPageUin and SetListType to have run, as both values steer membership and the refresh.
  // Id 0 is refused before anything changes. If the refresh fails, visibility is left alone but
  // list_id_ already names the new list, so a later change event for it can still show the row.
  HRESULT SetListData(UINT64 list_id, IMVData* in_lists) override {
    if (list_id == 0) return E_FAIL;
    list_id_ = list_id;
    if (OwnPage() && list_type_ == 1) {
      member_ = true;  // every list of this tab contains the signed-in user
    } else {
      // On the other pages and tabs membership comes from the id array the caller passes in.
      ComPtr<IMVArray> ids = in_lists ? in_lists->Value(ListKey::kListIds) : nullptr;
      member_ = ArrayHoldsListId(ids.get(), list_id);
    }
    if (!RefreshFromList()) return E_FAIL;
    SetHidden(FALSE);
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // The pointer's presses reach the row through whichever of its children lies under the pointer.
    if (event && event->id == FrameEvent::kRightDown) ShowContextMenu();
    if (event && event->id == FrameEvent::kDoubleClick && !OnOwnClickControl(sender)) Act(Trigger::kRowDoubleClick);
    // Makes up for a fit that AdjustNameWidth had to put off. It stands before the IsSelf test
    // because the sender is part of what DueOn decides on.
    if (name_fit_.DueOn(sender, Identity(), event)) AdjustNameWidth();
    // Hover and size events of the children pass through here too; only the row's own may change
    // its highlight or refit the name.
    if (event && IsSelf(sender)) {
      switch (event->id) {
        case FrameEvent::kMouseEnter:
          info_panel_->SetClass(kHighlightStyle);
          break;
        case FrameEvent::kMouseLeave:
          info_panel_->SetClass(kNormalStyle);
          break;
        // The room for the name depends on the row's width. This case returns at once and does not
        // go on to Base::OnEvent, unlike the hover cases.
        case FrameEvent::kSizeChanged:
          AdjustNameWidth();
          return S_OK;
        default:
          break;
      }
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  bool OwnPage() const { return page_uin_ == Util::Contact::GetSelfUin(); }
  // The creator can read the list in any state; everyone else only when it is neither private nor
  // under audit. The refresh, the menu and the double click all go by this rule.
  bool Readable() const { return mine_ || (!private_ && !under_audit_); }
  bool IsSelf(ILWElement* sender) {
    // COM guarantees one stable pointer per object only for IUnknown, so both sides are queried
    // for it before they are compared. Other interface pointers to the same object may differ.
    ComPtr<IUnknown> a = QueryAs<IUnknown>(sender), b = QueryAs<IUnknown>(Identity());
    return a && a.get() == b.get();
  }

  // A double click on a button or a count is two of its own clicks, not a read of the row.
  bool OnOwnClickControl(ILWElement* sender) {
    ComPtr<IUnknown> who = QueryAs<IUnknown>(sender);
    for (IUnknown* c :
         std::initializer_list<IUnknown*>{follow_btn_.get(), unfollow_btn_.get(), edit_btn_.get(), delete_btn_.get(),
                                          name_.get(), members_.get(), followers_.get()})
      if (who && who.get() == QueryAs<IUnknown>(c).get()) return true;
    return false;
  }

  // For a row that has left its page for good: the event lets the host drop it, where a bare
  // SetHidden would only make it invisible.
  void HideAndTell() {
    SetHidden(TRUE);
    Raise(static_cast<ControlEvent>(kListItemRemoved));
  }

  // Always returns false, so a check in RefreshFromList can log its reason and refuse the row in
  // one statement.
  bool Refused(const char16_t* why) {
    SKLOG(3, kLogTag, u"list %llu not shown: %ls", static_cast<unsigned long long>(list_id_), why);
    return false;
  }

  // TRUE when the row is to show.
  bool RefreshFromList() {
    ComPtr<ISkribList> list = FindList(list_id_, FALSE);
    if (!list) return Refused(u"no list");
    DWORD status = 0;
    if (FAILED(list->GetStatus(&status))) return Refused(u"no status");
    if (status & kListStatusDeleted) return Refused(u"deleted");
    under_audit_ = (status & kListStatusUnderAudit) != 0;
    private_ = (status & kListStatusPrivate) != 0;
    private_icon_->SetHidden(private_ ? FALSE : TRUE);
    // Tab 1 drops such lists outright, even for their creator. On tab 0 they stay: the creator
    // sees them in full, others see the row with a prompt.
    if (list_type_ == 1 && (private_ || under_audit_)) return Refused(u"private or under audit");
    DWORD creator = 0;
    if (FAILED(list->GetCreateUin(&creator))) return Refused(u"no creator");
    mine_ = creator == Util::Contact::GetSelfUin();
    creator_ = creator;
    // Having created the list is not enough: it must also be among the user's created lists, or
    // the row is refused on every page.
    if (mine_ && !UtilSkrib::List::IsSelfCreatedList(list_id_)) return Refused(u"not among the own lists");
    // The user's own tab 1 shows another person's list only while it contains the user. Other
    // pages skip this test.
    if (!mine_ && OwnPage() && list_type_ == 1 && !UtilSkrib::List::IsSelfInList(list_id_))
      return Refused(u"not containing the user");
    standing_ =
        mine_ ? ListStanding::kMine
              : (UtilSkrib::List::IsSelfFollowedList(list_id_) ? ListStanding::kFollowed : ListStanding::kNotFollowed);
    SKLOG(3, kLogTag, u"list %llu standing %lu", static_cast<unsigned long long>(list_id_),
          static_cast<DWORD>(standing_));
    // All four buttons go first, then the ones for the current standing return, so none is left
    // over from an earlier standing.
    for (ILWButton* b : {edit_btn_.get(), delete_btn_.get(), follow_btn_.get(), unfollow_btn_.get()})
      b->SetHidden(TRUE);
    if (standing_ == ListStanding::kMine) {
      edit_btn_->SetHidden(FALSE);
      delete_btn_->SetHidden(FALSE);
    } else {
      (standing_ == ListStanding::kFollowed ? unfollow_btn_ : follow_btn_)->SetHidden(FALSE);
    }
    // The row still counts as shown here, with a prompt in place of its content. A list that is
    // both private and under audit gets the private text, because private_ is tested first.
    if (!Readable()) {
      prompt_->SetText(LoadPluginString(private_ ? u"Skrib_Private_Prompt" : u"Skrib_List_ErrorTips_Aduiting"));
      prompt_->SetHidden(FALSE);
      for (ILWFrame* f : std::initializer_list<ILWFrame*>{desc_.get(), name_.get(), counts_.get(), private_icon_.get()})
        f->SetHidden(TRUE);
      title_panel_->SetMargin(RECT{10, 5, 10, 7});
      return true;
    }
    prompt_->SetHidden(TRUE);
    // The private icon is left out on purpose: it was already set from the status above, and
    // showing it here would mark public lists as private.
    for (ILWFrame* f : std::initializer_list<ILWFrame*>{desc_.get(), name_.get(), counts_.get()}) f->SetHidden(FALSE);
    title_panel_->SetMargin(RECT{10, 5, 10, 0});
    CMVBSTR name;
    // Tests that the name can be read at all; the text put on the row comes from NameOf.
    if (FAILED(list->GetListName(&name))) return Refused(u"no name");
    name_->SetText(NameOf(list.get()));
    name_->SetToolTip(LoadPluginString(u"Skrib_ReadListDetail"));
    const CMVStringW desc = DescOf(list.get());
    if (!desc.empty()) {
      // AppendText adds to what is there, so without Clear a second refresh would show the
      // description twice.
      desc_->Clear();
      desc_->AppendText(desc, kDescColor, u"body", u"arrow");
      desc_->SetMargin(RECT{10, 3, 10, 0});
      desc_->SetHidden(FALSE);
      desc_->SetToolTip(DescTooltip(desc));
    } else {
      desc_->SetHidden(TRUE);
      // The top margin of 3 goes with the text, so an empty description takes no extra gap.
      desc_->SetMargin(RECT{10, 0, 10, 0});
    }
    DWORD count = 0;
    if (FAILED(list->GetUserCount(&count))) count = 0;
    members_->SetText(Decimal(count));
    // Reset so that a failed follower query shows 0 and not the member count from the step before.
    count = 0;
    if (FAILED(list->GetFansCount(&count))) count = 0;
    followers_->SetText(Decimal(count));
    ShowOwner(true);
    // Comes after the buttons, icon and margins are settled, because the width is worked out from
    // them.
    AdjustNameWidth();
    UpdateLayout();
    return true;
  }

  // Another user's list says whose it is: two lists of one name are told apart by their owners. A nick the host
  // does not hold yet is fetched once; the line shows when it comes.
  void ShowOwner(bool may_fetch) {
    CMVStringW nick;
    if (mine_ || !UtilSkrib::Account::QueryAccountNick(creator_, nick) || nick.empty()) {
      owner_->SetHidden(TRUE);
      // may_fetch is true from a refresh and false from the reply, so a nick that is still unknown
      // after the fetch does not start another one. A creator of 0 is never asked for.
      if (mine_ || !may_fetch || creator_ == 0) return;
      auto records = Util::Core::GetService<IUserRecordService>();
      ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
      uins->Append(creator_);
      if (records) records->FetchAccountInfo(uins.get(), owner_fetch_.get(), nullptr, nullptr);
      return;
    }
    CFmtString fmt;
    fmt.PropertyStr(u"NICK", nick);
    owner_->SetText(fmt.DoFormat(LoadPluginString(u"Skrib_List_Owner")));
    owner_->SetHidden(FALSE);
  }
  // The reply's own data is not used: ShowOwner looks the nick up again for the current creator_.
  // A reply to a request made for an earlier list thus cannot put that owner's name on this row.
  HRESULT OnOwnerFetched(LONG, UINT_PTR, IMVData*) {
    if (list_id_ == 0) return S_OK;
    ShowOwner(false);
    UpdateLayout();
    return S_OK;
  }

  // A row filled while hidden has no width of its own yet: it fits the name when it shows.
  void AdjustNameWidth() {
    // The pointer tests cover calls that arrive before OnCreate has found the children. If the
    // frame is not ready, the fit waits for the event that DueOn recognizes.
    if (!private_icon_ || !name_ || !name_fit_.Ready(SelfFrame())) return;
    SIZE self{};
    SelfFrame()->GetSize(&self);
    RECT m{};
    name_->GetMargin(&m);
    const LONG buttons = standing_ == ListStanding::kMine
                             ? WidthWithMargins(edit_btn_.get()) + WidthWithMargins(delete_btn_.get())
                             : WidthWithMargins(follow_btn_.get());
    // With a row of 400, name margins of 10 and 0, an icon taking 20 and two buttons taking 60
    // each, the name gets 400 - 10 - 0 - 20 - 120 - 16 = 254. A result of 0 or less leaves the old
    // size in place.
    const LONG width = self.cx - m.left - m.right - WidthWithMargins(private_icon_.get()) - buttons - kNameRoom;
    if (width > 0) name_->SetSize(width, lw::LaidOutSize(name_.get()).cy);
  }

  void ShowContextMenu() {
    if (list_id_ == 0) return;
    auto menu = Util::LW::Create<ILWMenu>();
    if (!menu) return;
    // Decides per item from the state of the last refresh. In kMenu only kMenuLeave reaches the
    // default, so a new item without a case of its own would show to members only.
    auto shown = [&](Trigger t) {
      switch (t) {
        case Trigger::kMenuRead:
          return Readable();
        case Trigger::kMenuEdit:
        case Trigger::kMenuDelete:
          return standing_ == ListStanding::kMine;
        case Trigger::kMenuUnFollow:
          return standing_ == ListStanding::kFollowed;
        case Trigger::kMenuFollow:
          return standing_ == ListStanding::kNotFollowed;
        case Trigger::kMenuShare:
          return !private_;
        default:
          return member_;
      }
    };
    for (const MenuEntry& e : kMenu) {
      if (!shown(e.trigger)) continue;
      ComPtr<ILWMenuItem> item;
      if (FAILED(menu->CreateItem(item.Put())) || !item) continue;
      item->SetName(e.name);
      item->SetText(LoadPluginString(e.text));
      menu->AppendItem(item.get());
    }
    // The command arrives through the relay under this event id, not as a result of TrackPopup.
    menu->SetCommandSink(menu_relay_.get(), ToId(ControlEvent::kMenuCommand));
    // Keeps the row alive until this function returns, even if the host lets go of it while the
    // menu is up.
    ComPtr<IUnknown> hold(Identity());
    const POINT at = Util::LW::GetCursorPos();
    menu->TrackPopup(SelfFrame(), at.x, at.y, kMenuLeftAlign, nullptr);
  }

  void OnMenuCommand(IMVData* record) {
    // Without a record the name is empty, matches no entry, and nothing happens.
    const std::u16string name = record ? record->Value(kMenuName) : std::u16string();
    for (const MenuEntry& e : kMenu)
      if (name == e.name) Act(e.trigger);
  }

  void OnClick(DWORD, ILWElement* sender, IMVData*) {
    ComPtr<IUnknown> who = QueryAs<IUnknown>(sender);
    auto is = [&](IUnknown* c) { return who && who.get() == QueryAs<IUnknown>(c).get(); };
    if (is(follow_btn_.get()))
      Act(Trigger::kFollow);
    else if (is(unfollow_btn_.get()))
      Act(Trigger::kUnFollow);
    else if (is(edit_btn_.get()))
      Act(Trigger::kEdit);
    else if (is(delete_btn_.get()))
      Act(Trigger::kDelete);
    else if (is(name_.get()))
      Act(Trigger::kName);
    else if (is(members_.get()))
      Act(Trigger::kMembers);
    else if (is(followers_.get()))
      Act(Trigger::kFollowers);
  }

  void Report(Trigger t) {
    const bool own = OwnPage();
    if (own && list_type_ == 0 && t == Trigger::kMenuLeave) return;  // leaving from the own lists is not counted
    const DWORD base = own ? (list_type_ == 0 ? kOwnListsBase : kOwnInListsBase)
                           : (list_type_ == 0 ? kOtherListsBase : kOtherInListsBase);
    // Example: editing from the menu on the user's own page, tab 1, gives 0x8001a77 + 9 =
    // 0x8001a80, sent as the text "0x8001a80".
    FireReport(Hex(base + static_cast<DWORD>(t)).c_str());
  }

  // The single way from a trigger to its action. The report comes first, so a trigger is counted
  // even if the user is offline, the row is unreadable or a confirmation is declined.
  void Act(Trigger t) {
    if (list_id_ == 0) return;
    Report(t);
    if (IsSelfOffline()) return;
    if (t == Trigger::kRowDoubleClick && !Readable()) return;
    // Copied so that the request names the list that was acted on, even if list_id_ changes while
    // Confirm waits for an answer.
    const UINT64 id = list_id_;
    switch (t) {
      case Trigger::kEdit:
      case Trigger::kMenuEdit:
        OpenEditWindow(id);
        break;
      case Trigger::kDelete:
      case Trigger::kMenuDelete:
        if (Confirm(SelfFrame(), u"Skrib_List_DeleteTitle", u"Skrib_List_DeleteText")) RequestDelete(id, delete_.get());
        break;
      case Trigger::kName:
      case Trigger::kRowDoubleClick:
      case Trigger::kMenuRead:
        OpenListInfoPage(id, 0);
        break;
      case Trigger::kMembers:
        OpenListInfoPage(id, 1);
        break;
      case Trigger::kFollowers:
        OpenListInfoPage(id, 2);
        break;
      case Trigger::kFollow:
      case Trigger::kMenuFollow:
        RequestFollow(id, follow_.get());
        break;
      case Trigger::kUnFollow:
      case Trigger::kMenuUnFollow:
        RequestUnFollow(id, unfollow_.get());
        break;
      case Trigger::kMenuShare:
        FormatListShareText(id);
        break;
      case Trigger::kMenuLeave:
        if (!Confirm(SelfFrame(), u"Skrib_List_ExitTitle", u"Skrib_List_ExitText")) break;
        // The list is looked up only after the confirmation, and nothing is sent if it is gone by
        // then. No reply handler is passed; the row learns of the departure through on_del_user.
        if (ComPtr<ISkribList> list = FindList(id, FALSE)) RequestLeave(list.get(), nullptr);
        break;
    }
  }

  HRESULT OnDeleted(LONG result, IMVData*) {
    // Hides the row without raising kListItemRemoved; that event comes from the on_delete handler.
    // A failed request leaves the row as it was.
    if (result == CALLBACK_RESULT_SUCCEED) SetHidden(TRUE);
    return S_OK;
  }
  HRESULT OnFollowed(LONG result, IMVData*) {
    if (result != CALLBACK_RESULT_SUCCEED || list_id_ == 0) return S_OK;
    // The current state decides, so replies that arrive out of order still leave the right button
    // showing. The name is refitted afterwards because standing_ selects which buttons take up
    // room.
    const bool followed = UtilSkrib::List::IsSelfFollowedList(list_id_) != 0;
    follow_btn_->SetHidden(followed ? TRUE : FALSE);
    unfollow_btn_->SetHidden(followed ? FALSE : TRUE);
    standing_ = followed ? ListStanding::kFollowed : ListStanding::kNotFollowed;
    AdjustNameWidth();
    return S_OK;
  }

  // The list on show, or 0 for an empty row.
  UINT64 list_id_ = 0;
  DWORD page_uin_ = 0, list_type_ = 0;
  // member_ comes from SetListData and the user events; the other three are set again by each
  // refresh that gets as far as reading them.
  bool member_ = false, private_ = false, mine_ = false, under_audit_ = false;
  // Remembers that a name fit is still owed when the row had no usable size, and tells OnEvent
  // when to make up for it.
  lw::OwedFit name_fit_;
  // The user's relation to the list; it selects the visible buttons, the menu items and the button
  // width set aside beside the name.
  ListStanding standing_ = ListStanding::kMine;
  ComPtr<ILWFrame> info_panel_, counts_, title_panel_;
  ComPtr<ILWStatic> name_, members_, followers_, prompt_, owner_;
  DWORD creator_ = 0;
  ComPtr<ILWFrame> private_icon_;
  ComPtr<ILWButton> follow_btn_, unfollow_btn_, edit_btn_, delete_btn_;
  ComPtr<ILWRichStatic> desc_;
  ComPtr<ILWControlEventListener> menu_relay_;
  CControlEventSink<CUserListItemCtrl> events_{this};
  ListEventsHolder list_events_;
  // One holder per kind of request, each passed along with its request so that the reply finds its
  // way to the handler set in the constructor.
  CCallbackSinkHolder<ReplySink<CUserListItemCtrl>> delete_{this};
  CCallbackSinkHolder<ReplySink<CUserListItemCtrl>> follow_{this};
  CCallbackSinkHolder<ReplySink<CUserListItemCtrl>> unfollow_{this};
  CCallbackSinkHolder<CallbackKeySink<CUserListItemCtrl>> owner_fetch_{this};
};

}  // namespace lists_ui

using lists_ui::CUserListItemCtrl;
SKRIB_OBJECT_ENTRY(CUserListItemCtrl);
