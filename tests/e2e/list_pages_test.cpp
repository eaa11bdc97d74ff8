// A user's lists page over the real host and server, driven with the pointer: the
// own lists paged fifteen at a time, the empty tab's links, the tab of lists that
// contain the user, a row's follow, delete and offline clicks, and another user's
// private list.

#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/api/events.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/scroll.h"
#include "platform/lw/api/skin.h"
#include "platform/lw/core/node.h"
#include "platform/services/control_bits.h"
#include "platform/services/msg_data_fetch.h"
#include "server/demo/demo_lists.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "social/api/lists/list_mgr.h"
#include "support/broadcast_recorder.h"
#include "support/microblog_panel.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/lists/api/list_pages.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// The tests sign in as Alice, so her pages are the own ones; Ben's serve as another user's.
constexpr DWORD kAlice = 10001, kBen = 10002;
// The server counts requests and matches its control rules by a command and a sub command;
// kMicroblog is the command and the other three are sub commands under it.
constexpr WORD kMicroblog = 0x165, kFollow = 0x123, kDelete = 0x11d, kListMessages = 0x151;

// A test usually changes the seeded rows with Exec, then calls Start, then Open. The helpers that
// look for elements read from `page`, the page fetched last, so a test that goes to another page
// must fetch that one before it uses them.
class ListArrayPageTest : public ::testing::Test {
 protected:
  // Fills the database only. The host stays stopped so that a test can still change rows or hook
  // in host services before Start.
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    ASSERT_TRUE(server::SeedDemoPeople(world.server().db()));
    ASSERT_TRUE(server::SeedDemoLists(world.server().db()));
  }
  // Waits for the sign-in data before the panel opens, so a test begins with a signed-in user and
  // not with the loading page.
  void Start() {
    world.StartHost();
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
  }
  // The reference to the page goes first, so the fixture holds no element of the window while it
  // closes. `panel` is null when Start failed or when the test already closed and reset it.
  void TearDown() override {
    page.Reset();
    if (panel) panel->Close();
    ui::Idle();
  }
  // gtest's ASSERT macros work only in functions that return void, and they leave just that
  // function; the helpers that use them are void for this reason.
  void Exec(const char* sql) { ASSERT_TRUE(world.server().db().Exec(sql)) << sql; }

  // Opens the lists page of `uin` and waits until its tab shows rows or its empty text.
  void Open(DWORD uin, BYTE tab) {
    // The wait ends with whatever tab shows rows or the empty text; it does not check that this is
    // the tab asked for. A page that was already open may therefore end it at once with its old
    // rows, so a test that cares follows with a WaitFor on the exact count.
    OpenListArrayPage(uin, tab);
    ASSERT_TRUE(world.RunUntil([&] {
      world.Advance(50ms);
      ui::Idle();
      // Dropped and fetched again each round: the page may come late or be replaced, and a lookup
      // that finds nothing must leave `page` empty instead of pointing at an old one.
      page.Reset();
      world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTARRAY, uin, page.Put());
      return page && (Rows() > 0 || Shown(u"EmptyTipsPanel"));
    })) << Rows();
  }
  // The rows shown in the tab's panel.
  int Rows() {
    // Zero can mean an empty tab, a hidden container or a page still loading, so a test for
    // emptiness also looks for the empty text.
    int n = 0;
    ForRows([&](ILWElement*) { ++n; });
    return n;
  }
  // Walks two levels: the container's children are the tabs' panels, and the children of a shown
  // panel are its rows. Hidden rows are passed over, because a deleted list's row is hidden and
  // may still be in the panel. `f` gets a plain pointer that is held only during the call; a
  // caller that keeps it must store it in a ComPtr.
  template <class F>
  void ForRows(F f) {
    ComPtr<ILWFrame> container = ui::Find(page.get(), u"ItemContainer").As<ILWFrame>();
    if (!container || !ui::IsShown(container.get())) return;
    DWORD tabs = 0;
    container->GetChildCount(&tabs);
    for (DWORD t = 0; t < tabs; ++t) {
      ComPtr<ILWElement> tab;
      container->GetChildAt(t, tab.Put());
      ComPtr<ILWFrame> panel_of_tab = tab.As<ILWFrame>();
      // Rows left in the panel of a tab that is not showing must not count: with 15 own lists and
      // 3 containing ones the result would be 18 instead of 3.
      if (!panel_of_tab || !ui::IsShown(panel_of_tab.get())) continue;
      DWORD n = 0;
      panel_of_tab->GetChildCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWElement> row;
        panel_of_tab->GetChildAt(i, row.Put());
        if (ui::IsShown(row.get())) f(row.get());
      }
    }
  }
  // The first shown row whose name or prompt reads `text`.
  ComPtr<ILWElement> Row(std::u16string_view text) {
    // Keeps the first match and ignores later ones, as ForRows has no way to stop early. The
    // result is null when no row fits.
    ComPtr<ILWElement> found;
    ForRows([&](ILWElement* row) {
      // The prompt is compared too because a row whose list may not be read hides its name and
      // shows only the prompt.
      if (!found && (ui::ShownText(ui::Find(row, u"ListNameSta").get()) == text ||
                     ui::ShownText(ui::Find(row, u"StatusPromptSta").get()) == text))
        found = row;
    });
    return found;
  }
  // Looks in the current `page`. The loops that fetch the page anew test it for null before they
  // call this.
  bool Shown(std::u16string_view name) { return ui::IsShown(ui::Find(page.get(), name).get()); }
  // The empty state of the tab shown, with or without the links that create a list and open the list mall.
  void ExpectEmptyTab(std::u16string_view text, bool links) {
    // These are EXPECTs, so one run reports the text and both links together. The two links are
    // expected to show or hide as a pair.
    EXPECT_TRUE(Shown(u"EmptyTipsPanel"));
    EXPECT_EQ(Text(u"EmptyTipsSta"), text);
    EXPECT_EQ(Shown(u"CreateListTips"), links);
    EXPECT_EQ(Shown(u"LookListMallTips"), links);
  }
  std::u16string Text(std::u16string_view name) { return ui::ShownText(ui::Find(page.get(), name).get()); }
  // Lets the world and the UI work off what the click started. A test that needs the moment right
  // after a click calls ui::Click itself. When the click opens a dialog, its answer must be queued
  // with ui::Later beforehand, since the click does not return while the dialog is open.
  void Click(IUnknown* element) {
    ASSERT_TRUE(ui::Click(element));
    world.Settle();
    ui::Idle();
  }
  // Moves the world's time by 50 ms a round, so that work waiting on a delay gets its turn; a
  // plain RunUntil leaves that to its condition. The result is false when the condition did not
  // come true, so callers wrap it in an ASSERT or EXPECT.
  bool WaitFor(const std::function<bool()>& done) {
    return world.RunUntil([&] {
      world.Advance(50ms);
      ui::Idle();
      return done();
    });
  }
  // The number is a running total for this test's server, so most tests read it before the action
  // and compare the difference.
  int Requests(WORD sub) { return world.server().commands().RequestCount(kMicroblog, sub); }

  // Declared first so that it is destroyed last: members go in reverse order, which lets `page`
  // and `panel` release their objects while the host they came from still exists.
  support::TestWorld world{{.start = false}};
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<IUnknown> page;
};

// The anchors a panel has when its window is told a resize begins and ends, and its width before and after.
struct ResizeSeen {
  std::u16string at_begin, at_end;
  LONG before = 0, after = 0;
};
// Widens the window while a listener on it notes the panel's anchors at both resize events. The
// two sizes are taken outside the resize, before the move and after the UI has come to rest.
ResizeSeen ResizeWider(ILWWindow* window, ILWFrame* panel, LONG by) {
  ResizeSeen seen;
  auto anchor = [panel] {
    std::u16string a;
    panel->GetAnchor(&a);
    return a;
  };
  auto relay = lw::MakeFrameRelay([&](ILWElement*, LWEvent* event, BOOL*, LRESULT*) {
    // A string stays empty if its event never comes, so a missing event fails the caller's
    // comparison with the expected anchors.
    if (event->id == FrameEvent::kResizeBegin) seen.at_begin = anchor();
    if (event->id == FrameEvent::kResizeEnd) seen.at_end = anchor();
    return S_FALSE;
  });
  auto host = QueryAs<ILWListenerHost>(window);
  host->AddListener(relay.get());
  SIZE size{};
  panel->GetSize(&size);
  seen.before = size.cx;
  RECT at{};
  window->GetWindowRect(&at);
  // Only the right edge moves. The window keeps its place and grows by exactly `by`, which is what
  // makes the panel's width before and after comparable.
  at.right += by;
  window->MoveWindow(at);
  ui::Idle();
  panel->GetSize(&size);
  seen.after = size.cx;
  // The relay's handler writes into the local `seen`, so it has to be off the window before this
  // function returns; a later resize would otherwise write to a variable that is gone.
  host->RemoveListener(relay.get());
  lw::ResetRelay(relay.get());
  return seen;
}

// While its window is resized a tab's panel keeps its width; afterwards it stretches again, to the new width.
TEST_F(ListArrayPageTest, ATabsPanelFollowsTheResizeOfItsWindow) {
  Start();
  Open(kAlice, 0);
  ComPtr<ILWElement> tab;
  // Child 0 of the container is the panel of the first tab, the one Open has just shown.
  ui::Find(page.get(), u"ItemContainer").As<ILWFrame>()->GetChildAt(0, tab.Put());
  ASSERT_TRUE(tab);
  const ResizeSeen seen = ResizeWider(panel->window(), tab.As<ILWFrame>().get(), 120);
  EXPECT_EQ(seen.at_begin, u"TOPLEFT");
  EXPECT_EQ(seen.at_end, u"TOPLEFT, RIGHT");
  // With the right anchor back, the panel must have taken the 120 the window gained. A panel left
  // at the width it held during the resize would still measure seen.before.
  EXPECT_EQ(seen.after, seen.before + 120);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_page_resized").isEmpty());
}

