// The search result page: its search box, the tabs of the four kinds with their
// switch timer, the filter strip, the way each search starts and the reports of
// these actions. What the logics show goes through the view (search_result_view.cpp).

#include "ui/search/page/search_result_page.h"

#include "core/api/guid_evt.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/users/api/permission_api.h"
#include "platform/services/contact.h"
#include "ui/search/api/smart_list_new_mgr.h"
#include "ui/shell/api/data_report.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/page_update.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SearchCtrl.xml|SearchResultPageCtrl";
constexpr DWORD kTabTimer = 102;
// Each further tab push inside this pause restarts it, so pushes at 0 ms and 200 ms lead to one
// search, at about 500 ms, for the second kind.
constexpr DWORD kTabSwitchMs = 300;
constexpr DWORD kOfflineStatus = 20;
constexpr DWORD kBoxSearchReport = 0x80032b3;
constexpr char16_t kBoxReport[] = u"F1005B3C-BEC8-48A5-A4CA-8918F0C2A4D7";
constexpr char16_t kFindPageBoxReport[] = u"3303E988-011C-4116-AEFA-1A1D00B7EBD6";
constexpr char16_t kRelatedReport[] = u"44DDBA05-FAA6-46bc-B81D-69D79F701F3F";
constexpr char16_t kQcReport[] = u"0x8002185";

// What belongs to each kind, in the order of the tabs: broadcast, people, topic, tag.
struct KindInfo {
  // The key of the row: Kind() and the loops over the table compare it with type_, which holds the
  // same value as an INT.
  ESearchType type;
  const char16_t* style;
  // Key of the grey prompt text. SetFirstPrompt uses the one of the first allowed kind, and
  // OnTabState then uses the one of the pushed tab.
  const char16_t* prompt;
  const char16_t* server_clew;  // shown when the kind's switch is off
  // Shown when there is nothing to search for: the box is empty and the filter strip does not
  // permit a search without words.
  const char16_t* no_result;
  // Fired by StartSearch before it looks at the kind's switch, so a search that a switched-off
  // kind refuses is counted as well.
  GUID start_event;
  const char16_t* tab_report;
  // Sent in addition to tab_report, not in its place, when the box holds text as the tab is
  // pushed.
  const char16_t* tab_with_text_report;
  // The three entrances tell the logics what led to a search: the pause after a tab switch ran
  // out, the box was used directly, or an entry of its drop-down was chosen.
  SearchEntrance tab_switch;
  SearchEntrance box;
  SearchEntrance drop_down;
};
// The order is a rule, not just a listing: BuildTabs creates the tabs in it, and FirstAllowedKind
// and SetFirstPrompt take the first row whose switch is on. The styles depend on it too, with the
// left one first and the right one last.
const KindInfo kKinds[] = {
    {ESearchType::kBroadcast, u"com.mirevo.skrib:Skrib_left_tabbutton", u"Skrib_Search_Edit_FullContextClew",
     u"Skrib_Search_Broad_ServerClew", u"Skrib_Search_NoBroadInfo", "157A6A11-DF45-4C8B-BEC2-AA4E2CD02C21"_guid,
     u"BD4FF405-52A5-4F9F-95EF-22A9AA3E29B2", u"A645B256-1950-4b77-B055-CC84E05A87C0", kEntranceTabBroadcast,
     kEntranceBroadcastBox, kEntrancePromptBroadcast},
    {ESearchType::kPeople, u"com.mirevo.skrib:Skrib_mid_tabbutton", u"Skrib_Search_Edit_PersonClew",
     u"Skrib_Search_Person_ServerClew", u"Skrib_Search_NoPersonInfo", "9E737A63-80A6-4B84-ADC2-BA293FE9B43F"_guid,
     u"81289767-D404-41A3-BFDF-774B89F46303", u"412F0FC3-E53D-427b-8CB3-DAA72B8244F3", kEntranceTabPeople,
     kEntrancePeopleBox, kEntrancePromptPeople},
    {ESearchType::kTopic, u"com.mirevo.skrib:Skrib_mid_tabbutton", u"Skrib_Search_Edit_TopicClew",
     u"Skrib_Search_Topic_ServerClew", u"Skrib_Search_NoTopicInfo", "1B0D6646-84CE-4600-B38F-513FBFE89869"_guid,
     u"C589B18C-5E5C-4236-9B09-61AC04CA3E15", u"E9D23183-BFB5-42d0-B021-7D7AC4D739C4", kEntranceTabTopic,
     kEntranceTopicBox, kEntrancePromptTopic},
    {ESearchType::kTag, u"com.mirevo.skrib:Skrib_right_tabbutton", u"Skrib_Search_Edit_TagClew",
     u"Skrib_Search_Tag_ServerClew", u"Skrib_Search_NoTagInfo", "E58FFEA6-1CA5-46E3-9AA5-CC7584DCEC92"_guid,
     u"D593F0DC-CDD7-4EAF-81B3-657828FFD2E4", u"AA9E69C3-03D4-40f2-A525-4AD144C3C44F", kEntranceTabTag, kEntranceTagBox,
     kEntrancePromptTag},
};

