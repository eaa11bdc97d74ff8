// The search result page over the real host and server, driven by clicks and keys:
// opened by a request and searched from its own box, the people, topic,
// broadcast and tag tabs with their pause, paging, the related searches and the
// suggested word, the filters, the switches, and words that are sent as they stand.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "discover/api/search_items.h"
#include "discover/api/search_request.h"
#include "net/api/cmd_data_hook.h"
#include "net/api/request_keys.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/search_box.h"
#include "platform/lw/api/text.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_search.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "src/ui/search/search_world.h"
#include "support/microblog_panel.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/search/api/search_result_page.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// A server control names the requests it acts on by this command together with one of the sub
// commands below.
constexpr WORD kMicroblog = 0x165;
// One sub command for each tab: people, broadcasts, tags and topics. Requests() picks a tab's
// searches out of the log by it.
constexpr WORD kUserSearch = 0xf712, kFullText = 0xf71d, kTagSearch = 0xf7cd, kTopicSearch = 0xf7ad;
// Requests with the same sub command can come from different places, and the tests tell them apart
// by this value, as with the page's people search and the drop-down's own lookups.
inline constexpr Key<std::u16string> kPosition{u"cstrPosition"};
inline constexpr Key<std::u16string> kWords{u"wStrKeyWord"};
inline constexpr Key<BYTE> kContentType{u"cContentType"};

// The entrance a request carries in its stamp item.
WORD EntranceOf(IMVData* request) {
  ComPtr<IMVArray> items = request->Value(SearchItemKey::kItems);
  // A request without items skips the loop and gives 0. The loop condition tests this, so callers
  // may pass any logged request.
  for (DWORD i = 0; items && i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    MVBuffer value;
    // Entries that are missing, have no value or are not exactly 8 bytes long are passed over. The
    // first 8-byte value is taken as the stamp.
    if (!items->GetAt(i, &item) || !item || !item->Get(SearchItemKey::kValue, &value) || value.size() != 8) continue;
    UINT64 stamp = 0;
    // The first byte ends up highest, so the bytes are read in big-endian order whatever the
    // machine's own order is.
    for (BYTE b : value) stamp = stamp << 8 | b;
    // The entrance is the top 10 bits of the 64. A stamp that starts with the bytes 5A 3F gives
    // 0x5A * 4 + (0x3F >> 6) = 360, and the 54 bits below do not matter. The result is at most
    // 1023 and fits a WORD.
    return static_cast<WORD>(stamp >> 54);
  }
  // The entrances the tests expect are not 0, so a request without a stamp fails those checks.
  return 0;
}