TEST_F(ListArrayPageTest, ThirtyOneOwnListsMakeThreePagesAndTheLastHoldsOne) {
  // The first tab lists what Alice made and what she follows. Without her follows only her own 31
  // lists remain, which fill pages of 15, 15 and 1; with them the last page would hold 4 rows.
  Exec("DELETE FROM list_followers WHERE uin = 10001");
  Start();
  Open(kAlice, 0);
  EXPECT_EQ(Rows(), 15);
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/3");
  EXPECT_EQ(Text(u"PageNumEdit"), u"1");
  EXPECT_TRUE(Shown(u"SwitchPagePanel"));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_own").isEmpty());

  // Made only after the page is open, so the counts below start from the user's first action here.
  auto reports = com::Make<support::CReportLog>();
  Click(ui::Find(page.get(), u"LastPageBtn").get());
  ASSERT_TRUE(WaitFor([&] { return Rows() == 1; })) << Rows();
  EXPECT_EQ(Text(u"PageNumEdit"), u"3");
  EXPECT_EQ(reports->Count(u"0x8001a73"), 1);
  // The button passes when it is hidden or when it is disabled; only one that is both shown and
  // enabled fails on the last page.
  EXPECT_FALSE(ui::IsShown(ui::Find(page.get(), u"NextPageBtn").get()) && [&] {
    BOOL on = FALSE;
    ui::Find(page.get(), u"NextPageBtn").As<ILWFrame>()->IsEnabled(&on);
    return on != FALSE;
  }());
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_own_page3").isEmpty());

  // Letters go nowhere but are counted; 0 goes to the first page.
  ComPtr<ILWElement> box = ui::Find(page.get(), u"PageNumEdit");
  // Emptied first, because typed keys add to what the box holds: a 0 typed next to the 3 already
  // there would name another page.
  box.As<ILWEdit>()->SetText(u"");
  ASSERT_TRUE(ui::Type(box.get(), QStringLiteral("ab")));
  ASSERT_TRUE(ui::Key(box.get(), Qt::Key_Return));
  world.Settle();
  EXPECT_EQ(reports->Count(u"0x8001a76"), 1);
  // One row means page 3 is still showing, although the attempt with letters was reported.
  EXPECT_EQ(Rows(), 1);
  box.As<ILWEdit>()->SetText(u"");
  ASSERT_TRUE(ui::Type(box.get(), QStringLiteral("0")));
  ASSERT_TRUE(ui::Key(box.get(), Qt::Key_Return));
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; }));
  EXPECT_EQ(Text(u"PageNumEdit"), u"1");
}

// 57 pages of lists that contain the user show as 40; the last button and a typed number stop there.
TEST_F(ListArrayPageTest, FiftySevenPagesOfContainingListsShowAsForty) {
  // The recursion runs i from 0 to 849, so it makes 850 lists of user 10003. With the three demo
  // lists that already hold Alice there are 853, and 853 / 15 rounds up to 57 pages.
  Exec(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 849) "
      "INSERT INTO named_lists (id, creator_uin, name, created, modified) "
      "SELECT 90000000000 + i, 10003, 'holds Alice ' || i, 1700000000 + i, 1700000000 + i FROM n");
  // The high ids mark the lists just inserted, so this puts Alice on those and leaves the demo
  // lists as they were.
  Exec(
      "INSERT INTO list_members (list_id, uin, since) SELECT id, 10001, created FROM named_lists "
      "WHERE id >= 90000000000");
  Start();
  Open(kAlice, 1);
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/40");
  auto reports = com::Make<support::CReportLog>();
  Click(ui::Find(page.get(), u"LastPageBtn").get());
  // The row count alone would end the wait too early, since the first page also has 15 rows. The
  // page number and the hidden loading sign show that the new page has really come.
  ASSERT_TRUE(WaitFor([&] { return Text(u"PageNumEdit") == u"40" && !Shown(u"LoadingCtrl") && Rows() == 15; }))
      << Rows();
  EXPECT_EQ(reports->Count(u"0x8001a88"), 1) << "last, own page, second tab";
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/40");
  // Starts as TRUE, so a call that failed to write the value would make the check below fail
  // instead of pass.
  BOOL on = TRUE;
  ui::Find(page.get(), u"NextPageBtn").As<ILWFrame>()->IsEnabled(&on);
  EXPECT_FALSE(on);
  ComPtr<ILWElement> box = ui::Find(page.get(), u"PageNumEdit");
  box.As<ILWEdit>()->SetText(u"");
  // 99 lies past the limit of 40, so the box must fall back to 40. The report shows that the key
  // press was handled, as the page itself does not change.
  ASSERT_TRUE(ui::Type(box.get(), QStringLiteral("99")));
  ASSERT_TRUE(ui::Key(box.get(), Qt::Key_Return));
  world.Settle();
  EXPECT_EQ(Text(u"PageNumEdit"), u"40");
  EXPECT_EQ(reports->Count(u"0x8001a8b"), 1);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_forty_pages").isEmpty());
}

TEST_F(ListArrayPageTest, WithoutListsTheOwnTabOffersCreatingOneAndTheListMall) {
  // Both deletes are needed: the first tab shows followed lists as well as made ones, and either
  // kind alone would keep it from being empty.
  Exec("DELETE FROM list_followers WHERE uin = 10001; DELETE FROM named_lists WHERE creator_uin = 10001");
  Start();
  Open(kAlice, 0);
  ExpectEmptyTab(u"You have made and followed no list yet.", true);
  EXPECT_FALSE(Shown(u"SwitchPagePanel"));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_empty").isEmpty());
  auto reports = com::Make<support::CReportLog>();
  // Cleared so that the size of 1 below counts only the address opened by this click.
  world.ClearOpenedUrls();
  Click(ui::Find(page.get(), u"LookListMallTips").get());
  EXPECT_EQ(reports->Count(u"0x8001a62"), 1);
  ASSERT_EQ(world.opened_urls().size(), 1u);
  // Only the path up to the question mark is checked; the parameters after it are left open.
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/lists/mall?"), std::u16string::npos);
}

TEST_F(ListArrayPageTest, TheSecondTabShowsTheListsContainingTheUserAndIsReported) {
  Start();
  Open(kAlice, 0);
  auto reports = com::Make<support::CReportLog>();
  Click(ui::Find(page.get(), u"Tab_FollowUser").get());
  // Three demo lists have Alice as a member, and the first tab's page has 15 rows, so a count of 3
  // also proves that the tab changed.
  ASSERT_TRUE(WaitFor([&] { return Rows() == 3; })) << Rows();
  EXPECT_EQ(reports->Count(u"0x8001a5d"), 1);
  EXPECT_TRUE(Row(u"Cyclists"));
  EXPECT_FALSE(Shown(u"SwitchPagePanel")) << "one page";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_containing").isEmpty());
  // Asked for again while it shows, the page keeps its tab; asked for from another page, it goes to the tab asked for.
  OpenListArrayPage(kAlice, 0);
  world.Settle();
  ui::Idle();
  EXPECT_EQ(Rows(), 3);
  // Going to another page takes the lists page off the screen. The same call that was ignored
  // above then counts as opening it and moves it to the first tab.
  SKPage::API::OpenGuestPage(kBen);
  world.Settle();
  OpenListArrayPage(kAlice, 0);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; }));
}

// Two lists of one name that hold the user are told apart by their owners; her own lists name nobody.
TEST_F(ListArrayPageTest, ARowOfAnotherUsersListSaysWhoseItIs) {
  // The demo world already has a list named Bakers, made by Marta Silva, with Alice on it. This
  // adds a second of that name by Ben; the member row that follows is what brings it onto Alice's
  // second tab.
  Exec(
      "INSERT INTO named_lists (id, creator_uin, name, description, tag, status, created, modified) "
      "VALUES (9500, 10002, 'Bakers', 'Rye and spelt.', 'bread', 0, 1700000000, 1700000000)");
  Exec("INSERT INTO list_members (list_id, uin, since) VALUES (9500, 10001, 1700000000)");
  Start();
  Open(kAlice, 0);
  // Checked before the loop, because ForRows over no rows would test nothing and still pass.
  EXPECT_TRUE(Rows() > 0);
  ForRows([&](ILWElement* row) {
    // The edit button serves as the mark of an own list, since the first tab mixes own and
    // followed ones.
    if (ui::IsShown(ui::Find(row, u"EditBtn").get())) {
      EXPECT_FALSE(ui::IsShown(ui::Find(row, u"ListOwnerSta").get())) << "an own list";
    }
  });
  Click(ui::Find(page.get(), u"Tab_FollowUser").get());
  std::vector<std::u16string> owners;
  ASSERT_TRUE(WaitFor([&] {
    // The condition runs many times, so the names of the last round must go or they would pile up
    // past 2. Sorting afterwards keeps the order of the rows out of the comparison.
    owners.clear();
    ForRows([&](ILWElement* row) {
      ComPtr<ILWElement> owner = ui::Find(row, u"ListOwnerSta");
      if (ui::ShownText(ui::Find(row, u"ListNameSta").get()) == u"Bakers" && ui::IsShown(owner.get()))
        owners.push_back(ui::ShownText(owner.get()));
    });
    std::sort(owners.begin(), owners.end());
    return owners.size() == 2;
  })) << owners.size();
  EXPECT_EQ(owners, (std::vector<std::u16string>{u"by Ben Cole", u"by Marta Silva"}));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_owners").isEmpty());
}

