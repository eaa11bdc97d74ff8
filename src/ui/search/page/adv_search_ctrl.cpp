// The filter strip of the result page: its two sets of tabs, the filter record of
// the current tab, the gender and age inputs, the region of the City tab with its
// type-ahead and picker, the school and company edits, and the defaults the tabs
// take from the user's own profile.

#include "ui/search/api/adv_search_ctrl.h"

#include <array>
#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "discover/api/location.h"
#include "discover/api/search_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/reply_callback.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/tab_button.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "platform/services/user_record_service.h"
#include "platform/taskline/callback_sink.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/hall/api/geography_select_wnd.h"
#include "ui/search/api/smart_list_mgr.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\SearchCtrl.xml|AdvSearchCtrl";
constexpr DWORD kOwnRecordMask = 0x1BDDFE;
constexpr DWORD kOfflineStatus = 20;
// Ages run from 0 to 119, so with the blank in front the age box holds 121 items, numbered 0 to
// 120.
constexpr INT kAges = 120;
constexpr LONG kIdolsTabWidth = 80;
constexpr DWORD kNotifyTextChanged = 0x300;
constexpr DWORD kIdolsMsgType = 0x3b;
constexpr char16_t kTabPattern[] = u"com.mirevo.skrib:AdvSearchTabButton";

inline constexpr Key<DWORD> kNotify{u"dwNotify"};

// The values index tab_ and kTabInfo, so a new tab needs its row in kTabInfo at the same position.
// kTabs is the count and doubles as the answer for "no such tab".
enum Tab : size_t {
  kAll,
  kOrg,
  kImage,
  kVideo,
  kMusic,
  kCity,
  kIdols,
  kSchool,
  kCompany,
  kGender,
  kAge,
  kFollow,
  kTabs
};

// One row for each Tab value: the name under which the layout is searched for the button, the
// modes that show it, and the report for a push in each mode. A null report sends nothing from the
// table.
struct TabInfo {
  const char16_t* name;
  bool in_broadcast;
  bool in_people;
  const char16_t* broadcast_report;  // sent when pushed in broadcast mode
  const char16_t* people_report;
};
constexpr std::array<TabInfo, kTabs> kTabInfo{{
    {u"AdvTab_All", true, true, nullptr, u"96FAE5F3-0526-49b6-8C90-E2137E838BDE"},
    {u"AdvTab_Org", true, false, u"0C5F388B-3EA0-45b3-9241-F4A9BBCE8231", nullptr},
    {u"AdvTab_Image", true, false, u"7791CFA4-CB2E-4c8f-A114-769DD7E38242", nullptr},
    {u"AdvTab_Video", true, false, u"4AFBE787-5AE7-44a8-8F32-D4704A022D4C", nullptr},
    {u"AdvTab_Music", true, false, u"58AEB869-6324-4c4e-803F-E0B1FE533316", nullptr},
    {u"AdvTab_City", true, true, u"F5EE7D7A-FBE1-4b62-BA41-B2D182D89244", u"6E0A8F67-0EEA-4415-84F6-98ED7C19DAF5"},
    {u"AdvTab_Idols", true, false, u"A76B8497-6111-4453-A056-9ACBA31D9E56", nullptr},
    {u"AdvTab_School", false, false, nullptr, nullptr},  // its report goes before its action
    {u"AdvTab_Company", false, true, u"4515AA12-C43B-4590-A2FA-5DB8261DDA16", u"4515AA12-C43B-4590-A2FA-5DB8261DDA16"},
    {u"AdvTab_Gender", false, true, u"0905B299-5D4D-44ee-8A21-B36B9399BAA3", u"0905B299-5D4D-44ee-8A21-B36B9399BAA3"},
    {u"AdvTab_Age", false, true, nullptr, nullptr},  // its report goes before its action
    {u"AdvTab_Follow", false, false, nullptr, nullptr},
}};

constexpr char16_t kSchoolReport[] = u"C6E0B2A6-D3C5-4d37-A114-C52B5CE0BA48";
constexpr char16_t kAgeTabReport[] = u"3D5EF727-864D-4db2-A9F9-869F6B964066";
constexpr char16_t kAgeChosenReport[] = u"A8605102-1F16-4db7-AB85-313AD34FC523";
// Row 0 is for broadcast mode and row 1 for people mode, as ModeIndex() gives them. Each row holds
// 36 characters and the terminator, hence 37.
constexpr char16_t kExpandReport[2][37] = {u"B6FDF914-E5AF-40ee-9711-504B5A901F2F",
                                           u"F0A0143C-23EB-4383-B8A2-3A921E7D9A0C"};
constexpr char16_t kCollapseReport[2][37] = {u"219501DD-947C-49ab-895F-ED75D27E1BBC",
                                             u"8839E487-ADEA-447a-A6CF-B942B6DF2E42"};
constexpr char16_t kRegionPickedReport[2][37] = {u"07108FA4-0840-43f1-A096-4D4D6F4EEDC9",
                                                 u"456FCADB-7584-41ae-9D2C-43851B6087EE"};

// The value is both the name of the radio button in the layout and the key that Gender() searches
// by; the code is what goes into the filter record.
struct GenderChoice {
  const char16_t* value;
  DWORD code;
  const char16_t* report;
};
// genders_ is filled in this order, and GenderValue() maps a pushed button back to its row by
// index, so both sides must keep the same order.
constexpr GenderChoice kGenders[] = {
    {u"GenderMale", 1, u"D7D9ECEF-A880-43b9-B69D-6DFE51D6B01D"},
    {u"GenderFemale", 2, u"2A3E4E29-01C2-407c-B6D0-690516722CB8"},
    {u"GenderAll", 0, u"D849D393-1D19-40af-B24D-34C7AB83CB17"},
};