// The fixture holds the running world, the window and the page under test. Open() or WaitForPage()
// must have set the page before Find() and the helpers built on it are used. They keep working on
// that same page through later searches and tab changes.
class SearchResultPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT inside a helper leaves only that helper. This wrapper ends SetUp as well, and the
    // test body is then not run.
    ASSERT_NO_FATAL_FAILURE(StartSearchWorld(world, log));
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
  }
  void TearDown() override {
    page.Reset();
    // TearDown also runs after a SetUp that failed, when there may be no panel yet.
    if (panel) panel->Close();
    ui::Idle();
  }
  void Settle() {
    world.Settle();
    ui::Idle();
  }
  // Opens the page for a request as other components do, and waits for it.
  void Open(std::u16string_view words, ESearchType type) {
    ComPtr<IMVData> request = MakeSearchRequest(words, type);
    SKPage::API::OpenSearchResultPage(request.get());
    WaitForPage();
  }
  void WaitForPage() {
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      // The pointer is emptied before each try, so a page from an earlier try cannot end the wait
      // when GetPage gives none.
      page.Reset();
      world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_RESULT_SEARCH, 0, page.Put());
      return page != nullptr;
    }));
  }
  // Lets the pause, the replies and the slide run out.
  void Pass(std::chrono::milliseconds time = 400ms) {
    // Time goes in steps of 50 ms with the work settled after each, so a timer that a reply starts
    // can still run out within the same call. The default makes 8 steps, and a time between two
    // steps is rounded up: 120 ms becomes 150.
    for (auto t = 0ms; t < time; t += 50ms) {
      world.Advance(50ms);
      Settle();
    }
    Settle();
  }
  // Each try moves the clock by 40 ms, so pauses and slides go on while waiting. It stops at the
  // first success, so how much time has passed is not fixed. To show that something did not
  // happen, use Pass() instead.
  bool WaitFor(const std::function<bool()>& done) {
    return world.RunUntil([&] {
      world.Advance(40ms);
      ui::Idle();
      return done();
    });
  }
  ComPtr<ILWElement> Find(std::u16string_view name) { return ui::Find(page.get(), name); }
  std::u16string Text(std::u16string_view name) { return ui::ShownText(Find(name).get()); }
  bool Shown(std::u16string_view name) { return ui::IsShown(Find(name).get()); }
  // The shown rows of the panel on screen.
  int Rows() {
    // Results are held in two containers, and the rows of both are added up while both are shown.
    // With two full pages on screen the sum is 30, so a wait for 15 also waits until one page is
    // left.
    int rows = 0;
    for (const char16_t* name : {u"ItemContainerFirst", u"ItemContainerSecond"}) {
      ComPtr<ILWFrame> panel_frame = Find(name).As<ILWFrame>();
      if (!panel_frame || !ui::IsShown(panel_frame.get())) continue;
      RECT r{};
      panel_frame->GetRect(&r);
      DWORD n = 0;
      panel_frame->GetChildCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWElement> child;
        panel_frame->GetChildAt(i, child.Put());
        std::u16string child_name;
        child->GetName(&child_name);
        // rfind with position 0 looks at the start of the name only, so this drops children whose
        // name begins with LoadingCtrl. Without it, a loading sign would count as a result row.
        if (ui::IsShown(child.get()) && child_name.rfind(u"LoadingCtrl", 0) != 0) ++rows;
      }
    }
    return rows;
  }
  std::vector<ComPtr<IMVData>> Requests(WORD sub) {
    std::vector<ComPtr<IMVData>> out;
    // The log runs from the start of the test and its order is kept. The tests therefore read
    // back() as the newest request and compare sizes from before and after a step.
    for (const auto& r : log->seen)
      if (r->Value(CmdKey::kSubCmd) == sub) out.push_back(r);
    return out;
  }
  ComPtr<ILWElement> Tab(const char16_t* title) { return Find(title); }
  // The element is taken by value, so it stays alive even if the click makes the page drop it. The
  // clock is not moved here, so a search that waits for the pause is still waiting on return.
  void Click(ComPtr<ILWElement> element) {
    ASSERT_TRUE(element);
    ASSERT_TRUE(ui::Click(element.get()));
    ui::Idle();
  }
  void TypeInBox(const QString& words) {
    ComPtr<ILWElement> edit = ui::Find(Find(u"SearchFrame").get(), kSearchBoxEditName);
    ASSERT_TRUE(edit);
    // The old text is cleared first, since the typed words would otherwise be added to those of
    // the search before.
    if (auto box = ui::Find(Find(u"SearchFrame").get(), u"SearchEdit").As<ILWEdit>()) box->SetText(u"");
    ASSERT_TRUE(ui::Click(edit.get()));
    ASSERT_TRUE(ui::Type(edit.get(), words));
    // Return starts the search. The reply is not waited for, so callers follow with Pass() or
    // WaitFor().
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
    ui::Idle();
  }

  // Members are destroyed in reverse order, so the world, declared first, outlives the page, the
  // panel and the log.
  support::TestWorld world{{.start = false}};
  ComPtr<CRequestLog> log = com::Make<CRequestLog>();
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<IUnknown> page;
};