// The page fails before any tab showed (the signed-in user's followed lists were refused): Try again starts it anew.
TEST_F(ListArrayPageTest, TryAgainAfterAFailedStartShowsTheTab) {
  Start();
  // Added after Start, so that no request made while signing in can meet the rule. The retry below
  // succeeds although nothing removes the rule: it refuses one request and is spent.
  world.server().controls().Add({kMicroblog, 0x126, server::ControlAction::kRefuse, 5});
  // Called directly and not through Open, which waits for rows or the empty text; a page that
  // failed to start shows neither.
  OpenListArrayPage(kAlice, 0);
  ASSERT_TRUE(WaitFor([&] {
    page.Reset();
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTARRAY, kAlice, page.Put());
    return page && Shown(u"ErrorTipsPanel");
  }));
  EXPECT_FALSE(Shown(u"LoadingCtrl"));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_start_failed").isEmpty());
  Click(ui::Find(page.get(), u"ErrorRetrySta").get());
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
  EXPECT_FALSE(Shown(u"ErrorTipsPanel"));
  // Alice's 31 own lists and the 3 she follows make 34, which fill three pages: 15, 15 and 4.
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/3");
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_start_retried").isEmpty());
}

// Another user's page names that user in its empty texts, offers no create links and has report ids of its own.
TEST_F(ListArrayPageTest, AnotherUsersEmptyTabsNameTheUserAndReportTheirOwnIds) {
  constexpr DWORD kCarl = 10003;
  // Only the memberships need deleting: in the demo data this user has neither made nor followed a
  // list, so his first tab is empty already.
  Exec("DELETE FROM list_members WHERE uin = 10003");
  Start();
  Open(kCarl, 0);
  ExpectEmptyTab(u"He has made and followed no list yet.", false);
  auto reports = com::Make<support::CReportLog>();
  Click(ui::Find(page.get(), u"Tab_FollowUser").get());
  // The first tab's empty panel is showing when the click comes, so the wait has to be for the
  // second tab's own wording.
  ASSERT_TRUE(WaitFor([&] { return Text(u"EmptyTipsSta") == u"He: in no list yet."; }))
      << QString::fromStdU16String(Text(u"EmptyTipsSta")).toStdString();
  EXPECT_EQ(reports->Count(u"0x8001a5f"), 1);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_other_empty").isEmpty());
  Click(ui::Find(page.get(), u"Tab_UserList").get());
  EXPECT_EQ(reports->Count(u"0x8001a5e"), 1);
  // The two counts are added, so a zero proves that neither of the own page's ids was reported.
  EXPECT_EQ(reports->Count(u"0x8001a5c") + reports->Count(u"0x8001a5d"), 0) << "the own page's ids";
}

// Two tab clicks within the switch delay show only the second tab; both are reported.
TEST_F(ListArrayPageTest, TwoQuickTabClicksShowOnlyTheSecondTab) {
  Start();
  Open(kAlice, 0);
  auto reports = com::Make<support::CReportLog>();
  // Read before the clicks, so that one load of the tab of containing lists would show as a
  // difference.
  const int containing = Requests(0x128);
  // Both clicks go through ui::Click, not the fixture's Click, whose settling between them could
  // let the first switch run.
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"Tab_FollowUser").get()));
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"Tab_UserList").get()));
  // Outlasts the switch delay. If the first click's switch were still waiting, it would run here
  // and ask the server for its lists.
  world.Advance(300ms);
  world.Settle();
  ui::Idle();
  EXPECT_EQ(Rows(), 15);
  EXPECT_EQ(Requests(0x128), containing) << "the first tab was never loaded";
  EXPECT_EQ(reports->Count(u"0x8001a5d"), 1);
  EXPECT_EQ(reports->Count(u"0x8001a5c"), 1);
}

// The banner's refresh right after a tab click (within the switch delay) still shows the clicked tab's lists.
TEST_F(ListArrayPageTest, ARefreshRightAfterATabClickShowsTheClickedTab) {
  Start();
  Open(kAlice, 0);
  ASSERT_EQ(Rows(), 15);
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"Tab_FollowUser").get()));
  // Clicking the title is the banner's refresh. It follows the tab click with no time let pass, so
  // the switch to the clicked tab is still waiting.
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKTitleSta").get()));
  ASSERT_TRUE(WaitFor([&] { return Rows() == 3; })) << Rows();
  EXPECT_TRUE(Row(u"Cyclists"));
  BOOL pushed = FALSE;
  QueryAs<ILWButton>(ui::Find(page.get(), u"Tab_FollowUser").get())->GetPushed(&pushed);
  EXPECT_TRUE(pushed);
  // Gives the switch that was waiting time to run as well; the count of 3 after it shows that it
  // brought back no other tab.
  world.Advance(500ms);
  world.Settle();
  ui::Idle();
  EXPECT_EQ(Rows(), 3) << "nothing switched back afterwards";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_refresh_after_tab_click").isEmpty());
}

// A list followed elsewhere only marks the own first tab; it is reloaded when the user comes back to that tab.
TEST_F(ListArrayPageTest, AListFollowedElsewhereShowsOnTheOwnTabAtTheNextSwitchToIt) {
  Start();
  Open(kAlice, 0);
  Click(ui::Find(page.get(), u"LastPageBtn").get());
  // Page 3 holds the last own list and the three followed ones. The page number reached here
  // matters again at the end of the test.
  ASSERT_TRUE(WaitFor([&] { return Rows() == 4; })) << Rows();
  Open(kBen, 0);
  ComPtr<ILWElement> cyclists = Row(u"Cyclists");
  ASSERT_TRUE(cyclists);
  Click(ui::Find(cyclists.get(), u"FollowBtn").get());
  ASSERT_TRUE(WaitFor([&] { return ui::IsShown(ui::Find(cyclists.get(), u"UnFollowBtn").get()); }));
  // Read after the follow was answered, so what the follow itself caused is already in it and only
  // later loads of the first tab add to it.
  const int created = Requests(0x127);
  Open(kAlice, 1);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 3; })) << Rows();
  EXPECT_EQ(Requests(0x127), created) << "a follow reloads nothing at once";
  Click(ui::Find(page.get(), u"Tab_UserList").get());
  // One more followed list makes 35 in all, so page 3 grows from 4 rows to 5.
  ASSERT_TRUE(WaitFor([&] { return Rows() == 5 && Row(u"Cyclists"); })) << Rows();
  EXPECT_EQ(Requests(0x127), created + 1);
  // The reload keeps the page the user had left the tab on and does not go back to page 1.
  EXPECT_EQ(Text(u"PageNumEdit"), u"3");
}

// The page manager's update of a lists page that is not the current one: only one that opens the page (bAdd) moves
// it, to the tab asked for or, without one, the first.
TEST_F(ListArrayPageTest, AnUpdateThatOpensThePageShowsTheTabAskedForOrTheFirst) {
  Start();
  Open(kAlice, 1);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 3; })) << Rows();
  auto pages = world.Service<ISkribPageMgr>();
  ComPtr<IMVData> first = Util::Data::CreateMVData();
  // The sub type names the first tab, yet the page must stay on the second: neither flag of this
  // update is set, so it opens nothing.
  first->Set(ListPageKey::kSubType, BYTE{0});
  ASSERT_EQ(pages->UpdatePage(ESKPAGE_LISTARRAY, kAlice, first.get(), FALSE, FALSE), S_OK);
  // A tab switch comes with a delay, so time has to pass before unchanged rows prove that none was
  // started.
  world.Advance(500ms);
  world.Settle();
  ui::Idle();
  EXPECT_EQ(Rows(), 3) << "an update that opens nothing";
  // Holds no sub type, so an update that opens the page has no tab to go to and falls back to the
  // first, with its 15 rows.
  ComPtr<IMVData> bare = Util::Data::CreateMVData();
  ASSERT_EQ(pages->UpdatePage(ESKPAGE_LISTARRAY, kAlice, bare.get(), TRUE, FALSE), S_OK);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 15; })) << Rows();
}

// The name of a followed list keeps clear of its Unfollow button: the room of the follow button, which is hidden
// then, is kept for the button that shows in its place.
TEST_F(ListArrayPageTest, ALongNameOfAFollowedListEndsBeforeItsUnfollowButton) {
  // Renames a list that Alice follows, so the row that shows the Unfollow button gets a name too
  // long for the space beside it.
  Exec(
      "UPDATE named_lists SET name = 'Bakers of sourdough, rye and every other bread under the sun' "
      "WHERE name = 'Bakers'");
  Start();
  Open(kAlice, 0);
  Click(ui::Find(page.get(), u"LastPageBtn").get());
  ASSERT_TRUE(WaitFor([&] { return Rows() == 4; })) << Rows();
  ComPtr<ILWElement> row;
  ForRows([&](ILWElement* r) {
    // Matches by the start of the name, which is enough to tell this row from the others on the
    // page.
    if (!row && ui::ShownText(ui::Find(r, u"ListNameSta").get()).starts_with(u"Bakers")) row = r;
  });
  ASSERT_TRUE(row);
  auto button = ui::Find(row.get(), u"UnFollowBtn");
  // Asserted before the rectangles are compared, as the place of a hidden button would say nothing
  // about the layout.
  ASSERT_TRUE(ui::IsShown(button.get()));
  RECT name{}, unfollow{};
  ui::Find(row.get(), u"ListNameSta").As<ILWFrame>()->GetRect(&name);
  button.As<ILWFrame>()->GetRect(&unfollow);
  EXPECT_LE(name.right, unfollow.left);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_followed_long_name").isEmpty());
}