// Runs in parallel with kSettingTabs: the panel at index i belongs to the tab at index i. An entry
// added to one list needs its partner in the other.
constexpr const char16_t* kSettingPanels[] = {u"CityPanel", u"SchoolPanel", u"CompanyPanel", u"GenderPanel",
                                              u"AgePanel"};
constexpr Tab kSettingTabs[] = {kCity, kSchool, kCompany, kGender, kAge};

// City, country and province, as the panel keeps them for each mode.
struct Region {
  DWORD city = 0, country = 0, province = 0;
  // Three zeros mean that no region was chosen yet in this mode, which lets InitRegion() fall back
  // on the profile.
  bool Any() const { return city || country || province; }
};

// Compares COM identity. One object may hand out different pointers for its different interfaces,
// so both sides are first asked for IUnknown. A null on the left gives false, so two nulls do not
// count as the same.
bool Same(IUnknown* a, IUnknown* b) {
  ComPtr<IUnknown> x = QueryAs<IUnknown>(a), y = QueryAs<IUnknown>(b);
  return x && x.get() == y.get();
}

ComPtr<IMVData> OwnProfile() {
  ComPtr<IMVData> profile;
  if (!SKUser::API::QueryUserInfo(Util::Contact::GetSelfUin(), profile.Put())) return nullptr;
  return profile;
}

// The name of the entry with the greatest year; years of 0 never count, and the
// first of equal years wins.
std::u16string LatestName(IMVData* profile, const Key<ComPtr<IMVArray>>& list, std::u16string_view year_key,
                          std::u16string_view name_key) {
  ComPtr<IMVArray> entries = profile ? profile->Value(list) : nullptr;
  if (!entries) return {};
  WORD best = 0;
  std::u16string name;
  for (DWORD i = 0; i < entries->GetCount(); ++i) {
    ComPtr<IMVData> entry;
    if (!entries->GetAt(i, &entry) || !entry) continue;
    WORD year = 0;
    entry->GetAs(year_key, &year);
    if (year > best) {
      best = year;
      // Drops the name of the earlier year first, so that a later entry without a name does not
      // end up paired with the older one.
      name.clear();
      entry->GetAs(name_key, &name);
    }
  }
  return name;
}

}  // namespace

class CAdvSearchCtrl final : public lw::CLWControlImpl<ISkribAdvSearchCtrl, lw::FwdCalcSize, ISkribCitySelectEvt> {
  using Base = lw::CLWControlImpl<ISkribAdvSearchCtrl, lw::FwdCalcSize, ISkribCitySelectEvt>;

 public:
  static constexpr CLSID kClsid = CLSID_AdvSearchCtrl;

  // The handlers are set here, before an edit can ask for a drop-down list. Each edit has a sink
  // of its own, since that is how a reply is matched to its edit.
  CAdvSearchCtrl() {
    city_reply_->SetHandler(&CAdvSearchCtrl::OnCityDropDown);
    company_reply_->SetHandler(&CAdvSearchCtrl::OnCompanyDropDown);
  }
  // Ends the subscription while the members that OnSelectCity() writes to still exist.
  ~CAdvSearchCtrl() override { city_select_.End(); }

  // ISkribCitySelectEvt: the ids of the place the city edit's drop-down means.
  HRESULT OnSelectCity(DWORD country, DWORD province, DWORD city) override {
    Region& r = Active();
    r.country = country;
    r.province = province;
    r.city = city;
    return S_OK;
  }

