// The filter strip in a real window over the real host: the record of each tab in
// either mode, the modes that hide it, the tab each mode keeps, the settings area's
// reports, the age, gender, company and place inputs, and the region picker.

#include "ui/search/api/adv_search_ctrl.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/api/core.h"
#include "core/users/api/user_api.h"
#include "discover/api/search_mgr.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/tab_button.h"
#include "platform/lw/api/window.h"
#include "platform/os/clock.h"
#include "platform/services/contact.h"
#include "server/demo/demo_users.h"
#include "server/transport/skrib_server.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// Each test sets a mode on the strip, pushes one of its tabs and reads back through
// GetSearchFilter what a search would be given: a record, or none, and a flag that says whether
// the record is enough without words. The fixture seeds the demo users, starts the host and waits
// for the user's own registration before it creates the strip, as several tabs fill themselves
// from the profile. Filter changes are counted in changed_ through a listener, and user reports in
// a log that a test makes at the point from which it wants to count.
constexpr BYTE kBroadcast = kAdvModeBroadcast | kAdvModeNormalPage;
constexpr BYTE kPeople = kAdvModePeople | kAdvModeNormalPage;

class AdvSearchCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // The users must be in the database before the host starts, which is why world_ is built with
    // start set to false.
    ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
    world_.StartHost();
    ASSERT_TRUE(world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 400, 200}, kWindowNormal), S_OK);
    strip_ = Util::Core::CreateObject<ISkribAdvSearchCtrl>(CLSID_AdvSearchCtrl);
    ASSERT_TRUE(strip_);
    ASSERT_EQ(strip_->OnCreate(window_.get(), nullptr), S_OK);
    window_->ShowWindow(kShowNormal);
    changes_ = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData*) {
      if (id == kAdvSearchFilterChanged) ++changed_;
      return S_OK;
    });
    // Advising after OnCreate keeps events of the creation itself out of changed_. The relay
    // captures this, so the strip has to be destroyed while the fixture still lives, as TearDown
    // does.
    QueryAs<ILWControlEvents>(strip_.get())->AdviseEvent(kAdvSearchFilterChanged, changes_.get());
  }
  // TearDown also runs when an ASSERT ends SetUp early, hence the null checks. The strip goes
  // before the window it was created in, and the last Idle lets the closing work run out.
  void TearDown() override {
    if (strip_) strip_->Destroy();
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  ComPtr<ILWElement> Find(std::u16string_view name) { return ui::Find(strip_.get(), name); }
  // Clicks through the button's interface, not with a mouse press at a place on the screen. A
  // failed ASSERT here leaves only this helper; the test itself goes on.
  void Push(std::u16string_view tab) {
    auto button = Find(tab).As<ILWTabButton>();
    ASSERT_TRUE(button);
    button->Click();
    ui::Idle();
  }
  ComPtr<IMVData> Filter(DWORD* no_keyword = nullptr, HRESULT expect = S_OK) {
    ComPtr<IMVData> record;
    // Starting from 7, which no test expects, shows up a call that leaves the flag unwritten. The
    // result may be S_OK while the record stays null, so callers test the record as well.
    DWORD flag = 7;
    EXPECT_EQ(strip_->GetSearchFilter(record.Put(), &flag), expect);
    if (no_keyword) *no_keyword = flag;
    return record;
  }

  // Opens a list of the region picker with a click on its box and clicks the item showing `text`.
  void Choose(ILWWindow* picker, std::u16string_view list, std::u16string_view text) {
    // The opened list is a window of its own, not a child of the picker, so it is looked up among
    // the windows by the element ComboItems.
    ASSERT_TRUE(ui::Click(ui::Find(ui::Find(picker, list).get(), u"ComboBtn").get()));
    ComPtr<ILWWindow> popup = ui::WindowWith(u"ComboItems");
    ASSERT_TRUE(popup);
    ComPtr<ILWElement> item = ui::FindByText(ui::Find(popup.get(), u"ComboItems").get(), text);
    // Copying char16_t into char keeps the text readable for ASCII names such as China, which is
    // what the tests pass.
    ASSERT_TRUE(item) << std::string(text.begin(), text.end());
    // The click below is a real one at the item's place, so an item further down the list has to
    // be scrolled into view first, and Idle lets the scroll take effect.
    QueryAs<ILWScrollView>(ui::Find(popup.get(), u"ComboView").get())->ScrollIntoView(item.get());
    ui::Idle();
    ASSERT_TRUE(ui::Click(item.get()));
    ui::Idle();
  }
  // EXPECT is used since ASSERT cannot stand in a function that returns a value; callers assert
  // the window they get, which is null if none opened.
  ComPtr<ILWWindow> OpenPicker() {
    EXPECT_TRUE(ui::Click(Find(u"CityBtn").get()));
    ui::Idle();
    return ui::WindowWith(u"Field_City");
  }

  // Declared first and so destroyed last: the references to the window, strip and listener below
  // are released while the world still exists.
  support::TestWorld world_{{.start = false}};
  ComPtr<ILWWindow> window_;
  ComPtr<ISkribAdvSearchCtrl> strip_;
  ComPtr<ILWControlEventListener> changes_;
  int changed_ = 0;
};

