// The area picker driven with real clicks: its three lists follow each other, and
// only a confirmation tells the chosen area.

#include <gtest/gtest.h>

#include "core/api/strings.h"
#include "discover/api/location.h"
#include "platform/lw/api/combo_box.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/scroll.h"
#include "platform/services/contact.h"
#include "support/test_world.h"
#include "support/ui/driver.h"
#include "ui/hall/api/geography_select_wnd.h"

namespace {

// Opens the picker on a country, province and city, works its three combo boxes through their
// popups, and checks what each list shows, how many items it has and whether it is enabled. Area
// builds the data handed in; what comes back passes through the relay that Open subscribes and is
// appended to chosen_, so an empty vector means that nothing was told. The placeholder loaded in
// SetUp is the text of a list without a choice. The same window is shown again within a test, and
// chosen_ collects across those showings.
ComPtr<IMVData> Area(std::u16string_view country, std::u16string_view province, std::u16string_view city) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(AreaKey::kCountry, std::u16string(country));
  r->Set(AreaKey::kProvince, std::u16string(province));
  r->Set(AreaKey::kCity, std::u16string(city));
  return r;
}

// The defaulted comparison goes member by member, so comparing whole vectors checks the number of
// choices, their order and all three names at once.
struct Chosen {
  std::u16string country, province, city;
  bool operator==(const Chosen&) const = default;
};

class GeographySelectWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The picker fills its lists without a server, so none is started.
    world_ = std::make_unique<support::TestWorld>(support::TestWorld::Options{.with_server = false});
    placeholder_ = LoadPluginString(u"Skrib_GeographySelectWnd_Initial");
  }
  void TearDown() override {
    if (wnd_) {
      // The relay's handler captures this fixture, so it is reset before the window closes. The
      // window is then released while the world it lives in still exists.
      lw::ResetRelay(relay_.get());
      wnd_->CloseWindow(FALSE);
    }
    wnd_.Reset();
    world_.reset();
  }

  void Open(IMVData* area) {
    wnd_ = CreateGeographySelectWnd(nullptr, area);
    ASSERT_TRUE(wnd_);
    relay_ = lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData* r) {
      // A part that was not chosen arrives as an empty string, as the Afghanistan case below
      // shows.
      chosen_.push_back({r->Value(AreaKey::kCountry), r->Value(AreaKey::kProvince), r->Value(AreaKey::kCity)});
      return S_OK;
    });
    // Subscribed before the window is shown, so no choice can come ahead of the listener.
    QueryAs<ILWControlEvents>(wnd_.get())->AdviseEvent(kGeographyAreaChosen, relay_.get());
    ASSERT_EQ(wnd_->ShowAt(200, 150), S_OK);
    ui::Idle();
  }
  ComPtr<ILWComboBox> List(std::u16string_view name) { return QueryAs<ILWComboBox>(ui::Find(wnd_.get(), name).get()); }
  std::u16string Shown(std::u16string_view name) {
    std::u16string t;
    List(name)->GetText(&t);
    return t;
  }
  bool Enabled(std::u16string_view name) {
    BOOL on = FALSE;
    QueryAs<ILWFrame>(List(name).get())->IsEnabled(&on);
    return on != FALSE;
  }
  DWORD Count(std::u16string_view name) {
    DWORD n = 0;
    List(name)->GetItemCount(&n);
    return n;
  }
  // Opens a list with a click on its box and clicks the item showing `text`.
  void Choose(std::u16string_view list, std::u16string_view text) {
    // Each of the three lists has a ComboBtn, so the search starts at the named one. The popup is
    // a window of its own and is found by its content, not below wnd_.
    ASSERT_TRUE(ui::Click(ui::Find(List(list).get(), u"ComboBtn").get()));
    ComPtr<ILWWindow> popup = ui::WindowWith(u"ComboItems");
    ASSERT_TRUE(popup);
    ComPtr<ILWElement> item = ui::FindByText(ui::Find(popup.get(), u"ComboItems").get(), text);
    ASSERT_TRUE(item) << std::string(text.begin(), text.end());
    // The list opens on the item chosen before; a user scrolls to the one wanted.
    QueryAs<ILWScrollView>(ui::Find(popup.get(), u"ComboView").get())->ScrollIntoView(item.get());
    ui::Idle();
    ASSERT_TRUE(ui::Click(item.get()));
    ui::Idle();
  }

  std::unique_ptr<support::TestWorld> world_;
  std::u16string placeholder_;
  ComPtr<IGeographySelectWnd> wnd_;
  ComPtr<ILWControlEventListener> relay_;
  std::vector<Chosen> chosen_;
};