// 31 people at fifteen a page make 15 + 15 + 1. The test turns to the second page and back.
TEST_F(SearchResultPageTest, ThirtyOneHikersAreThreePagesOfFifteenAndGoingBackAsksNothing) {
  Open(u"hiker", ESearchType::kPeople);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  Pass();
  EXPECT_EQ(Text(u"SearchResultInfo"), u"31 found");
  EXPECT_TRUE(Shown(u"PageMgrFrame"));
  EXPECT_EQ(Text(u"CurrentPageNumStatic"), u"Page 1");
  ui::Screenshot(panel->window(), "search_result_people");
  Click(Find(u"NextPageBtn"));
  // Both the number and the rows are waited for, as the number alone does not show that the cards
  // have come.
  ASSERT_TRUE(WaitFor([&] { return Text(u"CurrentPageNumStatic") == u"Page 2" && Rows() == 15; }));
  Pass();
  // Counted after Pass(), so the request for page 2 is already in the number that the way back is
  // compared with.
  const size_t asked = Requests(kUserSearch).size();
  Click(Find(u"PrevPageBtn"));
  ASSERT_TRUE(WaitFor([&] { return Text(u"CurrentPageNumStatic") == u"Page 1" && Rows() == 15; }));
  Pass();
  EXPECT_EQ(Requests(kUserSearch).size(), asked) << "page 1 was seen already";
}

// The clicks are 100 ms apart. The counts hold only if the pause is longer than that and a new
// click drops the search still waiting from the tab before.
TEST_F(SearchResultPageTest, ThreeTabsWithinThePauseSendOneTagSearch) {
  Open(u"hiking", ESearchType::kBroadcast);
  Pass();
  // The counts are taken before the first click, so searches sent while the page opened do not
  // disturb the comparison.
  const size_t users = Requests(kUserSearch).size(), topics = Requests(kTopicSearch).size();
  Click(Tab(u"Skrib_SearchTab_PersonTitle"));
  world.Advance(100ms);
  Click(Tab(u"Skrib_Topic_BannerTitle"));
  world.Advance(100ms);
  Click(Tab(u"Skrib_SearchTab_TagTitle"));
  Pass(600ms);
  EXPECT_EQ(Requests(kUserSearch).size(), users);
  EXPECT_EQ(Requests(kTopicSearch).size(), topics);
  // This must stop the test on failure, since the lines below read element 0.
  ASSERT_EQ(Requests(kTagSearch).size(), 1u);
  EXPECT_EQ(Requests(kTagSearch)[0]->Value(kPosition), u"sizer.client_lista.g");
  EXPECT_EQ(EntranceOf(Requests(kTagSearch)[0].get()), 360);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  // The cards show their users' tags, the searched one first, also when the tags were known before the cards
  // had their width.
  ComPtr<ILWElement> cards;
  for (const char16_t* name : {u"ItemContainerFirst", u"ItemContainerSecond"})
    if (auto c = Find(name); c && ui::IsShown(c.get())) cards = c;
  // The tag is looked for inside the shown container and not in the whole page, where the same
  // word in the search box could match.
  ASSERT_TRUE(cards);
  auto tag = ui::FindByText(cards.get(), u"hiking");
  EXPECT_TRUE(tag && ui::IsShown(tag.get()));
  ui::Screenshot(panel->window(), "search_result_tags");
}

TEST_F(SearchResultPageTest, TheFirstBroadcastPageShowsRelatedSearchesAndTheSuggestedWord) {
  Open(u"garden", ESearchType::kBroadcast);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  Pass();
  EXPECT_TRUE(Shown(u"RelationSearchPanel"));
  EXPECT_TRUE(Shown(u"QcSearchPanel"));
  EXPECT_EQ(Text(u"QcText"), u"garden week 1");
  ui::Screenshot(panel->window(), "search_result_broadcasts");
  Click(Find(u"NextPageBtn"));
  ASSERT_TRUE(WaitFor([&] { return Text(u"CurrentPageNumStatic") == u"Page 2"; }));
  Pass();
  // The panels belong to the first page, so they must be gone once page 2 is shown.
  EXPECT_FALSE(Shown(u"RelationSearchPanel"));
  EXPECT_FALSE(Shown(u"QcSearchPanel"));
  Click(Find(u"PrevPageBtn"));
  Pass();
  EXPECT_FALSE(Shown(u"QcSearchPanel")) << "only a new search's first page shows them";

  // A related search and the suggested word each search with their own entrance.
  TypeInBox(QStringLiteral("garden"));
  Pass();
  // The same word typed again counts as a new search, so the panels that paging had hidden are
  // back.
  ASSERT_TRUE(Shown(u"RelationSearchPanel"));
  ComPtr<ILWElement> first_related;
  ComPtr<ILWFrame> list = Find(u"RelationSearchList").As<ILWFrame>();
  ASSERT_TRUE(list);
  list->GetChildAt(1, first_related.Put());  // the hidden measuring link comes first
  ASSERT_TRUE(first_related);
  // The words are read before the click, because the new search may fill the list with other
  // links.
  const std::u16string related_words = ui::ShownText(first_related.get());
  Click(first_related);
  Pass();
  EXPECT_EQ(Requests(kFullText).back()->Value(kWords), related_words);
  EXPECT_EQ(EntranceOf(Requests(kFullText).back().get()), 354);
  // The related search must bring a suggested word of its own. Its text is again read before the
  // click, to compare with what is sent.
  ASSERT_TRUE(WaitFor([&] { return Shown(u"QcText"); }));
  const std::u16string suggested = Text(u"QcText");
  Click(Find(u"QcText"));
  Pass();
  EXPECT_EQ(Requests(kFullText).back()->Value(kWords), suggested);
  EXPECT_EQ(EntranceOf(Requests(kFullText).back().get()), 368);
}

