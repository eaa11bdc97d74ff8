// The paging rules and panels every search logic shares, and the manager that
// keeps one logic per kind for the result page.

#include "ui/search/api/search_logic.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/lw/api/factory.h"
#include "support/ui/app.h"

namespace {

using Calls = std::vector<std::string>;

// Writes down what the logic was asked to do.
class RecordingLogic final : public CSearchLogicBase {
 public:
  // The log is borrowed and must outlive the logic, because the destructor below still writes
  // "gone" to it. The tests therefore declare their Calls before the logic.
  explicit RecordingLogic(Calls* calls) : calls_(calls) {}
  ~RecordingLogic() override { calls_->push_back("gone"); }

  void Search(const std::u16string& text, IMVData*) override {
    // Each UTF-16 unit is narrowed to one char, so the log is readable for ASCII keywords such as
    // "rain" and not for wider text.
    calls_->push_back("search " + std::string(text.begin(), text.end()));
  }
  void RebindStackPanels(DWORD index) override { calls_->push_back("rebind " + std::to_string(index)); }
  void SetCurPanelIndex(DWORD index) override {
    panel_index_ = index;
    calls_->push_back("index " + std::to_string(index));
  }
  void ResetView() override { calls_->push_back("reset"); }
  void LoadPage(DWORD page) override { calls_->push_back("load " + std::to_string(page)); }
  void MarkPageTurn() override { calls_->push_back("turn"); }
  void InitStackPanels(ILWPanel*, ILWPanel*) override { calls_->push_back("init"); }
  // Created items are counted per panel index instead of logged. Thirty creations would otherwise
  // bury the single "init" that the tests compare against.
  void CreateItemCtrl(ILWPanel*, DWORD index, DWORD) override { ++items_[index]; }
  void UnbindStackPanel(ILWPanel*, DWORD index) override { calls_->push_back("unbind " + std::to_string(index)); }
  DWORD GetCurPanelIndex() override { return panel_index_; }

  INT ViewType() { return GetViewSearchType(); }
  void Fail(BOOL page_turn) { ShowError(page_turn); }

  std::map<DWORD, int> items_;
  // Starting without a chosen panel lets a test see which one the base falls back to when it asks
  // GetCurPanelIndex.
  DWORD panel_index_ = kNoPanelIndex;

