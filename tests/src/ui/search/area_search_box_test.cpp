// The area box: a search box that suggests places, with its result popup, driven
// with real keys in a real window.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include "discover/api/location.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/search_box.h"
#include "platform/lw/api/text.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/driver.h"
#include "ui/search/api/search_box_logic.h"

namespace {

using namespace std::chrono_literals;

// Types, pastes and clicks in an area box that CGeographySearchBoxLogic is attached to, moves the
// test clock past the search delay, and reads the rows of the popup. The logic is attached before
// it is asked for its popup, and no server runs, so the places are found without one. Confirming
// with Enter calls Chosen, which notes the result and the three names of the place; the names stay
// empty when it is handed no area. Tests compare its whole list, so an extra or missing call shows
// as well as a wrong name.
class Chosen final : public com::Object<IMVCallbackKey> {
 public:
  HRESULT OnCallback(LONG result, UINT_PTR, IMVData* area) override {
    std::u16string c, p, t;
    if (area) {
      area->Get(AreaKey::kCountry, &c);
      area->Get(AreaKey::kProvince, &p);
      area->Get(AreaKey::kCity, &t);
    }
    seen.push_back({result, c, p, t});
    return S_OK;
  }
  struct Seen {
    LONG result;
    std::u16string country, province, city;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
};

class AreaSearchBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{100, 100, 420, 200}, kWindowNormal), S_OK);
    box_ = Util::LW::Create<ILWSearchBox>();
    ASSERT_EQ(box_->OnCreate(nullptr, nullptr), S_OK);
    box_->SetAnchor(u"TOPLEFT");
    box_->SetWindowPos(20, 20, 260, 48);
    window_->AddChild(box_.get());
    window_->ShowWindow(kShowNormal);
    logic_ = std::make_unique<CGeographySearchBoxLogic>();
    ASSERT_EQ(logic_->AttachSearchEdit(box_.get()), S_OK);
    logic_->AddSelectCallback(chosen_.get());
    ASSERT_EQ(logic_->GetResultContainer(popup_.Put()), S_OK);
  }
  // The popup reference and the logic go first, while the box the logic is attached to still
  // stands in its open window.
  void TearDown() override {
    popup_.Reset();
    logic_.reset();
    window_->CloseWindow(FALSE);
  }
  ComPtr<ILWElement> Edit() { return ui::Find(box_.get(), kSearchBoxEditName); }
  // Emptying the box first also hides the popup and drops a search that was due, so the next one
  // is for the new text alone.
  void Retype(const QString& text) {
    ASSERT_TRUE(ui::Click(Edit().get()));
    ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Backspace));
    ASSERT_TRUE(ui::Type(Edit().get(), text));
  }
  std::u16string Text() {
    std::u16string t;
    box_->GetText(&t);
    return t;
  }
  bool Shown() {
    BOOL v = FALSE;
    popup_->IsWindowVisible(&v);
    return v != FALSE;
  }
  // Brings the whole text in as a single change, spaces included, and leaves it on the system
  // clipboard afterwards.
  void Paste(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    ASSERT_TRUE(ui::Click(Edit().get()));
    ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_V, Qt::ControlModifier));
  }
  // The rows' texts, and which one is highlighted.
  std::vector<std::u16string> Rows(int* current = nullptr) {
    std::vector<std::u16string> out;
    ComPtr<ILWFrame> panel;
    popup_->GetResultPanel(panel.Put());
    DWORD n = 0;
    panel->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      panel->GetChildAt(i, child.Put());
      auto row = child.As<ISkribSearchResultItem>();
      if (!row || !ui::IsShown(child.get())) continue;
      BOOL sel = FALSE;
      row->IsSelected(&sel);
      if (sel && current) *current = static_cast<int>(out.size());
      out.push_back(ui::ShownText(ui::Find(child.get(), u"AreaResultSta").get()));
    }
    return out;
  }

  support::TestWorld world_{support::TestWorld::Options{.with_server = false}};
  ComPtr<ILWWindow> window_;
  ComPtr<ILWSearchBox> box_;
  std::unique_ptr<CGeographySearchBoxLogic> logic_;
  ComPtr<ISkribSearchResultContainer> popup_;
  ComPtr<Chosen> chosen_ = com::Make<Chosen>();
  ComPtr<support::CReportLog> reports_ = com::Make<support::CReportLog>();
};