// A filter is picked in the broadcast mode and another in the people mode, and then each mode is
// visited again. One choice shared by both modes would fail one of the two last checks.
TEST_F(SearchResultPageTest, TheVideoFilterAsksForVideosAndEachModeKeepsItsTab) {
  Open(u"lighthouse", ESearchType::kBroadcast);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  Click(Find(u"AdvTab_Video"));
  ASSERT_TRUE(WaitFor([&] { return Rows() == server::kDemoLighthouseVideos; })) << Rows();
  Pass();
  // The video filter reaches the server as content type 8, and the search carries the filter's
  // entrance, 356, instead of the box's 355.
  EXPECT_EQ(Requests(kFullText).back()->Value(kContentType), 8);
  EXPECT_EQ(EntranceOf(Requests(kFullText).back().get()), 356);
  ui::Screenshot(panel->window(), "search_result_videos");
  Click(Tab(u"Skrib_SearchTab_PersonTitle"));
  Pass();
  Click(Find(u"AdvTab_Gender"));
  Pass();
  Click(Tab(u"Skrib_BroadcastCnt"));
  Pass();
  BOOL pushed = FALSE;
  Find(u"AdvTab_Video").As<ILWButton>()->GetPushed(&pushed);
  EXPECT_TRUE(pushed) << "the broadcast mode's tab comes back";
  Click(Tab(u"Skrib_SearchTab_PersonTitle"));
  Pass();
  Find(u"AdvTab_Gender").As<ILWButton>()->GetPushed(&pushed);
  EXPECT_TRUE(pushed) << "the people mode's tab comes back";
}

TEST_F(SearchResultPageTest, ThePeopleCityTabSearchesTheOwnPlaceWithoutWords) {
  Open(u"", ESearchType::kPeople);
  Pass();
  EXPECT_EQ(Text(u"SearchNoResultSta"), u"Nobody was found. Try other words.")
      << "no words and no filter search nothing";
  // The filter click must add exactly one request to this count, so a filter that searched twice
  // would fail too.
  const size_t asked = Requests(kUserSearch).size();
  Click(Find(u"AdvTab_City"));
  ASSERT_TRUE(WaitFor([&] { return Rows() > 0; })) << Rows();
  Pass();
  ASSERT_EQ(Requests(kUserSearch).size(), asked + 1);
  EXPECT_EQ(Requests(kUserSearch).back()->Value(kWords), u"");
  EXPECT_EQ(EntranceOf(Requests(kUserSearch).back().get()), 362);
  EXPECT_FALSE(Text(u"CityName").empty()) << "the own profile's place is shown";
  // This is a lower bound, so more matching people in the demo data do not break the test.
  EXPECT_GE(Rows(), 10) << "the first ten hikers live where the user does";
  ui::Screenshot(panel->window(), "search_result_people_city");
}