TEST_F(AdvSearchCtrlTest, EachBroadcastTabGivesItsRecord) {
  strip_->SetSearchMode(kBroadcast);
  EXPECT_FALSE(Filter()) << "All gives no record";
  const struct {
    const char16_t* tab;
    DWORD msg_type;
    BYTE content;
  } cases[] = {
      {u"AdvTab_Org", 1, 0},      {u"AdvTab_Image", 0, 4},    {u"AdvTab_Video", 0, 8},
      {u"AdvTab_Music", 0, 0x10}, {u"AdvTab_Idols", 0x3b, 0},
  };
  // Taking Image as the example: its push raises changed_ by exactly one, and the record then
  // holds message type 0 and content type 4.
  for (const auto& c : cases) {
    const int before = changed_;
    Push(c.tab);
    EXPECT_EQ(changed_, before + 1) << "a pushed tab tells its change";
    DWORD no_keyword = 7;
    ComPtr<IMVData> record = Filter(&no_keyword);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Value(SearchCondKey::kMsgType), c.msg_type);
    EXPECT_EQ(record->Value(SearchCondKey::kContentType), c.content);
    EXPECT_EQ(no_keyword, 0u);
  }
  // The loop ended on AdvTab_Idols, and the checks from here to the end rely on that tab still
  // being selected.
  DWORD idols = 0;
  strip_->IsIdolsTabSelected(&idols);
  EXPECT_EQ(idols, 1u);
  EXPECT_EQ(Filter()->Value(SearchCondKey::kUinKey), Util::Contact::GetSelfUin());
  EXPECT_EQ(strip_->GetSearchFilter(nullptr, &idols), E_INVALIDARG);
}

TEST_F(AdvSearchCtrlTest, TopicAndTagModesHideTheStripAndEachModeKeepsItsTab) {
  strip_->SetSearchMode(kBroadcast);
  Push(u"AdvTab_Video");
  strip_->SetSearchMode(kPeople);
  Push(u"AdvTab_Gender");
  strip_->SetSearchMode(kAdvModeTopic | kAdvModeNormalPage);
  // Filter passes on whatever the call wrote, so the 0 expected below proves that the flag is set
  // even when there is no record.
  DWORD flag = 7;
  EXPECT_FALSE(Filter(&flag));
  EXPECT_EQ(flag, 0u);
  strip_->SetSearchMode(kBroadcast);
  // 8 is the content type of the Video tab pushed at the start. No tab was pushed in this mode
  // since, so the strip must have kept it through the people and topic modes.
  EXPECT_EQ(Filter()->Value(SearchCondKey::kContentType), 8);
  strip_->SetSearchMode(kPeople);
  BOOL pushed = FALSE;
  Find(u"AdvTab_Gender").As<ILWTabButton>()->GetPushed(&pushed);
  EXPECT_TRUE(pushed);
}

