/*
 * Builds the two sides of a member window as page frames and turns row events into calls on the
 * owning window. Each page is first equipped with its own account logic, row container and row
 * panel, then added to the frame, switched to and refreshed. The left side mostly reads: it finds
 * the page on show and returns what is selected there. The right side edits the page's member
 * array in place and records each edit in two sets, so rows, array and sets must change together.
 * Edits reach the rows first, and a failure there leaves array and sets untouched.
 */
#include "ui/lists/members/member_panels.h"

#include <algorithm>

#include "core/api/report_evt.h"
#include "platform/lw/api/factory.h"
#include "social/api/lists/list_keys.h"

namespace lists_ui {

namespace {

constexpr RECT kFrameMargin{2, 2, 2, 2};
// Indexes within one frame: the left and right sides have separate frames, so 0 can stand for a
// page in each.
constexpr int kRelationPage = 0, kSearchPage = 1, kRightPage = 0;
constexpr char16_t kLeftTipsReport[] = u"0x8001b0c";
constexpr char16_t kRightTipsReport[] = u"0x8001b0d";

// Selected keys come as 64-bit values, while members and change sets hold 32-bit uins. Only the
// low half is kept: 0x100000005 gives 5.
DWORD Low(UINT64 key) { return static_cast<DWORD>(key); }

}  // namespace

ComPtr<ISKFrame> MakeMemberFrame(ILWElement* parent, IMVData* init, bool inset) {
  ComPtr<ISKFrame> frame;
  if (FAILED(Util::LW::CreateObject(CLSID_SKFrame, ISKFrame::kIid, frame.PutVoid())) || !frame) return nullptr;
  if (FAILED(frame->OnCreate(parent, init))) {
    frame->Destroy();
    return nullptr;
  }
  // The frame is added to the parent only if creation has not already given it one, so it is not
  // added twice.
  ComPtr<ILWFrame> has_parent;
  frame->GetParent(has_parent.Put());
  if (!has_parent) {
    if (auto host = QueryAs<ILWFrame>(parent)) host->AddChild(QueryAs<ILWElement>(frame.get()).get());
  }
  frame->SetAnchor(u"FILL");
  if (inset) frame->SetMargin(kFrameMargin);
  return frame;
}

// Gives a family its rows' panel, container and factory, and hands them to its page.
static bool Equip(MemberPageFamily& family, ISKFrame* frame, ComPtr<CListMemberSubPageBase> page, IMVData* row_init) {
  family.page = std::move(page);
  family.panel = MakeDefaultLayout();
  if (!family.page || !family.panel) return false;
  family.factory->SetInitData(row_init);
  // The pages hear of their rows through their own calls; they give the container no listener.
  family.container->Init(frame, family.factory.get(), family.panel.get(), nullptr);
  family.page->Attach(frame);
  family.page->SetDataLogic(family.data.get());
  family.page->SetContainer(family.container.get());
  return true;
}

// ---- left ---------------------------------------------------------------------

bool CMemberLeftPanel::CreateFrame(ILWElement* parent) {
  frame_ = MakeMemberFrame(parent, nullptr, true);
  if (!frame_) return false;
  // Connected before the pages are added, so that state events raised during the setup below
  // already reach the owner.
  events_.Connect(frame_.get(), kSKFrameStateEvent, &CMemberLeftPanel::OnFrameEvent);
  ComPtr<IMVData> rows = Util::Data::CreateMVData();
  if (!rows) return false;
  rows->Set(AccountItemKey::kHeadTipsReportId, std::u16string(kLeftTipsReport));
  if (!Equip(relation_, frame_.get(), MakeRelationSubPage(), rows.get()) ||
      !Equip(search_, frame_.get(), MakeSearchSubPage(), rows.get())) {
    return false;
  }
  for (MemberPageFamily* family : {&relation_, &search_}) {
    for (DWORD id : {AccountEvent::kChanged, AccountEvent::kDoubleClick, AccountEvent::kEnter}) {
      events_.ConnectEx(family->panel.get(), id, &CMemberLeftPanel::OnPanelEvent);
    }
  }
  frame_->AddPage(kRelationPage, relation_.page.get());
  frame_->AddPage(kSearchPage, search_.page.get());
  frame_->SwitchPage(kRelationPage, 0);
  frame_->Refresh();
  return true;
}

void CMemberLeftPanel::ShowRelationPage() {
  if (!frame_) return;
  frame_->SwitchPage(kRelationPage, 0);
  RefreshPage();
}
void CMemberLeftPanel::ShowSearchPage() {
  if (!frame_) return;
  frame_->SwitchPage(kSearchPage, 0);
  RefreshPage();
}
void CMemberLeftPanel::RefreshPage() {
  if (frame_) frame_->Refresh();
}

bool CMemberLeftPanel::IsRelationPageShown() {
  ComPtr<ISKFramePage> page;
  // The page object implements two interfaces, so the cast picks the ISKFramePage pointer, the
  // same kind the frame returns, before the addresses are compared.
  return frame_ && SUCCEEDED(frame_->GetCurrentPage(page.Put())) && page &&
         page.get() == static_cast<ISKFramePage*>(relation_.page.get());
}

void CMemberLeftPanel::SetSearchKey(const std::u16string& text) {
  ComPtr<IMVData> init;
  if (frame_ && SUCCEEDED(frame_->GetInitData(init.Put())) && init) init->Set(MemberPageKey::kSearchText, text);
}

MemberPageFamily* CMemberLeftPanel::Shown() {
  if (!frame_) return nullptr;
  ComPtr<ISKFramePage> page;
  if (FAILED(frame_->GetCurrentPage(page.Put())) || !page) return nullptr;
  for (MemberPageFamily* family : {&relation_, &search_}) {
    if (page.get() == static_cast<ISKFramePage*>(family->page.get())) return family;
  }
  return nullptr;
}

// Reads the page on show only; a selection on the other page is ignored. Without a frame, a known
// page or a readable selection the list is empty.
std::vector<DWORD> CMemberLeftPanel::GetSelectedUinList() {
  std::vector<DWORD> out;
  MemberPageFamily* family = Shown();
  ComPtr<IMVArray> keys;
  if (!family || !family->panel || FAILED(family->panel->GetSelectedKeys(keys.Put())) || !keys) return out;
  for (UINT64 key : ReadKeys(keys.get(), static_cast<DWORD>(KeyKind::k64))) out.push_back(Low(key));
  return out;
}

UinSet CMemberLeftPanel::GetSelectedUinSet() {
  const std::vector<DWORD> list = GetSelectedUinList();
  return UinSet(list.begin(), list.end());
}

void CMemberLeftPanel::DestroyFrame() {
  if (!frame_) return;
  // Taking the pointer out first makes a nested or second call return at once. The events are
  // disconnected before Destroy, so the teardown does not call back into the owner.
  ComPtr<ISKFrame> frame = std::move(frame_);
  events_.DisconnectAll();
  frame->Destroy();
  relation_.page.Reset();
  search_.page.Reset();
}

void CMemberLeftPanel::OnPanelEvent(DWORD id, ILWElement* sender, IMVData*) {
  if (id == AccountEvent::kChanged) {
    owner_->OnLeftPanelChanged();
    return;
  }
  // COM promises one stable pointer per object only for IUnknown, so both sides are queried for it
  // before comparing. The result selects the report, which is sent only if the owner really added
  // users.
  const bool relation = QueryAs<IUnknown>(sender) == QueryAs<IUnknown>(relation_.panel.get());
  if (owner_->AddLeftSelection()) FireReport(relation ? u"0x8001aff" : u"0x8001b08");
}

void CMemberLeftPanel::OnFrameEvent(IMVData*) { owner_->OnLeftFrameChanged(); }

// ---- right --------------------------------------------------------------------

bool CMemberRightPanel::CreateFrame(ILWElement* parent, UINT64 list_id, IMVArray* given, bool given_variant) {
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  ComPtr<IMVData> rows = Util::Data::CreateMVData();
  if (!init || !rows) return false;
  init->Set(MemberPageKey::kListId, list_id);
  if (given_variant) {
    // A null array becomes an empty one, so the given-members page finds an array in its init
    // record either way.
    ComPtr<IMVArray> uins = given ? ComPtr<IMVArray>(given) : Util::Data::CreateMVArray();
    init->Set(MemberPageKey::kUins, uins);
  } else {
    rows->Set(AccountItemKey::kHeadTipsReportId, std::u16string(kRightTipsReport));
  }
  rows->Set(AccountItemKey::kShowModifyFlag, BOOL{TRUE});
  // Over given members the frame fills its side to the edge.
  frame_ = MakeMemberFrame(parent, init.get(), !given_variant);
  if (!frame_) return false;
  events_.Connect(frame_.get(), kSKFrameStateEvent, &CMemberRightPanel::OnFrameEvent);
  if (!Equip(family_, frame_.get(), given_variant ? MakeListWndRightSubPage() : MakeRightSubPage(), rows.get())) {
    return false;
  }
  // Enter is not connected on this side, unlike on the left: only a double-click removes members
  // from the rows.
  events_.ConnectEx(family_.panel.get(), AccountEvent::kChanged, &CMemberRightPanel::OnPanelEvent);
  events_.ConnectEx(family_.panel.get(), AccountEvent::kDoubleClick, &CMemberRightPanel::OnPanelEvent);
  frame_->AddPage(kRightPage, family_.page.get());
  frame_->SwitchPage(kRightPage, 0);
  frame_->Refresh();
  return true;
}

bool CMemberRightPanel::IsRightPageLoaded() const {
  if (!family_.page) return false;
  const DWORD state = family_.page->State();
  // An empty list counts as loaded; every other state, and a missing page, does not.
  return state == kPageEmpty || state == kPageContent;
}

ComPtr<IMVArray> CMemberRightPanel::Members() const {
  ComPtr<IMVArray> members;
  if (family_.page) family_.page->GetMemberArray(members.Put());
  return members;
}

DWORD CMemberRightPanel::GetMemberCount() const {
  ComPtr<IMVArray> members = Members();
  return members ? members->GetCount() : 0;
}

bool CMemberRightPanel::HasSelection() const {
  ComPtr<IMVArray> keys;
  return family_.panel && SUCCEEDED(family_.panel->GetSelectedKeys(keys.Put())) && keys && keys->GetCount() > 0;
}

void CMemberRightPanel::DestroyFrame() {
  if (!frame_) return;
  ComPtr<ISKFrame> frame = std::move(frame_);
  events_.DisconnectAll();
  frame->Destroy();
  family_.page.Reset();
}

// Uins without a row in the container are skipped.
void CMemberRightPanel::MarkModified(const UinSet& uins, bool clear) {
  for (DWORD uin : uins) {
    if (ComPtr<IAccountItem> row; SUCCEEDED(family_.container->GetItem(uin, row.Put())) && row)
      row->SetBoolProperty(u"ModifyFlag", clear ? FALSE : TRUE);
  }
}

// Cancels pairs in the panel's own sets, not just in the results, so HasChanges then reflects the
// net too. Example: member 5 is removed and added back, which leaves 5 in both sets; the loop
// erases it from both and neither result reports it. The same holds for a newcomer added and then
// removed.
void CMemberRightPanel::GetChanges(UinSet& added, UinSet& removed) {
  for (auto it = added_.begin(); it != added_.end();) {
    if (removed_.erase(*it)) {
      it = added_.erase(it);
    } else {
      ++it;
    }
  }
  added = added_;
  removed = removed_;
}

bool CMemberRightPanel::RemoveSelected() {
  ComPtr<IMVArray> members = Members();
  ComPtr<IMVArray> keys;
  if (!members || !family_.panel || FAILED(family_.panel->GetSelectedKeys(keys.Put())) || !keys) return false;
  if (FAILED(family_.container->RemoveItems(keys.get(), static_cast<DWORD>(KeyKind::k64)))) return false;
  UinSet gone;
  for (UINT64 key : ReadKeys(keys.get(), static_cast<DWORD>(KeyKind::k64))) {
    const DWORD uin = Low(key);
    gone.insert(uin);
    // Removed, added back and removed again: no longer an addition either.
    if (removed_.count(uin)) added_.erase(uin);
    removed_.insert(uin);
  }
  // Runs from the end because RemoveAt shifts the later entries down; going forward would skip the
  // one after each removal.
  for (DWORD i = members->GetCount(); i-- > 0;) {
    DWORD uin = 0;
    if (members->GetAt(i, &uin) && gone.count(uin)) members->RemoveAt(i);
  }
  return true;
}

// True for an empty set. Without a member array any non-empty set gives false.
bool CMemberRightPanel::ContainsAll(const UinSet& uins) const {
  ComPtr<IMVArray> members = Members();
  UinSet have;
  if (members) {
    for (DWORD i = 0; i < members->GetCount(); ++i) {
      DWORD uin = 0;
      if (members->GetAt(i, &uin)) have.insert(uin);
    }
  }
  return std::all_of(uins.begin(), uins.end(), [&](DWORD uin) { return have.count(uin) > 0; });
}

void CMemberRightPanel::ResetChanges(const UinSet& added, const UinSet& removed) {
  // The old additions lose their mark before the set is replaced, as afterwards nothing would tell
  // which rows carried it.
  MarkModified(added_, true);
  added_ = added;
  MarkModified(added_, false);
  removed_ = removed;
}

ComPtr<IMVArray> CMemberRightPanel::FilterUins(const std::vector<DWORD>& uins, bool new_ones) const {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  if (!out) return nullptr;
  for (DWORD uin : uins) {
    // With members 5 and 7 and input 7 and 9, `new_ones` true keeps 9 and false keeps 7. Nothing
    // kept gives null, which AddUins takes as nothing to do.
    if (ContainsAll(UinSet{uin}) != new_ones) out->Append(uin);
  }
  return out->GetCount() > 0 ? out : nullptr;
}

bool CMemberRightPanel::AddUins(const std::vector<DWORD>& uins) {
  ComPtr<IMVArray> fresh = FilterUins(uins, true);
  if (!fresh) return false;
  ComPtr<IMVArray> members = Members();
  if (!members) return false;
  if (FAILED(family_.container->AddItems(fresh.get(), static_cast<DWORD>(KeyKind::k32), FALSE))) return false;
  for (DWORD i = 0; i < fresh->GetCount(); ++i) {
    DWORD uin = 0;
    if (!fresh->GetAt(i, &uin)) continue;
    // Added, removed and now added again: no longer a removal either.
    if (added_.count(uin)) removed_.erase(uin);
    added_.insert(uin);
    members->Append(uin);
  }
  // Has to follow AddItems, since the mark is set on existing rows. A former member who was
  // removed and added back is marked as well.
  MarkModified(added_, false);
  // The page may have been showing its empty state until these rows came.
  family_.page->SetState(kPageContent);
  return true;
}

void CMemberRightPanel::OnPanelEvent(DWORD id, ILWElement*, IMVData*) {
  if (id == AccountEvent::kDoubleClick) {
    OnPanelDoubleClick();
    return;
  }
  owner_->OnRightPanelChanged();
}

void CMemberRightPanel::OnPanelDoubleClick() {
  // While the list loads or a save runs, the members stay as they are.
  if (!IsRightPageLoaded() || locked_) return;
  FireReport(u"0x8001b0f");
  // Acts on the whole selection, not on the row that was clicked. The owner is told afterwards
  // even if nothing could be removed.
  RemoveSelected();
  owner_->OnRightPanelChanged();
}

void CMemberRightPanel::OnFrameEvent(IMVData*) { owner_->OnRightFrameChanged(); }

}  // namespace lists_ui