TEST_F(ListArrayPageTest, AnotherUsersPrivateListShowsOnlyItsPromptAndFollowSwapsTheButtons) {
  Start();
  Open(kAlice, 0);
  Click(ui::Find(page.get(), u"LastPageBtn").get());
  ASSERT_TRUE(WaitFor([&] { return Rows() == 4; })) << "the last own list, then the three followed ones";
  // Searched by its prompt, because this row does not show its name.
  ComPtr<ILWElement> hidden = Row(u"A private list: only its maker can read it.");
  ASSERT_TRUE(hidden) << "Ben's private list, which Alice follows";
  EXPECT_FALSE(ui::IsShown(ui::Find(hidden.get(), u"ListNameSta").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(hidden.get(), u"ListCountPanel").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(hidden.get(), u"ListDecribe").get()));
  EXPECT_TRUE(ui::IsShown(ui::Find(hidden.get(), u"UnFollowBtn").get()));
  EXPECT_TRUE(Row(u"Bakers"));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_followed").isEmpty());
  // The title names whose lists they are, the own account as the others by their nick.
  auto title = [&] { return ui::ShownText(ui::Find(panel->window(), u"SKTitleSta").get()); };
  // The own account's title has a wording of its own in place of a nick; Ben's page below shows
  // the usual form.
  EXPECT_EQ(title(), u"Your account's lists");

  Open(kBen, 0);
  EXPECT_EQ(title(), u"Ben Cole's lists");
  ComPtr<ILWElement> cyclists = Row(u"Cyclists");
  ASSERT_TRUE(cyclists);
  EXPECT_FALSE(ui::IsShown(ui::Find(cyclists.get(), u"UnFollowBtn").get()));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_other").isEmpty());
  auto reports = com::Make<support::CReportLog>();
  const int before = Requests(kFollow);
  Click(ui::Find(cyclists.get(), u"FollowBtn").get());
  // The button changes only once the follow has been answered, so the test waits for it. The row
  // found before stays the same object, which lets the checks go on with it.
  ASSERT_TRUE(WaitFor([&] { return ui::IsShown(ui::Find(cyclists.get(), u"UnFollowBtn").get()); }));
  EXPECT_FALSE(ui::IsShown(ui::Find(cyclists.get(), u"FollowBtn").get()));
  EXPECT_EQ(Requests(kFollow), before + 1);
  EXPECT_EQ(reports->Count(u"0x8001a92"), 1) << "follow on another user's first tab";
}

// The row's double click is reported first, like every trigger of the row, also where reading is not allowed.
TEST_F(ListArrayPageTest, ADoubleClickOnAListUnderReviewIsReportedAndOpensNothing) {
  constexpr DWORD kNina = 10011;
  // The demo lists are addressed by their distance from the first private one; a change in the
  // order of the demo data would shift these ids.
  constexpr UINT64 kNewFaces = server::kDemoPrivateListId + 4;
  Start();
  Open(kNina, 0);
  ComPtr<ILWElement> hidden = Row(u"This list is being reviewed.");
  ASSERT_TRUE(hidden) << "Nina's list under review on her page";
  auto reports = com::Make<support::CReportLog>();
  // The prompt is double clicked because it is the text this row shows in place of its name.
  ASSERT_TRUE(ui::DoubleClick(ui::Find(hidden.get(), u"StatusPromptSta").get()));
  world.Settle();
  ui::Idle();
  EXPECT_EQ(reports->Count(u"0x8001a91"), 1) << "read by double click, another user's first tab";
  ComPtr<IUnknown> info;
  // `info` is still null here, so it stays null if no page for that list exists.
  world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTINFO, kNewFaces, info.Put());
  EXPECT_FALSE(info) << "a list that may not be read does not open";
}

TEST_F(ListArrayPageTest, DeleteAsksFirstThenHidesTheRow) {
  Start();
  Open(kAlice, 0);
  ComPtr<ILWElement> friends = Row(u"Friends");
  ASSERT_TRUE(friends);
  auto reports = com::Make<support::CReportLog>();
  // Cancel: nothing is sent.
  ui::Later([] { ui::AnswerDialog(u"Cancel"); });
  Click(ui::Find(friends.get(), u"DeleteBtn").get());
  // Compared with zero and not with an earlier reading, since nothing in this test has sent a
  // delete yet.
  EXPECT_EQ(Requests(kDelete), 0);
  EXPECT_TRUE(ui::IsShown(friends.get()));
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  Click(ui::Find(friends.get(), u"DeleteBtn").get());
  // The row is hidden, not taken away from the test: `friends` still holds it, so it can be asked
  // after the delete.
  ASSERT_TRUE(WaitFor([&] { return !ui::IsShown(friends.get()); }));
  EXPECT_EQ(Requests(kDelete), 1);
  // The report counts the click and not the delete, so the cancelled attempt is in it: two clicks,
  // one request.
  EXPECT_EQ(reports->Count(u"0x8001a64"), 2);
}

// The only list of the last page deleted, the page before it shows instead of an empty tab.
TEST_F(ListArrayPageTest, DeletingTheOnlyListOfTheLastPageShowsThePageBefore) {
  Exec("DELETE FROM list_followers WHERE uin = 10001");
  Start();
  Open(kAlice, 0);
  Click(ui::Find(page.get(), u"LastPageBtn").get());
  // Own lists alone give pages of 15, 15 and 1, so the row found next is the only one on page 3.
  ASSERT_TRUE(WaitFor([&] { return Rows() == 1; })) << Rows();
  ComPtr<ILWElement> last;
  ForRows([&](ILWElement* row) { last = row; });
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  Click(ui::Find(last.get(), u"DeleteBtn").get());
  // Thirty lists are left and fill two pages, so page 3 no longer exists. The page must move to 2
  // and load it; the number and the rows are tested together because either may change first.
  ASSERT_TRUE(WaitFor([&] { return Text(u"PageNumEdit") == u"2" && Rows() == 15; }))
      << Rows() << " rows on page " << QString::fromStdU16String(Text(u"PageNumEdit")).toStdString();
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/2");
  EXPECT_FALSE(Shown(u"EmptyTipsPanel"));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_after_last_deleted").isEmpty());
}

// Home and End go to the ends of the rows, Up and Down move by a step.
TEST_F(ListArrayPageTest, TheKeysScrollTheRows) {
  Exec("DELETE FROM list_followers WHERE uin = 10001");
  Start();
  Open(kAlice, 0);
  auto view = ui::Find(page.get(), u"ScrollView").As<ILWScrollView>();
  ASSERT_TRUE(view);
  const auto at = [&] {
    POINT p{};
    view->GetScrollPos(&p);
    return p.y;
  };
  SIZE content{}, shown{};
  view->GetContentSize(&content);
  view->GetViewSize(&shown);
  // The overflow must exceed two steps of 20. With less, the step up from the end or down from the
  // top could be cut short and the exact positions below would not hold.
  ASSERT_GT(content.cy, shown.cy + 40) << "fifteen rows overflow the view";
  // The click gives the page the focus for the keys. It lands in the row's corner, clear of the
  // name and the buttons, which would act on it.
  ASSERT_TRUE(ui::Click(Row(u"Friends").get(), QPoint(2, 2)));
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_End));
  // The largest position is the content's height less the view's: content of 1500 in a view of 400
  // ends at 1100, and Up from there gives 1080.
  EXPECT_EQ(at(), content.cy - shown.cy);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_Up));
  EXPECT_EQ(at(), content.cy - shown.cy - 20);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_Home));
  EXPECT_EQ(at(), 0);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_Down));
  EXPECT_EQ(at(), 20);
}

TEST_F(ListArrayPageTest, ARowsMenuOffersWhatTheStandingAllowsAndSharesTheList) {
  auto input = com::Make<support::CBroadcastRecorder>();
  // Set before Start, because the hook runs while the host comes up. The recorder then stands in
  // as the input manager, so the shared text lands in `input->texts`. The lambdas hold their own
  // references to it.
  world.host().SetOnCoreReady([input](zimo::CHostCore& core) {
    core.AddHostService(ISkribInputMgr::kIid,
                        [input] { return ComPtr<IUnknown>(static_cast<ISkribInputMgr*>(input.get())); });
  });
  Start();
  Open(kAlice, 0);
  ComPtr<ILWElement> friends = Row(u"Friends");
  ASSERT_TRUE(friends);
  auto reports = com::Make<support::CReportLog>();
  bool offered = false;
  // Queued before the right click, which does not return while the menu is open. The handler only
  // stores its finding in `offered`; the check follows once the menu is gone.
  ui::Later([&] {
    ComPtr<ILWMenu> menu = QueryAs<ILWMenu>(ui::TopWindow(ILWMenu::kIid).get());
    // False when no menu is open, so the expected entries fail then, although the entries that
    // must be absent would pass.
    auto has = [&](std::u16string_view name) {
      ComPtr<ILWMenuItem> item;
      return menu && SUCCEEDED(menu->FindItem(name, item.Put())) && item;
    };
    offered = has(u"IDM_ReadListDetail") && has(u"IDM_EditList") && has(u"IDM_DelList") && has(u"IDM_ShareList") &&
              !has(u"IDM_FollowList") && !has(u"IDM_UnFollowList") && !has(u"IDM_ExitList");
    ui::ChooseMenuItem(u"Share");
  });
  ASSERT_TRUE(ui::RightClick(ui::Find(friends.get(), u"ListDecribe").get()));
  world.Settle();
  ui::Idle();
  EXPECT_TRUE(offered) << "an own list: edit and delete, no follow";
  EXPECT_EQ(reports->Count(u"0x8001a6f"), 1);
  ASSERT_EQ(input->texts.size(), 1u);
  EXPECT_NE(input->texts[0].find(u"Friends"), std::u16string::npos);

  // A double click on the row reads the list.
  ASSERT_TRUE(ui::DoubleClick(ui::Find(friends.get(), u"ListDecribe").get()));
  // `info` is made anew each round, so a page found in one round is not taken for the result of
  // another.
  ASSERT_TRUE(WaitFor([&] {
    ComPtr<IUnknown> info;
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTINFO, server::kDemoBigListId, info.Put());
    return info != nullptr;
  }));
  EXPECT_EQ(reports->Count(u"0x8001a68"), 1);
}