// Gives null for a type that has no row, so callers test the result. The pointer leads into the
// constant table and stays valid for the whole run.
const KindInfo* Kind(INT type) {
  for (const KindInfo& k : kKinds)
    if (static_cast<INT>(k.type) == type) return &k;
  return nullptr;
}

// With all the switches off it still answers broadcast. StartSearch then finds that kind not
// allowed and shows its server_clew text instead of searching.
ESearchType FirstAllowedKind() {
  for (const KindInfo& k : kKinds)
    if (IsSearchTypeEnabled(static_cast<INT>(k.type))) return k.type;
  return ESearchType::kBroadcast;
}

// Cuts plain spaces (U+0020) at both ends and leaves tabs and inner spaces alone. For "  a b " the
// loops stop at a = 2 and b = 5, which gives "a b". A string of blanks alone ends with a == b ==
// size, so the result is empty.
std::u16string TrimBlanks(std::u16string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && s[a] == u' ') ++a;
  while (b > a && s[b - 1] == u' ') --b;
  return std::u16string(s.substr(a, b - a));
}

}  // namespace

// Builds the page in a fixed order: request, layout, filter strip, box, tabs, listeners, first
// search. The layout and the filter strip are required and their failure fails the call, while the
// search box may be missing, which is why box_ is tested wherever it is used.
HRESULT CMVSearchResultPageCtrl::OnCreate(ILWElement* parent, IMVData* init) {
  if (!parent || !init) return E_INVALIDARG;
  search_key_ = init->Value(SearchRequestKey::kText);
  SKLOG(3, kSearchLogTag, u"the result page is made for the key %s", CMVStringW(search_key_));
  ReadEntrance(init);
  type_ = init->Value(SearchRequestKey::kType, INT{0});
  SKLOG(3, kSearchLogTag, u"the result page's first kind is %d", type_);
  // A request of no known kind opens the page on the first kind the switches allow.
  if (!IsValidSearchType(type_)) type_ = static_cast<INT>(FirstAllowedKind());
  // The logics get the kind and this page as their view before the first search, since what they
  // find comes back through the ISearchResultView calls.
  logics_->SetSearchType(type_, this);
  if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent)) || !FindChildren()) return E_FAIL;
  // The strip counts as made only when both the creation and its own OnCreate succeed. Otherwise
  // adv_ is emptied before the call fails, so no half-made strip stays behind.
  if (!CreateObjectByIid(CLSID_AdvSearchCtrl, ISkribAdvSearchCtrl::kIid, adv_.PutVoid()) || !adv_ ||
      FAILED(adv_->OnCreate(QueryAs<ILWElement>(adv_panel_.get()).get(), nullptr))) {
    adv_.Reset();
    return E_FAIL;
  }
  events_.Connect(adv_.get(), kAdvSearchFilterChanged, &CMVSearchResultPageCtrl::OnFilterChanged);
  panel_index_ = 0;
  step_ = 0;
  tab_timer_idle_ = true;
  // The box has to exist and hold search_key_ before StartSearch runs below, because StartSearch
  // reads its words from the box and not from the request.
  CreateSearchBox();
  BuildTabs();
  result_line_->SetHidden(TRUE);
  UpdateBorder();
  pager_->SetHidden(TRUE);
  find_page_ = init->Value(SearchRequestKey::kFindSearchPage, BOOL{FALSE});
  if (!find_page_) {
    UpdateBorder();
  } else {
    tabs_panel_->SetHidden(TRUE);
    border_->SetHidden(TRUE);
  }
  // Needs both find_page_ and type_ in their final state, as the mode is put together from the
  // two.
  SetAdvMode();
  ShowCurrentLoading();
  Relayout();
  events_.ConnectEx(prev_.get(), ControlEvent::kClick, &CMVSearchResultPageCtrl::OnPageButton);
  events_.ConnectEx(next_.get(), ControlEvent::kClick, &CMVSearchResultPageCtrl::OnPageButton);
  if (box_) events_.Connect(box_.get(), kSearchBoxSearch, &CMVSearchResultPageCtrl::OnBoxSearch);
  events_.Connect(qc_text_.get(), ControlEvent::kClick, &CMVSearchResultPageCtrl::OnQcClick);
  // The logics must know the two panels before the search below can fill one of them.
  logics_->SetStackPanels(panels_[0].get(), panels_[1].get());
  no_result_->SetHidden(TRUE);
  for (auto& panel : panels_) panel->MoveTo(0, 0);
  // Comes last because it may show the no-result text at once, for an empty box or a switched-off
  // kind, and the hiding steps above would otherwise cover that up again.
  StartSearch();
  return S_OK;
}

