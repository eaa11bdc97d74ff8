// The member windows of a named list: followed users and the people search on the
// left, the members on the right. Users move right with the add button, a double
// click or Enter and carry the changed-member mark until they are saved; members
// leave with the delete button or a double click. The list's own window saves the
// changes itself, removals first, four users a request; the window over given
// members only tells its creator what changed.

#include <set>
#include <vector>

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/bstr.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/lists/api/list_info_member_wnd.h"
#include "ui/lists/common/list_events.h"
#include "ui/lists/members/list_member_wnd.h"
#include "ui/lists/members/member_panels.h"

namespace {

using namespace lists_ui;

constexpr char16_t kLayout[] = u"\\Skrib\\SkribList.xml|ListMemberMgrWnd";
constexpr DWORD kTabDelayMs = 300;
constexpr DWORD kTabTimer = 1;
// NextBatch stops at this many users; ten pending removals go out as 4, 4 and 2 when none is
// refused.
constexpr std::size_t kBatch = 4;
constexpr DWORD kVkEnter = 13;
constexpr INT kToggleDown = 2;
constexpr UINT kErrorBox = 0x10, kWarningBox = 0x30, kYesNoBox = 0x44;
constexpr int kIdCancelAnswer = 2;

inline constexpr Key<INT> kToggleState{u"nState"};
inline constexpr Key<DWORD> kEditKeyCode{u"key"};
inline constexpr Key<BOOL> kCancelClose{u"bCancelClose"};

// Copies a set into a new array in the set's order; an empty set gives an empty array, not null.
ComPtr<IMVArray> Ascending(const UinSet& uins) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  if (out) {
    for (DWORD uin : uins) out->Append(uin);
  }
  return out;
}

// The smallest uins of `pending`, at most four.
ComPtr<IMVArray> NextBatch(const UinSet& pending) {
  ComPtr<IMVArray> batch = Util::Data::CreateMVArray();
  if (!batch) return nullptr;
  for (DWORD uin : pending) {
    if (batch->GetCount() == kBatch) break;
    batch->Append(uin);
  }
  return batch;
}

// A null array gives an empty set, which TakeBatch reads as "no user refused". Elements that
// cannot be read as DWORD are skipped and duplicates fold into one.
std::set<DWORD> DWordSet(IMVArray* uins) {
  std::set<DWORD> out;
  if (!uins) return out;
  for (DWORD i = 0; i < uins->GetCount(); ++i) {
    DWORD uin = 0;
    if (uins->GetAt(i, &uin)) out.insert(uin);
  }
  return out;
}

}  // namespace

/// What both member windows share; `kGiven` is the window over given members.
template <class I, bool kGiven>
class CMemberWnd : public lw::CLWWindowImpl<I>, public MemberPanelOwner {
 public:
  using Base = lw::CLWWindowImpl<I>;