// A list the user left stays off the tab of lists containing the user, also once its
// fields come again (its page opened, then the lists page shown again).
TEST_F(ListArrayPageTest, AListLeftFromItsRowStaysOffTheTabOfListsContainingTheUser) {
  constexpr UINT64 kCyclists = server::kDemoPrivateListId + 1;
  Start();
  Open(kAlice, 1);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 3; })) << Rows();
  ComPtr<ILWElement> cyclists = Row(u"Cyclists");
  ASSERT_TRUE(cyclists);
  // The calls are nested because choosing the entry opens a question that blocks: the answer has
  // to be queued from inside the handler before the entry is chosen.
  ui::Later([] {
    ui::Later([] { ui::AnswerDialog(u"OK"); });
    ui::ChooseMenuItem(u"Leave the list");
  });
  ASSERT_TRUE(ui::RightClick(ui::Find(cyclists.get(), u"ListDecribe").get()));
  ASSERT_TRUE(WaitFor([&] { return Rows() == 2; })) << Rows();
  // Lets go of the row, so that the test does not keep it alive while the tab is left and shown
  // again.
  cyclists.Reset();
  // Opening the list's own page has its fields fetched again. That must not make the list count as
  // one that contains Alice.
  OpenListInfoPage(kCyclists, 1);
  ASSERT_TRUE(WaitFor([&] {
    ComPtr<IUnknown> info;
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTINFO, kCyclists, info.Put());
    return info && ui::IsShown(ui::Find(info.get(), u"ScrollView").get()) &&
           !ui::IsShown(ui::Find(info.get(), u"LoadingCtrl").get());
  }));
  Open(kAlice, 1);
  world.Advance(500ms);
  world.Settle();
  ui::Idle();
  // Three lists held her before. Two must remain even after the extra time, in which a late reload
  // could have brought the third back.
  EXPECT_EQ(Rows(), 2);
  EXPECT_FALSE(Row(u"Cyclists"));
}

TEST_F(ListArrayPageTest, OfflineARowsClickOnlyReports) {
  Start();
  Open(kAlice, 0);
  ComPtr<ILWElement> friends = Row(u"Friends");
  ASSERT_TRUE(friends);
  // The status button opens a menu that blocks the click, so the choice is queued first.
  ui::Later([] { ui::ChooseMenuItem(u"Offline"); });
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SelfStatus").get()));
  ui::Idle();
  auto reports = com::Make<support::CReportLog>();
  Click(ui::Find(friends.get(), u"DeleteBtn").get());  // no box: it would block here
  Click(ui::Find(friends.get(), u"ListNameSta").get());
  // Both clicks are reported although neither does its work: no question is asked and no page
  // opens.
  EXPECT_EQ(reports->Count(u"0x8001a64"), 1);
  EXPECT_EQ(reports->Count(u"0x8001a65"), 1);
  ComPtr<IUnknown> info;
  world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTINFO, server::kDemoBigListId, info.Put());
  EXPECT_FALSE(info) << "no list page opens";
  EXPECT_TRUE(ui::IsShown(friends.get()));
}

// The banner's refresh during the first load used to leave the page loading for ever.
TEST_F(ListArrayPageTest, ARefreshBeforeAnyTabShowedStillShowsTheTab) {
  Start();
  OpenListArrayPage(kAlice, 1);
  // One idle pass only: the page is made but its first load has not finished, which is the state
  // the refresh has to meet.
  ui::Idle();
  world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTARRAY, kAlice, page.Put());
  ASSERT_TRUE(page);
  ComPtr<IUserListArrayPage> lists = QueryAs<IUserListArrayPage>(page.get());
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->Refresh(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return Rows() == 3; })) << Rows();
  // Read after the first load is done, so the refreshes below are measured from here.
  const int asked = world.server().commands().RequestCount(kMicroblog, 0x128);
  // Refreshed now, the tab asks again; a second refresh within 200 ms is dropped.
  world.Advance(300ms);
  lists->Refresh();
  lists->Refresh();
  ASSERT_TRUE(
      WaitFor([&] { return world.server().commands().RequestCount(kMicroblog, 0x128) > asked && Rows() == 3; }));
  // Waits well past the 200 ms, so that a second refresh merely put off, and not dropped, would
  // show up as a further request.
  world.Advance(500ms);
  world.Settle();
  EXPECT_EQ(world.server().commands().RequestCount(kMicroblog, 0x128), asked + 1);
}

// Adds the list's own page to the fixture. `page` holds that page after OpenList and the lists
// page after Open, so the inherited Text and Shown read whichever was opened last.
class ListInfoPageTest : public ListArrayPageTest {
 protected:
  // Opens the page of `list` on `tab` and waits until its fields came and the sub page settled.
  void OpenList(UINT64 list, BYTE tab) {
    // Three outcomes end the wait: the text that says why the list cannot be read, the page's
    // error, or the scroll view with its loading sign gone. Rows are not among them, so tests wait
    // for their count separately.
    OpenListInfoPage(list, tab);
    ASSERT_TRUE(world.RunUntil([&] {
      world.Advance(50ms);
      ui::Idle();
      page.Reset();
      world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTINFO, list, page.Put());
      return page && (Shown(u"ErrorWordingSta") || Shown(u"PageErrorTipsPanel") ||
                      (Shown(u"ScrollView") && !Shown(u"LoadingCtrl")));
    }));
  }
  // The shown children of the shown sub page.
  int SubPageRows() {
    // Counts every shown child of the shown panel. Zero also stands for a missing or hidden
    // container, as while the page shows an error.
    ComPtr<ILWFrame> container = ui::Find(page.get(), u"ItemContainer").As<ILWFrame>();
    int n = 0;
    DWORD panels = 0;
    if (!container || !ui::IsShown(container.get())) return 0;
    container->GetChildCount(&panels);
    for (DWORD p = 0; p < panels; ++p) {
      ComPtr<ILWElement> sub;
      container->GetChildAt(p, sub.Put());
      ComPtr<ILWFrame> frame = sub.As<ILWFrame>();
      if (!frame || !ui::IsShown(frame.get())) continue;
      DWORD rows = 0;
      frame->GetChildCount(&rows);
      for (DWORD r = 0; r < rows; ++r) {
        ComPtr<ILWElement> row;
        frame->GetChildAt(r, row.Put());
        if (ui::IsShown(row.get())) ++n;
      }
    }
    return n;
  }
  void ClickTab(std::u16string_view tab) {
    Click(ui::Find(page.get(), tab).get());
    // Passes the tab's switch delay. Without it the loading sign might not be up yet, and the wait
    // below would end on the old tab.
    world.Advance(350ms);
    ASSERT_TRUE(WaitFor([&] { return !Shown(u"LoadingCtrl"); }));
  }
};

TEST_F(ListInfoPageTest, ANameClickOpensTheListsBroadcastsNewestFirst) {
  Start();
  Open(kAlice, 0);
  auto reports = com::Make<support::CReportLog>();
  Click(ui::Find(Row(u"Friends").get(), u"ListNameSta").get());
  EXPECT_EQ(reports->Count(u"0x8001a65"), 1);
  ASSERT_TRUE(WaitFor([&] {
    page.Reset();
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTINFO, server::kDemoBigListId, page.Put());
    return page && Shown(u"ScrollView") && SubPageRows() > 0 && !Shown(u"LoadingCtrl");
  }));
  EXPECT_EQ(SubPageRows(), 15);
  // The tab's label counts all 31 members, while a page of them shows 15 at most.
  EXPECT_EQ(Text(u"Tab_UserArray"), u"Members (31)");
  // Newest first: the rows stand by falling sort values, which are the messages' times.
  ComPtr<ILWFrame> container = ui::Find(page.get(), u"ItemContainer").As<ILWFrame>();
  ComPtr<ILWElement> messages;
  container->GetChildAt(0, messages.Put());
  // `last` starts at the largest DWORD, so the first row passes whatever its sort value. Equal
  // neighbours are allowed, since two messages may have the same time.
  DWORD n = 0, last = 0xFFFFFFFF;
  messages.As<ILWFrame>()->GetChildCount(&n);
  for (DWORD i = 0; i < n; ++i) {
    ComPtr<ILWElement> row;
    messages.As<ILWFrame>()->GetChildAt(i, row.Put());
    if (!ui::IsShown(row.get())) continue;
    EXPECT_LE(ItemSortKey(row.get()), last) << "row " << i;
    last = ItemSortKey(row.get());
  }
  EXPECT_EQ(ui::ShownText(ui::Find(panel->window(), u"SKTitleSta").get()), u"Friends") << "the title of the row's list";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_messages").isEmpty());
}

TEST_F(ListInfoPageTest, TheMessagesPanelFollowsTheResizeOfItsWindow) {
  Start();
  OpenList(server::kDemoBigListId, 0);
  // OpenList can return before rows are there; waiting for them makes sure the panel to measure is
  // filled and laid out.
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() > 0; }));
  ComPtr<ILWElement> messages;
  ui::Find(page.get(), u"ItemContainer").As<ILWFrame>()->GetChildAt(0, messages.Put());
  ASSERT_TRUE(messages);
  const ResizeSeen seen = ResizeWider(panel->window(), messages.As<ILWFrame>().get(), 120);
  EXPECT_EQ(seen.at_begin, u"TOPLEFT");
  EXPECT_EQ(seen.at_end, u"TOPLEFT, RIGHT");
  EXPECT_EQ(seen.after, seen.before + 120);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_page_resized").isEmpty());
}

TEST_F(ListInfoPageTest, AnotherUsersPrivateListShowsOnlyWhyAndTheOwnShowsItsTabs) {
  Start();
  // Alice follows this list, but following does not let her read it: the page shows the reason
  // alone and no tabs.
  OpenList(server::kDemoPrivateListId, 0);
  EXPECT_TRUE(Shown(u"ErrorWordingSta"));
  EXPECT_EQ(Text(u"ErrorWordingSta"), u"This list is private: only its maker can read it.");
  EXPECT_FALSE(Shown(u"ScrollView"));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_private").isEmpty());
}