// Takes the page apart in the reverse sense of OnCreate: first whatever could call back into it,
// then the logics, then the drop-down, then the element tree in the base class.
HRESULT CMVSearchResultPageCtrl::Destroy() {
  // Keeps the page alive to the end of the call even if letting go of listeners and children drops
  // the last outside reference.
  ComPtr<IUnknown> hold(Identity());
  link_events_.DisconnectAll();
  for (auto& a : slides_)
    if (a) {
      // The slides are null until the first page turn. Clearing the sink keeps a late end of a
      // slide from reaching OnAnimationState while the panels are being torn down.
      a->Stop();
      a->SetSink(nullptr);
    }
  tab_events_.DisconnectAll();
  events_.DisconnectAll();
  SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the result page goes and lets go of its listeners"));
  timer_.Erase(kTabTimer);
  logics_->ClearViews();
  // The logics give their rows back while the panels still stand, before the tree goes.
  logics_.Reset();
  if (drop_) drop_->Destroy();
  drop_.Reset();
  return Base::Destroy();
}

// Reuses the open page for a new request. The words go into the box first, since both ways from
// here read them there: the same kind searches at once, while another kind goes through its tab
// and searches after the tab pause.
HRESULT CMVSearchResultPageCtrl::ReSearch(BSTR text, INT type, IMVData* request) {
  if (!IsValidSearchType(type)) return E_INVALIDARG;
  if (!logics_) return E_UNEXPECTED;
  if (type_ == static_cast<INT>(ESearchType::kTag) && !request) return E_INVALIDARG;
  ReadEntrance(request);
  // A null BSTR counts as an empty string by COM convention. SysStringLen gives the stored length,
  // so the copy does not end at an embedded zero.
  const std::u16string words = text ? std::u16string(text, SysStringLen(text)) : std::u16string();
  if (box_) box_->SetText(words);
  if (type == type_) {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"searching again with the same kind"));
    StartSearch();
  } else {
    SKLOG(3, kSearchLogTag, u"the kind becomes %d: the tab changes and searches", type);
    SelectTabOf(type);
  }
  return S_OK;
}