  CMemberWnd() {
    // Each kind of request has its own reply sink, so a reply is always matched with the right
    // pending set.
    adds_->SetHandler(&CMemberWnd::OnAddUsersResult);
    dels_->SetHandler(&CMemberWnd::OnDelUsersResult);
    list_events_->on_info_changed = [this](UINT64 id) { OnListInfoChanged(id); };
    // Only the list's own window closes itself when its list is deleted; the window over given
    // members does not listen for that.
    if (!kGiven) list_events_->on_delete = [this](UINT64 id) { OnDeleteList(id); };
    list_events_->Start();
  }
  // The timer's callback captures this, so it is stopped before the members start to go.
  ~CMemberWnd() override { timer_.Reset(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!kGiven && init) list_id_ = init->Value(ListKey::kListId);
    // An id of 0 means that nobody chose a list. The window over given members gets its id from
    // SetListId, which therefore has to be called before creation.
    if (list_id_ == 0) return E_FAIL;
    // A list that does not exist yet has no object to fetch. list_ then stays null, and the code
    // that both modes share checks it before use.
    if (!kGiven || mode_ == kExisting) {
      auto mgr = GetListMgr();
      if (!mgr || FAILED(mgr->GetList(list_id_, TRUE, list_.Put())) || !list_) return E_FAIL;
    }
    if (FAILED(this->LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = this->SelfFrame();
    if (!lw::FindChildAs(self, u"LeftFrame", &left_frame_) || !lw::FindChildAs(self, u"RightFrame", &right_frame_) ||
        !lw::FindChildAs(self, u"Tabs", &tabs_) || !lw::FindChildAs(self, u"Tab_FollowList", &tab_follow_) ||
        !lw::FindChildAs(self, u"Tab_SearchList", &tab_search_) || !lw::FindChildAs(self, u"SearchEdit", &search_) ||
        (!lw::FindChildAs(self, u"SearchIconBtn", &search_icon_) && kGiven) ||
        !lw::FindChildAs(self, u"RightTitleSta", &right_title_) || !lw::FindChildAs(self, u"AddBtn", &add_) ||
        !lw::FindChildAs(self, u"DelBtn", &del_) || !lw::FindChildAs(self, u"OKBtn", &ok_) ||
        !lw::FindChildAs(self, u"CancelBtn", &cancel_)) {
      return E_FAIL;
    }
    // The title text is optional, so its absence does not fail the creation; SetWindowTitle checks
    // it.
    lw::FindChildAs(self, u"TitleText", &title_);
    if (FAILED(this->Create(nullptr, RECT{}, kWindowNormal))) return E_FAIL;
    // Pushed before the toggle handler is connected, so the initial state does not start a page
    // switch.
    tab_follow_->SetPushed(TRUE);
    events_.ConnectEx(tab_follow_.get(), ControlEvent::kToggle, &CMemberWnd::OnTabPushed);
    events_.ConnectEx(tab_search_.get(), ControlEvent::kToggle, &CMemberWnd::OnTabPushed);
    events_.Connect(add_.get(), ControlEvent::kClick, &CMemberWnd::OnAddBtnClick);
    events_.Connect(del_.get(), ControlEvent::kClick, &CMemberWnd::OnDelBtnClick);
    events_.Connect(ok_.get(), ControlEvent::kClick, &CMemberWnd::OnOKBtnClick);
    events_.Connect(cancel_.get(), ControlEvent::kClick, &CMemberWnd::OnCancelBtnClick);
    // Only the window over given members needs the button; the list's own one answers it where its layout has it.
    if (search_icon_) events_.Connect(search_icon_.get(), ControlEvent::kClick, &CMemberWnd::OnSearchIconClick);
    events_.Connect(search_.get(), ControlEvent::kEditChanged, &CMemberWnd::OnSearchTextChanged);
    events_.Connect(search_.get(), ControlEvent::kEditKey, &CMemberWnd::OnSearchKey);
    events_.Connect(this->Identity(), ControlEvent::kCloseQuery, &CMemberWnd::OnCloseQuery);
    if (!left_.CreateFrame(QueryAs<ILWElement>(left_frame_.get()).get())) return E_FAIL;
    if (!right_.CreateFrame(QueryAs<ILWElement>(right_frame_.get()).get(), list_id_, given_.get(), kGiven)) {
      return E_FAIL;
    }
    SetWindowTitle();
    // UpdateButtons returns at once before this point, so change notices from panels still being
    // built do nothing.
    created_ = true;
    UpdateButtons();
    // Given members are counted from the array, while the list's own window starts with the count
    // the list already knows and corrects it in OnListInfoChanged.
    SetRightTitle(kGiven ? (given_ ? given_->GetCount() : 0) : ListMemberCount());
    // A list whose name is not known yet gets it asked for with the count; the title follows.
    DWORD missing = 0;
    const bool no_name = list_ && SUCCEEDED(list_->GetMissingInfoFlag(&missing)) && (missing & ListAttr::kName) != 0;
    // The two needs are joined into one query. The list's own window always asks for the count and
    // adds the name if it is missing; the window over given members asks for the name only, and
    // only when it is missing.
    const DWORD ask = (kGiven ? 0 : ListAttr::kUserCount) | (no_name ? ListAttr::kName : 0);
    if (list_ && ask != 0) list_->QueryListInfo(ask, nullptr);
    return S_OK;
  }

  HRESULT Destroy() override {
    // Set before anything is torn down: the panel notices, the timer and late save replies all
    // test it and leave the controls alone.
    closed_ = true;
    // A window ended while it saves (the panel switched off) lets its list tell of changes again.
    if (committing_) {
      committing_ = false;
      list_->UnLockRaiseInfoChangedExt();
    }
    left_.DestroyFrame();
    right_.DestroyFrame();
    timer_.Reset();
    // Its handlers capture this, so list events have to end with the window even if a reference
    // keeps the object alive longer.
    list_events_->Stop();
    events_.DisconnectAll();
    return Base::Destroy();
  }

  // MemberPanelOwner
  void OnLeftPanelChanged() override { UpdateButtons(); }
  void OnLeftFrameChanged() override { UpdateButtons(); }
  void OnRightPanelChanged() override { UpdateButtons(); }
  void OnRightFrameChanged() override { UpdateButtons(); }
  // The path for a double click or Enter in the left panel. The add button has its own handler,
  // which ends in the same AddUins call.
  bool AddLeftSelection() override {
    // Not while the members load, nor while they are being saved.
    if (!right_.IsRightPageLoaded() || committing_) return false;
    // AddUins tells whether anything changed, so the buttons are worked out again only when
    // needed.
    const bool added = right_.AddUins(left_.GetSelectedUinList());
    if (added) UpdateButtons();
    return added;
  }

 protected:
  // Says whether list_ stands for an existing list. Only SetListId changes it, so the list's own
  // window stays at kExisting.
  enum Mode { kNotCreated = 1, kExisting = 2 };

  // Runs at creation and again when the list's information changes, because the name may arrive
  // late. Until then the title is formatted with an empty name.
  void SetWindowTitle() {
    std::u16string title;
    if (kGiven && mode_ == kNotCreated) {
      title = LoadPluginString(u"Skrib_ListInfo_BtnManager");
    } else {
      CMVBSTR name;
      if (list_) list_->GetListName(&name);
      CFmtString fmt;
      fmt.PropertyStr(u"NAME", CMVStringW(std::u16string(name.View())));
      title = fmt.DoFormat(LoadPluginString(u"Skrib_ListMgr_Title"));
    }
    this->SetTitle(title);
    if (title_) title_->SetText(title);
  }

  DWORD ListMemberCount() {
    DWORD count = 0;
    // A failed query may leave anything in count, so it is reset to 0.
    if (!list_ || FAILED(list_->GetUserCount(&count))) count = 0;
    return count;
  }

  void SetRightTitle(DWORD count) {
    CFmtString fmt;
    fmt.PropertyDWord(u"NUM", count);
    right_title_->SetText(fmt.DoFormat(LoadPluginString(u"Skrib_ListMemberMgr_RightTitle")));
  }

  // The one place that decides which controls are enabled, worked out from the current state and
  // not from the event that led here. It can be called at any time and as often as needed.
  void UpdateButtons() {
    if (!created_ || closed_) return;
    // While saving, everything the user could change or close the window with is off, Cancel
    // included, so the pending sets stay in step with the right panel.
    if (committing_) {
      for (ILWFrame* f : std::initializer_list<ILWFrame*>{tabs_.get(), search_.get(), add_.get(), del_.get(), ok_.get(),
                                                          cancel_.get()}) {
        f->Enable(FALSE);
      }
      return;
    }
    // The window over given members counts what the panel holds now, so its title follows each add
    // and remove. The other window shows the list's own count.
    if (kGiven) SetRightTitle(right_.GetMemberCount());
    tabs_->Enable(TRUE);
    search_->Enable(TRUE);
    cancel_->Enable(TRUE);
    if (right_.IsRightPageLoaded()) {
      ok_->Enable(right_.HasChanges() ? TRUE : FALSE);
      const UinSet selected = left_.GetSelectedUinSet();
      // Adding is offered when at least one selected user is new. With 5 and 7 selected and only 5
      // on the right, the button is on; once both are there, it is off.
      add_->Enable(!selected.empty() && !right_.ContainsAll(selected) ? TRUE : FALSE);
      del_->Enable(right_.HasSelection() ? TRUE : FALSE);
    } else {
      // Until the members have loaded there is nothing to compare with, so adding, deleting and OK
      // all wait.
      add_->Enable(FALSE);
      del_->Enable(FALSE);
      ok_->Enable(FALSE);
    }
  }

  void OnListInfoChanged(UINT64 id) {
    // The events cover all lists, so others are filtered out by id.
    if (id != list_id_ || closed_) return;
    if (!kGiven || mode_ == kExisting) {
      SetRightTitle(ListMemberCount());
      SetWindowTitle();
    }
  }

  void OnDeleteList(UINT64 id) {
    if (id != list_id_ || closed_) return;
    // Closing may release the last outside reference while this method is still running.
    ComPtr<IUnknown> hold(this->Identity());
    // An open box is ended first, so the call waiting in ShowBox can return; its caller then sees
    // the deletion or the closed window and stops.
    if (box_) box_->CloseWindow(FALSE);
    // Has to be set before the window closes: OnCloseQuery then lets it go without asking to save,
    // even in the middle of a save.
    list_deleted_ = true;
    this->CloseWindow(FALSE);
  }

  // A second push within 300 ms replaces the first.
  void OnTabPushed(DWORD, ILWElement* sender, IMVData* record) {
    const ComPtr<IUnknown> who = QueryAs<IUnknown>(sender);
    if (who != QueryAs<IUnknown>(tab_follow_.get()) && who != QueryAs<IUnknown>(tab_search_.get())) return;
    if (!record || record->Value(kToggleState, INT{0}) != kToggleDown) {
      // The tab shown stays pushed when it is clicked again.
      if (!pushed_ && who == QueryAs<IUnknown>(left_.IsRelationPageShown() ? tab_follow_.get() : tab_search_.get())) {
        QueryAs<ILWButton>(sender)->SetPushed(TRUE);
      }
      return;
    }
    // Stored before the other tab is released, because the branch above uses it to tell that
    // release from a click on the shown tab.
    pushed_ = QueryAs<ILWButton>(sender);
    (pushed_ == tab_follow_ ? tab_search_ : tab_follow_)->SetPushed(FALSE);
    timer_.Erase(kTabTimer);
    timer_.SetTimeout(kTabDelayMs, kTabTimer);
  }

  void OnTabTimer(DWORD id) {
    // Only the tab pushed last is acted on, and not after the window has ended.
    if (id != kTabTimer || !pushed_ || closed_) return;
    ComPtr<IUnknown> hold(this->Identity());
    // Moving it out clears pushed_, which marks the switch as done and lets a later click on the
    // shown tab be recognised again.
    ComPtr<ILWButton> pushed = std::move(pushed_);
    if (pushed == tab_follow_) {
      FireReport(u"0x8001afc");
      left_.ShowRelationPage();
      search_->SetDefaultText(LoadPluginString(u"Skrib_ListMemberMgr_RelationEditDefaultText"));
    } else {
      FireReport(u"0x8001b05");
      left_.ShowSearchPage();
      search_->SetDefaultText(LoadPluginString(u"Skrib_ListMemberMgr_SearchEditDefaultText"));
    }
    UpdateButtons();
  }

  void OnSearchTextChanged(IMVData*) {
    std::u16string text;
    search_->GetText(&text);
    left_.SetSearchKey(text);
    // The followed users are filtered at every keystroke, while the people search waits for Enter
    // or the icon.
    if (left_.IsRelationPageShown()) left_.RefreshPage();
  }
  void OnSearchKey(IMVData* record) {
    if (record && record->Value(kEditKeyCode) == kVkEnter) left_.RefreshPage();
  }
  void OnSearchIconClick(IMVData*) { left_.RefreshPage(); }

  void OnAddBtnClick(IMVData*) {
    // The report depends on the page the users are taken from, so it is chosen before anything
    // changes.
    FireReport(left_.IsRelationPageShown() ? u"0x8001afd" : u"0x8001b06");
    // Nothing may change the right side during a save, since the pending sets were taken from it
    // when the save began.
    if (committing_) return;
    if (right_.AddUins(left_.GetSelectedUinList())) UpdateButtons();
  }
  void OnDelBtnClick(IMVData*) {
    FireReport(u"0x8001b0b");
    if (committing_) return;
    if (right_.RemoveSelected()) UpdateButtons();
  }

  void OnOKBtnClick(IMVData*) {
    ComPtr<IUnknown> hold(this->Identity());
    FireReport(u"0x8001b10");
    // Checked before both ways of finishing; the window stays open so the user can take members
    // out.
    if (right_.IsOverMemberLimit()) {
      ShowBox(LoadPluginString(u"Skrib_ListMemberMgr_OverfolwTips"),
              LoadPluginString(u"Skrib_ListMemberMgr_ErrorTitle"), kWarningBox);
      return;
    }
    if (kGiven) {
      // Set before closing, because OnCloseQuery asks about unsaved changes only while the reason
      // is still kMemberWndCancelled.
      close_reason_ = kMemberWndClosedOk;
      this->CloseWindow(FALSE);
    } else {
      Commit();
    }
  }

  void OnCancelBtnClick(IMVData*) {
    ComPtr<IUnknown> hold(this->Identity());
    FireReport(u"0x8001b11");
    if (kGiven) close_reason_ = kMemberWndCancelled;
    // Cancel does not throw the changes away by itself: closing goes through OnCloseQuery, which
    // may still ask whether to save them.
    this->CloseWindow(FALSE);
  }

  // Runs for each attempt to close. The window over given members only settles its close reason
  // here and never holds the closing back. The list's own window may refuse by setting
  // kCancelClose, either because a save is running or because one has to run first.
  void OnCloseQuery(IMVData* query) {
    if (!query) return;
    ComPtr<IUnknown> hold(this->Identity());
    if (kGiven) {
      box_.Reset();
      // There is something to ask only when the user backs out of a loaded page with changes. OK
      // and Close have set another reason by now and pass straight through.
      if (close_reason_ != kMemberWndCancelled || !right_.IsRightPageLoaded() || !right_.HasChanges()) return;
      const int answer = AskToSave();
      if (answer == kIdYes) {
        FireReport(u"0x8001b12");
        // From here the creator sees the same reason as after OK and can take the changes from
        // GetChanges.
        close_reason_ = kMemberWndClosedOk;
      } else if (answer == kIdCancelAnswer) {
        FireReport(u"0x8001b13");
      }
      return;
    }
    // With the list gone there is nothing left to save to.
    if (list_deleted_) return;
    if (committing_) {
      // The replies still to come need this window, so it stays open until FinishCommit closes it
      // or shows the error.
      query->Set(kCancelClose, TRUE);
      return;
    }
    if (!right_.IsRightPageLoaded() || !right_.HasChanges()) return;
    box_.Reset();
    const int answer = AskToSave();
    // The list may have been deleted or the window destroyed while the box was showing, so the
    // state is tested again before the answer is used.
    if (closed_ || list_deleted_) return;
    if (answer == kIdYes) {
      FireReport(u"0x8001b12");
      // This attempt is refused first and the save started afterwards. FinishCommit closes the
      // window itself on success, and after a failure it is still there for another try.
      query->Set(kCancelClose, TRUE);
      Commit();
    } else {
      FireReport(u"0x8001b13");
    }
  }

  int AskToSave() {
    return ShowBox(LoadPluginString(u"Skrib_SettingCenter_CloseSavePrompt"),
                   LoadPluginString(u"Skrib_SettingCenter_CloseSaveTip"), kYesNoBox);
  }

  // One box at a time, kept while it shows so that the window can end it.
  int ShowBox(const std::u16string& text, const std::u16string& caption, UINT type) {
    // The box runs while other events are handled, and one of them may close and release the
    // window.
    ComPtr<IUnknown> hold(this->Identity());
    box_.Reset();
    const int answer = Util::Skrib::MessageBoxW(this->SelfFrame(), box_.Put(), text.c_str(), caption.c_str(), type);
    box_.Reset();
    return answer;
  }

  // ---- saving ----------------------------------------------------------------

  void Commit() {
    // Guards against a second save over a running one, which would refill the pending sets under
    // the first.
    if (committing_ || kGiven) return;
    committing_ = true;
    right_.SetLocked(true);
    UpdateButtons();
    pending_added_.clear();
    pending_removed_.clear();
    right_.GetChanges(pending_added_, pending_removed_);
    // With no differences nothing is sent. committing_ has to be cleared and the changes reset
    // before closing, or OnCloseQuery would refuse or ask.
    if (pending_added_.empty() && pending_removed_.empty()) {
      committing_ = false;
      right_.SetLocked(false);
      right_.ResetChanges({}, {});
      this->CloseWindow(FALSE);
      return;
    }
    // Holds back the list's change notices while the batches run. It is matched by one unlock, in
    // FinishCommit or, if the window ends first, in Destroy; committing_ tells which of them still
    // has to do it.
    list_->LockRaiseInfoChangedExt();
    SendNextRemoval();
  }

  void SendNextRemoval() {
    // Additions start only when no removal is left, so room is made in the list before new members
    // go in.
    if (pending_removed_.empty()) {
      SendNextAddition();
      return;
    }
    // A request that cannot even be sent gets no reply to wait for, so the save ends here.
    if (FAILED(list_->DelUsers(NextBatch(pending_removed_).get(), dels_.get()))) FinishCommit(false);
  }

  void SendNextAddition() {
    // Both sets are empty at this point, which is the only way to a successful end.
    if (pending_added_.empty()) {
      FinishCommit(true);
      return;
    }
    if (FAILED(list_->AddUsers(NextBatch(pending_added_).get(), adds_.get()))) FinishCommit(false);
  }

  // TRUE when the batch moved the save on.
  bool TakeBatch(LONG result, IMVData* record, UinSet& pending) {
    // A failed request leaves the set as it was, so its users stay pending.
    if (result != CALLBACK_RESULT_SUCCEED || !record) return false;
    const std::size_t before = pending.size();
    ComPtr<IMVArray> asked = record->Value(ListKey::kRequestArray);
    if (!asked) return false;
    const std::set<DWORD> refused = DWordSet(ComPtr<IMVArray>(record->Value(ListKey::kUins)).get());
    for (DWORD uin : DWordSet(asked.get())) {
      // Refused users stay pending and are sent again. With 1 to 6 pending and 2 refused from the
      // batch 1 to 4, the set becomes 2, 5, 6, and that is the next batch.
      if (!refused.count(uin)) pending.erase(uin);
    }
    // Each batch must shrink the set, which is what ends the save: once only refused users are
    // left, as with 2 alone refused again, the size stays the same and the save stops as failed.
    return pending.empty() || pending.size() != before;
  }

  HRESULT OnDelUsersResult(LONG result, IMVData* record) {
    // A reply that arrives after the save has ended or the window has closed is dropped.
    if (!committing_ || closed_) return S_OK;
    // FinishCommit may close the window, so it is kept alive until the handler returns.
    ComPtr<IUnknown> hold(this->Identity());
    if (TakeBatch(result, record, pending_removed_)) {
      SendNextRemoval();
    } else {
      FinishCommit(false);
    }
    return S_OK;
  }

  HRESULT OnAddUsersResult(LONG result, IMVData* record) {
    if (!committing_ || closed_) return S_OK;
    ComPtr<IUnknown> hold(this->Identity());
    if (TakeBatch(result, record, pending_added_)) {
      SendNextAddition();
    } else {
      FinishCommit(false);
    }
    return S_OK;
  }

  void FinishCommit(bool success) {
    // Cleared first, because OnCloseQuery refuses to close while it is set and UpdateButtons would
    // keep the controls off.
    committing_ = false;
    right_.SetLocked(false);
    list_->UnLockRaiseInfoChangedExt();
    if (success) {
      pending_added_.clear();
      pending_removed_.clear();
      // Leaves no user marked as changed, so closing does not ask to save what has just been
      // saved.
      right_.ResetChanges({}, {});
      this->CloseWindow(FALSE);
      return;
    }
    const int answer = ShowBox(LoadPluginString(u"Skrib_ListMemberMgr_ErrorTips"),
                               LoadPluginString(u"Skrib_ListMemberMgr_ErrorTitle"), kErrorBox);
    // If the box was ended from outside or the window was destroyed meanwhile, the panels must not
    // be touched any more.
    if (answer == kIdClosed || closed_) return;
    // What went through counts as members; the rest stays marked for the next OK.
    right_.ResetChanges(pending_added_, pending_removed_);
    UpdateButtons();
  }

  // In the list's own window this comes from the init record, in the other from SetListId.
  UINT64 list_id_ = 0;
  Mode mode_ = kExisting;
  ComPtr<IMVArray> given_;
  // Starts as cancelled, so closing the window by any way other than OK or Close counts as backing
  // out.
  DWORD close_reason_ = kMemberWndCancelled;
  ComPtr<ISkribList> list_;
  CMemberLeftPanel left_{this};
  CMemberRightPanel right_{this};
  bool created_ = false, closed_ = false, committing_ = false, list_deleted_ = false;
  // What is still to be saved. Filled by Commit, shrunk by TakeBatch, and after a failure handed
  // back to the right panel as the changes that remain.
  UinSet pending_added_, pending_removed_;
  ComPtr<ILWFrame> left_frame_, right_frame_, tabs_;
  // pushed_ is not a control of its own: it points to the tab waiting for the delay to pass, and
  // is null when no switch is pending.
  ComPtr<ILWButton> tab_follow_, tab_search_, search_icon_, add_, del_, ok_, cancel_, pushed_;
  ComPtr<ILWEdit> search_;
  ComPtr<ILWStatic> right_title_, title_;
  // Held only while a box shows, so that OnDeleteList and Close can end it.
  ComPtr<ISkribMessageBoxEx> box_;
  CControlEventSink<CMemberWnd> events_{this};
  CCallbackSinkHolder<ReplySink<CMemberWnd>> adds_{this}, dels_{this};
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTabTimer(id); }};
  ListEventsHolder list_events_;
};