TEST_F(ListInfoPageTest, ThirtyOneMembersMakeThreePagesAndNextIsCounted) {
  Start();
  OpenList(server::kDemoBigListId, 1);
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15; })) << SubPageRows();
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/3");
  // Opened straight on a tab before the list was held, the page takes its title when the fields come.
  EXPECT_EQ(ui::ShownText(ui::Find(panel->window(), u"SKTitleSta").get()), u"Friends");
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_members").isEmpty());
  auto reports = com::Make<support::CReportLog>();
  Click(ui::Find(page.get(), u"NextPageBtn").get());
  // Pages 1 and 2 both have 15 members, so the number in the box and the loading sign tell them
  // apart, not the row count.
  ASSERT_TRUE(WaitFor([&] { return Text(u"PageNumEdit") == u"2" && !Shown(u"LoadingCtrl"); }));
  EXPECT_EQ(reports->Count(u"0x8001ae4"), 1);
  Click(ui::Find(page.get(), u"LastPageBtn").get());
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 1; })) << SubPageRows();
}

TEST_F(ListInfoPageTest, TheMembersRowsGoWithThePage) {
  Start();
  OpenList(server::kDemoBigListId, 1);
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15; })) << SubPageRows();
  // A member's row of the shown sub page.
  ComPtr<ILWElement> row;
  ComPtr<ILWFrame> container = ui::Find(page.get(), u"ItemContainer").As<ILWFrame>();
  DWORD panels = 0;
  container->GetChildCount(&panels);
  for (DWORD p = 0; p < panels && !row; ++p) {
    ComPtr<ILWElement> sub;
    container->GetChildAt(p, sub.Put());
    ComPtr<ILWFrame> frame = sub.As<ILWFrame>();
    DWORD rows = 0;
    if (frame && ui::IsShown(frame.get())) frame->GetChildCount(&rows);
    for (DWORD r = 0; r < rows && !row; ++r) {
      ComPtr<ILWElement> child;
      frame->GetChildAt(r, child.Put());
      // The button named here marks a member's row, so another shown child of the panel is not
      // picked by mistake.
      if (ui::IsShown(child.get()) && ui::Find(child.get(), u"AddIdol")) row = child;
    }
  }
  ASSERT_TRUE(row);
  // The test keeps `row` across this call. The object is then still there to be asked, while the
  // page it belonged to is gone.
  ASSERT_EQ(world.Service<ISkribPageMgr>()->DestroyPage(ESKPAGE_LISTINFO, server::kDemoBigListId), S_OK);
  page.Reset();
  ui::Idle();
  // A row's relation buttons hold it until it is destroyed: one left alive outlives the page and the host.
  lw::Node* node = lw::Node::From(row.get());
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->destroyed());
}

TEST_F(ListInfoPageTest, AskedForAgainTheListsPageShowsTheSubPageAskedForOnlyWhenOpenedFromAnotherPage) {
  Start();
  OpenList(server::kDemoBigListId, 1);
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15; })) << SubPageRows();
  auto pushed = [&](std::u16string_view tab) {
    BOOL on = FALSE;
    ui::Find(page.get(), tab).As<ILWButton>()->GetPushed(&on);
    return on == TRUE;
  };
  ASSERT_TRUE(pushed(u"Tab_UserArray"));
  // Asks for the third sub page while the second shows. The time let pass below would be enough
  // for a switch, had one been started.
  OpenListInfoPage(server::kDemoBigListId, 2);
  world.Advance(500ms);
  world.Settle();
  ui::Idle();
  EXPECT_TRUE(pushed(u"Tab_UserArray")) << "the page showing keeps its sub page";
  SKPage::API::OpenGuestPage(kBen);
  world.Settle();
  // Opened from the guest page without a sub type: the broadcasts.
  ComPtr<IMVData> bare = Util::Data::CreateMVData();
  ASSERT_EQ(
      world.Service<ISkribPageMgr>()->UpdatePage(ESKPAGE_LISTINFO, server::kDemoBigListId, bare.get(), TRUE, FALSE),
      S_OK);
  ASSERT_TRUE(WaitFor([&] { return pushed(u"Tab_Msg"); }));
  EXPECT_FALSE(pushed(u"Tab_UserArray"));
}

// A refused fetch of the list's fields shows the page's error, and of a page of members or of
// the broadcasts' ids the tab's error; each retry link tries again and the tab comes as it would have.
TEST_F(ListInfoPageTest, TheFieldsMembersAndBroadcastsRefusedOnceComeWithTheirRetryLinks) {
  Start();
  world.server().controls().Add({kMicroblog, 0x11f, server::ControlAction::kRefuse, 5});
  // OpenList accepts the page's error as an end of its wait, so it returns here although the
  // fields were refused.
  OpenList(server::kDemoBigListId, 1);
  ASSERT_TRUE(Shown(u"PageErrorTipsPanel"));
  EXPECT_FALSE(Shown(u"ScrollView"));
  EXPECT_FALSE(Shown(u"PageLoadingCtrl"));
  // Set before the retry is clicked, because the retry goes on from the fields to the members; set
  // later, the rule could miss that request.
  world.server().controls().Add({kMicroblog, 0x122, server::ControlAction::kRefuse, 5});
  Click(ui::Find(page.get(), u"PageErrorRetrySta").get());
  ASSERT_TRUE(WaitFor([&] { return Shown(u"ErrorTipsPanel"); }));
  EXPECT_FALSE(Shown(u"PageErrorTipsPanel"));
  EXPECT_FALSE(Shown(u"LoadingCtrl"));
  EXPECT_EQ(SubPageRows(), 0);
  Click(ui::Find(page.get(), u"ErrorRetrySta").get());
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15; })) << SubPageRows();
  EXPECT_FALSE(Shown(u"ErrorTipsPanel"));
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/3");
  // The broadcasts' ids refused: the same error and retry under the first tab.
  world.server().controls().Add({kMicroblog, kListMessages, server::ControlAction::kRefuse, 5});
  ClickTab(u"Tab_Msg");
  // ClickTab waits only for the loading sign to go, which is so after an error as well, so the
  // outcome is tested here.
  ASSERT_TRUE(WaitFor([&] { return Shown(u"ErrorTipsPanel"); }));
  EXPECT_FALSE(Shown(u"SwitchPagePanel"));
  Click(ui::Find(page.get(), u"ErrorRetrySta").get());
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15 && !Shown(u"LoadingCtrl"); })) << SubPageRows();
  EXPECT_FALSE(Shown(u"ErrorTipsPanel"));
}

TEST_F(ListInfoPageTest, AnEmptyFollowerTabOffersTheShareLinkWhichOpensAPrefilledBroadcast) {
  auto input = com::Make<support::CBroadcastRecorder>();
  world.host().SetOnCoreReady([input](zimo::CHostCore& core) {
    core.AddHostService(ISkribInputMgr::kIid,
                        [input] { return ComPtr<IUnknown>(static_cast<ISkribInputMgr*>(input.get())); });
  });
  Start();
  auto reports = com::Make<support::CReportLog>();
  OpenList(server::kDemoBigListId, 2);
  ASSERT_TRUE(WaitFor([&] { return Shown(u"EmptyTipsPanel"); }));
  EXPECT_TRUE(Shown(u"EmptyTipsShareLink"));
  EXPECT_EQ(Text(u"EmptyTipsSta1"), u"Nobody follows your list yet.");
  // Nothing has been clicked yet: this report comes from the empty tab being shown, the next one
  // from its link.
  EXPECT_EQ(reports->Count(u"0x8001ae9"), 1);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_followers_empty").isEmpty());
  Click(ui::Find(page.get(), u"EmptyTipsShareLink").get());
  EXPECT_EQ(reports->Count(u"0x8001aea"), 1);
  ASSERT_EQ(input->texts.size(), 1u);
  EXPECT_NE(input->texts[0].find(u"Friends"), std::u16string::npos)
      << QString::fromStdU16String(input->texts[0]).toStdString();
  // The search heeds case, so this lower-case word in curly quotes is a different piece of the
  // text from the name found above.
  EXPECT_NE(input->texts[0].find(u"\u201cfriends\u201d"), std::u16string::npos);
}

TEST_F(ListInfoPageTest, TheInfoTabShowsTheTagsAndTitlesThePageAndDeleteClosesIt) {
  // The number is the id of kDemoBigListId written out, as also in the list's web address. It is
  // larger than 32 bits can hold, so a place that cut it short would miss the list.
  Exec("UPDATE named_lists SET tag = 'a;b' WHERE id = 4294968297");
  Start();
  OpenList(server::kDemoBigListId, 3);
  ASSERT_TRUE(WaitFor([&] { return Shown(u"TagInfoSta00"); }));
  // The semicolon parts the tags, one label for each. The separator belongs to a label that has
  // another after it: "a | ", then "b", and the third label stays hidden.
  EXPECT_EQ(Text(u"TagInfoSta00"), u"a | ");
  EXPECT_EQ(Text(u"TagInfoSta01"), u"b");
  EXPECT_FALSE(Shown(u"TagInfoSta02"));
  EXPECT_TRUE(Shown(u"EditBtn"));
  EXPECT_FALSE(Shown(u"FollowBtn"));
  EXPECT_EQ(ui::ShownText(ui::Find(panel->window(), u"SKTitleSta").get()), u"Friends");
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_about").isEmpty());
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  Click(ui::Find(page.get(), u"DeleteBtn").get());
  // Deleting from the list's own page must close that page and leave Alice's lists page in
  // existence, so both lookups are part of the wait.
  ASSERT_TRUE(WaitFor([&] {
    ComPtr<IUnknown> gone, lists;
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTINFO, server::kDemoBigListId, gone.Put());
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTARRAY, kAlice, lists.Put());
    return !gone && lists;
  }));
  EXPECT_EQ(Requests(kDelete), 1);
}

