// The topic, broadcast and tag searches against the real host and server: their
// pages and caches, the followed marks of topics, the related searches and the
// suggested word of the first broadcast page, deleted broadcasts, and tag cards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/events.h"
#include "core/users/api/user_api.h"
#include "discover/api/search_request.h"
#include "net/api/cmd_data_hook.h"
#include "net/api/request_keys.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/window.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_search.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/fake_msg_rows.h"
#include "src/ui/items/ordered_item_site.h"
#include "src/ui/search/search_world.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "timeline/api/msg_mgr_evt.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/search/api/search_logic.h"
#include "zimo/core/host_core.h"

namespace {

// Runs one registered search logic at a time against the demo server, with a recording view and
// two real panels in place of the search page. Make builds the logic for a kind, Shows runs a step
// and waits until the view is told of a full page or an error, and ShownRows and Count then tell
// what is on the page and what was asked of the server. The first page is shown in panel 0 and the
// second in panel 1, so turning a page also changes the panel to look at. Comparing request counts
// before and after a turn shows whether a page came from the cache.
constexpr WORD kMicroblog = 0x165;
constexpr WORD kFullText = 0xf71d, kTopicSearch = 0xf7ad, kFollowedList = 0xf722, kIsFollowed = 0xf723;

// Writes the calls that matter to the tests as short texts in the order they came, so one vector
// comparison checks arguments and order together. The methods with empty bodies leave no trace,
// and type has to match the kind of the logic, which Make sees to.
class View final : public ISearchResultView {
 public:
  explicit View(ESearchType kind) : type(static_cast<INT>(kind)) {}
  // BOOL prints as a number: a new search gives "full 1" and a turned page "full 0".
  void ShowFullResult(BOOL same) override { calls.push_back("full " + std::to_string(same)); }
  void ShowCurrentLoading() override {}
  void UpdatePager() override {}
  void ShowError(BOOL turn) override { calls.push_back("error " + std::to_string(turn)); }
  void ShowStackPanel(DWORD) override {}
  void ShowResultControlItem(DWORD count) override { calls.push_back("count " + std::to_string(count)); }
  void HideResultControlItem() override {}
  void HideTurnPageControl() override {}
  void HideErrorControl() override {}
  INT GetCurSearchType() override { return type; }
  // A null array is written as "no related", which keeps it apart from an empty one, "related 0".
  void ShowRelatedSearch(IMVArray* related) override {
    calls.push_back(related ? "related " + std::to_string(related->GetCount()) : "no related");
  }
  void ShowQC(IMVArray* words) override {
    std::u16string first;
    if (words && words->GetCount()) words->GetAt(0, &first);
    calls.push_back(words ? "qc " + QString::fromStdU16String(first).toStdString() : "no qc");
  }
  // Writes the same text as the 32-bit call, so tests need not know which of the two a logic uses.
  // The high part is dropped, which does not matter for counts below 2^32.
  void ShowResultControlItem64(DWORD low, DWORD) override { calls.push_back("count " + std::to_string(low)); }
  std::vector<std::string> calls;
  INT type;
};

class SearchKindsLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure inside StartSearchWorld would only leave that helper; the wrapper makes
    // SetUp stop too.
    ASSERT_NO_FATAL_FAILURE(StartSearchWorld(world, log));
    window = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window->Create(nullptr, RECT{40, 40, 560, 640}, kWindowNormal), S_OK);
    for (auto& p : panels) {
      p = Util::LW::Create<ILWPanel>();
      ASSERT_TRUE(p);
      p->SetAnchor(u"TOPLEFT,RIGHT");
      window->AddChild(p.get());
    }
    window->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    // The logic was given plain pointers to view and the panels. view is declared after logic and
    // would be destroyed before it, so the logic is released here, ahead of the window as well.
    logic.reset();
    if (window) window->CloseWindow(FALSE);
    ui::Idle();
  }
  // Sets the view's kind before the logic exists, then hands over the view, both panels and the
  // index of the one showing. Searches may start only after that.
  void Make(ESearchType kind) {
    view.type = static_cast<INT>(kind);
    logic = MakeRegisteredSearchLogic(kind);
    ASSERT_TRUE(logic);
    logic->SetView(&view);
    logic->SetStackPanels(panels[0].get(), panels[1].get());
    logic->SetCurPanelIndex(0);
  }
  // Looks only at calls made since the step began, so a page shown earlier cannot end the wait. An
  // error ends it too, and a test then sees it in the calls or the rows. The last Idle lets the
  // rows be laid out before they are read.
  template <class Step>
  void Shows(Step step) {
    const size_t before = view.calls.size();
    step();
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      for (size_t i = before; i < view.calls.size(); ++i)
        if (view.calls[i].rfind("full", 0) == 0 || view.calls[i].rfind("error", 0) == 0) return true;
      return false;
    })) << testing::PrintToString(view.calls);
    ui::Idle();
  }
  // Counts what the user sees: children that are in the panel but hidden are left out.
  std::vector<ComPtr<ILWElement>> ShownRows(int index) {
    std::vector<ComPtr<ILWElement>> rows;
    DWORD n = 0;
    panels[index]->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      panels[index]->GetChildAt(i, child.Put());
      if (ui::IsShown(child.get())) rows.push_back(child);
    }
    return rows;
  }
  size_t Count(WORD sub) {
    size_t n = 0;
    for (const auto& r : log->seen)
      if (r->Value(CmdKey::kSubCmd) == sub) ++n;
    return n;
  }

  support::TestWorld world{{.start = false}};
  ComPtr<CRequestLog> log = com::Make<CRequestLog>();
  ComPtr<ILWWindow> window;
  ComPtr<ILWPanel> panels[2];
  std::unique_ptr<CSearchLogicBase> logic;
  View view{ESearchType::kTopic};
};