// The window that saves by itself; it takes its list id from the init record and needs nothing
// beyond the base.
class CListMemberWnd final : public CMemberWnd<IListMemberWnd, false> {
 public:
  static constexpr CLSID kClsid = "46263746-D4BE-466A-BA21-38CB55D95441"_guid;
};
SKRIB_OBJECT_ENTRY(CListMemberWnd);

// The window that changes no list. Its creator sets the id and members, creates it, and after it
// closes reads the reason and then the differences.
class CListInfoMemberWnd final : public CMemberWnd<IListInfoMemberWnd, true> {
 public:
  static constexpr CLSID kClsid = CLSID_ListInfoMemberWnd;

  // Has to come before creation, as does SetMemberArray, because OnCreate reads the id, the mode
  // and the array only once.
  HRESULT SetListId(UINT64 list_id) override {
    list_id_ = list_id;
    mode_ = list_id == kListNotCreated ? kNotCreated : kExisting;
    return S_OK;
  }
  HRESULT SetMemberArray(IMVArray* uins) override {
    given_ = uins;
    return S_OK;
  }
  HRESULT GetChanges(IMVArray** added, IMVArray** removed) override {
    if (!added || !removed) return E_FAIL;
    // The differences are taken from the right panel at the time of the call, and the caller owns
    // both new arrays.
    UinSet plus, minus;
    right_.GetChanges(plus, minus);
    *added = Ascending(plus).Detach();
    *removed = Ascending(minus).Detach();
    return S_OK;
  }
  HRESULT GetCloseReason(DWORD* out) override {
    if (!out) return E_FAIL;
    *out = close_reason_;
    return S_OK;
  }
  // Lets the creator end the window without a question to the user: the box goes first, and the
  // reason is set before closing so that OnCloseQuery does not ask about changes.
  HRESULT Close() override {
    ComPtr<IUnknown> hold(Identity());
    if (box_) box_->CloseWindow(FALSE);
    close_reason_ = kMemberWndClosedByCreator;
    CloseWindow(FALSE);
    return S_OK;
  }
};
SKRIB_OBJECT_ENTRY(CListInfoMemberWnd);

// Gives null when memory runs out, so the caller must check the result.
ComPtr<IListMemberWnd> MakeListMemberWnd() {
  try {
    return com::Make<CListMemberWnd>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