TEST_F(SearchResultPageTest, ATopicFollowedFromTheListIsStillFollowedOnReturn) {
  Open(u"garden week", ESearchType::kTopic);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  Pass();
  // Gives the first visible row that has a follow button, or null if there is none. Children
  // without the button, such as a loading sign, are passed over.
  auto first_row = [&] {
    for (const char16_t* name : {u"ItemContainerFirst", u"ItemContainerSecond"}) {
      ComPtr<ILWFrame> rows = Find(name).As<ILWFrame>();
      if (!rows || !ui::IsShown(rows.get())) continue;
      DWORD n = 0;
      rows->GetChildCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWElement> child;
        rows->GetChildAt(i, child.Put());
        if (ui::IsShown(child.get()) && ui::Find(child.get(), u"FollowBtn")) return child;
      }
    }
    return ComPtr<ILWElement>();
  };
  ComPtr<ILWElement> row = first_row();
  ASSERT_TRUE(row);
  EXPECT_EQ(ui::ShownText(ui::Find(row.get(), u"TopicName").get()), u"#garden week 1#");
  ui::Screenshot(panel->window(), "search_result_topics");
  Click(ui::Find(row.get(), u"FollowBtn"));
  Pass();
  std::u16string style;
  // Whether a topic is followed is read from the style class of its button, which changes to the
  // unfollow style after the click.
  ui::Find(row.get(), u"FollowBtn")->GetClass(&style);
  // If following itself failed, the check after the return would mean nothing, so the test stops
  // here.
  ASSERT_EQ(style, u"com.mirevo.skrib:SkribTopicUnFollowBtn");
  Click(Tab(u"Skrib_SearchTab_PersonTitle"));
  Pass(600ms);
  Click(Tab(u"Skrib_Topic_BannerTitle"));
  Pass(600ms);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  // The row is looked up again, since the results may by now stand in the other container or in
  // new elements.
  row = first_row();
  ASSERT_TRUE(row);
  ui::Find(row.get(), u"FollowBtn")->GetClass(&style);
  EXPECT_EQ(style, u"com.mirevo.skrib:SkribTopicUnFollowBtn");
}

TEST_F(SearchResultPageTest, WithPeopleSearchOffThePeopleTabIsGreyAndARequestSaysSo) {
  // The bit is cleared before the page is opened, so both the grey tab and the refused request
  // come from the state at opening.
  world.Service<IHostControlBits>()->SetBit(117, FALSE);
  Open(u"hiker", ESearchType::kPeople);
  Pass();
  // Starting from TRUE means that a call which leaves the value alone fails the check.
  BOOL enabled = TRUE;
  Tab(u"Skrib_SearchTab_PersonTitle").As<ILWButton>()->IsEnabled(&enabled);
  EXPECT_FALSE(enabled);
  EXPECT_TRUE(Shown(u"SearchNoResultSta"));
  EXPECT_EQ(Text(u"SearchNoResultSta"), u"Searching for people is not available just now.");
  // The message must come from the page itself: no people search may have reached the log at all.
  EXPECT_TRUE(Requests(kUserSearch).empty());
  ui::Screenshot(panel->window(), "search_result_people_off");
}

TEST_F(SearchResultPageTest, AFailedPageTurnSaysSo) {
  Open(u"hiker", ESearchType::kPeople);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  Pass();
  // The refusal is added only after the first page has arrived, so it meets the page turn and not
  // the opening search.
  world.server().controls().Add({kMicroblog, kUserSearch, server::ControlAction::kRefuse, 1});
  Click(Find(u"NextPageBtn"));
  ASSERT_TRUE(WaitFor([&] { return Shown(u"SearchNoResultSta"); }));
  Pass();
  EXPECT_EQ(Text(u"SearchNoResultSta"), u"This page could not be loaded. Please try again.");
  ui::Screenshot(panel->window(), "search_result_page_failed");
}