// The chain stops at the first child that is missing and OnCreate then fails. That is why later
// code uses most of these pointers without testing them.
bool CMVSearchResultPageCtrl::FindChildren() {
  ILWFrame* self = SelfFrame();
  return lw::FindChildAs(self, u"ItemContanierFrame", &frame_) && lw::FindChildAs(self, u"PageMgrFrame", &pager_) &&
         lw::FindChildAs(self, u"PrevPageBtn", &prev_) && lw::FindChildAs(self, u"NextPageBtn", &next_) &&
         lw::FindChildAs(self, u"CurrentPageNumStatic", &page_number_) &&
         lw::FindChildAs(self, u"SearchFrame", &search_frame_) && lw::FindChildAs(self, u"ScrollView", &scroll_) &&
         lw::FindChildAs(self, u"SearchNoResultSta", &no_result_) &&
         lw::FindChildAs(self, u"ItemContainerFirst", &panels_[0]) &&
         lw::FindChildAs(self, u"ItemContainerSecond", &panels_[1]) &&
         lw::FindChildAs(self, u"LoadingCtrlFirst", &loadings_[0]) &&
         lw::FindChildAs(self, u"LoadingCtrlSecond", &loadings_[1]) &&
         lw::FindChildAs(self, u"SearchResult", &result_line_) &&
         lw::FindChildAs(self, u"SearchResultInfo", &result_info_) &&
         lw::FindChildAs(self, u"TabsPanel", &tabs_panel_) && lw::FindChildAs(self, u"Border", &border_) &&
         lw::FindChildAs(self, u"SearchFrameStackPanel", &top_stack_) &&
         lw::FindChildAs(self, u"AnimFrame", &anim_frame_) &&
         lw::FindChildAs(self, u"RelationSearchPanel", &related_panel_) &&
         lw::FindChildAs(self, u"RelationSearchList", &related_list_) &&
         lw::FindChildAs(self, u"AdvPanel", &adv_panel_) && lw::FindChildAs(self, u"QcSearchPanel", &qc_panel_) &&
         lw::FindChildAs(self, u"QcText", &qc_text_);
}

void CMVSearchResultPageCtrl::ReadEntrance(IMVData* request) {
  const SentEntrance pair = ReadSearchEntrance(request);
  source_ = pair.source;
  entrance_ = pair.id;
}

// The pair stays in force until the next call and StartSearch copies it into the request, so a
// caller sets it before it starts the search.
void CMVSearchResultPageCtrl::SetEntrance(const SearchEntrance& pair) {
  source_ = pair.source;
  entrance_ = pair.id;
}

// A failure here leaves box_ empty and the page goes on without a box. BoxText then gives an empty
// string.
void CMVSearchResultPageCtrl::CreateSearchBox() {
  box_ = Util::Core::CreateObject<ILWSearchBox>(ILWSearchBox::kIid);
  if (!box_ || FAILED(box_->OnCreate(QueryAs<ILWElement>(search_frame_.get()).get(), nullptr))) {
    box_.Reset();
    return;
  }
  box_->SetAnchor(u"FILL");
  box_->SetText(search_key_);
  auto drop = Util::Core::CreateObject<ISkribSmartListNewMgr>();
  // Kept only when creating and attaching both worked, so Destroy never has to end a drop-down
  // that was not attached.
  if (drop && SUCCEEDED(drop->OnCreate(nullptr, nullptr)) && SUCCEEDED(drop->Attach(box_.get()))) drop_ = drop;
}

// The prompt follows the switches, not the current kind.
void CMVSearchResultPageCtrl::SetFirstPrompt() {
  if (!box_) return;
  const char16_t* prompt = nullptr;
  for (const KindInfo& k : kKinds) {
    if (IsSearchTypeEnabled(static_cast<INT>(k.type))) {
      prompt = k.prompt;
      break;
    }
  }
  box_->SetPromptText(prompt ? LoadPluginString(prompt) : std::u16string());
}

void CMVSearchResultPageCtrl::BuildTabs() {
  ComPtr<ILWElement> parent = QueryAs<ILWElement>(tabs_panel_.get());
  for (const KindInfo& k : kKinds) {
    auto tab = Util::LW::Create<ILWTabButton>();
    // A tab that cannot be made is skipped, so positions in tabs_ need not match those in the kind
    // table. Tabs are therefore found by name.
    if (!tab || FAILED(tab->OnCreate(parent.get(), nullptr))) continue;
    const char16_t* title = SearchTabTitle(k.type);
    // The title's string key doubles as the tab's name, and SelectTabOf and OnTabState match on
    // it. The visible text is loaded from the same key.
    tab->SetName(title);
    tab->SetText(LoadPluginString(title));
    tab->SetClass(k.style);
    // Pushed before the listener is connected, so choosing the first tab does not run OnTabState
    // and start the pause; OnCreate starts the first search itself.
    tab->SetPushed(static_cast<INT>(k.type) == type_ ? TRUE : FALSE);
    tab_events_.ConnectEx(tab.get(), ControlEvent::kTabState, &CMVSearchResultPageCtrl::OnTabState);
    if (!IsSearchTypeEnabled(static_cast<INT>(k.type))) tab->Enable(FALSE);
    tabs_.push_back(tab);
  }
  tabs_panel_->UpdateLayout();
  SetFirstPrompt();
}