TEST_F(SearchKindsLogicTest, TopicsShowBetweenHashMarksAndAFollowedOneIsMarked) {
  // Gives the user 10001 a followed topic before the search, so the followed list is not empty.
  ASSERT_TRUE(
      world.server().db().Exec("INSERT INTO topic_collections (uin, topic_id, action_time) VALUES "
                               "(10001, 911, 1700000000)"));
  Make(ESearchType::kTopic);
  Shows([&] { logic->Search(u"garden week", nullptr); });
  EXPECT_EQ(view.calls, (std::vector<std::string>{"count 20", "full 1"}));
  auto rows = ShownRows(0);
  // Of the 20 topics found, 15 fill the first page and 5 are left for the second.
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(ui::ShownText(ui::Find(rows[0].get(), u"TopicName").get()), u"#garden week 1#");
  ui::Screenshot(window.get(), "search_topics");
  EXPECT_EQ(Count(kIsFollowed), 0u) << "the followed list answered for every topic";
  const size_t searches = Count(kTopicSearch);
  Shows([&] { logic->NextPage(); });
  EXPECT_EQ(ShownRows(1).size(), 5u);
  Shows([&] { logic->PrevPage(); });
  // The one further request is that of NextPage; PrevPage must add none.
  EXPECT_EQ(Count(kTopicSearch), searches + 1) << "page 1 came from the cache";
}

TEST_F(SearchKindsLogicTest, WithoutTheFollowedListARowNeverKeepsAnEarlierTopic) {
  // Both ways of learning the marks are refused, the whole list and the question for a single
  // topic, and the rows must still show their own topics.
  world.server().controls().Add({kMicroblog, kFollowedList, server::ControlAction::kRefuse, 1});
  world.server().controls().Add({kMicroblog, kIsFollowed, server::ControlAction::kRefuse, 1});
  Make(ESearchType::kTopic);
  Shows([&] { logic->Search(u"garden week", nullptr); });
  Shows([&] { logic->NextPage(); });
  // Waits for the late answers as well, since one of them could still change a row after the page
  // was shown.
  world.Settle();
  ui::Idle();
  auto rows = ShownRows(1);
  ASSERT_EQ(rows.size(), 5u);
  // The first page holds topics 1 to 15, so the second starts with 16; a row that kept its earlier
  // topic would show a lower number.
  EXPECT_EQ(ui::ShownText(ui::Find(rows[0].get(), u"TopicName").get()), u"#garden week 16#");
  EXPECT_GT(Count(kIsFollowed), 0u) << "each topic was asked for alone";
}