TEST_F(SearchResultPageTest, WordsTypedInTheBoxSearchAndStrangeWordsGoAsTheyStand) {
  Open(u"", ESearchType::kBroadcast);
  Pass();
  TypeInBox(QStringLiteral("lighthouse"));
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  // back() on an empty vector is undefined, so the test stops here if nothing was sent.
  ASSERT_FALSE(Requests(kFullText).empty());
  EXPECT_EQ(Requests(kFullText).back()->Value(kWords), u"lighthouse");
  EXPECT_EQ(EntranceOf(Requests(kFullText).back().get()), 355) << "the box's own entrance on the broadcast tab";

  // The first words hold a percent sign, quotes and markup, which must arrive unchanged. The
  // second are 2000 letters, to go past the box's limit.
  for (const QString& words : {QStringLiteral("100% \"sure\" <b>x</b>"), QString(2000, QLatin1Char('y'))}) {
    TypeInBox(words);
    // The message can still be on screen from the round before, so the wait below could succeed
    // too early. Passing the time first lets the new search finish.
    Pass();
    ASSERT_TRUE(WaitFor([&] { return Shown(u"SearchNoResultSta"); }));
    std::u16string sent = Requests(kFullText).back()->Value(kWords);
    // left() returns a shorter string whole, so the same check serves the short words and the long
    // ones that are cut.
    EXPECT_EQ(sent, words.left(kSearchBoxMaxText).toStdU16String()) << "the box keeps at most its limit";
    EXPECT_EQ(Text(u"SearchNoResultSta"), u"No broadcast was found. Try other words.");
  }
  TypeInBox(QStringLiteral("   "));
  Pass();
  EXPECT_EQ(Text(u"SearchNoResultSta"), u"No broadcast was found. Try other words.") << "only blanks search nothing";
  ui::Screenshot(panel->window(), "search_result_nothing");

  // A request of a kind that is none of the four changes nothing on the open page.
  auto results = QueryAs<ISkribSearchResultPageCtrl>(page.get());
  ASSERT_TRUE(results);
  EXPECT_EQ(results->ReSearch(CMVBSTR(u"x").get(), 5, nullptr), E_INVALIDARG);

  // An update of the page as the current one searches nothing; as one behind another page, it searches.
  const size_t asked = Requests(kFullText).size();
  ComPtr<IMVData> again = MakeSearchRequest(u"harbour", ESearchType::kBroadcast);
  // The same request is sent twice and only the last argument differs, so that argument alone
  // decides whether the update searches. TRUE marks the page as the current one.
  ASSERT_EQ(world.Service<ISkribPageMgr>()->UpdatePage(ESKPAGE_RESULT_SEARCH, 0, again.get(), TRUE, TRUE), S_OK);
  Pass();
  EXPECT_EQ(Requests(kFullText).size(), asked);
  ASSERT_EQ(world.Service<ISkribPageMgr>()->UpdatePage(ESKPAGE_RESULT_SEARCH, 0, again.get(), TRUE, FALSE), S_OK);
  Pass();
  ASSERT_EQ(Requests(kFullText).size(), asked + 1);
  EXPECT_EQ(Requests(kFullText).back()->Value(kWords), u"harbour");
}

TEST_F(SearchResultPageTest, ASearchTypedInTheHomeListsRowAndEnteredOpensThePage) {
  // The row heads the home list, above the publishing box.
  ComPtr<ILWElement> row;
  // The row is looked up on every try because the home list may not be built yet. The last one
  // found stays in the variable for the steps below.
  ASSERT_TRUE(WaitFor([&] {
    row = ui::Find(panel->window(), u"HomeSearchRow");
    return row && ui::IsShown(row.get());
  }));
  ComPtr<ILWElement> edit = ui::Find(row.get(), kSearchBoxEditName);
  ASSERT_TRUE(edit);
  ui::Screenshot(panel->window(), "home_search_row");
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("lighthouse")));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  // The page is opened by the row here and not by Open(), so it still has to be fetched before
  // Rows() can look into it.
  WaitForPage();
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  ASSERT_FALSE(Requests(kFullText).empty());
  EXPECT_EQ(Requests(kFullText).back()->Value(kWords), u"lighthouse");
  ui::Screenshot(panel->window(), "search_result_from_home");
}