TEST_F(AdvSearchCtrlTest, PeopleInputsGiveGenderAgeCompanyAndPlace) {
  strip_->SetSearchMode(kPeople);
  auto reports = com::Make<support::CReportLog>();
  Push(u"AdvTab_Gender");
  // The default 7 would come back if the key were missing, so 0 proves that the record holds the
  // key with the value 0. Everyone is thus a record of its own, unlike the All tab of broadcasts,
  // which gives none.
  EXPECT_EQ(Filter()->Value(SearchCondKey::kGender, DWORD{7}), 0u) << "everyone";
  Push(u"GenderFemale");
  EXPECT_EQ(Filter()->Value(SearchCondKey::kGender), 2u);
  EXPECT_EQ(reports->Count(u"2A3E4E29-01C2-407c-B6D0-690516722CB8"), 1);

  // Alice's profile gives her age once the Age tab is first pushed.
  Push(u"AdvTab_Age");
  SYSTEMTIME now{};
  GetLocalTime(&now);
  auto age = Find(u"AgeCombo").As<ILWComboBox>();
  ASSERT_TRUE(age);
  DWORD chosen = kComboNoSelection;
  age->GetSelectedIndex(&chosen);
  EXPECT_GT(chosen, 0u) << "the own age is chosen";
  EXPECT_EQ(reports->Count(u"A8605102-1F16-4db7-AB85-313AD34FC523"), 0) << "not a choice of the user's";
  // Item 0 means no age, and item n stands for the birth year n - 1 years back: item 1 gives this
  // year, and item 120 gives this year less 119, so 1905 if it is 2024.
  age->SelectItem(1);
  EXPECT_EQ(Filter()->Value(SearchCondKey::kBirthYear), static_cast<DWORD>(now.wYear));
  age->SelectItem(120);
  EXPECT_EQ(Filter()->Value(SearchCondKey::kBirthYear), static_cast<DWORD>(now.wYear) - 119);
  age->SelectItem(0);
  EXPECT_FALSE(Filter());

  // The employer with the latest leaving year fills the company edit: the user's current one, whose leaving year
  // is the one that means as yet, before the one she left in 2016.
  Push(u"AdvTab_Company");
  DWORD no_keyword = 0;
  ComPtr<IMVData> company = Filter(&no_keyword);
  ASSERT_TRUE(company);
  EXPECT_EQ(company->Value(SearchCondKey::kCompanyInfo), u"Blue Harbor Press");
  EXPECT_EQ(no_keyword, 1u);
  // An emptied edit withdraws the record, and the flag has to fall back to 0 with it.
  Find(u"CompanyEdit").As<ILWEdit>()->SetText(u"");
  EXPECT_FALSE(Filter(&no_keyword));
  EXPECT_EQ(no_keyword, 0u);

  // The place comes from the profile; without words it is enough to search people.
  Push(u"AdvTab_City");
  ComPtr<IMVData> place = Filter(&no_keyword);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->Value(SearchCondKey::kCountry), 17230u);
  EXPECT_EQ(place->Value(SearchCondKey::kCity), 51u);
  EXPECT_EQ(no_keyword, 1u);
  // The tab is the same but the mode differs: the flag was 1 for people and must be 0 here. The
  // record itself is not looked at.
  strip_->SetSearchMode(kBroadcast);
  Push(u"AdvTab_City");
  Filter(&no_keyword);
  EXPECT_EQ(no_keyword, 0u) << "broadcasts still need words";
}

// People are searched by city also where the province is a city itself: the picker opens on the city chosen,
// and confirming it as it stands changes nothing.
TEST_F(AdvSearchCtrlTest, ThePeoplePickerOpensOnTheCityChosenAndConfirmingItAgainChangesNothing) {
  constexpr char16_t kPeoplePicked[] = u"456FCADB-7584-41ae-9D2C-43851B6087EE";
  strip_->SetSearchMode(kPeople);
  Push(u"AdvTab_City");
  // The city button is inside the settings area, which has to be open before OpenPicker can hit
  // the button with a real click.
  ASSERT_TRUE(ui::Click(Find(u"ExpandBtn").get()));
  ui::Idle();
  ASSERT_TRUE(ui::IsShown(Find(u"CityBtn").get()));
  auto reports = com::Make<support::CReportLog>();
  ComPtr<ILWWindow> picker = OpenPicker();
  ASSERT_TRUE(picker);
  Choose(picker.get(), u"Field_Country", u"China");
  Choose(picker.get(), u"Field_Province", u"Beijing");
  Choose(picker.get(), u"Field_City", u"Haidian");
  // Read after the three choices, so that the difference below counts the confirmation alone.
  int before = changed_;
  ASSERT_TRUE(ui::Click(ui::Find(picker.get(), u"ConfirmButton").get()));
  ui::Idle();
  EXPECT_EQ(changed_, before + 1);
  EXPECT_EQ(reports->Count(kPeoplePicked), 1);
  EXPECT_EQ(ui::ShownText(Find(u"CityName").get()), u"Haidian");
  const DWORD haidian = Filter()->Value(SearchCondKey::kCity);
  // Without this check, the comparison with haidian at the end could hold between two zeros and
  // prove nothing.
  EXPECT_NE(haidian, 0u);

  // Another tab closes the picker; the City tab's button makes a new one.
  Push(u"AdvTab_Age");
  Push(u"AdvTab_City");
  picker = OpenPicker();
  ASSERT_TRUE(picker);
  std::u16string city;
  QueryAs<ILWComboBox>(ui::Find(picker.get(), u"Field_City").get())->GetText(&city);
  EXPECT_EQ(city, u"Haidian");
  BOOL enabled = FALSE;
  // A disabled box could show Haidian just as well, so the text alone would not prove that the
  // city can still be changed.
  ui::Find(picker.get(), u"Field_City").As<ILWFrame>()->IsEnabled(&enabled);
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(ui::Screenshot(picker.get(), "adv_search_picker_people").isEmpty());
  // The two tab pushes above told changes of their own, so the count is taken afresh.
  before = changed_;
  ASSERT_TRUE(ui::Click(ui::Find(picker.get(), u"ConfirmButton").get()));
  ui::Idle();
  EXPECT_EQ(changed_, before) << "the same city again";
  EXPECT_EQ(reports->Count(kPeoplePicked), 1);
  EXPECT_EQ(ui::ShownText(Find(u"CityName").get()), u"Haidian");
  EXPECT_EQ(Filter()->Value(SearchCondKey::kCity), haidian);
}