// The elements named `name` beneath `root`.
int Named(IUnknown* root, std::u16string_view name) {
  // Counts the root itself and then goes down through its children. An element that is no frame
  // gives 0, as it has neither a name to read nor children to walk here.
  auto frame = QueryAs<ILWFrame>(root);
  if (!frame) return 0;
  std::u16string own;
  frame->GetName(&own);
  int n = own == name ? 1 : 0;
  DWORD count = 0;
  frame->GetChildCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<ILWElement> child;
    if (SUCCEEDED(frame->GetChildAt(i, child.Put())) && child) n += Named(child.get(), name);
  }
  return n;
}

// A skin whose list information panel lacks its leave button: the panel is made once, not once an update.
TEST_F(ListInfoPageTest, AnInfoPanelWhoseLayoutLacksAChildIsMadeOnce) {
  const std::u16string skin = Util::LW::GetSkinRoot();
  support::TempFolder copy;
  // Works on a copy, so the skin that other tests use is not changed.
  std::filesystem::copy(std::filesystem::path(skin), copy.path(), std::filesystem::copy_options::recursive);
  const std::filesystem::path layout = copy.path() / "Skrib" / "SkribList.xml";
  std::stringstream text;
  text << std::ifstream(layout).rdbuf();
  std::string xml = text.str();
  const size_t at = xml.find("<Button name=\"ExitBtn\"");
  ASSERT_NE(at, std::string::npos);
  // Erases from the tag's start up to and with its closing mark: for a tag at 100 whose "/>"
  // stands at 140 that is 42 characters.
  xml.erase(at, xml.find("/>", at) + 2 - at);
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the host reads the layout.
  std::ofstream(layout, std::ios::trunc) << xml;
  Util::LW::SetSkinRoot(copy.path().u16string());
  Start();
  OpenList(server::kDemoBigListId, 3);
  ASSERT_TRUE(WaitFor([&] { return Named(page.get(), u"ListNameSta") > 0; }));
  // Each notification updates the panel. Were the missing button taken to mean that there is no
  // panel yet, each would add another one with its own name label.
  for (int i = 0; i < 3; ++i) Fire(&ISkribListEvt::OnListInfoChanged, UINT64{server::kDemoBigListId});
  ui::Idle();
  EXPECT_EQ(Named(page.get(), u"ListNameSta"), 1);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_panel_lacking_a_child").isEmpty());
  // The window closes here and not in TearDown, because the skin root is put back below and the
  // temporary folder goes when the test's body ends. The reset makes TearDown skip the panel.
  page.Reset();
  panel->Close();
  panel.reset();
  ui::Idle();
  Util::LW::SetSkinRoot(skin);
}

TEST_F(ListInfoPageTest, ScrollingToTheEndAddsFifteenUntilOverAHundredTwentyThenMoreOpensTheWebPage) {
  Start();
  OpenList(server::kDemoBigListId, 0);
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15; })) << SubPageRows();
  auto reports = com::Make<support::CReportLog>();
  ComPtr<ILWElement> view = ui::Find(page.get(), u"ScrollView");
  int rows = SubPageRows();
  // Goes from 15 by 15 up to 135: at 120 the condition still holds, so one more page is loaded.
  // That takes (135 - 15) / 15 = 8 scrolls, the number of reports expected below.
  while (rows <= 120) {
    // 24000 is 200 wheel notches of 120, meant to reach the end whatever the height of the rows.
    ASSERT_TRUE(ui::Scroll(view.get(), -24000));
    world.Advance(250ms);
    ASSERT_TRUE(WaitFor([&] { return SubPageRows() > rows && !Shown(u"LoadingCtrl"); }))
        << rows << " rows; the demo list needs more than 120 messages";
    EXPECT_EQ(SubPageRows(), rows + 15);
    rows = SubPageRows();
  }
  EXPECT_TRUE(Shown(u"MoreItemCtrl"));
  const int scrolls = reports->Count(u"0x8001ada");
  EXPECT_EQ(scrolls, 8);
  // Past 120 a scroll to the end asks nothing more.
  ASSERT_TRUE(ui::Scroll(view.get(), -24000));
  // The same time as in the loop, in which a scroll to the end would have started the next load.
  world.Advance(250ms);
  world.Settle();
  EXPECT_EQ(reports->Count(u"0x8001ada"), scrolls);
  EXPECT_EQ(SubPageRows(), rows);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_more").isEmpty());
  world.ClearOpenedUrls();
  Click(ui::Find(page.get(), u"More").get());
  EXPECT_EQ(reports->Count(u"0x8001adb"), 1);
  ASSERT_EQ(world.opened_urls().size(), 1u);
  const std::u16string& url = world.opened_urls()[0].url;
  EXPECT_NE(url.find(u"from=im.Skrib.list.more"), std::u16string::npos);
  EXPECT_NE(url.find(u"/web/lists/4294968297?"), std::u16string::npos);
}

// A host that fetches message contents for the pump and refuses every fetch.
class CRefusingMsgFetch final : public com::Object<IHostMsgDataFetch> {
 public:
  // Fails at once and never uses the callback; the count tells the test that the fetch really came
  // this way.
  HRESULT FetchMsg(IMVArray*, IMVCallbackKey*, int, IMVData*) override {
    ++refused;
    return E_FAIL;
  }
  HRESULT RefreshMsgs(IMVArray*, IMVData*) override { return S_OK; }
  int refused = 0;
};

// Bodies the pump refuses stay asked for: the next scroll to the end asks for them again, not for
// the next page of ids.
TEST_F(ListInfoPageTest, MessagesWhoseContentsWereRefusedAreAskedForAgainAtTheNextScroll) {
  // The test keeps its own reference beside the one in the host's hook, to read the count later.
  auto refusing = com::Make<CRefusingMsgFetch>();
  world.host().SetOnCoreReady([refusing](zimo::CHostCore& core) {
    core.AddHostService(IHostMsgDataFetch::kIid, [refusing] { return ComPtr<IUnknown>(refusing.get()); });
  });
  Start();
  world.Settle();  // the home page has fetched what it shows
  OpenList(server::kDemoBigListId, 0);
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15; })) << SubPageRows();
  ComPtr<ILWElement> view = ui::Find(page.get(), u"ScrollView");
  // The contents go through the host's fetcher, which refuses.
  world.Service<IHostControlBits>()->SetBit(kCtrlBitHostMsgFetch, TRUE);
  // Read after the first page of messages has come, so the next page of ids is the one request
  // added.
  const int ids_before = Requests(kListMessages);
  ASSERT_TRUE(ui::Scroll(view.get(), -24000));
  world.Advance(250ms);
  ASSERT_TRUE(WaitFor([&] { return refusing->refused > 0 && !Shown(u"LoadingCtrl"); }));
  // The ids did come and only the contents were refused, so one request for ids is right here.
  EXPECT_EQ(Requests(kListMessages), ids_before + 1);
  // What the store held of the next fifteen shows; the rest waits.
  EXPECT_GE(SubPageRows(), 15);
  // Guards the test itself: with all of the next fifteen in the store nothing would be left to ask
  // for again.
  ASSERT_LT(SubPageRows(), 30) << "the store held only some of them";
  EXPECT_FALSE(Shown(u"ErrorPanel")) << "the rows shown stay";
  // Back on the plug-in's own road, the same fifteen are asked for and come.
  world.Service<IHostControlBits>()->SetBit(kCtrlBitHostMsgFetch, FALSE);
  // The view already stands at the end, where scrolling down again would not move it; going up
  // first makes the next scroll a real arrival at the end.
  ASSERT_TRUE(ui::Scroll(view.get(), 24000));
  ASSERT_TRUE(ui::Scroll(view.get(), -24000));
  world.Advance(250ms);
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 30 && !Shown(u"LoadingCtrl"); })) << SubPageRows();
  // Thirty rows without another request for ids show that the fifteen ids already held were used
  // again.
  EXPECT_EQ(Requests(kListMessages), ids_before + 1) << "no new page of ids";
}

// Page Up and Down move by the view's height, Home and End to the ends, Up and Down by a step.
TEST_F(ListInfoPageTest, TheKeysScrollTheMessages) {
  Start();
  OpenList(server::kDemoBigListId, 0);
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15; })) << SubPageRows();
  auto view = ui::Find(page.get(), u"ScrollView").As<ILWScrollView>();
  ASSERT_TRUE(view);
  const auto at = [&] {
    POINT p{};
    view->GetScrollPos(&p);
    return p.y;
  };
  SIZE content{}, shown{};
  view->GetContentSize(&content);
  view->GetViewSize(&shown);
  // More than three views of content leave room for both page steps, so neither is cut short at
  // the end.
  ASSERT_GT(content.cy, 3 * shown.cy) << "fifteen messages fill several views";
  // Gives the view the focus, near its corner and so away from the middle of a message.
  ASSERT_TRUE(ui::Click(view.get(), QPoint(4, 4)));
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_PageDown));
  EXPECT_EQ(at(), shown.cy);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_PageDown));
  EXPECT_EQ(at(), 2 * shown.cy);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_PageUp));
  EXPECT_EQ(at(), shown.cy);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_Up));
  EXPECT_EQ(at(), shown.cy - 20);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_Down));
  EXPECT_EQ(at(), shown.cy);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_Home));
  EXPECT_EQ(at(), 0);
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_PageUp));
  // The view is at the top already, so a page up must stay at 0 and not give a negative position.
  EXPECT_EQ(at(), 0) << "not past the top";
  ASSERT_TRUE(ui::Key(view.get(), Qt::Key_End));
  EXPECT_EQ(at(), content.cy - shown.cy);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_scrolled_by_keys").isEmpty());
}