// The box's drop-down, clicked on an entry's words: an entry of the current kind searches at once with the
// drop-down's entrance, one of another kind switches the tab and searches after the pause with the tab's; offline,
// a search from the box only reports.
TEST_F(SearchResultPageTest, ADropDownEntrySearchesAtOnceOrThroughItsTabAndOfflineTheBoxOnlyReports) {
  Open(u"hiker", ESearchType::kPeople);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  Pass();
  auto choose = [&](const QString& words, std::u16string_view entry) {
    ComPtr<ILWElement> edit = ui::Find(Find(u"SearchFrame").get(), kSearchBoxEditName);
    ASSERT_TRUE(edit);
    ASSERT_TRUE(ui::Click(edit.get()));
    // The old words are removed with keys as a user would do it, unlike in TypeInBox(), which sets
    // the text directly.
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_A, Qt::ControlModifier));
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Backspace));
    ASSERT_TRUE(ui::Type(edit.get(), words));
    ComPtr<ILWWindow> drop;
    // The assignment inside the condition keeps the window that was found, so the entry is then
    // clicked in that same window.
    ASSERT_TRUE(WaitFor([&] { return (drop = ui::WindowShowing(entry)) != nullptr; }));
    ASSERT_TRUE(ui::ClickNode(ui::FindByText(drop.get(), entry).get()));
    ui::Idle();
  };

  // The drop-down looks up users of its own as the words are typed; the page's search has its own source.
  auto page_searches = [&] {
    std::vector<ComPtr<IMVData>> out;
    for (const auto& r : Requests(kUserSearch))
      if (r->Value(kPosition) == u"txt.client_smartb.c") out.push_back(r);
    return out;
  };
  // An ASSERT inside the lambda only leaves the lambda, so each call is wrapped to end the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("trail"), u"Search people"));
  // Settle() is used and not Pass(), so that a search still waiting for the pause would be missing
  // from the count below.
  Settle();
  // Opening the page already sent a people search for "hiker", but with another position value.
  // The single match is therefore the one from the drop-down.
  ASSERT_EQ(page_searches().size(), 1u) << "the current kind searches at once";
  EXPECT_EQ(page_searches().back()->Value(kWords), u"trail");
  EXPECT_EQ(EntranceOf(page_searches().back().get()), 357);

  const size_t topics = Requests(kTopicSearch).size();
  ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("hiker"), u"Search topics"));
  Settle();
  EXPECT_EQ(Requests(kTopicSearch).size(), topics) << "another kind waits for the tab's pause";
  Pass();
  ASSERT_EQ(Requests(kTopicSearch).size(), topics + 1);
  EXPECT_EQ(Requests(kTopicSearch).back()->Value(kWords), u"hiker");
  EXPECT_EQ(Requests(kTopicSearch).back()->Value(kPosition), u"sizer.client_lista.f");

  auto reports = com::Make<support::CReportLog>();
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  // The entry chosen before left the page on the topics tab, so a topic search is what the box
  // would send now. An unchanged count shows that it sent none.
  const size_t sent = Requests(kTopicSearch).size();
  TypeInBox(QStringLiteral("harbour"));
  Pass();
  EXPECT_EQ(Requests(kTopicSearch).size(), sent);
  EXPECT_EQ(reports->Count(u"F1005B3C-BEC8-48A5-A4CA-8918F0C2A4D7"), 1);
}

// Up and Down scroll the results by 30 pixels.
TEST_F(SearchResultPageTest, UpAndDownScrollTheResultsByThirtyPixels) {
  Open(u"hiker", ESearchType::kPeople);
  // The position can reach 30 only if the results are at least that much taller than the view, so
  // a full page is waited for.
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  Pass();
  auto scroll = Find(u"ScrollView").As<ILWScrollView>();
  ASSERT_TRUE(scroll);
  POINT at{};
  // The keys reach the page from what has the focus in it, as after a click on a row; a box keeps its own.
  scroll->SetFocus();
  ASSERT_TRUE(ui::Key(scroll.get(), Qt::Key_Down));
  Pass(100ms);
  scroll->GetScrollPos(&at);
  EXPECT_EQ(at.y, 30);
  ASSERT_TRUE(ui::Key(scroll.get(), Qt::Key_Up));
  Pass(100ms);
  scroll->GetScrollPos(&at);
  // One step up undoes one step down: 0, 30 and back to 0.
  EXPECT_EQ(at.y, 0);
}

}  // namespace