// The company edit's suggestions, the demo's companies, open as a list right under the edit, wherever the strip
// stands on the screen.
TEST_F(AdvSearchCtrlTest, CompanySuggestionsOpenUnderTheCompanyEdit) {
  strip_->SetSearchMode(kPeople);
  Push(u"AdvTab_Company");
  Find(u"ExpandBtn").As<ILWButton>()->Click();
  ui::Idle();
  auto edit = Find(u"CompanyEdit");
  ASSERT_TRUE(ui::Click(edit.get()));
  // The edit already holds the employer from the profile; without selecting it all, Blue would be
  // added to that text and not replace it.
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_A, Qt::ControlModifier));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("Blue")));
  ComPtr<ILWWindow> list;
  // The suggestions come some time after the typing, so the window is looked for again on each
  // turn until it is there; list keeps the one found.
  ASSERT_TRUE(world_.RunUntil([&] {
    ui::Idle();
    return (list = ui::WindowShowing(u"Blue Harbor Press")) != nullptr;
  }));
  RECT panel{};
  QueryAs<ILWFrame>(Find(u"CompanyPanel").get())->GetRect(&panel);
  const QRect shown = ui::NativeGeometry(list.get());
  // The window stands at 40, 40 and not in the screen's corner, so a list placed by coordinates
  // relative to the window would miss. With a panel whose left is 60 and bottom 120, the list has
  // to start at 61, 120.
  EXPECT_EQ(shown.left(), panel.left + 1);
  EXPECT_EQ(shown.top(), panel.bottom);
  EXPECT_FALSE(ui::WindowShowing(u"Riverside University")) << "schools are not companies";
}

TEST_F(AdvSearchCtrlTest, TheSettingsAreaOpensAndShutsWithItsReports) {
  strip_->SetSearchMode(kPeople);
  Push(u"AdvTab_Age");
  // Made after the mode and tab were set, so the list compared below holds nothing but the two
  // reports of opening and shutting, in that order.
  auto reports = com::Make<support::CReportLog>();
  Find(u"ExpandBtn").As<ILWButton>()->Click();
  ui::Idle();
  EXPECT_TRUE(ui::IsShown(Find(u"MainPanel").get()));
  ui::Screenshot(window_.get(), "adv_search_strip_open");
  Find(u"ExpandBtn").As<ILWButton>()->Click();
  ui::Idle();
  EXPECT_FALSE(ui::IsShown(Find(u"MainPanel").get()));
  EXPECT_EQ(reports->ids, (std::vector<std::u16string>{u"F0A0143C-23EB-4383-B8A2-3A921E7D9A0C",
                                                       u"8839E487-ADEA-447a-A6CF-B942B6DF2E42"}));
  const int before = changed_;
  strip_->SetSearchMode(kPeople);
  EXPECT_EQ(changed_, before) << "the mode already set changes nothing";
  ui::Screenshot(window_.get(), "adv_search_strip");
}

}  // namespace