// Only moves the push from tab to tab. type_, the prompt and the search follow in OnTabState,
// which the newly pushed tab calls through its state event.
void CMVSearchResultPageCtrl::SelectTabOf(INT type) {
  const KindInfo* kind = Kind(type);
  if (!kind) return;
  const std::u16string title = SearchTabTitle(kind->type);
  ComPtr<ILWTabButton> chosen;
  for (const auto& tab : tabs_) {
    std::u16string name;
    tab->GetName(&name);
    if (name == title) chosen = tab;
  }
  if (!chosen) return;
  // Each SetPushed can raise events whose handlers run inside the loop, so the page holds itself
  // until the last one has returned.
  ComPtr<IUnknown> hold(Identity());
  // The old tab is released first. OnTabState ignores a release, so the switch is handled once,
  // for the tab pushed at the end.
  for (const auto& tab : tabs_)
    if (tab != chosen) tab->SetPushed(FALSE);
  chosen->SetPushed(TRUE);
}

void CMVSearchResultPageCtrl::SetAdvMode() {
  if (!adv_) return;
  // The mode joins one page bit and one kind bit: the people tab on a normal page gives
  // kAdvModeNormalPage | kAdvModePeople.
  BYTE mode = find_page_ ? kAdvModeFindPage : kAdvModeNormalPage;
  switch (static_cast<ESearchType>(type_)) {
    case ESearchType::kBroadcast:
      mode |= kAdvModeBroadcast;
      break;
    case ESearchType::kPeople:
      mode |= kAdvModePeople;
      break;
    case ESearchType::kTopic:
      mode |= kAdvModeTopic;
      break;
    case ESearchType::kTag:
      mode |= kAdvModeTag;
      break;
  }
  adv_->SetSearchMode(mode);
}

std::u16string CMVSearchResultPageCtrl::BoxText() {
  std::u16string text;
  if (box_) box_->GetText(&text);
  return text;
}

void CMVSearchResultPageCtrl::ShowNoResultText(const char16_t* key) {
  no_result_->SetText(LoadPluginString(key));
  // Besides the look, this ends the loading state that IsCurrentLoading reads. While it lasts,
  // OnBoxSearch and OnPageButton refuse to act.
  loadings_[panel_index_]->SetHidden(TRUE);
  no_result_->SetHidden(FALSE);
  // Must follow the unhiding above: Relayout picks the low error height only once no_result_ is
  // visible.
  Relayout();
}

// Dropping the arrays matters as much as hiding the panels: a later size change calls
// LayOutRelated, which would bring back the old links if related_ still held them.
void CMVSearchResultPageCtrl::ForgetRelatedAndQc() {
  related_.Reset();
  qc_.Reset();
  related_panel_->SetHidden(TRUE);
  qc_panel_->SetHidden(TRUE);
}

// The one way into a search; the box, tabs, filter, links and ReSearch all end here. It stops
// early for a switched-off kind and for an empty box without a usable filter, and otherwise hands
// the words and the request to the logics.
void CMVSearchResultPageCtrl::StartSearch() {
  if (!logics_) return;
  const std::u16string text = BoxText();
  const KindInfo* kind = Kind(type_);
  if (kind) {
    const bool allowed = IsSearchTypeEnabled(type_);
    FireGuidEvent(kind->start_event, 0, 1);
    if (!allowed) {
      ShowNoResultText(kind->server_clew);
      return;
    }
  }
  ComPtr<IMVData> filter;
  // Stays 0 without a filter strip. A nonzero value from the strip means its filter may be
  // searched with no words at all.
  DWORD no_keyword = 0;
  if (adv_) adv_->GetSearchFilter(filter.Put(), &no_keyword);
  search_key_ = text;
  // The strip's filter object itself becomes the request and gets the two entrance values added.
  // Without a filter a new, empty one takes its place.
  ComPtr<IMVData> request = filter ? filter : Util::Data::CreateMVData();
  request->Set(SearchRequestKey::kReportSource, source_);
  request->Set(SearchRequestKey::kEntranceId, entrance_);
  ForgetRelatedAndQc();
  if (no_keyword == 0 && text.empty()) {
    // Clears the earlier results before the text appears, so old rows do not stand next to the
    // message.
    logics_->ResetView();
    if (kind) ShowNoResultText(kind->no_result);
    if (box_) box_->RefreshPrompt();
    return;
  }
  UpdateBorder();
  logics_->Search(CMVBSTR(text).get(), request.get());
}