 private:
  Calls* calls_;
};

// Keeps the view calls in one ordered list, so a test can check sequence as well as content.
// GetCurSearchType is not logged and answers a fixed 2, which the detached-view test reads back
// through ViewType.
class RecordingView final : public ISearchResultView {
 public:
  void ShowFullResult(BOOL same) override { calls.push_back("full " + std::to_string(same)); }
  void ShowCurrentLoading() override { calls.push_back("current loading"); }
  void UpdatePager() override { calls.push_back("pager"); }
  void ShowError(BOOL turn) override { calls.push_back("error " + std::to_string(turn)); }
  void ShowStackPanel(DWORD index) override { calls.push_back("loading " + std::to_string(index)); }
  void ShowResultControlItem(DWORD count) override { calls.push_back("count " + std::to_string(count)); }
  void HideResultControlItem() override { calls.push_back("hide count"); }
  void HideTurnPageControl() override { calls.push_back("hide pager"); }
  void HideErrorControl() override { calls.push_back("hide error"); }
  INT GetCurSearchType() override { return 2; }
  void ShowRelatedSearch(IMVArray*) override { calls.push_back("related"); }
  void ShowQC(IMVArray*) override { calls.push_back("qc"); }
  void ShowResultControlItem64(DWORD low, DWORD high) override {
    calls.push_back("count64 " + std::to_string(low) + " " + std::to_string(high));
  }
  Calls calls;
};

// The page count is the total divided by fifteen, rounded up: 15 results make 1 page, 16 make 2
// and 31 make 3. With no results there are 0 pages, and the current page counts as both first and
// last, whether it is 0 or 1.
TEST(SearchLogic, PagesFollowTheTotalFifteenAPage) {
  struct Case {
    DWORD total, page, pages;
    bool first, last;
  } cases[] = {
      {0, 0, 0, true, true},   {0, 1, 0, true, true},   {15, 1, 1, true, true},   {16, 1, 2, true, false},
      {30, 2, 2, false, true}, {31, 1, 3, true, false}, {31, 2, 3, false, false}, {31, 3, 3, false, true},
  };
  Calls calls;
  RecordingLogic logic(&calls);
  // One logic serves all rows, so a row has to set both the total and the page or it would inherit
  // them from the row before.
  for (const Case& c : cases) {
    logic.SetTotalCount(c.total);
    logic.SetCurPage(c.page);
    SCOPED_TRACE(std::to_string(c.total) + " results, page " + std::to_string(c.page));
    EXPECT_EQ(logic.GetTotalPageCount(), c.pages);
    EXPECT_EQ(logic.IsFirstPage(), c.first);
    EXPECT_EQ(logic.IsLastPage(), c.last);
  }
}

// The target is the page plus the delta, clamped to 1 through 5: 4 + 3 gives 7 and lands on 5, 4 -
// 10 gives -6 and lands on 1. That second row also catches unsigned arithmetic, where the negative
// sum would wrap to a huge page. A clamped target equal to the current page does nothing.
TEST(SearchLogic, TurningPagesStaysWithinTheResultsAndFetchesOnlyANewPage) {
  struct Case {
    DWORD page;
    INT delta;
    DWORD target;  // 0: nothing is fetched
    DWORD direction;
  } cases[] = {
      {4, +3, 5, 1}, {4, -10, 1, 0}, {1, -1, 0, 0}, {5, +1, 0, 0}, {4, 0, 0, 0}, {2, +1, 3, 1}, {3, -1, 2, 0},
  };
  for (const Case& c : cases) {
    // A fresh log and logic per row keep the turn direction and the calls of one row from
    // satisfying the next.
    Calls calls;
    RecordingLogic logic(&calls);
    logic.SetTotalCount(5 * kSearchPageSize);
    logic.SetCurPage(c.page);
    logic.TurnPages(c.delta);
    SCOPED_TRACE(std::to_string(c.delta) + " from page " + std::to_string(c.page));
    if (c.target == 0) {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(logic.GetCurPage(), c.page);
      continue;
    }
    // The turn has to be marked before the load. Direction is 1 for forward and 0 for backward;
    // rows with target 0 never reach this check, so their direction column is not read.
    EXPECT_EQ(calls, (Calls{"turn", "load " + std::to_string(c.target)}));
    EXPECT_EQ(logic.GetCurPage(), c.target);
    EXPECT_EQ(logic.GetTurnDirection(), c.direction);
  }

  Calls calls;
  RecordingLogic logic(&calls);
  logic.SetTotalCount(31);
  logic.SetCurPage(2);
  logic.GoToPage(2);
  EXPECT_TRUE(calls.empty()) << "the page shown is not fetched again";
  logic.LastPage();
  logic.FirstPage();
  logic.NextPage();
  EXPECT_EQ(calls, (Calls{"turn", "load 3", "turn", "load 1", "turn", "load 2"}));
}

TEST(SearchLogic, PanelsGetAPageOfItemsEachAndLeaveWithTheirItems) {
  ui::EnsureApp();
  auto first = Util::LW::Create<ILWPanel>();
  auto second = Util::LW::Create<ILWPanel>();
  Calls calls;
  RecordingView view;
  RecordingLogic logic(&calls);
  logic.SetView(&view);

  // Detaching before any panels were set must neither unbind anything nor touch the view, and a
  // pair with one null panel is refused as a whole, without "init".
  logic.DetachStackPanels();
  logic.SetStackPanels(first.get(), nullptr);
  EXPECT_TRUE(calls.empty() && view.calls.empty()) << "both panels are needed";

  logic.SetStackPanels(first.get(), second.get());
  EXPECT_EQ(calls, Calls{"init"});
  EXPECT_EQ(logic.items_, (std::map<DWORD, int>{{0, 15}, {1, 15}}));
  EXPECT_EQ(logic.Panel(0), first.get());
  EXPECT_EQ(logic.Panel(1), second.get());

  calls.clear();
  logic.DetachStackPanels();
  EXPECT_EQ(calls, (Calls{"unbind 0", "unbind 1"}));
  EXPECT_EQ(view.calls, (Calls{"hide count", "hide pager", "hide error", "loading 0"}))
      << "no panel chosen yet shows the first";
  view.calls.clear();
  // The base reads this index back through GetCurPanelIndex. The hide calls do not depend on it,
  // so the check looks at the last view call alone.
  logic.SetCurPanelIndex(1);
  logic.DetachStackPanels();
  EXPECT_EQ(view.calls.back(), "loading 1");
}

TEST(SearchLogic, ADetachedLogicReachesNoView) {
  Calls calls;
  RecordingView view;
  RecordingLogic logic(&calls);
  logic.SetView(&view);
  EXPECT_EQ(logic.ViewType(), 2);
  logic.Fail(FALSE);
  logic.Fail(TRUE);
  EXPECT_EQ(view.calls, (Calls{"error 0", "hide count", "hide pager", "error 1"}))
      << "a failed page turn keeps the count and the pager";

  view.calls.clear();
  logic.SetView(nullptr);
  logic.Fail(FALSE);
  EXPECT_EQ(logic.ViewType(), 0) << "so its late replies are dropped";
  EXPECT_TRUE(view.calls.empty());
}

// The manager with recording logics for the kinds it is given.
struct ManagerFixture {
  ManagerFixture() {
    // The lambda captures this, so the fixture must stay where it was constructed. The manager
    // owns what is returned; the pointer kept in logics is valid as long as the manager keeps that
    // logic.
    mgr = MakeSearchLogicMgr([this](ESearchType type) -> std::unique_ptr<CSearchLogicBase> {
      if (type == ESearchType::kTag) return nullptr;  // a kind without its logic yet
      // std::map never moves its elements, so this address stays good when other kinds add their
      // own logs.
      auto logic = std::make_unique<RecordingLogic>(&calls[static_cast<INT>(type)]);
      logics[static_cast<INT>(type)] = logic.get();
      ++made;
      return logic;
    });
  }
  std::map<INT, Calls> calls;
  std::map<INT, RecordingLogic*> logics;
  // Counts logics really made: the tag kind returns null before reaching the increment.
  int made = 0;
  // Declared last and so destroyed first, which lets the logics write "gone" while calls is still
  // alive.
  ComPtr<ISearchLogicMgr> mgr;
};

constexpr INT kPeople = static_cast<INT>(ESearchType::kPeople);
constexpr INT kTopic = static_cast<INT>(ESearchType::kTopic);
constexpr INT kTag = static_cast<INT>(ESearchType::kTag);

TEST(SearchLogicMgr, EachKindKeepsItsLogicAndGetsItsPanelsOnce) {
  ui::EnsureApp();
  auto first = Util::LW::Create<ILWPanel>();
  auto second = Util::LW::Create<ILWPanel>();
  ManagerFixture f;
  RecordingView view, later_view;

  ASSERT_EQ(f.mgr->SetSearchType(kPeople, &view), S_OK);
  ASSERT_EQ(f.mgr->SetStackPanels(first.get(), second.get()), S_OK);
  ASSERT_EQ(f.mgr->Search(CMVBSTR(u"rain").get(), nullptr), S_OK);
  EXPECT_EQ(f.calls[kPeople], (Calls{"init", "search rain"}));

  // A tab switch to topics and back: the topic logic is made and gets the panels,
  // the people logic only puts its kept items back.
  f.mgr->DetachStackPanels(first.get(), second.get());
  f.mgr->SetSearchType(kTopic, &view);
  // A kind new to the panels gets "init" and then its index. The people logic below, which already
  // had them, gets a single "rebind" and no second "init".
  f.mgr->AttachStackPanels(kTopic, first.get(), second.get(), 1);
  EXPECT_EQ(f.calls[kTopic], (Calls{"init", "index 1"}));
  f.mgr->DetachStackPanels(first.get(), second.get());
  f.mgr->SetSearchType(kPeople, &later_view);
  f.mgr->AttachStackPanels(kPeople, first.get(), second.get(), 0);
  EXPECT_EQ(f.calls[kPeople], (Calls{"init", "search rain", "unbind 0", "unbind 1", "rebind 0"}));
  EXPECT_EQ(f.made, 2);
  EXPECT_EQ(f.logics[kPeople]->View(), &view) << "a kept logic keeps the view it was made with";

  // Given a kind that already had its panels, the current logic re-binds.
  f.mgr->AttachStackPanels(kTopic, first.get(), second.get(), 1);
  // People is still the current kind although the call names topics, so the rebind shows up in the
  // people log.
  EXPECT_EQ(f.calls[kPeople].back(), "rebind 1");

  // Clearing must reach the kept topic logic too, not just the current people one, or a late reply
  // could still call a view that is gone.
  f.mgr->ClearViews();
  EXPECT_EQ(f.logics[kPeople]->View(), nullptr);
  EXPECT_EQ(f.logics[kTopic]->View(), nullptr);

  // From here the pointers in logics dangle. The logs belong to the fixture and can still be read.
  f.mgr.Reset();
  EXPECT_EQ(f.calls[kPeople].back(), "gone");
  EXPECT_EQ(f.calls[kTopic].back(), "gone");
}

TEST(SearchLogicMgr, PagingGoesToTheCurrentKindAndAKindWithoutLogicIsRefused) {
  ManagerFixture f;
  RecordingView view;
  DWORD value = 0;
  BOOL flag = FALSE;
  INT type = 0;
  EXPECT_EQ(f.mgr->GetTotalPageCount(&value), E_INVALIDARG) << "before any kind";

  f.mgr->SetSearchType(kTopic, &view);
  // The reference survives the later switches to other kinds because the manager keeps the logic.
  RecordingLogic& topic = *f.logics[kTopic];
  topic.SetTotalCount(31);
  topic.SetCurPage(1);
  EXPECT_EQ(f.mgr->GetTotalPageCount(&value), S_OK);
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(f.mgr->IsFirstPage(&flag), S_OK);
  EXPECT_TRUE(flag);
  EXPECT_EQ(f.mgr->SetCurPanelIndex(1), S_OK);
  // There are two panels, so 1 is the highest index. The refused 2 must not reach the logic, which
  // is why "index 1" stands alone in the log below.
  EXPECT_EQ(f.mgr->SetCurPanelIndex(2), E_INVALIDARG);
  EXPECT_EQ(f.mgr->TurnPages(1), S_OK);
  EXPECT_EQ(f.mgr->GetCurPage(&value), S_OK);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(f.mgr->GetTurnDirection(&value), S_OK);
  EXPECT_EQ(value, 1u);
  EXPECT_EQ(f.mgr->IsLastPage(nullptr), E_INVALIDARG);
  EXPECT_EQ(f.calls[kTopic], (Calls{"index 1", "turn", "load 2"}));

  // The tag kind gets null from the factory. For 7 the factory would have made a logic, so made
  // staying at 1 shows that it was never asked.
  for (INT kind : {kTag, 7}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(f.mgr->SetSearchType(kind, &view), S_OK);
    EXPECT_EQ(f.mgr->GetSearchType(&type), S_OK);
    EXPECT_EQ(type, kind) << "the kind is current all the same";
    EXPECT_EQ(f.mgr->NextPage(), E_INVALIDARG);
    EXPECT_EQ(f.mgr->Search(CMVBSTR(u"rain").get(), nullptr), E_INVALIDARG);
    EXPECT_EQ(f.mgr->ResetView(), E_INVALIDARG);
    // Attaching without a logic succeeds and does nothing, even with null panels, while paging and
    // searching are refused.
    EXPECT_EQ(f.mgr->AttachStackPanels(kind, nullptr, nullptr, 0), S_OK);
  }
  EXPECT_EQ(f.mgr->GetSearchType(nullptr), E_INVALIDARG);
  EXPECT_EQ(f.made, 1);
  EXPECT_EQ(f.calls[kTopic].size(), 3u) << "nothing reached the topic logic";
}

}  // namespace