// A follow or unfollow through a row counts the user in or out there; the page, when
// it comes back from the cache, shows the same count and mark.
TEST_F(SearchKindsLogicTest, ATopicFollowedInItsRowKeepsItsCountAndMarkWhenItsPageComesBack) {
  Make(ESearchType::kTopic);
  Shows([&] { logic->Search(u"garden week", nullptr); });
  // The row is looked up anew each time, as turning pages may change which element is the first
  // one shown.
  auto first_row = [&] { return ShownRows(0).at(0); };
  auto info = [&] { return ui::ShownText(ui::Find(first_row().get(), u"TopicInfo").get()); };
  auto button = [&] { return ui::ShownText(ui::Find(first_row().get(), u"FollowBtn").get()); };
  const std::u16string unfollowed = info(), follow = button();
  for (const bool following : {true, false}) {
    SCOPED_TRACE(following ? "follow" : "unfollow");
    const std::u16string before = info();
    ASSERT_TRUE(ui::Click(ui::Find(first_row().get(), u"FollowBtn").get()));
    // The click only starts the request; the changed count text is the sign that the row has taken
    // up the answer.
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      return info() != before;
    }));
    const std::u16string shown = info(), mark = button();
    Shows([&] { logic->NextPage(); });
    Shows([&] { logic->PrevPage(); });
    EXPECT_EQ(info(), shown);
    EXPECT_EQ(button(), mark);
    // The label must differ from the first one after following and be equal to it after
    // unfollowing.
    EXPECT_EQ(mark == follow, !following);
  }
  // One follow and one unfollow cancel out, so the count text is back where it started.
  EXPECT_EQ(info(), unfollowed);
}

TEST_F(SearchKindsLogicTest, TheFirstBroadcastPageHasRelatedSearchesAndADeletedOneLeavesThePage) {
  Make(ESearchType::kBroadcast);
  Shows([&] { logic->Search(u"garden week", nullptr); });
  EXPECT_EQ(view.calls, (std::vector<std::string>{"count 20", "related 5", "qc garden week 1", "full 1"}));
  ASSERT_EQ(ShownRows(0).size(), 15u);
  ui::Screenshot(window.get(), "search_broadcasts");
  // Cleared so that the next comparison holds the calls of the page turn alone. The second page
  // passes null for both extras, which takes those of the first page away.
  view.calls.clear();
  Shows([&] { logic->NextPage(); });
  EXPECT_EQ(view.calls, (std::vector<std::string>{"no related", "no qc", "full 0"}));
  Shows([&] { logic->PrevPage(); });
  ASSERT_EQ(ShownRows(0).size(), 15u);
  // The newest lighthouse broadcast is deleted while its page shows: it leaves the page and its cached page.
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ids->Append(UINT64{7'000'100'020});
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 0, static_cast<IMVArray*>(ids.get()));
  ui::Idle();
  EXPECT_EQ(ShownRows(0).size(), 15u) << "a message that only left a timeline still matches";
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 1, static_cast<IMVArray*>(ids.get()));
  ui::Idle();
  // 15 - 1 = 14: no broadcast moves up from the second page to fill the gap.
  EXPECT_EQ(ShownRows(0).size(), 14u);
  const size_t asked = Count(kFullText);
  Shows([&] { logic->NextPage(); });
  Shows([&] { logic->PrevPage(); });
  EXPECT_EQ(Count(kFullText), asked) << "both pages come from the cache";
  // Had the deletion touched only the panel and not the cached page, 15 rows would be back here.
  EXPECT_EQ(ShownRows(0).size(), 14u);
}