void CMVSearchResultPageCtrl::OnBoxSearch(IMVData* choice) {
  shell::SendRBDataReport(kBoxSearchReport, u"4005", 9, 15, 0, 0, 0, 0, 1);
  FireReport(find_page_ ? kFindPageBoxReport : kBoxReport);
  // The reports above are sent even if the search is refused here, because the current panel is
  // still loading or the user is offline.
  if (IsCurrentLoading() || !box_) return;
  if (Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == kOfflineStatus) return;
  const std::u16string text = TrimBlanks(BoxText());
  if (text.empty()) {
    box_->SetText(text);
    box_->RefreshPrompt();
  }
  search_key_ = text;
  // No choice means the words were typed and sent, a choice means an entry of the drop-down was
  // taken. The two differ in the entrance they record.
  if (!choice) {
    if (const KindInfo* kind = Kind(type_)) SetEntrance(kind->box);
    StartSearch();
    return;
  }
  INT chosen = 0;
  bool changed = false;
  if (choice->Get(SearchRequestKey::kType, &chosen) && IsValidSearchType(chosen)) {
    changed = chosen != type_;
    if (changed) {
      SelectTabOf(chosen);  // the tab switch sets the kind and searches after its pause
      if (const KindInfo* kind = Kind(chosen)) SetEntrance(kind->drop_down);
      return;
    }
  }
  // Reached when the choice names the current kind or no valid kind. No tab has to change, so the
  // search starts without the pause.
  if (const KindInfo* kind = Kind(type_)) SetEntrance(kind->drop_down);
  StartSearch();
}

// Handles a push in two ways. With nothing to search for, it shows the empty state at once;
// otherwise it lets go of the old results and leaves the search to OnTimer.
void CMVSearchResultPageCtrl::OnTabState(DWORD, ILWElement* sender, IMVData* record) {
  if (!logics_ || !record || !record->Value(lw::tab::kPushed, BOOL{FALSE})) return;
  std::u16string name;
  sender->GetName(&name);
  const std::u16string text = BoxText();
  for (const KindInfo& k : kKinds) {
    if (name != SearchTabTitle(k.type)) continue;
    type_ = static_cast<INT>(k.type);
    if (box_) box_->SetPromptText(LoadPluginString(k.prompt));
    FireReport(k.tab_report);
    if (!text.empty()) FireReport(k.tab_with_text_report);
  }
  SKLOG(3, kSearchLogTag, u"the tab of kind %d is pushed", type_);
  // Has to come before GetSearchFilter below, so that the strip answers for the new kind and not
  // for the one just left.
  SetAdvMode();
  UpdateBorder();
  if (box_) box_->RefreshPrompt();
  ForgetRelatedAndQc();
  ComPtr<IMVData> filter;
  DWORD no_keyword = 0;
  if (adv_) adv_->GetSearchFilter(filter.Put(), &no_keyword);
  if (text.empty() && no_keyword == 0) {
    // An earlier switch may still be waiting with the panels detached. So the wait is cancelled,
    // and the panels are attached again below under the new kind.
    tab_timer_idle_ = true;
    timer_.Erase(kTabTimer);
    logics_->ResetView();
    if (const KindInfo* kind = Kind(type_)) ShowNoResultText(kind->no_result);
    if (box_) box_->RefreshPrompt();
    logics_->SetSearchType(type_, this);
    logics_->AttachStackPanels(type_, panels_[0].get(), panels_[1].get(), panel_index_);
    return;
  }
  if (tab_timer_idle_) {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the first switch lets go of the old results and waits"));
    if (!panels_[0] || !panels_[1]) {
      SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the result panels are not there yet"));
      return;
    }
    // Detaching names no kind, so it runs while the logics are still set to the old one;
    // SetSearchType follows at the end.
    logics_->DetachStackPanels(panels_[0].get(), panels_[1].get());
    tab_timer_idle_ = false;
    timer_.SetTimeout(kTabSwitchMs, kTabTimer);
  } else {
    SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"another switch within the pause: the wait starts again"));
    // The panels were already detached by the first switch of this series, so only the wait is
    // renewed.
    timer_.Erase(kTabTimer);
    timer_.SetTimeout(kTabSwitchMs, kTabTimer);
  }
  logics_->SetSearchType(type_, this);
}