TEST_F(GeographySelectWndTest, OpensOnTheAreaAndTheListsFollowTheChoices) {
  Open(Area(u"China", u"Guangdong", u"Shenzhen").get());
  EXPECT_EQ(Shown(u"Field_Country"), u"China");
  EXPECT_EQ(Shown(u"Field_Province"), u"Guangdong");
  EXPECT_EQ(Shown(u"Field_City"), u"Shenzhen");
  ui::Screenshot(wnd_.get(), "geography_select_wnd");

  // A province that is a city itself has no cities to choose.
  Choose(u"Field_Province", u"Beijing");
  EXPECT_EQ(Shown(u"Field_City"), placeholder_);
  EXPECT_FALSE(Enabled(u"Field_City"));
  // The one item left agrees with the placeholder shown: a disabled list is not an empty one.
  EXPECT_EQ(Count(u"Field_City"), 1u);

  // From Beijing to Hebei the city list becomes usable again, but it starts at the placeholder and
  // does not go back to Shenzhen.
  Choose(u"Field_Province", u"Hebei");
  EXPECT_TRUE(Enabled(u"Field_City"));
  EXPECT_EQ(Shown(u"Field_City"), placeholder_);
  Choose(u"Field_City", u"Tangshan");
  ASSERT_TRUE(ui::Click(ui::Find(wnd_.get(), u"ConfirmButton").get()));
  ui::Idle();
  // A single entry, though three choices were made in the lists: only the click on the confirm
  // button told one.
  EXPECT_EQ(chosen_, (std::vector<Chosen>{{u"China", u"Hebei", u"Tangshan"}}));

  // Another country has no provinces to choose here; the placeholders come back empty.
  ASSERT_EQ(wnd_->ShowAt(200, 150), S_OK);
  Choose(u"Field_Country", u"Afghanistan");
  EXPECT_FALSE(Enabled(u"Field_Province"));
  EXPECT_EQ(Shown(u"Field_Province"), placeholder_);
  EXPECT_FALSE(Enabled(u"Field_City"));
  ASSERT_TRUE(ui::Click(ui::Find(wnd_.get(), u"ConfirmButton").get()));
  ui::Idle();
  // Fatal on purpose, since the next line reads index 1.
  ASSERT_EQ(chosen_.size(), 2u);
  EXPECT_EQ(chosen_[1], (Chosen{u"Afghanistan", u"", u""}));
}

TEST_F(GeographySelectWndTest, ExcludedProvincesForeignCountriesAndUnknownNamesOnOpening) {
  Open(Area(u"China", u"Beijing", u"Haidian").get());
  EXPECT_FALSE(Enabled(u"Field_City"));
  EXPECT_EQ(Shown(u"Field_City"), placeholder_);
  // With the rule off, Beijing's districts can be chosen. The area is given again after the
  // change, and the lists are checked after that second call.
  ASSERT_EQ(wnd_->SetExcludeCityRule(FALSE), S_OK);
  ASSERT_EQ(wnd_->SetInitialArea(Area(u"China", u"Beijing", u"Haidian").get()), S_OK);
  EXPECT_TRUE(Enabled(u"Field_City"));
  EXPECT_EQ(Shown(u"Field_City"), u"Haidian");
  // Turned on again for the cases that follow.
  ASSERT_EQ(wnd_->SetExcludeCityRule(TRUE), S_OK);

  // The opening lists a foreign country's provinces; choosing the country again in the list does not.
  ASSERT_EQ(wnd_->SetInitialArea(Area(u"Germany", u"Bavaria", u"").get()), S_OK);
  EXPECT_EQ(Shown(u"Field_Province"), u"Bavaria");
  EXPECT_TRUE(Enabled(u"Field_Province"));
  Choose(u"Field_Country", u"Germany");
  EXPECT_FALSE(Enabled(u"Field_Province"));
  EXPECT_EQ(Count(u"Field_Province"), 1u);

  // An unknown province leaves the city without a list to be found in, so both fall back to the
  // placeholder.
  ASSERT_EQ(wnd_->SetInitialArea(Area(u"China", u"Atlantis", u"Nowhere").get()), S_OK);
  EXPECT_EQ(Shown(u"Field_Province"), placeholder_);
  EXPECT_EQ(Shown(u"Field_City"), placeholder_);
  EXPECT_EQ(wnd_->SetInitialArea(nullptr), E_INVALIDARG);
  // Giving an area from code is not a confirmation, so none of the calls above told anything.
  EXPECT_TRUE(chosen_.empty());
}

TEST_F(GeographySelectWndTest, ClosingOrConfirmingOfflineTellsNothing) {
  Open(Area(u"China", u"Guangdong", u"Shenzhen").get());
  ASSERT_TRUE(ui::Click(ui::Find(wnd_.get(), u"CloseButton").get()));
  ui::Idle();
  // Starts as TRUE so that a call which wrote nothing would fail the check; the offline check
  // further down likewise starts from FALSE.
  BOOL visible = TRUE;
  wnd_->IsWindowVisible(&visible);
  EXPECT_FALSE(visible);

  ASSERT_EQ(wnd_->ShowAt(200, 150), S_OK);
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  ASSERT_TRUE(ui::Click(ui::Find(wnd_.get(), u"ConfirmButton").get()));
  ui::Idle();
  wnd_->IsWindowVisible(&visible);
  // Offline the window stays open with its choice, so the same window can be confirmed later.
  EXPECT_TRUE(visible);
  EXPECT_TRUE(chosen_.empty());

  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOnline);
  ASSERT_TRUE(ui::Click(ui::Find(wnd_.get(), u"ConfirmButton").get()));
  ui::Idle();
  // Exactly one entry: the click made offline was dropped and not kept for later.
  EXPECT_EQ(chosen_, (std::vector<Chosen>{{u"China", u"Guangdong", u"Shenzhen"}}));
}

}  // namespace