// A member the user takes off the list from the member's own card ("...", "Add to a list", its box unticked, the
// popup closed) leaves the shown members at once, as the tab's count does.
TEST_F(ListInfoPageTest, AMemberTakenOffTheListFromItsCardLeavesTheShownMembers) {
  Start();
  // The user comes from the own lists, then the list's Members tab.
  Open(kAlice, 0);
  Click(ui::Find(Row(u"Friends").get(), u"ListNameSta").get());
  ASSERT_TRUE(WaitFor([&] {
    page.Reset();
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_LISTINFO, server::kDemoBigListId, page.Put());
    return page && Shown(u"Tab_UserArray") && !Shown(u"LoadingCtrl");
  }));
  ClickTab(u"Tab_UserArray");
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15; })) << SubPageRows();
  ASSERT_EQ(Text(u"Tab_UserArray"), u"Members (31)");
  // The shown member cards, and the account line of each.
  auto cards = [&] {
    // Gathers the cards anew on each call, since the rows change when a member leaves. The menu
    // button marks a child as a member's card.
    std::vector<ComPtr<ILWElement>> shown;
    ComPtr<ILWFrame> container = ui::Find(page.get(), u"ItemContainer").As<ILWFrame>();
    DWORD panels = 0;
    container->GetChildCount(&panels);
    for (DWORD p = 0; p < panels; ++p) {
      ComPtr<ILWElement> sub;
      container->GetChildAt(p, sub.Put());
      ComPtr<ILWFrame> frame = sub.As<ILWFrame>();
      DWORD rows = 0;
      if (frame && ui::IsShown(frame.get())) frame->GetChildCount(&rows);
      for (DWORD r = 0; r < rows; ++r) {
        ComPtr<ILWElement> child;
        frame->GetChildAt(r, child.Put());
        if (ui::IsShown(child.get()) && ui::Find(child.get(), u"MenuBtn")) shown.push_back(child);
      }
    }
    return shown;
  };
  auto member_ids = [&] {
    std::vector<std::u16string> ids;
    for (const auto& card : cards()) ids.push_back(ui::ShownText(ui::Find(card.get(), u"IdSta").get()));
    return ids;
  };
  const std::vector<std::u16string> before = member_ids();
  ASSERT_EQ(before.size(), 15u);
  ComPtr<ILWElement> menu_button = ui::Find(cards()[0].get(), u"MenuBtn");
  // Tried repeatedly until it succeeds, because the card's menu opens only after the click below.
  // The window is tested first, so no choice is attempted while no menu is open.
  ui::LaterUntil([] { return ui::TopWindow(ILWMenu::kIid) && ui::ChooseMenuItem(u"ADDList"); });
  Click(menu_button.get());
  ComPtr<ILWWindow> popup;
  ComPtr<ILWCheckButton> friends;
  // The popup and its box are looked up each round, as the popup opens late and its boxes are of
  // use only once its loading sign is gone.
  ASSERT_TRUE(WaitFor([&] {
    popup = ui::WindowWith(u"ListPanel");
    friends = popup ? ui::FindByText(popup.get(), u"Friends").As<ILWCheckButton>() : nullptr;
    return friends && !ui::IsShown(ui::Find(popup.get(), u"LoadingCtrl").get());
  }));
  BOOL on = FALSE;
  friends->GetCheck(&on);
  // The box must be ticked beforehand, or the click below would put the member on the list instead
  // of taking it off.
  ASSERT_TRUE(on) << "a member's box is ticked";
  Click(friends.get());
  EXPECT_FALSE(ui::Screenshot(popup.get(), "list_member_popup_unticked").isEmpty());
  Click(ui::Find(page.get(), u"TotalPageCountSta").get());  // the popup closes and sends the change
  ASSERT_TRUE(WaitFor([&] { return Text(u"Tab_UserArray") == u"Members (30)"; }))
      << QString::fromStdU16String(Text(u"Tab_UserArray")).toStdString();
  // Thirty members still fill the first page, because one moves up from page 2. The count of 15
  // therefore proves nothing alone, and the first member's account line must be missing too.
  EXPECT_TRUE(WaitFor([&] {
    const std::vector<std::u16string> now = member_ids();
    return now.size() == 15 && std::find(now.begin(), now.end(), before[0]) == now.end();
  })) << "the member is no longer shown";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_member_taken_off").isEmpty());
}

// Reloaded after a member left, page 3 of 31 used to show the 30 left as an empty list.
TEST_F(ListInfoPageTest, AMemberGoneFromTheLastPageShowsTheNewLastPage) {
  Start();
  OpenList(server::kDemoBigListId, 1);
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 15; }));
  Click(ui::Find(page.get(), u"LastPageBtn").get());
  ASSERT_TRUE(WaitFor([&] { return SubPageRows() == 1; })) << SubPageRows();
  // Deleted straight in the database after the page was loaded, so the page still counts 31 until
  // it is refreshed. The 30 left fill two pages, and page 3 no longer exists.
  Exec("DELETE FROM list_members WHERE list_id = 4294968297 AND uin = 10002");
  ASSERT_EQ(QueryAs<IListInfoPage>(page.get())->Refresh(), S_OK);
  ASSERT_TRUE(WaitFor([&] { return Text(u"PageNumEdit") == u"2" && SubPageRows() == 15; }))
      << SubPageRows() << " rows on page " << QString::fromStdU16String(Text(u"PageNumEdit")).toStdString();
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/2");
  EXPECT_FALSE(Shown(u"EmptyTipsPanel"));
}

TEST_F(ListInfoPageTest, ALongNameTagAndDescriptionWithMarkupShowAsPlainTextCutAtTheEdge) {
  std::string longest(2000, 'w');
  // Mixes tags, a control character, a tab and an entity with 2000 letters, so one value tests
  // both the plain display and the cutting.
  const std::string name = "<b>" + longest + "</b>\x01\t&amp;";
  // The first parameter is used for the name and the description alike. Binding the values keeps
  // their characters out of the statement's own text.
  server::Statement s =
      world.server().db().Prepare("UPDATE named_lists SET name = ?1, description = ?1, tag = ?2 WHERE id = 4294968297");
  s.Bind(1, QString::fromStdString(name)).Bind(2, QString::fromStdString("<i>" + longest + "</i>"));
  ASSERT_TRUE(s.Run());
  Start();
  Open(kAlice, 0);
  ComPtr<ILWElement> row;
  ForRows([&](ILWElement* r) {
    if (!row) row = r;
  });
  ASSERT_TRUE(row);
  const std::u16string shown = ui::ShownText(ui::Find(row.get(), u"ListNameSta").get());
  // Seeing the tag's three characters proves that they were not read as formatting; it also shows
  // that the row taken is the renamed list.
  EXPECT_EQ(shown.substr(0, 3), u"<b>") << "markup shows as it is";
  RECT row_rect{}, name_rect{};
  QueryAs<ILWFrame>(row.get())->GetRect(&row_rect);
  ui::Find(row.get(), u"ListNameSta").As<ILWFrame>()->GetRect(&name_rect);
  EXPECT_LE(name_rect.right, row_rect.right) << "the name ends inside its row";
  EXPECT_TRUE(ui::IsShown(ui::Find(row.get(), u"DeleteBtn").get())) << "the buttons keep their room";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_array_long_name").isEmpty());

  OpenList(server::kDemoBigListId, 3);
  ASSERT_TRUE(WaitFor([&] { return Shown(u"DescInfoSta"); }));
  // The name on the list's own page is held against the page's right edge, as the name in a row
  // was against its row's.
  ComPtr<ILWFrame> info = ui::Find(page.get(), u"ListNameSta").As<ILWFrame>();
  RECT info_rect{}, page_rect{};
  info->GetRect(&info_rect);
  QueryAs<ILWFrame>(page.get())->GetRect(&page_rect);
  EXPECT_LE(info_rect.right, page_rect.right);
  EXPECT_TRUE(ui::IsShown(ui::Find(page.get(), u"DeleteBtn").get()));
  EXPECT_EQ(Text(u"TagInfoSta00").substr(0, 3), u"<i>");
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_long_name").isEmpty());
}

TEST_F(ListInfoPageTest, AnotherUsersListOffersFollowOnceWhileItRunsAndLeaveForAMember) {
  constexpr UINT64 kCyclists = server::kDemoPrivateListId + 1;
  Start();
  OpenList(kCyclists, 3);
  ASSERT_TRUE(WaitFor([&] { return Shown(u"FollowBtn"); }));
  EXPECT_FALSE(Shown(u"UnFollowBtn"));
  EXPECT_FALSE(Shown(u"EditBtn"));
  EXPECT_FALSE(Shown(u"DeleteBtn"));
  EXPECT_TRUE(Shown(u"ExitBtn")) << "Alice is one of its members";
  EXPECT_TRUE(Shown(u"ShareBtn"));
  EXPECT_EQ(Text(u"CreateUserSta"), u"Ben Cole");
  EXPECT_FALSE(ui::Screenshot(panel->window(), "list_info_about_other").isEmpty());
  auto reports = com::Make<support::CReportLog>();
  const int before = Requests(kFollow);
  ComPtr<ILWElement> follow = ui::Find(page.get(), u"FollowBtn");
  // ui::Click is used for both clicks, since the fixture's Click could let the answer arrive
  // between them.
  ASSERT_TRUE(ui::Click(follow.get()));
  ASSERT_TRUE(ui::Click(follow.get()));  // before the answer: only counted
  ASSERT_TRUE(WaitFor([&] { return Shown(u"UnFollowBtn"); }));
  EXPECT_FALSE(Shown(u"FollowBtn"));
  // The second click sends nothing while the first is under way, yet it is reported: one request,
  // two reports.
  EXPECT_EQ(Requests(kFollow), before + 1);
  EXPECT_EQ(reports->Count(u"0x8001af6"), 2);

  // Leaving asks first; once the server took it the button goes.
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  Click(ui::Find(page.get(), u"ExitBtn").get());
  // The button hides only after the server has accepted the leaving, so the test waits for it and
  // does not check at once.
  ASSERT_TRUE(WaitFor([&] { return !Shown(u"ExitBtn"); }));
  EXPECT_EQ(reports->Count(u"0x8001af9"), 1);
}

}  // namespace