void CMVSearchResultPageCtrl::OnTimer(DWORD id) {
  if (id != kTabTimer || !logics_) return;
  SKLOG(3, kSearchLogTag, u"%s", CMVStringW(u"the pause is over: the search of the new tab starts"));
  // Erased so that it fires once per pause. The flag set next lets the following switch detach the
  // panels again.
  timer_.Erase(kTabTimer);
  tab_timer_idle_ = true;
  // The panels must be back with the logics, now under the new kind, before StartSearch asks for
  // results.
  logics_->AttachStackPanels(type_, panels_[0].get(), panels_[1].get(), panel_index_);
  if (const KindInfo* kind = Kind(type_)) SetEntrance(kind->tab_switch);
  StartSearch();
}

// Topic and tag have no filter entrance here, so for them the search carries the entrance that was
// set last.
void CMVSearchResultPageCtrl::OnFilterChanged(IMVData*) {
  if (type_ == static_cast<INT>(ESearchType::kBroadcast)) {
    SetEntrance(kEntranceBroadcastFilter);
  } else if (type_ == static_cast<INT>(ESearchType::kPeople)) {
    SetEntrance(kEntrancePeopleFilter);
  }
  StartSearch();
}

void CMVSearchResultPageCtrl::OnRelatedClick(DWORD, ILWElement* sender, IMVData*) {
  std::u16string text;
  if (auto link = QueryAs<ILWStatic>(sender)) link->GetText(&text);
  if (!box_ || text.empty()) return;
  // The link's words go through the box, both to show them to the user and because StartSearch
  // takes its text from there.
  box_->SetText(text);
  SetEntrance(kEntranceRelatedSearch);
  StartSearch();
  FireReport(kRelatedReport);
}

void CMVSearchResultPageCtrl::OnQcClick(IMVData*) {
  FireReport(kQcReport);
  SKLOG(3, u"mainqc", u"%s", CMVStringW(u""));
  std::u16string text;
  // The words are read from the label ShowQC filled. An empty label ends the click after its
  // report.
  qc_text_->GetText(&text);
  if (!box_ || text.empty()) return;
  box_->SetText(text);
  SetEntrance(kEntranceSuggestedWords);
  StartSearch();
}

SKRIB_OBJECT_ENTRY(CMVSearchResultPageCtrl);
SKRIB_OBJECT_ALIAS(CMVSearchResultPageCtrl, ISkribSearchResultPageCtrl::kIid);

namespace {

// An open page takes a new request: its words and kind, with the request itself.
void ResearchOpenPage(ILWElement* page, const PageUpdate& update) {
  auto results = QueryAs<ISkribSearchResultPageCtrl>(page);
  // A page that is not a result page, or an update without a request, is left alone.
  if (!results || !update.init) return;
  const std::u16string text = update.init->Value(SearchRequestKey::kText);
  // A request without a kind gives 0 here; whether that is a known kind is decided in ReSearch,
  // which rejects unknown ones.
  const INT type = update.init->Value(SearchRequestKey::kType, INT{0});
  results->ReSearch(CMVBSTR(text).get(), type, update.init);
}

}  // namespace

SKRIB_PAGE_UPDATE_STEP(search_result_research, ESKPAGE_RESULT_SEARCH, PageUpdateWhen::kNotCurrent, ResearchOpenPage);