// Any index other than 0, or none set yet, names the second panel as the one showing: a deleted broadcast leaves it.
TEST_F(SearchKindsLogicTest, ABroadcastDeletedUnderAnotherPanelIndexLeavesTheSecondPanel) {
  Make(ESearchType::kBroadcast);
  Shows([&] { logic->Search(u"garden week", nullptr); });
  Shows([&] { logic->NextPage(); });
  auto rows = ShownRows(1);
  ASSERT_EQ(rows.size(), 5u);
  ComPtr<ISkribMsgItemData> data;
  ASSERT_EQ(QueryAs<ISkribMsgItemCtrl>(rows[0].get())->GetMsgItemData(data.Put()), S_OK);
  // The id is read from the shown row itself, so the deletion is sure to name a broadcast of the
  // second page.
  UINT64 id = 0;
  data->GetMsgId(&id);
  ASSERT_NE(id, 0u);
  // The second page is showing in panel 1, and 2 is the index of neither panel, so the logic has
  // to settle on the second one by itself.
  logic->SetCurPanelIndex(2);
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ids->Append(id);
  Fire(&ISkribMsgMgrEvt::OnDeleteMsg, 1, static_cast<IMVArray*>(ids.get()));
  ui::Idle();
  EXPECT_EQ(ShownRows(1).size(), 4u);
  EXPECT_EQ(ShownRows(0).size(), 15u) << "the first panel keeps its rows";
}

// The broadcast search hands its two rows' managers a site that a manager of another component calls by order: the
// panel, the option 1, a load notice it takes, four operations it does not answer, and the search page's type.
TEST_F(SearchKindsLogicTest, TheBroadcastRowsSiteAnswersByItsOperationOrder) {
  std::vector<ComPtr<CFakeMsgRows>> made;
  // Registered before Make, because the logic creates its row managers while it is being set up.
  // made keeps its own reference to each, so they can be examined afterwards.
  world.host().core()->AddHostClass(kMsgItemCtrlMgrClsid, [&made](REFIID iid, void** out) {
    made.push_back(com::Make<CFakeMsgRows>());
    return made.back()->QueryInterface(iid, out);
  });
  Make(ESearchType::kBroadcast);
  // One manager for each of the two panels.
  ASSERT_EQ(made.size(), 2u);
  for (auto& rows : made) {
    ASSERT_TRUE(rows->host_);
    OrderedSiteCaller ordered(rows->host_.get());
    EXPECT_EQ(ordered->ItemContainer(nullptr), E_INVALIDARG);
    DWORD options = 0;
    EXPECT_EQ(ordered->Options(&options), S_OK);
    EXPECT_EQ(options, 1u);
    EXPECT_EQ(ordered->ItemsLoaded(1), S_OK);
    EXPECT_EQ(ordered->AttachRow(nullptr), E_NOTIMPL);
    EXPECT_EQ(ordered->Fifth(), E_NOTIMPL);
    EXPECT_EQ(ordered->Sixth(), E_NOTIMPL);
    EXPECT_EQ(ordered->Seventh(), E_NOTIMPL);
    DWORD type = 0;
    EXPECT_EQ(ordered->PageType(&type), S_OK);
    EXPECT_EQ(type, 20u);
  }
}

TEST_F(SearchKindsLogicTest, TagCardsShowTheCountAtOnceAndThePageWhenTheCardsAreReady) {
  Make(ESearchType::kTag);
  Shows([&] { logic->Search(u"hiking", nullptr); });
  // 31 cards make two pages of 15 and a last one of 1, so the second page below is full as well.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"count 31", "full 1"}));
  EXPECT_EQ(ShownRows(0).size(), 15u);
  ui::Screenshot(window.get(), "search_tags");
  Shows([&] { logic->NextPage(); });
  EXPECT_EQ(view.calls.back(), "full 0");
  EXPECT_EQ(ShownRows(1).size(), 15u);
}

}  // namespace
