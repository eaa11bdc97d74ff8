// The invitation window: the user's buddy folders as a tree, or while the user
// types the contacts that match as a list, on the left; the contacts picked on the
// right; OK invites them all to the microblog. One window at a time.

#include "ui/profile/api/invite_win.h"

#include <map>
#include <string>
#include <vector>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "core/dialogs/api/host_dialogs.h"
#include "core/dialogs/api/message_box.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/spell_code.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/item_rows.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/services/contact.h"
#include "platform/taskline/callback_sink.h"
#include "social/api/invite_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/profile/invite/invite_win_logic.h"

namespace {

// Lets the user pick contacts from folders or search matches and sends invitations to all of them
// in one call. Open builds the window once, loads the folders through logic_, and fills the tree
// and the folder combo. Typing arms a timer that leads to Rebuild, which swaps between the tree
// and the match list; Offered reads whichever of the two is showing. Add and OnRemoveClick keep
// picked_ in step with the right list, and Confirm turns picked_ into the invitation. A close
// query may ask about unsent picks first, and LetGo then drops the handlers, the logic and the
// opener's slot.
constexpr char16_t kLayout[] = u"\\Skrib\\SkribInvite.xml|SkribInvite";
constexpr char16_t kCollapsed[] = u"\\Skrib\\list_right.png";
constexpr char16_t kExpanded[] = u"\\Skrib\\list_down.png";
constexpr GUID kInviteConfirmed = "BA49B056-3685-4E9A-9651-DBD9BD028215"_guid;
constexpr DWORD kSearchTimer = 1, kSearchDelayMs = 1;
constexpr DWORD kInviteWindow = 0;
// Marks "no filter" in combo_ids_ and FolderFilter. A real folder with this id could not be
// filtered for.
constexpr DWORD kAllFolders = static_cast<DWORD>(-1);
constexpr DWORD kInviteFlag = 3;
constexpr DWORD kVkReturn = 13, kVkDown = 0x28;
constexpr DWORD kStatusOffline = 20;
constexpr int kYes = 6, kDismissed = 2;
constexpr UINT kAskStyle = 0x44, kWarnStyle = 0x30;
constexpr char16_t kListNoMatchPad[] = u"       ";  // 7 spaces
constexpr char16_t kTreeNoMatchPad[] = u"      ";   // 6 spaces

inline constexpr Key<DWORD> kKey{u"key"};
inline constexpr Key<DWORD> kTreeKey{u"uKey"};
inline constexpr Key<int> kX{u"x"};
inline constexpr Key<int> kY{u"y"};
inline constexpr Key<BOOL> kAscending{u"bAccend"};
inline constexpr Key<bool> kExitProgram{u"bExitProgram"};
inline constexpr Key<BOOL> kCancelClose{u"bCancelClose"};

bool Offline() { return Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == kStatusOffline; }

// Changes a to z and leaves other characters alone, so "li3" becomes "LI3". Both the typed key and
// the texts it is looked for in pass through here, which is what makes the search ignore case.
std::u16string Upper(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return text;
}

// Decimal digits are ASCII, so widening them one by one gives valid UTF-16: 42 becomes u"42".
std::u16string Decimal(DWORD value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

class CSkribInviteWin final
    : public lw::Wrapper<ISkribInviteWin, ILWWindow, lw::FwdFrameListener, lw::FwdListenerHost, lw::FwdEventHandler,
                         lw::FwdControlEvents, lw::FwdWindowSideA, lw::FwdWindowSideB, lw::FwdDropTarget> {
 public:
  static constexpr CLSID kClsid = "799C8963-9461-40F2-AA7F-3D0A0B1E1B15"_guid;

  CSkribInviteWin() : Wrapper(lw::kInnerFromLayout) { result_->SetHandler(&CSkribInviteWin::OnInviteResult); }
  // The timer, the event sink and the result sink all call back into this object, so they are cut
  // before the members they use are destroyed.
  ~CSkribInviteWin() override {
    timer_.Reset();
    events_.DisconnectAll();
    result_.Reset();
  }

  // Must come before the first Open, since Build stores the window in the slot. A null slot leaves
  // the earlier one in place. The pointer is not owned, and LetGo still writes through it, so the
  // slot has to live until then.
  HRESULT SetHolder(InviteWinSlot* slot) override {
    if (slot) slot_ = slot;
    return S_OK;
  }

  // Builds the window on the first call; while the inner window exists, later calls just show it
  // and focus the edit box, keeping the picks. The type and init data are stored first because
  // Build and FillCombo read them.
  HRESULT Open(ILWFrame* parent, DWORD type, IMVData* init) override {
    if (!logic_) logic_ = MakeInviteWinLogic();
    if (!logic_) return E_FAIL;
    init_ = ComPtr<IMVData>(init);
    confirmed_ = false;
    type_ = type;
    logic_->SetWinType(type);
    if (!inner()) {
      if (FAILED(Build())) return E_FAIL;
      UpdateCount();
      // BuildTree and FillCombo both walk the folder list, so it is loaded before either runs. The
      // tree is built while combo_ids_ is still empty, which FolderFilter reads as all folders.
      logic_->LoadFolders();
      BuildTree();
      FillCombo();
    }
    if (parent) {
      ShowWindow(kShowNormal);
    } else {
      ShowWindow(kShowRestore);
      BringToFront();
    }
    if (edit_) edit_->SetFocus();
    return S_OK;
  }

  HRESULT SetData(IMVData* data) override {
    if (!data) return E_INVALIDARG;
    SelectFolderByData(data);
    return S_OK;
  }

 private:
  // ---- building

  HRESULT Build() {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, nullptr))) return E_FAIL;
    if (FAILED(inner()->Create(nullptr, RECT{0, 0, 460, 420}, 0))) return E_FAIL;
    inner()->CenterWindow(nullptr);
    events_.Connect(Identity(), ControlEvent::kCloseQuery, &CSkribInviteWin::OnCloseQuery);
    if (type_ == kInviteWindow) inner()->SetTitle(LoadPluginString(u"Skrib_InviteWin_TitleText"));
    ILWFrame* s = SelfFrame();
    lw::FindChildAs(s, u"edtKey", &edit_);
    lw::FindChildAs(s, u"btnClear", &clear_);
    lw::FindChildAs(s, u"comboGroup", &combo_);
    lw::FindChildAs(s, u"tree", &tree_);
    lw::FindChildAs(s, u"LeftList", &left_);
    lw::FindChildAs(s, u"btnAdd", &add_);
    lw::FindChildAs(s, u"btnDel", &del_);
    lw::FindChildAs(s, u"RightList", &right_);
    lw::FindChildAs(s, u"SelectedContactsStatic", &caption_);
    lw::FindChildAs(s, u"SelectedNum", &count_);
    lw::FindChildAs(s, u"ExceedNumSt", &exceed_);
    lw::FindChildAs(s, u"btnOK", &ok_);
    lw::FindChildAs(s, u"btnCancel", &cancel_);
    if (combo_) events_.Connect(combo_.get(), ControlEvent::kComboSelect, &CSkribInviteWin::OnComboSelect);
    if (edit_) {
      events_.Connect(edit_.get(), ControlEvent::kEditChanged, &CSkribInviteWin::OnTextChanged);
      events_.Connect(edit_.get(), ControlEvent::kEditKey, &CSkribInviteWin::OnEditKey);
      edit_->SetDefaultText(LoadPluginString(u"Skrib_InviteSearch_Prompt"));
    }
    if (left_) {
      events_.Connect(left_.get(), ControlEvent::kListSelect, &CSkribInviteWin::OnLeftSelect);
      events_.Connect(left_.get(), ControlEvent::kListDoubleClick, &CSkribInviteWin::OnAddClick);
      events_.Connect(left_.get(), ControlEvent::kListKey, &CSkribInviteWin::OnLeftKey);
      left_->SetMultiSelect(TRUE);
    }
    if (right_) {
      events_.Connect(right_.get(), ControlEvent::kListSelect, &CSkribInviteWin::OnRightSelect);
      events_.Connect(right_.get(), ControlEvent::kListDoubleClick, &CSkribInviteWin::OnRemoveClick);
      right_->SetMultiSelect(TRUE);
    }
    if (tree_) {
      events_.Connect(tree_.get(), ControlEvent::kTreeClick, &CSkribInviteWin::OnTreeClick);
      events_.Connect(tree_.get(), ControlEvent::kTreeSelect, &CSkribInviteWin::OnTreeSelect);
      events_.Connect(tree_.get(), ControlEvent::kTreeDoubleClick, &CSkribInviteWin::OnTreeDoubleClick);
      events_.Connect(tree_.get(), ControlEvent::kTreeExpand, &CSkribInviteWin::OnTreeExpand);
      events_.Connect(tree_.get(), ControlEvent::kTreeKey, &CSkribInviteWin::OnTreeKey);
      tree_->SetMultiSelect(TRUE);
    }
    // Pairs each button with its handler and passes over those the layout did not supply.
    for (auto [button, handler] :
         {std::pair{add_.get(), &CSkribInviteWin::OnAddClick}, std::pair{del_.get(), &CSkribInviteWin::OnRemoveClick},
          std::pair{ok_.get(), &CSkribInviteWin::OnOkClick}, std::pair{cancel_.get(), &CSkribInviteWin::OnCancelClick},
          std::pair{clear_.get(), &CSkribInviteWin::OnClearClick}})
      if (button) events_.Connect(button, ControlEvent::kClick, handler);
    // Matches the starting state: the edit box is empty, so there is nothing to clear, and nothing
    // is chosen or picked, so add, delete and OK have no work.
    if (clear_) clear_->SetHidden(TRUE);
    for (ILWButton* b : {add_.get(), del_.get(), ok_.get()})
      if (b) b->Enable(FALSE);
    if (caption_)
      caption_->SetText(type_ == kInviteWindow
                            ? std::u16string(LoadPluginString(u"Skrib_SelectContact_SelectedContacts"))
                            : std::u16string());
    // Fills the opener's slot with a reference to this window, for the kInviteWindow type only.
    // LetGo releases it.
    if (slot_ && type_ == kInviteWindow) slot_->window = ComPtr<ILWWindow>(static_cast<ILWWindow*>(this));
    return S_OK;
  }

  // ---- the left side

  DWORD FolderFilter() {
    DWORD index = kComboNoSelection;
    if (!combo_ || FAILED(combo_->GetSelectedIndex(&index)) || index == kComboNoSelection || index >= combo_ids_.size())
      return kAllFolders;
    return combo_ids_[index];
  }

  // Returns the picture for a contact and, through the same call, reports in `online` whether the
  // row should be greyed.
  std::u16string Head(DWORD uin, BOOL* online) {
    std::u16string head;
    logic_->GetContactHead(uin, online, &head);
    return head;
  }

  // Has two shapes. With no filter the folders become collapsed top-level nodes without children,
  // which OnTreeSelect fills when they are chosen. With one folder picked in the combo, its
  // members are put straight at the root and no folder node appears.
  void BuildTree() {
    if (!tree_ || !logic_) return;
    const DWORD filter = FolderFilter();
    // Redrawing is off while the items are replaced, and must be turned on again on the way out.
    tree_->SetRedraw(FALSE);
    tree_->DeleteAllItems();
    logic_->BeginFolders();
    DWORD folder = 0;
    std::u16string name;
    while (SUCCEEDED(logic_->NextFolder(&folder, &name))) {
      if (filter != kAllFolders && filter != folder) continue;
      if (filter == kAllFolders) {
        ComPtr<IMVData> node = Util::Data::CreateMVData();
        // The folder id in the node's record is what lets OnTreeSelect know which folder to load.
        node->Set(InviteRecordKey::kFolderId, folder);
        node->Set(InviteRecordKey::kBuddyOrGroup, TRUE);
        const std::u16string arrow = GetResPathPrefix() + kCollapsed;
        tree_->InsertItem(0, name, arrow, arrow, node.get(), nullptr);
      } else {
        FillFolder(0, folder);
      }
    }
    tree_->SetRedraw(TRUE);
  }

  // Appends the folder's members under `parent`, where 0 is the root. It does not look for
  // children already there, so callers make sure the parent is empty. Sorting happens once, after
  // the last insert.
  void FillFolder(LWTreeItem parent, DWORD folder) {
    logic_->BeginFolderMembers(folder);
    DWORD uin = 0;
    ComPtr<IMVData> record;
    while (SUCCEEDED(logic_->NextFolderMember(folder, &uin, record.Put()))) {
      std::u16string name;
      logic_->GetContactName(uin, &name);
      BOOL online = FALSE;
      const std::u16string head = Head(uin, &online);
      LWTreeItem item = 0;
      tree_->InsertItem(parent, name, head, head, record.get(), &item);
      if (!online) tree_->SetItemGrey(item, TRUE);
      // Lets go of this member's record before the loop asks for the next one; the tree was given
      // it in InsertItem.
      record.Reset();
    }
    tree_->SortChildren(parent, comparer_.get());
  }

  // Builds the item text and combo_ids_ side by side: "all contacts" first, then the folders in
  // the logic's order. An entry added to one needs its twin in the other, or FolderFilter would
  // return the wrong folder.
  void FillCombo() {
    if (!combo_) return;
    combo_ids_.clear();
    std::u16string items = std::u16string(LoadPluginString(u"Skrib_Invite_AllContact")) + u";";
    combo_ids_.push_back(kAllFolders);
    logic_->BeginFolders();
    DWORD folder = 0;
    std::u16string name;
    while (SUCCEEDED(logic_->NextFolder(&folder, &name))) {
      items += name + u";";
      combo_ids_.push_back(folder);
    }
    // Selecting an item here may raise the select event; the flag keeps OnComboSelect from
    // rebuilding a tree that Open has just built.
    filling_combo_ = true;
    combo_->SetItems(items);
    if (!combo_ids_.empty()) SelectFolderByData(init_.get());
    filling_combo_ = false;
  }

  // Picks the first entry, all contacts, when the data says buddies, lacks the key or is null;
  // otherwise the last one. With three entries that is index 2.
  void SelectFolderByData(IMVData* data) {
    if (!combo_ || combo_ids_.empty()) return;
    BOOL buddies = TRUE;
    if (data) data->Get(InviteRecordKey::kBuddyOrGroup, &buddies);
    combo_->SelectItem(buddies ? 0 : static_cast<DWORD>(combo_ids_.size() - 1));
  }

  void OnComboSelect(IMVData*) {
    if (!filling_combo_) Rebuild();
  }

  void OnTextChanged(IMVData*) { ArmSearch(); }
  // Called for text changes and for keys alike. Comparing with last_key_ means a key that leaves
  // the text as it was, such as an arrow, starts no new search.
  void ArmSearch() {
    std::u16string text;
    if (edit_) edit_->GetText(&text);
    if (text == last_key_) return;
    last_key_ = text;
    timer_.SetTimeout(kSearchDelayMs, kSearchTimer);
  }
  void OnTimer(DWORD id) {
    if (id != kSearchTimer) return;
    // Removing the timer makes it fire once for each time it is armed.
    timer_.Erase(kSearchTimer);
    Rebuild();
  }

  // What a key is looked for in: the number, the name and its spell codes, written out and as
  // initials, upper case. Made once a contact and window, as the logic's names are.
  const std::vector<std::u16string>& SearchTexts(DWORD uin) {
    auto found = search_texts_.find(uin);
    if (found != search_texts_.end()) return found->second;
    std::u16string name;
    logic_->GetContactName(uin, &name);
    // MakeSpellCode is fed GBK text, so the name is converted on the way in and the codes
    // converted back to UTF-16.
    const std::string gbk = Util::Convert::UnicodeToGBK(name);
    auto spell = [&](int mode) { return Upper(Util::Convert::GBKToUnicode(Util::Py::MakeSpellCode(gbk, mode))); };
    return search_texts_
        .emplace(uin, std::vector<std::u16string>{Decimal(uin), Upper(name), spell(Util::Py::kSpellFull),
                                                  spell(Util::Py::kSpellInitials)})
        .first->second;
  }

  // Finds the key anywhere in a text, not just at its start: "23" matches the number 1234. The key
  // must already be upper case, as the stored texts are.
  bool Matches(DWORD uin, const std::u16string& key) {
    for (const std::u16string& candidate : SearchTexts(uin))
      if (candidate.find(key) != std::u16string::npos) return true;
    return false;
  }

  // Redoes the left side from the current text and folder filter: an empty text shows the tree,
  // any other shows the list of matches. refilling_ turns away a nested call and also makes
  // OnEditKey ignore Down until the refill is done.
  void Rebuild() {
    if (!tree_ || !logic_ || refilling_) return;
    refilling_ = true;
    const DWORD filter = FolderFilter();
    std::u16string text;
    if (edit_) edit_->GetText(&text);
    const bool searching = !text.empty();
    if (!searching) {
      BuildTree();
      // Visibility is more than looks here: Searching reads it to decide whether picks come from
      // the list or the tree.
      if (left_) left_->SetHidden(TRUE);
      tree_->SetHidden(FALSE);
    } else if (left_) {
      const std::u16string key = Upper(text);
      left_->DeleteAllRows();
      logic_->BeginFolders();
      DWORD folder = 0;
      std::u16string name;
      while (SUCCEEDED(logic_->NextFolder(&folder, &name))) {
        if (filter != kAllFolders && filter != folder) continue;
        logic_->BeginFolderMembers(folder);
        DWORD uin = 0;
        ComPtr<IMVData> record;
        while (SUCCEEDED(logic_->NextFolderMember(folder, &uin, record.Put()))) {
          if (Matches(uin, key)) {
            std::u16string shown;
            logic_->GetContactName(uin, &shown);
            BOOL online = FALSE;
            const std::u16string head = Head(uin, &online);
            // The row gets its own copy of the record, separate from the one the logic handed out.
            ComPtr<IMVData> copy = Util::Data::CreateMVData();
            record->CopyTo(copy.get());
            DWORD row = 0;
            left_->InsertRow(kRowsEnd, shown, head, copy.get(), &row);
            if (!online) left_->SetRowGrey(row, TRUE);
          }
          record.Reset();
        }
      }
      left_->SetHidden(FALSE);
      tree_->SetHidden(TRUE);
      // Rows are added folder by folder, so they need one sort over the whole list to put online
      // contacts from every folder first.
      left_->SortRows(comparer_.get());
    }
    if (clear_) clear_->SetHidden(searching ? FALSE : TRUE);
    const std::u16string no_match = LoadPluginString(u"SelectContact_CannotFindContact");
    if (searching && left_) {
      DWORD rows = 0;
      left_->GetRowCount(&rows);
      if (rows) {
        // With the first match selected, Return in the edit box adds it at once, since OnEditKey
        // calls Add.
        left_->SelectRow(0, TRUE);
      } else {
        // The notice is a row without a record. Offered skips such rows, so it cannot be added as
        // a contact.
        left_->InsertRow(0, kListNoMatchPad + no_match, u"", nullptr, nullptr);
      }
    } else {
      LWTreeItem first = 0;
      tree_->GetChildItem(0, &first);
      if (first) {
        tree_->SelectItem(first, FALSE);
      } else {
        tree_->InsertItem(0, kTreeNoMatchPad + no_match, u"", u"", nullptr, nullptr);
      }
    }
    UpdateAddButton();
    refilling_ = false;
  }

  // Tells which side is in use from the list's visibility, not from the edit text, which may
  // already have changed while the timer is pending. A missing list or a failed query counts as
  // not searching.
  bool Searching() {
    BOOL hidden = TRUE;
    return left_ && SUCCEEDED(left_->GetHidden(&hidden)) && !hidden;
  }

  // Return adds what is selected, and Down moves the focus into the visible side. An existing
  // selection there is kept; the first entry is selected only when nothing is.
  void OnEditKey(IMVData* record) {
    const DWORD key = record ? record->Value(kKey) : 0;
    if (key == kVkReturn) {
      Add();
    } else if (key == kVkDown && !refilling_) {
      DWORD rows = 0;
      if (Searching() && left_ && SUCCEEDED(left_->GetRowCount(&rows)) && rows) {
        left_->SetFocus();
        std::vector<DWORD> chosen;
        left_->GetSelectedRows(&chosen);
        if (chosen.empty()) left_->SelectRow(0, TRUE);
      } else if (tree_) {
        LWTreeItem first = 0;
        tree_->GetChildItem(0, &first);
        if (first) {
          tree_->SetFocus();
          std::vector<LWTreeItem> chosen;
          tree_->GetSelectedItems(&chosen);
          if (chosen.empty()) tree_->SelectItem(first, FALSE);
        }
      }
      UpdateAddButton();
    }
    ArmSearch();
  }

  // ---- the tree

  void OnTreeClick(IMVData* record) {
    if (!record || !tree_) return;
    LWTreeItem item = 0;
    tree_->HitTest(POINT{record->Value(kX), record->Value(kY)}, &item);
    LWTreeItem child = 0;
    if (!item || FAILED(tree_->GetChildItem(item, &child)) || !child) return;
    DWORD state = 0;
    tree_->GetItemState(item, &state);
    tree_->SetRedraw(FALSE);
    tree_->Expand(item, (state & kTreeItemExpanded) ? FALSE : TRUE);
    tree_->SetRedraw(TRUE);
  }

  // Picks the arrow from the new state in the event record: nonzero means expanded.
  void OnTreeExpand(IMVData* record) {
    if (!record || !tree_) return;
    const LWTreeItem item = record->Value(kTreeItemNew);
    const std::u16string arrow = GetResPathPrefix() + (record->Value(kTreeItemNewState) ? kExpanded : kCollapsed);
    tree_->SetItemImage(item, arrow, arrow);
  }

  // Loads a folder's members the first time it is selected. Having no child marks a folder as
  // unfilled, so a second selection does not insert its members twice; a folder without members is
  // simply asked again.
  void OnTreeSelect(IMVData*) {
    UpdateAddButton();
    std::vector<LWTreeItem> chosen;
    tree_->GetSelectedItems(&chosen);
    for (LWTreeItem item : chosen) {
      ComPtr<IMVData> record;
      LWTreeItem child = 0;
      tree_->GetItemData(item, record.Put());
      DWORD folder = 0;
      if (record && record->Get(InviteRecordKey::kFolderId, &folder) && SUCCEEDED(tree_->GetChildItem(item, &child)) &&
          !child)
        FillFolder(item, folder);
    }
    // Asked again because the members just inserted now count as offered, which can turn the add
    // button on.
    UpdateAddButton();
  }

  // Adds on a double click only when the first selected item has no child, so an opened folder is
  // not added whole by accident of a double click. The button's state stands in for "there is
  // something new to add".
  void OnTreeDoubleClick(IMVData*) {
    std::vector<LWTreeItem> chosen;
    tree_->GetSelectedItems(&chosen);
    LWTreeItem child = 0;
    if (!chosen.empty() && SUCCEEDED(tree_->GetChildItem(chosen.front(), &child)) && !child && Enabled(add_.get()))
      Add();
  }
  void OnTreeKey(IMVData* record) {
    if (record && record->Value(kTreeKey) == kVkReturn) Add();
  }
  void OnLeftKey(IMVData* record) {
    if (record && record->Value(kKey) == kVkReturn) Add();
  }
  void OnLeftSelect(IMVData*) { UpdateAddButton(); }
  // Turns the delete button on when at least one selected row carries a record.
  void OnRightSelect(IMVData*) {
    std::vector<DWORD> chosen;
    if (right_) right_->GetSelectedRows(&chosen);
    bool any = false;
    for (DWORD row : chosen) {
      ComPtr<IMVData> record;
      any = any || (right_->GetRowData(row, record.Put()) == S_OK && record);
    }
    if (del_) del_->Enable(any ? TRUE : FALSE);
  }

  // ---- picking

  bool Picked(IMVData* record) const { return picked_.count(record->Value(InviteRecordKey::kUin)) != 0; }

  // The contacts the visible side offers to add: selected rows, or selected items with a folder's children.
  std::vector<ComPtr<IMVData>> Offered() {
    std::vector<ComPtr<IMVData>> out;
    if (Searching()) {
      std::vector<DWORD> rows;
      left_->GetSelectedRows(&rows);
      for (DWORD row : rows) {
        ComPtr<IMVData> record;
        if (left_->GetRowData(row, record.Put()) == S_OK && record) out.push_back(record);
      }
    } else if (tree_) {
      std::vector<LWTreeItem> items;
      tree_->GetSelectedItems(&items);
      for (LWTreeItem item : items) CollectRecords(item, &out);
    }
    return out;
  }
  // Walks down to the items without children and collects their records, so a selected folder
  // stands for the contacts loaded under it. A record whose number is zero, as for a folder with
  // no members, is left out. The same contact may be collected twice when both it and its folder
  // are selected; Add sorts that out.
  void CollectRecords(LWTreeItem item, std::vector<ComPtr<IMVData>>* out) {
    LWTreeItem child = 0;
    tree_->GetChildItem(item, &child);
    if (!child) {
      ComPtr<IMVData> record;
      if (tree_->GetItemData(item, record.Put()) == S_OK && record && record->Value(InviteRecordKey::kUin))
        out->push_back(record);
      return;
    }
    for (; child; tree_->GetNextSibling(child, &child)) CollectRecords(child, out);
  }

  // One contact not yet picked is enough: a folder with three contacts, two of them picked, still
  // leaves the button on.
  void UpdateAddButton() {
    bool any = false;
    for (const auto& record : Offered()) any = any || !Picked(record.get());
    if (add_) add_->Enable(any ? TRUE : FALSE);
  }

  void OnAddClick(IMVData*) { Add(); }
  // Puts each offered contact into picked_ and, as a new row, into the right list. A zero number
  // or one already in picked_ is skipped, which also covers a contact offered twice in the same
  // pass.
  void Add() {
    for (const auto& record : Offered()) {
      const DWORD uin = record->Value(InviteRecordKey::kUin);
      if (!uin || picked_.count(uin)) continue;
      picked_[uin] = record;
      std::u16string name;
      logic_->GetContactName(uin, &name);
      BOOL online = FALSE;
      const std::u16string head = Head(uin, &online);
      // picked_ keeps the original record and the row a copy; OnRemoveClick later needs only the
      // number in that copy to find the entry.
      ComPtr<IMVData> copy = Util::Data::CreateMVData();
      record->CopyTo(copy.get());
      DWORD row = 0;
      if (right_) {
        right_->InsertRow(kRowsEnd, name, head, copy.get(), &row);
        if (!online) right_->SetRowGrey(row, TRUE);
      }
    }
    UpdateCount();
    UpdateAddButton();
    if (ok_) ok_->Enable(picked_.empty() ? FALSE : TRUE);
  }

  // Works in two passes: the records are read and erased from picked_ while the row numbers still
  // hold, and the rows are deleted afterwards.
  void OnRemoveClick(IMVData*) {
    if (!right_) return;
    std::vector<DWORD> rows;
    right_->GetSelectedRows(&rows);
    for (DWORD row : rows) {
      ComPtr<IMVData> record;
      if (right_->GetRowData(row, record.Put()) == S_OK && record) picked_.erase(record->Value(InviteRecordKey::kUin));
    }
    // Goes from the back because deleting a row moves up those below it. For rows 1 and 3,
    // deleting 1 first would turn 3 into 2. This relies on the selected rows being listed in
    // ascending order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) right_->DeleteRow(*it);
    if (del_) del_->Enable(FALSE);
    // A contact just removed may be selected on the left, where it can now be added again.
    UpdateAddButton();
    UpdateCount();
    if (ok_) ok_->Enable(picked_.empty() ? FALSE : TRUE);
  }

  // Picking has no maximum, so the count stands alone.
  void UpdateCount() {
    if (count_)
      count_->SetText(std::u16string(LoadPluginString(u"Skrib_SelectedFrd")) + u"(" +
                      Decimal(static_cast<DWORD>(picked_.size())) + u")");
    if (exceed_) exceed_->SetHidden(TRUE);
  }

  // Sets no filter and rebuilds nothing itself; the emptied text reaches Rebuild through the edit
  // box's change event and ArmSearch.
  void OnClearClick(IMVData*) {
    if (!edit_) return;
    edit_->SetText(u"");
    edit_->SetFocus();
  }

  // ---- OK, cancel, closing

  void OnOkClick(IMVData*) { Confirm(); }

  // TRUE when the invitations went to the invite manager.
  bool Confirm() {
    Fire(&ISkribGuidEvt::FireEvent, kInviteConfirmed, DWORD{0}, DWORD{1});
    if (type_ != kInviteWindow) return false;
    if (Offline()) {
      Util::Skrib::MessageBoxW(SelfFrame(), LoadPluginString(u"Skrib_InviteFail_Fail"),
                               LoadPluginString(u"Skrib_InviteFail_WinTitle"), kWarnStyle);
      return false;
    }
    ComPtr<IMVArray> invitees = Util::Data::CreateMVArray();
    // picked_ is a map keyed by number, so each contact goes into the array once, in ascending
    // order.
    for (const auto& [uin, record] : picked_) {
      ComPtr<IMVData> invitee = Util::Data::CreateMVData();
      invitee->Set(InviteKey::kRecvUin, uin);
      invitee->Set(InviteKey::kFlag, kInviteFlag);
      invitees->Append(invitee);
    }
    auto invites = Util::Core::GetService<ISkribInviteMgr>();
    if (!invites) return false;
    if (FAILED(invites->SendInvitation(invitees.get(), result_.get(), 0))) {
      Util::Skrib::MessageBoxW(SelfFrame(), LoadPluginString(u"Skrib_InviteFail_SystemError"),
                               LoadPluginString(u"Skrib_InviteFail_WinTitle"), kWarnStyle);
      return false;
    }
    Util::Skrib::ShowInviteResDlg(SelfFrame(), 0, SkribSelectBuddyWin::SkribSelectBuddyWinType{0});
    // Set before CloseWindow so that the close query it leads to does not ask about picks that
    // have just been sent.
    confirmed_ = true;
    CloseWindow(FALSE);
    return true;
  }

  void OnCancelClick(IMVData*) { CloseWindow(FALSE); }

  // Asks about unsent picks. Yes sends them, dismissing the box keeps the window open, and another
  // answer closes without sending. When the whole program exits there is no question and the
  // window lets go at once.
  void OnCloseQuery(IMVData* query) {
    if (!query) return;
    if (query->Value(kExitProgram)) {
      LetGo();
      return;
    }
    if (!confirmed_ && !picked_.empty()) {
      const std::u16string text =
          type_ == kInviteWindow ? std::u16string(LoadPluginString(u"Skrib_MsgRemind_SeleteMemberFrame_BoxCrew")) : u"";
      const int answer = Util::Skrib::MessageBoxW(
          SelfFrame(), text, LoadPluginString(u"Skrib_MsgRemind_SeleteMemberFrame_CloseTip_Caption"), kAskStyle);
      if (answer == kYes) {
        // Checked before sending so that an offline user keeps the window and the picks:
        // kCancelClose stops the close.
        if (Offline()) {
          Util::Skrib::MessageBoxW(SelfFrame(), LoadPluginString(u"Skrib_UserInfo_UpdateFail"),
                                   LoadPluginString(u"Skrib_Block_MsgBoxTipTitle"), kWarnStyle);
          query->Set(kCancelClose, TRUE);
          return;
        }
        // Confirm calls CloseWindow when it succeeds, and this flag is already set should that
        // raise another close query, so the question is not put twice.
        confirmed_ = true;
        Confirm();
      } else if (answer == kDismissed) {
        query->Set(kCancelClose, TRUE);
        return;
      }
    }
    LetGo();
  }

  // The window goes: its children, the logic, and the opener's slot let it go.
  void LetGo() {
    timer_.Erase();
    events_.DisconnectAll();
    logic_.Reset();
    search_texts_.clear();
    if (slot_) {
      slot_->window.Reset();
      slot_->second.Reset();
    }
  }

  // Takes the manager's answer and does nothing with it; the result dialog was already shown when
  // SendInvitation returned.
  HRESULT OnInviteResult(LONG, UINT_PTR, IMVData*) { return S_OK; }

  static bool Enabled(ILWButton* button) {
    BOOL on = FALSE;
    return button && SUCCEEDED(button->IsEnabled(&on)) && on;
  }

  // Online contacts first, then by display name; "bAccend" of the first turns it round.
  class Comparer final : public com::Object<ILWItemComparer> {
   public:
    explicit Comparer(CSkribInviteWin* owner) : owner_(owner) {}
    void Detach() { owner_ = nullptr; }
    HRESULT Compare(IMVData* a, IMVData* b, int* out) override {
      // Fails once LetGo has released the logic, because names and presence come from there.
      if (!owner_ || !owner_->logic_ || !a || !b || !out) return E_FAIL;
      ISkribInviteWinLogicMgr* logic = owner_->logic_.get();
      const DWORD ua = a->Value(InviteRecordKey::kUin), ub = b->Value(InviteRecordKey::kUin);
      BOOL oa = FALSE, ob = FALSE;
      logic->IsContactOnline(ua, &oa, FALSE);
      logic->IsContactOnline(ub, &ob, FALSE);
      if (oa != ob) {
        *out = oa ? -1 : 1;
      } else {
        std::u16string na, nb;
        logic->GetContactName(ua, &na);
        // Compares UTF-16 code units, not words of a language, so capitals come before small
        // letters: "Zed" sorts ahead of "adam".
        logic->GetContactName(ub, &nb);
        *out = na.compare(nb);
      }
      // Flips the whole result, presence included, so with the flag set offline contacts come
      // first.
      if (a->Value(kAscending)) *out = -*out;
      return S_OK;
    }

   private:
    // A plain pointer, since the window holds the comparer and a counted reference back would keep
    // both alive.
    CSkribInviteWin* owner_;
  };

  InviteWinSlot* slot_ = nullptr;
  ComPtr<ISkribInviteWinLogicMgr> logic_;
  std::map<DWORD, std::vector<std::u16string>> search_texts_;
  ComPtr<IMVData> init_;
  DWORD type_ = kInviteWindow;
  bool confirmed_ = false, refilling_ = false, filling_combo_ = false;
  // The text the last search was armed for, not necessarily one already shown.
  std::u16string last_key_;
  // What will be invited, by contact number. It changes together with the right list, and the OK
  // button and count are refreshed from it.
  std::map<DWORD, ComPtr<IMVData>> picked_;
  std::vector<DWORD> combo_ids_;
  ComPtr<ILWEdit> edit_;
  ComPtr<ILWButton> clear_, add_, del_, ok_, cancel_;
  ComPtr<ILWComboBox> combo_;
  ComPtr<ILWTreeCtrl> tree_;
  ComPtr<ILWListCtrl> left_, right_;
  ComPtr<ILWStatic> caption_, count_;
  ComPtr<ILWFrame> exceed_;
  ComPtr<Comparer> comparer_ = com::Make<Comparer>(this);
  MVTimer::CallbackSink timer_{[this](DWORD id) { OnTimer(id); }};
  CCallbackSinkHolder<CallbackKeySink<CSkribInviteWin>> result_{this};
  CControlEventSink<CSkribInviteWin> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribInviteWin);
SKRIB_OBJECT_ALIAS(CSkribInviteWin, ISkribInviteWin::kIid);