TEST_F(AreaSearchBoxTest, SpacesGoAndTwoHundredMillisecondsLaterSixPlacesShowProvincesFirst) {
  Paste(QStringLiteral("gua ng"));
  EXPECT_EQ(Text(), u"guang");
  world_.Advance(150ms);
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("x")));  // within the burst: the timer is not restarted
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Backspace));
  // The clock stands at 150 + 49 = 199 ms after the paste here, and the next step makes it 200.
  // Had the typed x restarted the timer, the popup would not come before 350 ms.
  world_.Advance(49ms);
  EXPECT_FALSE(Shown());
  world_.Advance(1ms);
  ASSERT_TRUE(Shown());
  int current = -1;
  // Guangdong and Guangxi are provinces and the other four are cities. Guigang does not contain
  // guang as one run but has its letters in that order, so a match need not be a prefix.
  EXPECT_EQ(Rows(&current), (std::vector<std::u16string>{u"Guangdong", u"Guangxi", u"Guang'an", u"Guangyuan",
                                                         u"Guangzhou", u"Guigang"}));
  EXPECT_EQ(current, 0);
  RECT box{}, popup{};
  box_->GetRect(&box);
  popup_->GetWindowRect(&popup);
  EXPECT_EQ(popup.left, box.left + 7);
  EXPECT_EQ(popup.top, box.bottom - 3);
  // The popup must not take the focus, or the arrow keys, Space and Enter would no longer reach
  // the edit.
  ComPtr<ILWElement> focused;
  popup_->GetFocusElement(focused.Put());
  EXPECT_FALSE(focused);
  EXPECT_FALSE(ui::Screenshot(popup_.get(), "area_box_open").isEmpty());

  // Up from the first row is the last; Down wraps back; Space takes the current row.
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Up));
  Rows(&current);
  EXPECT_EQ(current, 5);
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Down));
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Down));
  // From row 5 the first Down wrapped to row 0 and the second went to row 1, Guangxi. Space is
  // used up by the choice and does not end up in the text.
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
  EXPECT_EQ(Text(), u"Guangxi");
  EXPECT_FALSE(Shown());

  // Confirming hands the chosen place over with its three names.
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Return));
  // Guangxi is itself a province, so the city name is empty.
  EXPECT_EQ(chosen_->seen, (std::vector<Chosen::Seen>{{-2, u"China", u"Guangxi", u""}}));
  EXPECT_EQ(reports_->Count(u"E13253F3-6E05-4498-BD9C-EA671F821132"), 1);
}

TEST_F(AreaSearchBoxTest, ACityOfAProvinceComesWithBothNamesAndNoMatchShowsTheNoResultRow) {
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("Wuhan")));
  world_.Advance(200ms);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Wuhan", u"Wuzhishan"}));
  ui::Hover(ui::FindByText(popup_.get(), u"Wuhan").get());
  ASSERT_TRUE(ui::Click(ui::FindByText(popup_.get(), u"Wuhan").get()));  // a press takes it too
  EXPECT_EQ(Text(), u"Wuhan");
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Return));
  EXPECT_EQ(chosen_->seen, (std::vector<Chosen::Seen>{{-2, u"China", u"Hubei", u"Wuhan"}}));

  Retype(QStringLiteral("Qzxq"));
  world_.Advance(200ms);
  ASSERT_TRUE(Shown());
  // The notice that nothing was found is no result item, so the popup is shown while the list of
  // rows is empty.
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(ui::IsShown(ui::Find(popup_.get(), u"NoResultSta").get()));
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Escape));
  EXPECT_FALSE(Shown());

  // Clearing the box hides the popup and drops the search that was due.
  Retype(QStringLiteral("a"));
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Backspace));
  // 500 ms is well past the delay of 200 ms, so a search for the letter a that was still due would
  // have opened the popup by now.
  world_.Advance(500ms);
  EXPECT_FALSE(Shown());
  // An empty box confirmed reports, and hands nothing over.
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Return));
  // The one entry is still the confirmation of Wuhan from above.
  EXPECT_EQ(chosen_->seen.size(), 1u);
}

// The rows of one search show the next one's places: each as a row made for it would, with
// the place a press or Enter hands over, however many rows there were before.
TEST_F(AreaSearchBoxTest, EachSearchShowsItsOwnPlacesInTheRowsOfTheLast) {
  const std::vector<std::u16string> gua{u"Guangdong", u"Guangxi", u"Guang'an", u"Guangyuan", u"Guangzhou", u"Guigang"};
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("gu")));
  world_.Advance(200ms);
  // Four provinces come first, and two cities fill up the limit of six rows.
  EXPECT_EQ(Rows(),
            (std::vector<std::u16string>{u"Gansu", u"Guangdong", u"Guangxi", u"Guizhou", u"Ganzhou", u"Guang'an"}));
  // Moves the highlight from row 0 to row 2, so that the check for row 0 after the next search
  // proves a reset.
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Down));
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Down));
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("a")));
  world_.Advance(200ms);
  int current = -1;
  EXPECT_EQ(Rows(&current), gua);
  EXPECT_EQ(current, 0);
  // Guang'an is row 2 now, where the search before had Guangxi. A row that changed its text but
  // kept its old place would hand over Guangxi below.
  ASSERT_TRUE(ui::Click(ui::FindByText(popup_.get(), u"Guang'an").get()));
  EXPECT_EQ(Text(), u"Guang'an");
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Return));
  EXPECT_EQ(chosen_->seen, (std::vector<Chosen::Seen>{{-2, u"China", u"Sichuan", u"Guang'an"}}));

  // The number of rows goes from six to two and back to six, so rows are both left over and needed
  // again.
  Retype(QStringLiteral("Wuhan"));
  world_.Advance(200ms);
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Wuhan", u"Wuzhishan"}));
  Retype(QStringLiteral("gua"));
  world_.Advance(200ms);
  EXPECT_EQ(Rows(), gua);

  // Rows taken away by another hand do not confuse the next search.
  ASSERT_EQ(popup_->RemoveAllItems(), S_OK);
  Retype(QStringLiteral("Wuhan"));
  world_.Advance(200ms);
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Wuhan", u"Wuzhishan"}));
  Retype(QStringLiteral("Qzxq"));
  world_.Advance(200ms);
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(ui::IsShown(ui::Find(popup_.get(), u"NoResultSta").get()));
}

TEST_F(AreaSearchBoxTest, ProvincesThatAreCitiesThemselvesAreListedWithoutTheirDistricts) {
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("Haidian")));
  world_.Advance(200ms);
  EXPECT_TRUE(Rows().empty());
  Retype(QStringLiteral("Beijing"));
  world_.Advance(200ms);
  EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Beijing"}));
}

}  // namespace