  // Loads the layout, looks up the children, sets the starting state and then connects the
  // handlers. A child that is not found fails the creation, which is why later methods use most of
  // these pointers without a check.
  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    // Asks early for the user's own record, which the tabs later read for their defaults. Nothing
    // here waits for the answer, so OwnProfile() may still come back empty.
    if (auto records = Util::Core::GetService<IUserRecordService>())
      records->FetchUserProfile(0, Util::Contact::GetSelfUin(), kOwnRecordMask, nullptr, nullptr, 0);
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"Container", &container_) || !lw::FindChildAs(self, u"AdvTabPanel", &tab_panel_) ||
        !lw::FindChildAs(self, u"SettingPanel", &setting_panel_) || !lw::FindChildAs(self, u"ExpandBtn", &expand_) ||
        !lw::FindChildAs(self, u"MainPanel", &main_panel_) || !lw::FindChildAs(self, u"AdvSearchBorder", &border_) ||
        !lw::FindChildAs(self, u"AdvTab", &tab_row_))
      return E_FAIL;
    for (size_t i = 0; i < kTabs; ++i)
      if (!lw::FindChildAs(self, kTabInfo[i].name, &tab_[i])) return E_FAIL;
    for (size_t i = 0; i < std::size(kSettingPanels); ++i)
      if (!lw::FindChildAs(self, kSettingPanels[i], &settings_[i])) return E_FAIL;
    if (!lw::FindChildAs(self, u"CityEdit", &edits_[kCityEdit]) || !lw::FindChildAs(self, u"CityName", &city_name_) ||
        !lw::FindChildAs(self, u"CityBtn", &city_btn_) || !lw::FindChildAs(self, u"SchoolEdit", &school_edit_) ||
        !lw::FindChildAs(self, u"CompanyEdit", &edits_[kCompanyEdit]) ||
        !lw::FindChildAs(self, u"GenderRadio", &gender_) || !lw::FindChildAs(self, u"AgeCombo", &age_))
      return E_FAIL;
    // No tab has been selected at this point, so the input panels start hidden; ShowSettingOf()
    // reveals the one that fits when a tab is pushed.
    for (auto& panel : settings_) panel->SetHidden(TRUE);
    main_panel_->SetHidden(TRUE);
    events_.Connect(expand_.get(), ControlEvent::kClick, &CAdvSearchCtrl::OnExpand);
    events_.Connect(city_btn_.get(), ControlEvent::kClick, &CAdvSearchCtrl::OnCityButton);
    events_.ConnectEx(edits_[kCityEdit].get(), ControlEvent::kEditNotify, &CAdvSearchCtrl::OnEditNotify);
    events_.ConnectEx(edits_[kCompanyEdit].get(), ControlEvent::kEditNotify, &CAdvSearchCtrl::OnEditNotify);
    events_.Connect(age_.get(), ControlEvent::kComboSelect, &CAdvSearchCtrl::OnAgeChanged);
    for (auto& tab : tab_) events_.ConnectEx(tab.get(), ControlEvent::kTabState, &CAdvSearchCtrl::OnTabState);
    for (size_t i = 0; i < std::size(kGenders); ++i) {
      if (!lw::FindChildAs(gender_.get(), kGenders[i].value, &genders_[i])) return E_FAIL;
      genders_[i]->SetPushed(kGenders[i].code == 0 ? TRUE : FALSE);  // everyone, before anyone listens
      events_.ConnectEx(genders_[i].get(), ControlEvent::kTabState, &CAdvSearchCtrl::OnGenderState);
    }
    for (auto& edit : edits_) {
      keys_.Attach(edit.get());
      keys_.ConnectWithSender(edit.get(), FrameEvent::kKeyDown, &CAdvSearchCtrl::OnEditKey);
      keys_.ConnectWithSender(edit.get(), FrameEvent::kFocusChanged, &CAdvSearchCtrl::OnEditFocus);
    }
    keys_.Attach(school_edit_.get());
    keys_.Connect(school_edit_.get(), FrameEvent::kKeyDown, &CAdvSearchCtrl::OnSchoolKey);
    UpdateLayout();
    FillAges();
    // The age handler is already connected, so the flag keeps this first selection from being
    // reported as a choice by the user.
    age_programmatic_ = true;
    age_->SelectItem(0);
    age_programmatic_ = false;
    return S_OK;
  }

  // The picker is closed and the sinks are disconnected before the base tears the control down, so
  // that no child event reaches a handler halfway through.
  HRESULT Destroy() override {
    CloseRegionPicker();
    events_.DisconnectAll();
    keys_.DisconnectAll();
    return Base::Destroy();
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    // Children send size events too; the identity check lets through the ones of this control
    // itself. The base gets the event in either case.
    if (event && event->id == FrameEvent::kSizeChanged && Same(sender, Identity())) FitIdolsTab();
    return Base::OnEvent(sender, event, handled, result);
  }

  // Goes through SelectTab(), so the filter change comes from OnTabState(). If the first tab is
  // already current, nothing happens and no event is raised.
  HRESULT ResetToAll() override {
    SelectTab(tab_[kAll].get());
    return S_OK;
  }

  // Stores the tab of the mode being left, shows the tabs of the new mode and brings back the tab
  // last used there. A mode with neither bit hides the strip. If both bits are set, broadcast
  // wins. The switch itself raises no filter change, so a caller that needs the new filter has to
  // ask for it.
  HRESULT SetSearchMode(BYTE mode) override {
    if (mode == flags_) return S_OK;
    // Pushing the remembered tab below runs OnTabState(), which would otherwise announce a filter
    // change in the middle of the switch. The flag is raised again once the tabs have settled.
    notify_ = false;
    // An open picker would put its choice into Active(), which after the switch is the region of
    // the other mode.
    CloseRegionPicker();
    // Has to be read before flags_ changes and before another tab is pushed, as it is stored under
    // the mode being left.
    ComPtr<ILWTabButton> current = CurrentTab();
    if (flags_ & kAdvModeBroadcast) {
      broadcast_tab_ = current;
    } else if (flags_ & kAdvModePeople) {
      people_tab_ = current;
    }
    flags_ = mode;
    if (mode & (kAdvModeBroadcast | kAdvModePeople)) {
      const bool broadcast = (mode & kAdvModeBroadcast) != 0;
      if (tab_[kCity]) tab_[kCity]->SetClass(kTabPattern);
      SetHidden(FALSE);
      for (size_t i = 0; i < kTabs; ++i) {
        if (!tab_[i]) continue;
        tab_[i]->SetHidden((broadcast ? kTabInfo[i].in_broadcast : kTabInfo[i].in_people) ? FALSE : TRUE);
      }
      // On the first visit to a mode nothing is remembered, and kAll is taken, which both modes
      // show.
      ComPtr<ILWTabButton> remembered = broadcast ? broadcast_tab_ : people_tab_;
      ILWTabButton* select = remembered ? remembered.get() : tab_[kAll].get();
      // Selecting the tab already current tells nothing: its input comes back by hand.
      if (!SelectTab(select)) {
        ShowSettingOf(select);
        // The modes share the City button but keep separate regions. Going from City in broadcast
        // to a remembered City in people leaves the button pushed, so without this call the name
        // of the broadcast region would stay on show.
        if (Same(select, tab_[kCity].get())) InitRegion();
      }
    } else {
      SetHidden(TRUE);
    }
    notify_ = true;
    UpdateLayout();
    UpdateParentLayout();
    return S_OK;
  }

  // Builds a new record from the current tab and hands its reference to the caller. S_OK with a
  // null filter means that there is nothing to narrow by: the strip is hidden, the first tab is
  // current, or an input is blank. no_keyword becomes 1 where the filter may be searched without
  // words.
  HRESULT GetSearchFilter(IMVData** filter, DWORD* no_keyword) override {
    if (!filter || !no_keyword) return E_INVALIDARG;
    *filter = nullptr;
    *no_keyword = 0;
    // Starts as TRUE, so a failed query counts as hidden and yields no filter.
    BOOL hidden = TRUE;
    GetHidden(&hidden);
    if (hidden) return S_OK;
    ComPtr<ILWTabButton> current = CurrentTab();
    if (!current) return E_FAIL;
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return E_FAIL;
    switch (TabOf(current.get())) {
      case kAll:
        return S_OK;
      case kOrg:
        record->Set(SearchCondKey::kMsgType, DWORD{1});
        break;
      case kImage:
        record->Set(SearchCondKey::kContentType, BYTE{4});
        break;
      case kVideo:
        record->Set(SearchCondKey::kContentType, BYTE{8});
        break;
      case kMusic:
        record->Set(SearchCondKey::kContentType, BYTE{0x10});
        break;
      case kCity: {
        // The ids come from the stored region and not from the shown text, so whatever changes the
        // name must keep the region in step.
        const Region& r = Active();
        record->Set(SearchCondKey::kCity, r.city);
        record->Set(SearchCondKey::kCountry, r.country);
        record->Set(SearchCondKey::kProvince, r.province);
        *no_keyword = (flags_ & kAdvModePeople) ? 1 : 0;
        break;
      }
      case kIdols:
        record->Set(SearchCondKey::kSearchObject, BYTE{0});
        record->Set(SearchCondKey::kUinKey, Util::Contact::GetSelfUin());
        record->Set(SearchCondKey::kMsgType, kIdolsMsgType);
        record->Set(SearchCondKey::kContentType, BYTE{0});
        break;
      case kSchool: {
        // No school key is settled: a school text only allows a search without words.
        std::u16string text;
        school_edit_->GetText(&text);
        if (text.empty()) return S_OK;
        *no_keyword = 1;
        break;
      }
      case kCompany: {
        std::u16string text;
        edits_[kCompanyEdit]->GetText(&text);
        if (text.empty()) return S_OK;
        record->Set(SearchCondKey::kCompanyInfo, text);
        *no_keyword = 1;
        break;
      }
      case kGender: {
        // GenderAll still yields a record, with code 0; no filter is returned only when no radio
        // button is pushed.
        const GenderChoice* g = Gender(GenderValue());
        if (!g) return S_OK;
        record->Set(SearchCondKey::kGender, g->code);
        break;
      }
      case kAge: {
        DWORD index = kComboNoSelection;
        age_->GetSelectedIndex(&index);
        // Item 0 is the blank and means any age, so it gives no filter, just like a box with no
        // selection.
        if (index == kComboNoSelection || index < 1) return S_OK;
        SYSTEMTIME now{};
        GetLocalTime(&now);
        // Item k stands for age k - 1. With item 31 chosen in 2024 the age is 30 and the year sent
        // is 2024 - 30 = 1994. The month and day play no part.
        record->Set(SearchCondKey::kBirthYear, static_cast<DWORD>(now.wYear) - (index - 1));
        break;
      }
      default:
        return E_FAIL;
    }
    *filter = record.Detach();
    return S_OK;
  }

  // Answers from simple_tab_, which OnTabState() sets, and not from the pushed state of the
  // button.
  HRESULT IsIdolsTabSelected(DWORD* selected) override {
    if (!selected) return E_INVALIDARG;
    *selected = simple_tab_ && Same(simple_tab_.get(), tab_[kIdols].get()) ? 1 : 0;
    return S_OK;
  }

  HRESULT CloseRegionPicker() override {
    if (!picker_) return S_OK;
    // picker_ is emptied before the window closes, so a call that comes back here during
    // CloseWindow() finds nothing left to do. The local pointer keeps the window alive until the
    // end.
    ComPtr<IGeographySelectWnd> picker = std::move(picker_);
    picker_events_.DisconnectAll();
    picker->CloseWindow(FALSE);
    return S_OK;
  }

 private:
  // Indexes edits_, drop_enabled_ and kDropTypes, which must keep the same order.
  enum EditSlot : size_t { kCityEdit, kCompanyEdit };
  static constexpr BYTE kDropTypes[] = {kSmartDataCities, kSmartDataCompanies};

  bool Broadcast() const { return (flags_ & kAdvModeBroadcast) != 0; }
  // The single place that decides which region counts. Whatever is not broadcast uses the people
  // region, the hidden mode included.
  Region& Active() { return Broadcast() ? broadcast_region_ : people_region_; }
  size_t ModeIndex() const { return Broadcast() ? 0 : 1; }

  // Gives kTabs for an element that is not one of the tabs. Check for it before using the result
  // as an index.
  Tab TabOf(IUnknown* element) const {
    for (size_t i = 0; i < kTabs; ++i)
      if (Same(element, tab_[i].get())) return static_cast<Tab>(i);
    return kTabs;
  }
  static const GenderChoice* Gender(std::u16string_view value) {
    for (const auto& g : kGenders)
      if (value == g.value) return &g;
    return nullptr;
  }

  // The event carries no data, so a listener has to fetch the filter through GetSearchFilter().
  // Nothing is raised while SetSearchMode() is switching tabs.
  void FireFilterChanged() {
    if (notify_) RaiseEvent(kAdvSearchFilterChanged, nullptr);
  }

  // Item 0 is a blank; item k stands for the age k - 1.
  void FillAges() {
    // The list goes over as one string with a semicolon after each item. The blank comes first,
    // which is what shifts the ages by one.
    std::u16string items = u" ;";
    const std::u16string format = LoadPluginString(u"Skrib_AdvSearch_AgeNum");
    for (INT age = 0; age < kAges; ++age) {
      CFmtString fmt;
      fmt.PropertyDWord(u"AGE", static_cast<DWORD>(age), u"%lu");
      items += fmt.DoFormat(format) + u";";
    }
    age_->SetItems(items);
  }

  // Gives the first pushed tab in the order of the enum, or null if none is pushed.
  ComPtr<ILWTabButton> CurrentTab() {
    for (const auto& tab : tab_) {
      BOOL pushed = FALSE;
      if (tab && SUCCEEDED(tab->GetPushed(&pushed)) && pushed) return tab;
    }
    return nullptr;
  }
  // Pushes `tab` and releases the others; false when it was the current one already.
  bool SelectTab(ILWTabButton* tab) {
    if (!tab) return false;
    BOOL pushed = FALSE;
    tab->GetPushed(&pushed);
    if (pushed) return false;
    // Pushing a tab can raise the filter event, and a listener may then drop its reference to this
    // control. The extra reference keeps it alive until the method is done.
    ComPtr<IUnknown> hold(Identity());
    // The others are released before the new tab is pushed, so a listener that asks for the filter
    // during the push finds a single current tab.
    for (const auto& other : tab_)
      if (other && other.get() != tab) other->SetPushed(FALSE);
    tab->SetPushed(TRUE);
    return true;
  }
  std::u16string GenderValue() const {
    for (size_t i = 0; i < std::size(kGenders); ++i) {
      BOOL pushed = FALSE;
      if (genders_[i] && SUCCEEDED(genders_[i]->GetPushed(&pushed)) && pushed) return kGenders[i].value;
    }
    return {};
  }

  // A tab without an entry in kSettingTabs, such as kAll or kImage, matches nothing and so hides
  // the whole set of panels.
  void ShowSettingOf(IUnknown* tab) {
    for (size_t i = 0; i < std::size(kSettingPanels); ++i)
      settings_[i]->SetHidden(Same(tab, tab_[kSettingTabs[i]].get()) ? FALSE : TRUE);
  }

  // Runs for each change of a tab's state, but acts on pushes alone; the release of the old tab
  // ends at the first line. The tab's input is shown first, then its default is filled in, which
  // raises the filter change, and the report from the table follows.
  void OnTabState(DWORD, ILWElement* sender, IMVData* record) {
    if (!record || !record->Value(Key<BOOL>{kTabPushedKey}, BOOL{FALSE})) return;
    // Cleared on each push and set again only for tabs without an input of their own, so it does
    // not keep a tab that was left.
    simple_tab_.Reset();
    ComPtr<IUnknown> button = QueryAs<IUnknown>(sender);
    if (!button) return;
    ShowSettingOf(button.get());
    // The picker belongs to the City tab and must not stay open over another tab's input.
    CloseRegionPicker();
    UpdateLayout();
    const Tab tab = TabOf(button.get());
    switch (tab) {
      case kAll:
      case kOrg:
      case kImage:
      case kVideo:
      case kMusic:
      case kIdols:
      case kFollow:
        simple_tab_ = QueryAs<ILWTabButton>(button.get());
        FireFilterChanged();
        break;
      case kCity:
        InitRegion();
        break;
      case kSchool:
        FireReport(kSchoolReport);
        FillSchoolFromProfile();
        break;
      case kCompany:
        FillCompanyFromProfile();
        break;
      case kGender:
        FireFilterChanged();
        break;
      case kAge:
        FireReport(kAgeTabReport);
        InitAgeFromProfile();
        break;
      // An element that is no tab arrives here as kTabs. Returning keeps it from being used as an
      // index past the end of kTabInfo.
      default:
        return;
    }
    const TabInfo& info = kTabInfo[tab];
    if (const char16_t* report = Broadcast() ? info.broadcast_report : info.people_report) FireReport(report);
  }

  void OnExpand(IMVData*) {
    BOOL hidden = TRUE;
    main_panel_->GetHidden(&hidden);
    main_panel_->SetHidden(hidden ? FALSE : TRUE);
    // The variable holds the state before the toggle: TRUE means that the panel has just been
    // opened, so the expand report is sent.
    if (flags_ & (kAdvModeBroadcast | kAdvModePeople))
      FireReport(hidden ? kExpandReport[ModeIndex()] : kCollapseReport[ModeIndex()]);
    UpdateLayout();
    UpdateParentLayout();
  }

  // Changing the gender releases one button and pushes another; the check lets the push through,
  // so one choice gives one report and one filter change.
  void OnGenderState(DWORD, ILWElement*, IMVData* record) {
    if (!record || !record->Value(Key<BOOL>{kTabPushedKey}, BOOL{FALSE})) return;
    if (const GenderChoice* g = Gender(GenderValue())) FireReport(g->report);
    FireFilterChanged();
  }

  // The flag silences only the report. A selection made by the code still raises the filter
  // change.
  void OnAgeChanged(IMVData*) {
    if (!age_programmatic_) FireReport(kAgeChosenReport);
    FireFilterChanged();
  }

  // The Idols tab's title fits in 80 pixels; where less room is left it takes what
  // there is and shows its title as a tip.
  void FitIdolsTab() {
    ILWTabButton* idols = tab_[kIdols].get();
    // A size event can arrive before OnCreate() has found the children.
    if (!main_panel_ || !idols) return;
    RECT main{}, tab{};
    main_panel_->GetWindowPos(&main);
    idols->GetWindowPos(&tab);
    ComPtr<ILWFrame> parent;
    idols->GetParent(parent.Put());
    RECT placed{};
    idols->GetRect(&placed);
    const LONG room = main.right - tab.left;
    if (room > kIdolsTabWidth) {
      idols->SetSize(kIdolsTabWidth, placed.bottom - placed.top);
      idols->SetToolTip(u"");
    } else {
      idols->SetSize(room > 0 ? room : 0, placed.bottom - placed.top);
      idols->SetToolTip(LoadPluginString(u"Skrib_AdvSearch_TabTitle_Idols"));
    }
  }

  // ---- The region of the City tab --------------------------------------------

  bool HasRegion() { return Active().Any(); }

  // Shows the most specific name there is: city, then province, then country. It also corrects the
  // stored region, so the ids sent in the filter match the name on show.
  void ShowRegionText() {
    Region& r = Active();
    std::u16string country, province, city;
    MVLocation2::TranslateToName(r.country, r.province, r.city, 0, &country, &province, &city, nullptr);
    std::u16string shown;
    // In broadcast mode a province on the exclusion list is shown by its own name and its city id
    // is dropped, so the filter covers the province as a whole.
    if (Broadcast() && SKLocation::API::IsExcludedCity(province)) {
      shown = province;
      r.city = 0;
    } else {
      shown = !city.empty() ? city : !province.empty() ? province : country;
    }
    // A region without a province stands for a whole country, so a leftover city id is cleared
    // along with the name.
    if (r.province == 0) {
      shown = country;
      r.city = 0;
    }
    city_name_->SetText(shown);
  }

  void SetRegionByNames(std::u16string_view country, std::u16string_view province, std::u16string_view city) {
    DWORD c = 0, p = 0, t = 0;
    MVLocation2::TranlateToId(country, province, city, {}, &c, &p, &t, nullptr);
    Region& r = Active();
    r.country = c;
    r.province = p;
    r.city = t;
  }

  std::u16string CityName() {
    std::u16string text;
    city_name_->GetText(&text);
    return text;
  }

  // Looks for a region in a fixed order: the one already kept for this mode, then the place in the
  // user's own profile, then China as a whole. A region chosen earlier is therefore not
  // overwritten by the profile.
  void InitRegion() {
    edits_[kCityEdit]->SetFocus();
    if (HasRegion()) {
      ShowRegionText();
    } else if (ComPtr<IMVData> profile = OwnProfile()) {
      Region& r = Active();
      r.country = profile->Value(UserKey::kCountry);
      r.province = profile->Value(UserKey::kProvince);
      r.city = profile->Value(UserKey::kCity);
      ShowRegionText();
    }
    // Decided by the shown text and not by the ids, so a profile without a place, or with ids that
    // translate to no name, also ends up with the country.
    if (CityName().empty()) {
      const std::u16string china = LoadPluginString(u"Skrib_GeographyChina");
      DWORD country = 0;
      MVLocation2::TranlateToId(china, {}, {}, {}, &country, nullptr, nullptr, nullptr);
      Region& r = Active();
      r.country = country;
      r.province = 0;
      r.city = 0;
      city_name_->SetText(china);
    }
    if (!CityName().empty()) FireFilterChanged();
  }

  void OnCityButton(IMVData*) {
    if (Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == kOfflineStatus) return;
    OpenRegionPicker();
  }

  // Keeps at most one picker. A window that is still open is restored and brought to the front;
  // one that the user closed is let go, and a new one starts from the current region.
  void OpenRegionPicker() {
    if (picker_) {
      BOOL closed = TRUE;
      if (SUCCEEDED(picker_->IsClosed(&closed)) && !closed) {
        picker_->ShowWindow(kShowRestore);
        picker_->BringToFront();
        return;
      }
      picker_events_.DisconnectAll();
      picker_.Reset();  // it closed by itself
    }
    const Region& r = Active();
    std::u16string country, province, city;
    MVLocation2::TranslateToName(r.country, r.province, r.city, 0, &country, &province, &city, nullptr);
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    init->Set(AreaKey::kCountry, country);
    init->Set(AreaKey::kProvince, province);
    init->Set(AreaKey::kCity, city);
    ComPtr<IGeographySelectWnd> picker = CreateGeographySelectWnd(SelfFrame(), nullptr);
    if (!picker) return;
    // People are searched by city also where the province is a city itself; the rule goes before the lists fill.
    if (flags_ & kAdvModePeople) picker->SetExcludeCityRule(FALSE);
    picker->SetInitialArea(init.get());
    picker_events_.Connect(picker.get(), kGeographyAreaChosen, &CAdvSearchCtrl::OnRegionPicked);
    picker_ = picker;
    // The button's position is relative to its window, while the picker is placed on the screen. A
    // button with its lower left corner at 120, 60 in a window at 300, 200 puts the picker at 420,
    // 260.
    RECT box{};
    city_btn_->GetWindowPos(&box);
    POINT at{box.left, box.bottom};
    ComPtr<ILWWindow> window;
    GetOwnerWindow(window.Put());
    RECT screen{};
    if (window && SUCCEEDED(window->GetWindowRect(&screen))) {
      at.x += screen.left;
      at.y += screen.top;
    }
    picker_->ShowAt(at.x, at.y);
    picker_->BringToFront();
  }

  void OnRegionPicked(IMVData* record) {
    if (!record) return;
    const std::u16string country = record->Value(AreaKey::kCountry);
    const std::u16string province = record->Value(AreaKey::kProvince);
    const std::u16string city = record->Value(AreaKey::kCity);
    const std::u16string shown = !city.empty() ? city : !province.empty() ? province : country;
    // An empty choice, or one whose name is already on show, changes nothing, so it starts no new
    // search and sends no report.
    if (shown.empty() || shown == CityName()) return;
    SetRegionByNames(country, province, shown);
    // The shown name goes in as the panel's own write, which the city edit's drop-down does not follow.
    drop_enabled_[kCityEdit] = false;
    city_name_->SetText(shown);
    drop_enabled_[kCityEdit] = true;
    FireFilterChanged();
    FireReport(kRegionPickedReport[ModeIndex()]);
  }

  // ---- The city and company edits --------------------------------------------

  size_t SlotOf(IUnknown* sender) const { return Same(sender, edits_[kCityEdit].get()) ? kCityEdit : kCompanyEdit; }
  // The callback tells the edits apart: a reply through city_reply_ ends in the city slot, and one
  // through company_reply_ in the company slot.
  ISkribReplyCallback* DropCallback(size_t slot) {
    return slot == kCityEdit ? static_cast<ISkribReplyCallback*>(city_reply_.get()) : company_reply_.get();
  }
  HRESULT OnCityDropDown(LONG result, IMVData* record) { return OnDropDown(kCityEdit, result, record); }
  HRESULT OnCompanyDropDown(LONG result, IMVData* record) { return OnDropDown(kCompanyEdit, result, record); }

  LRESULT OnEditKey(ILWElement* sender, LWEvent* event, BOOL* handled) {
    if (!event) return 0;
    const size_t slot = SlotOf(sender);
    auto lists = Util::Core::GetService<ISkribSmartListMgr>();
    BOOL taken = FALSE;
    // An open list gets the key first. What it takes must go no further, or Return on a list entry
    // would also start a search with the unfinished text.
    if (lists && SUCCEEDED(lists->HandleKey(static_cast<DWORD>(event->x), &taken)) && taken) {
      *handled = TRUE;
      return 0;
    }
    std::u16string text;
    edits_[slot]->GetText(&text);
    if (event->x == kVkReturn) {
      // An emptied company edit may be confirmed, which lifts that filter, since GetSearchFilter()
      // returns none for an empty company. The city edit needs some text.
      if (slot == kCompanyEdit || !text.empty()) FireFilterChanged();
    } else if (event->x == kVkDown && drop_enabled_[slot] && lists && !text.empty()) {
      lists->RequestSmartList(CMVBSTR(text).get(), kDropTypes[slot], DropCallback(slot));
      *handled = TRUE;
    }
    return 0;
  }

  // Asks for a new list after each change of the text, unless the panel is writing into the edit
  // itself. The answer arrives later in OnDropDown().
  void OnEditNotify(DWORD, ILWElement* sender, IMVData* record) {
    if (!record || record->Value(kNotify) != kNotifyTextChanged) return;
    const size_t slot = SlotOf(sender);
    auto lists = Util::Core::GetService<ISkribSmartListMgr>();
    if (!drop_enabled_[slot] || !lists) return;
    std::u16string text;
    edits_[slot]->GetText(&text);
    lists->RequestSmartList(CMVBSTR(text).get(), kDropTypes[slot], DropCallback(slot));
  }

  LRESULT OnEditFocus(ILWElement*, LWEvent* event, BOOL*) {
    if (event && event->x == 0)
      if (auto lists = Util::Core::GetService<ISkribSmartListMgr>()) lists->Hide(FALSE);
    return 0;
  }

  // Handles two kinds of reply: a filled list, which is placed under the edit, and a selection,
  // which is written into it. A failed reply or one without a record leaves the edit as it is.
  HRESULT OnDropDown(size_t slot, LONG result, IMVData* record) {
    auto lists = Util::Core::GetService<ISkribSmartListMgr>();
    if (result != CALLBACK_RESULT_SUCCEED || !record || !lists) return E_FAIL;
    const BYTE type = record->Value(SmartListKey::kType);
    std::u16string text;
    edits_[slot]->GetText(&text);
    if (type == kSmartListFilled) {
      // Replies can arrive after the user has typed on. If the list for "Be" comes when the edit
      // already reads "Ber", it is dropped.
      if (record->Value(SmartListKey::kKey) != text) return S_OK;
      ComPtr<ILWFrame> parent;
      edits_[slot]->GetParent(parent.Put());
      // The list is a window of its own: it goes under the edit's parent on the screen.
      RECT r{};
      if (parent) parent->GetRect(&r);
      // The list is set one pixel in on both sides: a parent from 100 to 300 gives a left edge of
      // 101 and a width of 198.
      lists->ShowAt(SelfFrame(), r.left + 1, r.bottom, (r.right - r.left) - 2);
    } else if (type == kSmartListSelection) {
      // SetText() changes the text like typing does. Without the flag, OnEditNotify() would ask
      // for a list again right after the user picked from one.
      drop_enabled_[slot] = false;
      const std::u16string chosen = record->Value(SmartListKey::kSelectKey);
      edits_[slot]->SetText(chosen);
      edits_[slot]->SetSel(-1, -1);
      drop_enabled_[slot] = true;
      if (record->Value(SmartListKey::kFireSearch)) FireFilterChanged();
    }
    return S_OK;
  }

  LRESULT OnSchoolKey(LWEvent* event, BOOL*) {
    if (!event) return 0;
    std::u16string text;
    school_edit_->GetText(&text);
    if (event->x == kVkReturn && !text.empty()) FireFilterChanged();
    return 0;
  }

  // ---- Defaults from the own profile -----------------------------------------

  void FillSchoolFromProfile() {
    school_edit_->SetFocus();
    std::u16string text;
    school_edit_->GetText(&text);
    if (text.empty()) {
      if (ComPtr<IMVData> profile = OwnProfile()) {
        const std::u16string name = LatestName(profile.get(), UserKey::kSchool, u"wEnterSchoolYear", u"strSchoolName");
        if (!name.empty()) school_edit_->SetText(name);
      }
      school_edit_->GetText(&text);
    }
    if (!text.empty()) FireFilterChanged();
  }

  void FillCompanyFromProfile() {
    ILWEdit* edit = edits_[kCompanyEdit].get();
    edit->SetFocus();
    std::u16string text;
    edit->GetText(&text);
    if (text.empty()) {
      if (ComPtr<IMVData> profile = OwnProfile()) {
        const std::u16string name = LatestName(profile.get(), UserKey::kWork, u"wLeftCompanyYear", u"strCompanyName");
        if (!name.empty()) {
          // Unlike the school edit, this one has a drop-down, so the default goes in with the
          // requests switched off; otherwise a list would open as soon as the tab is pushed.
          drop_enabled_[kCompanyEdit] = false;
          edit->SetText(name);
          drop_enabled_[kCompanyEdit] = true;
        }
      }
      edit->GetText(&text);
    }
    if (!text.empty()) FireFilterChanged();
  }

  void InitAgeFromProfile() {
    DWORD index = kComboNoSelection;
    age_->GetSelectedIndex(&index);
    // Item 0 is the blank, so an age that the user picked before is kept when the tab is pushed
    // again.
    if (index == 0) {
      if (ComPtr<IMVData> profile = OwnProfile()) {
        const int age = CSKUserInfoRead(profile.get()).GetAge();
        // Keeps the item within the list: age 25 selects item 26 and the last one, 119, selects
        // item 120. An age outside the range leaves the blank.
        if (age >= 0 && age < kAges) {
          age_programmatic_ = true;
          age_->SelectItem(static_cast<DWORD>(age + 1));
          age_programmatic_ = false;
        }
      }
    }
    FireFilterChanged();
  }

  // The mode bits last given to SetSearchMode(). It starts at 0, so a first call with 0 returns at
  // once and hides nothing.
  BYTE flags_ = 0;
  bool notify_ = true;
  bool age_programmatic_ = false;
  // One switch for each edit slot, lowered while the code writes text, so that its own change does
  // not request a list.
  bool drop_enabled_[2] = {true, true};
  Region broadcast_region_, people_region_;
  ComPtr<ILWPanel> container_, tab_panel_, setting_panel_, main_panel_;
  ComPtr<ILWButton> expand_, city_btn_;
  ComPtr<ILWFrame> border_;
  ComPtr<ILWPanel> tab_row_;
  std::array<ComPtr<ILWTabButton>, kTabs> tab_;
  std::array<ComPtr<ILWPanel>, std::size(kSettingPanels)> settings_;
  std::array<ComPtr<ILWEdit>, 2> edits_;
  ComPtr<ILWEdit> school_edit_;
  ComPtr<ILWStatic> city_name_;
  ComPtr<ILWPanel> gender_;
  std::array<ComPtr<ILWTabButton>, std::size(kGenders)> genders_;
  ComPtr<ILWComboBox> age_;
  // The tab last used in each mode, null until that mode has been left once with a tab pushed.
  ComPtr<ILWTabButton> broadcast_tab_, people_tab_;
  ComPtr<ILWTabButton> simple_tab_;
  ComPtr<IGeographySelectWnd> picker_;
  CControlEventSink<CAdvSearchCtrl> events_{this};
  // Separate from events_, so that closing the picker disconnects its handler without touching
  // those of the controls.
  CControlEventSink<CAdvSearchCtrl> picker_events_{this};
  CFrameEventSink<CAdvSearchCtrl> keys_{this};
  CCallbackSinkHolder<ReplySink<CAdvSearchCtrl>> city_reply_{this}, company_reply_{this};
  // Declared last, so the subscription starts when the other members are already built and an
  // event finds both regions ready.
  Subscription city_select_ = Listen<ISkribCitySelectEvt>(this);
};

SKRIB_OBJECT_ENTRY(CAdvSearchCtrl);
SKRIB_LW_CLASS(CAdvSearchCtrl, u"SkribAdvSearchCtrl");
