// The home timeline in the microblog tab over the demo world: the first update
// fills the page with the followed users' messages, newest on top; a refresh far
// down the list marks where the user was reading; the server's operations content
// goes to the operation area at the head of the list.

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/api/scene_data.h"
#include "core/api/settings.h"
#include "core/openers/api/page_openers.h"
#include "core/roaming/api/roaming_items.h"
#include "core/users/api/user_api.h"
#include "net/api/report_events.h"
#include "platform/lw/api/scroll.h"
#include "platform/services/adv_config.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_value_service.h"
#include "platform/services/main_panel_counters.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/byte_writer.h"
#include "server/transport/command_server.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/operate_area_item.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"
#include "zimo/services/unread_counts.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// Follows one panel through both timelines, so the steps build on each other: the demo data goes
// in before the panel opens, the home rows are waited for, and only then does the @me button lead
// on to the second page.
TEST(HomePageTest, TheTabOpensOnTheHomeTimelineWithTheFollowedUsersMessages) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  // The panel may open only once the account counts as registered. Asserting here makes a world
  // that never gets that far fail at this line, not later as a missing page or row.
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  SkribPageKey current;
  world.Service<ISkribPageMgr>()->GetCurPageKey(&current);
  EXPECT_EQ(current, (SkribPageKey{ESKPAGE_HOME, 0}));
  // Fetched before the @me button is clicked and kept, so that the same page object is checked
  // twice: hidden now, shown after the click.
  ComPtr<IUnknown> atme;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_ATME, 0, atme.Put()), S_OK);
  EXPECT_FALSE(ui::IsShown(atme.get())) << "made with home, hidden";

  // The page asks for the newest messages when it first shows; rows come with the bodies.
  ComPtr<IUnknown> home;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetMsgItemCtrlMgr(rows.Put()), S_OK);
  DWORD count = 0;
  // The rows need an answer from the server, so the count is polled. ui::Idle() runs first in each
  // round to let the window take in what has arrived, and the count read after it is current.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    rows->GetItemCount(&count);
    return count > 0;
  })) << "message rows came";
  EXPECT_TRUE(ui::FindByText(panel->window(), u"Home")) << "the banner's title";
  world.Advance(1000ms);
  ui::Idle();
  ui::Screenshot(panel->window(), "shell_home_page");
  EXPECT_TRUE(ui::FindByText(panel->window(), u"From Zimo")) << "the demo people's rows name the app they wrote from";
  // The check above is met by a single row that names its app. This one covers the others that are
  // on show: one row without a known app name fails it.
  EXPECT_FALSE(ui::FindByText(panel->window(), u"From an unknown app"));

  // The @me button brings the mentions of the user.
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  world.Service<ISkribPageMgr>()->GetCurPageKey(&current);
  EXPECT_EQ(current, (SkribPageKey{ESKPAGE_ATME, 0}));
  EXPECT_TRUE(ui::IsShown(atme.get()));
  // Each page has its own row manager. The count of the home rows is already above zero, so the
  // @me page has to be asked for its own manager to prove that the mentions came.
  ComPtr<ISkribMsgItemCtrlMgr> mentions;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(atme.get())->GetMsgItemCtrlMgr(mentions.Put()), S_OK);
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    DWORD n = 0;
    mentions->GetItemCount(&n);
    return n > 0;
  })) << "the demo world mentions the first account";
  world.Advance(1000ms);
  ui::Idle();
  ui::Screenshot(panel->window(), "shell_atme_page");
  // Closing and then idling lets the window finish its closing while the world still exists. The
  // world is declared before the panel and so is destroyed after it.
  panel->Close();
  ui::Idle();
}

// The home page closed while its first update is out, and opened again before the update comes back: the new page
// shows what the update brought.
TEST(HomePageTest, AHomePageOpenedAgainWhileTheFirstUpdateIsOutShowsItsRows) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  // The two numbers together pick out the request for the home timeline's message ids. The same
  // pair is used to hold its answers and to count how often it was asked.
  constexpr uint16_t kMicroblog = 0x165, kHomeIdsSub = 0xf107;
  // Has to come before the panel opens. Otherwise the first answer could arrive before the page is
  // closed, and the case under test would not occur.
  world.server().commands().HoldAnswers(kMicroblog, kHomeIdsSub);
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  ASSERT_TRUE(world.RunUntil([&] { return world.server().commands().RequestCount(kMicroblog, kHomeIdsSub) > 0; }));
  // Kept for the comparison at the end: an unchanged count proves that the second page did not
  // send a request of its own.
  const auto asked = world.server().commands().RequestCount(kMicroblog, kHomeIdsSub);
  // The order matters: the window closes, its object goes, and the idle round finishes what the
  // closing left to do. The answer is still held at this point, so the update outlives the page
  // that asked for it.
  panel->Close();
  panel.reset();
  ui::Idle();

  panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  world.Advance(1000ms);
  // Released only after the second page has had a second to open, so the answer meets a page other
  // than the one that asked.
  world.server().commands().ReleaseHeldAnswers();
  ComPtr<IUnknown> home;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetMsgItemCtrlMgr(rows.Put()), S_OK);
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    DWORD count = 0;
    rows->GetItemCount(&count);
    return count > 0;
  })) << "the update's rows reach the page that is open";
  // Rows alone would not prove the point, because a second request would bring them too. If one
  // request was out when the page closed, the count must still be one here.
  EXPECT_EQ(world.server().commands().RequestCount(kMicroblog, kHomeIdsSub), asked)
      << "the rows came with the update that was out, not with another";
  world.Advance(1000ms);
  ui::Idle();
  ui::Screenshot(panel->window(), "home_page_opened_again");
  panel->Close();
  ui::Idle();
}

// The load-time records of the pages.
class CLoadTimes final : public com::Object<ISkribReportDataEvt> {
 public:
  // Keeps the records whose attribute id is 1001 and lets the rest pass. A null record is skipped
  // before its value is read, and the result is S_OK in either case.
  HRESULT ReportData(IMVData* record) override {
    if (record && record->Value(ReportKey::kAttrId) == 1001u) taken.emplace_back(record);
    return S_OK;
  }
  std::vector<ComPtr<IMVData>> taken;

 private:
  // Declared after `taken` on purpose of order: members are built from top to bottom and destroyed
  // in reverse, so the list exists before listening starts and is still there when the
  // subscription goes.
  Subscription sub_ = Listen<ISkribReportDataEvt>(this);
};

// Plays one reading session: scroll far down, refresh, jump to the top, click the mark. Two
// positions carry the proof, `read_at` from before the refresh and `at` after the click.
TEST(HomePageTest, ARefreshFarDownTheListMarksTheReadPlaceAndTheMarkScrollsBack) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  auto reports = com::Make<support::CReportLog>();
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  ComPtr<IUnknown> home;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
  auto page = QueryAs<ISkribMsgPageCtrl>(home.get());
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  ASSERT_EQ(page->GetMsgItemCtrlMgr(rows.Put()), S_OK);
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(page->GetScrollView(view.Put()), S_OK);
  // Reads the list anew at each call, because rows are added while the test scrolls and again
  // after the refresh. A list kept from earlier would miss them.
  auto sorted = [&] {
    std::vector<ComPtr<ISkribMsgItemCtrl>> items;
    rows->GetSortedItems(&items);
    return items;
  };
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return !sorted().empty();
  }));
  world.Advance(1000ms);  // the mark is made a little after the page
  ui::Idle();
  // The mark is a child of the vertical scroll bar, not of the rows, so it is looked up from the
  // bar. It exists from the start but is hidden until a refresh gives it a place to point to.
  ComPtr<ILWScrollBar> bar;
  ASSERT_EQ(view->GetScrollBar(kScrollVertical, bar.Put()), S_OK);
  auto mark = ui::Find(bar.get(), u"ReadTagBtn");
  ASSERT_TRUE(mark) << "on the list's scroll bar";
  EXPECT_FALSE(ui::IsShown(mark.get()));

  // Down past the eighteenth row with the wheel; at the end older rows come.
  POINT at{};
  // Index 18 is the nineteenth row, so with 18 rows or fewer the answer is false and the scrolling
  // goes on until older rows come. With enough rows it turns true once the scroll position has
  // reached that row's bottom edge. It reads `at`, which the loop below must refresh after each
  // step.
  auto past_eighteenth = [&] {
    auto items = sorted();
    if (items.size() <= 18) return false;
    RECT row{};
    QueryAs<ILWFrame>(items[18].get())->GetWindowPos(&row);
    return at.y >= row.bottom;
  };
  // The limit of 300 wheel steps ends the loop if the list never gets long enough, and the
  // assertion after it then reports the number of rows. The 100 ms in each round give requests for
  // older rows time to be answered.
  for (int i = 0; i < 300 && !past_eighteenth(); ++i) {
    ASSERT_TRUE(ui::Scroll(view.get(), -120));
    world.Advance(100ms);
    ui::Idle();
    view->GetScrollPos(&at);
  }
  ASSERT_TRUE(past_eighteenth()) << sorted().size() << " rows";
  // Copied because `at` is overwritten after the mark has been clicked, and the two positions are
  // compared then.
  const LONG read_at = at.y;

  // A newer message and a click on the banner's title: the mark shows 100 ms later.
  server::Statement newest = world.server().db().Prepare("SELECT MAX(id), MAX(time) FROM messages");
  ASSERT_TRUE(newest.Step());
  server::Statement add = world.server().db().Prepare(
      "INSERT INTO messages (id, sender_uin, time, content_type, text) VALUES (?1, 10001, ?2, 1, 'fresh news')");
  // One more than the highest id and 60 more than the latest time make this message the newest by
  // either measure. With a highest id of 500 and a latest time of 9000 it gets 501 and 9060, so it
  // belongs on top of the list.
  add.Bind(1, newest.ColumnInt(0) + 1).Bind(2, newest.ColumnInt(1) + 60);
  add.Step();
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKTitleSta").get()));
  world.Advance(100ms);
  ui::Idle();
  EXPECT_EQ(reports->Count(u"0x800199f"), 1) << "the mark is shown";
  EXPECT_TRUE(ui::IsShown(mark.get()));
  // The mark is checked before this wait and the new row after it, since showing the mark does not
  // depend on seeing the new row first.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::FindByText(home.get(), u"fresh news") != nullptr;
  }));
  world.Advance(2000ms);
  ui::Idle();
  ui::Screenshot(panel->window(), "shell_home_read_tag");

  // Back to the top, then the mark leads back to where the user was.
  view->SetScrollPos(0, 0);
  ui::Idle();
  // Going to the top by code does not use up the mark: it is still shown here, and the click on it
  // is what hides it.
  ASSERT_TRUE(ui::IsShown(mark.get()));
  ASSERT_TRUE(ui::Click(mark.get()));
  EXPECT_EQ(reports->Count(u"0x80019a0"), 1);
  world.Advance(1000ms);
  ui::Idle();
  view->GetScrollPos(&at);
  // Not an exact match: the new row on top pushes the older ones down, so the same reading place
  // now lies at a larger offset than `read_at`.
  EXPECT_GE(at.y, read_at) << "the read place, below the new row";
  EXPECT_FALSE(ui::IsShown(mark.get()));
  panel->Close();
  ui::Idle();
}

// Stands for the operation area, which builds its members from what it is given.
class COperateArea final : public CSkribItemCtrlImpl<ISkribItemCtrl> {
 public:
  // Adds to a list instead of replacing a single value, so the test can tell one delivery from
  // several as well as look at what was delivered.
  HRESULT SetData(IMVData* data) override {
    given.emplace_back(data);
    return S_OK;
  }
  std::vector<ComPtr<IMVData>> given;
};

// Runs the same opening twice, with the switch on and then off. Each round has its own world, so
// an area made in the first cannot be counted in the second.
TEST(HomePageTest, WithItsSwitchOnTheOperationsReplyGoesToAHiddenOperationArea) {
  ui::EnsureApp();
  for (const BOOL on : {TRUE, FALSE}) {
    support::TestWorld world;
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    // Set before the panel opens, because opening the tab is what sets off the request that
    // depends on this bit.
    world.Service<IHostControlBits>()->SetBit(190, on);
    std::vector<ComPtr<COperateArea>> made;
    // Has the host create a COperateArea whenever this class is asked for. The test keeps its own
    // reference in `made`, and the caller gets the interface it named through QueryInterface, so
    // both work with the same object.
    world.host().core()->AddHostClass(CLSID_OperateAreaItemCtrl, [&made](REFIID iid, void** out) {
      made.push_back(com::Make<COperateArea>());
      return made.back()->QueryInterface(iid, out);
    });
    auto panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(support::ClickMicroblogTab(*panel));
    world.Advance(1000ms);
    world.Settle();
    ui::Idle();
    if (!on) {
      EXPECT_TRUE(made.empty()) << "no request without the switch";
    } else {
      // Both sizes are asserted, not just expected, because the lines below index the first
      // element. They also rule out a second area and a second delivery of the reply.
      ASSERT_EQ(made.size(), 1u);
      ASSERT_EQ(made[0]->given.size(), 1u);
      EXPECT_TRUE(made[0]->given[0]->GetObject<IMVArray>(u"arrPageInfo")) << "the whole reply";
      // Starts as the opposite of the expected answer, so a call that leaves the variable
      // untouched fails the check.
      BOOL hidden = FALSE;
      made[0]->GetHidden(&hidden);
      EXPECT_TRUE(hidden) << "until a member has content";
      ComPtr<ILWFrame> parent;
      made[0]->GetParent(parent.Put());
      EXPECT_TRUE(parent) << "in the home list";
    }
    panel->Close();
    ui::Idle();
  }
}

TEST(HomePageTest, OpeningTheTabClearsTheHostsNewMessageMarks) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  auto reports = com::Make<support::CReportLog>();
  auto counts = world.Service<IHostMainPanelService>();
  // The three counts are set before the panel opens and none is zero, so a zero afterwards can
  // only come from a clearing, and the 2 for @me shows that the clearing is selective.
  counts->SetCount(kCountHomeNew, 3);
  counts->SetCount(kCountMySent, 1);
  counts->SetCount(kCountAtMeNew, 2);
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  world.Settle();
  ui::Idle();
  EXPECT_EQ(reports->Count(u"C7074DC7-1EBD-44b5-B813-2D698C323A7B"), 1) << "the first update was asked for by hand";
  // Each start value differs from the expected one: 9 where 0 is expected and 0 where 2 is
  // expected. A GetCount that writes nothing would therefore be noticed.
  DWORD home = 9, sent = 9, mentions = 0;
  counts->GetCount(kCountHomeNew, &home);
  counts->GetCount(kCountMySent, &sent);
  counts->GetCount(kCountAtMeNew, &mentions);
  EXPECT_EQ(home, 0u);
  EXPECT_EQ(sent, 0u);
  EXPECT_EQ(mentions, 2u) << "the mentions wait for @me";
  EXPECT_FALSE(SKCommon::API::GetTempBool(u"bHomePageNewRecvMsg", TRUE));
  panel->Close();
  ui::Idle();
}

TEST(HomePageTest, WhileARefreshShowsItsLoadingRowTheTitleRefreshesNothing) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  auto reports = com::Make<support::CReportLog>();
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  ComPtr<IUnknown> home;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
  ComPtr<ILoadingItemCtrlMgr> loading;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetLoadingItemCtrlMgr(loading.Put()), S_OK);
  // The first update has a loading row too. It must be gone before the test begins, or the first
  // click on the title would be ignored and the counts below would be off by one.
  world.Settle();
  world.Advance(3000ms);
  ui::Idle();
  ASSERT_TRUE(loading->IsEmpty());
  auto title = ui::Find(panel->window(), u"SKTitleSta");
  constexpr char16_t kRefreshed[] = u"A45328D0-A07E-4EF7-B476-CA34D4838794";
  // Created only after the first update has ended, so that update's load time is not among the
  // records and exactly one is expected after the refresh.
  auto load_times = com::Make<CLoadTimes>();

  // A newer message: the refresh shows its loading row, and a second click meanwhile does nothing.
  server::Statement newest = world.server().db().Prepare("SELECT MAX(id), MAX(time) FROM messages");
  ASSERT_TRUE(newest.Step());
  server::Statement add = world.server().db().Prepare(
      "INSERT INTO messages (id, sender_uin, time, content_type, text) VALUES (?1, 10001, ?2, 1, 'fresh news')");
  add.Bind(1, newest.ColumnInt(0) + 1).Bind(2, newest.ColumnInt(1) + 60);
  add.Step();
  ASSERT_TRUE(ui::Click(title.get()));
  EXPECT_EQ(reports->Count(kRefreshed), 1);
  // Checked without moving the clock: the loading row is there as soon as the click returns, which
  // is what makes the next click come too early.
  EXPECT_FALSE(loading->IsEmpty());
  ASSERT_TRUE(ui::Click(title.get()));
  EXPECT_EQ(reports->Count(kRefreshed), 1) << "still loading";
  // The reply brings the row and ends the loading: the title refreshes again.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::FindByText(home.get(), u"fresh news") != nullptr;
  }));
  EXPECT_TRUE(loading->IsEmpty());
  // How long the user waited is recorded once, for the home page.
  ASSERT_EQ(load_times->taken.size(), 1u);
  EXPECT_EQ(load_times->taken[0]->Value(ReportKey::kPageUrl), u"1");
  EXPECT_EQ(load_times->taken[0]->Value(ReportKey::kAttrType), BYTE{2});
  // Only its presence is checked, since the time waited is a measurement and not a fixed number.
  EXPECT_FALSE(load_times->taken[0]->Value(ReportKey::kAttrValue).empty());
  // Nothing new has been added to the database, so this refresh brings no row that could end the
  // loading early. That is the difference from the first refresh, whose row cleared it at once.
  ASSERT_TRUE(ui::Click(title.get()));
  EXPECT_EQ(reports->Count(kRefreshed), 2);
  // Refused or without news, the loading row stays its 2000 ms, and so does the mark.
  EXPECT_FALSE(loading->IsEmpty());
  world.Settle();
  // The count stays at 2 although the world has settled: what blocks the title is the loading row,
  // not an open request. Once 2000 ms have passed, the next click raises the count to 3.
  ASSERT_TRUE(ui::Click(title.get()));
  EXPECT_EQ(reports->Count(kRefreshed), 2);
  world.Advance(2000ms);
  ui::Idle();
  EXPECT_TRUE(loading->IsEmpty());
  ASSERT_TRUE(ui::Click(title.get()));
  EXPECT_EQ(reports->Count(kRefreshed), 3);
  panel->Close();
  ui::Idle();
}

// The demo world's microblog tab on one of its timelines, with its first rows in.
struct FilledTimeline {
  // The panel stands first because members are destroyed in reverse order: the view, the rows and
  // the page are let go before the window they belong to.
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<IUnknown> page;
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  ComPtr<ILWScrollView> view;
};

// Opens the tab and `type` through its banner `button` (none for home), and waits for
// more than six rows and the end of the first update's motion.
void OpenFilledTimeline(support::TestWorld& world, ESKPAGE_TYPE type, const char16_t* button, FilledTimeline* out) {
  // An ASSERT here leaves only this function, which is why it returns void and fills `out`.
  // Callers wrap it in ASSERT_NO_FATAL_FAILURE, or they would go on with a half-filled struct.
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  out->panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(out->panel);
  ILWWindow* window = out->panel->window();
  ASSERT_TRUE(support::ClickMicroblogTab(*out->panel));
  if (button) {
    ASSERT_TRUE(ui::Click(ui::Find(window, button).get()));
  }
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(type, 0, out->page.Put()), S_OK);
  auto page = QueryAs<ISkribMsgPageCtrl>(out->page.get());
  ASSERT_TRUE(page);
  ASSERT_EQ(page->GetMsgItemCtrlMgr(out->rows.Put()), S_OK);
  ASSERT_EQ(page->GetScrollView(out->view.Put()), S_OK);
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    DWORD n = 0;
    out->rows->GetItemCount(&n);
    // More than six rows leave something to scroll and make sure that the fifth row, which a test
    // below watches, exists.
    return n > 6;
  }));
  world.Advance(3000ms);
  ui::Idle();
}

// New rows that an automatic update brings in above the view leave the rows on
// screen where they were; the @me page moves them 11 px more, for its filter line.
TEST(HomePageTest, AnAutomaticUpdateKeepsTheRowsOnScreenInPlace) {
  struct Case {
    ESKPAGE_TYPE page;
    const char16_t* button;
    std::vector<std::uint16_t> kinds;  // the counts the server pushes
    // Bottom-ward movement on the screen counts as positive, so -11 means that the watched row
    // ends 11 px higher than before.
    LONG moved;
  };
  const Case cases[] = {{ESKPAGE_HOME, nullptr, {5}, 0}, {ESKPAGE_ATME, u"SKAtMeBtn", {6, 14}, -11}};
  ui::EnsureApp();
  for (const Case& c : cases) {
    support::TestWorld world;
    FilledTimeline t;
    ASSERT_NO_FATAL_FAILURE(OpenFilledTimeline(world, c.page, c.button, &t));
    auto& panel = t.panel;
    auto& page = t.page;
    auto& rows = t.rows;
    auto& view = t.view;
    auto sorted = [&] {
      std::vector<ComPtr<ISkribMsgItemCtrl>> items;
      rows->GetSortedItems(&items);
      return items;
    };
    // The view has to be away from the top, so that the new message is inserted above what is on
    // screen and would push the rows down if nothing made up for it.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui::Scroll(view.get(), -120));
    ui::Idle();
    // The row itself is held, not its index: once the new message is on top, the row at index 4
    // has moved to index 5, and asking by index would measure a different one.
    const ComPtr<ISkribMsgItemCtrl> watched = sorted()[4];
    RECT before{};  // on the screen
    QueryAs<ILWFrame>(watched.get())->GetRect(&before);

    // A newer message, and the server's count of it: the page fetches it by itself.
    server::Statement newest = world.server().db().Prepare("SELECT MAX(id), MAX(time) FROM messages");
    ASSERT_TRUE(newest.Step());
    const std::int64_t id = newest.ColumnInt(0) + 1;
    server::Statement add = world.server().db().Prepare(
        "INSERT INTO messages (id, sender_uin, time, content_type, text) VALUES (?1, 10002, ?2, 1, 'news above')");
    add.Bind(1, id).Bind(2, newest.ColumnInt(1) + 60);
    ASSERT_TRUE(add.Run());
    // Added in both rounds. The @me page needs it to list the message, since the text alone does
    // not mention account 10001.
    server::Statement mention =
        world.server().db().Prepare("INSERT INTO mentions (message_id, uin) VALUES (?1, 10001)");
    mention.Bind(1, id);
    ASSERT_TRUE(mention.Run());
    // The pushed body is a 16-bit number of entries, then for each a 16-bit kind and a 32-bit
    // count, here 1. Home's single kind gives 2 + 6 = 8 bytes, the two kinds of @me give 2 + 12 =
    // 14.
    server::ByteWriter counts;
    counts.WriteU16(static_cast<std::uint16_t>(c.kinds.size()));
    for (std::uint16_t kind : c.kinds) {
      counts.WriteU16(kind);
      counts.WriteU32(1);
    }
    ASSERT_GT(world.server().commands().Push(10001, zimo::kPushUnreadCounts, counts.bytes()), 0);
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      return ui::FindByText(page.get(), u"news above") != nullptr;
    })) << "the page "
        << c.page << " fetched the new message";
    // The row's text can be found before the list has come to rest, so the position is measured
    // only after things have settled.
    world.Settle();
    ui::Idle();
    RECT after{};
    QueryAs<ILWFrame>(watched.get())->GetRect(&after);
    EXPECT_EQ(after.top - before.top, c.moved) << "the page " << c.page;
    ui::Screenshot(panel->window(), c.page == ESKPAGE_HOME ? "home_auto_update" : "atme_auto_update");
    page.Reset();
    panel->Close();
    ui::Idle();
  }
}

TEST(HomePageTest, WithTheServerSilentTheLoadingRowsEndAndThePageSaysWhatItHas) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  // No sub-command is named, so the rule covers the whole command. It is added after the account
  // is registered, so that step still gets its answers.
  world.server().controls().Add(server::ControlRule{0x165, std::nullopt, server::ControlAction::kSilent, 0, 0});
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  ComPtr<IUnknown> home;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
  ComPtr<ILoadingItemCtrlMgr> loading;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(home.get())->GetLoadingItemCtrlMgr(loading.Put()), S_OK);
  world.Advance(3000ms);
  // Three seconds is longer than the 2000 ms a refresh by hand shows its row, so this also tells
  // the two apart: the first update keeps its row while it waits.
  EXPECT_FALSE(loading->IsEmpty()) << "the first update waits for its answer";
  // The first page gives up on a server that never answers: the page ends its loading.
  world.Advance(60s);
  ui::Idle();
  EXPECT_TRUE(loading->IsEmpty());
  EXPECT_TRUE(ui::IsShown(ui::Find(home.get(), u"NoResultItem").get()));
  // A refresh by hand shows its loading row for its time, and no longer.
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKTitleSta").get()));
  EXPECT_FALSE(loading->IsEmpty());
  world.Advance(2000ms);
  ui::Idle();
  EXPECT_TRUE(loading->IsEmpty());
  ui::Screenshot(panel->window(), "home_server_silent");
  home.Reset();
  panel->Close();
  ui::Idle();
}

TEST(HomePageTest, EachTimelineReportsItsOwnFirstUpdateAndRefreshes) {
  ui::EnsureApp();
  support::TestWorld world;
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  auto reports = com::Make<support::CReportLog>();
  auto panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_EQ(QueryFirstTabStatus(), 0) << "the microblog tab is not the first one here";
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  world.Settle();
  ui::Idle();
  EXPECT_EQ(reports->Count(u"AC5971F2-30DB-44ec-9861-7ADE16BB03DB"), 1) << "the home page's first update";
  EXPECT_EQ(reports->Count(u"9C45C08F-A103-42b6-BAD6-906C3D76F51C"), 0) << "an @me report";

  // A refresh from the banner's title.
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKTitleSta").get()));
  world.Settle();
  EXPECT_EQ(reports->Count(u"A45328D0-A07E-4EF7-B476-CA34D4838794"), 1);
  // The click and the request it leads to are reported under separate ids, so this line fails if
  // the refresh was shown but nothing was sent.
  EXPECT_EQ(reports->Count(u"EF993E36-9959-415D-A795-BD9208670CA2"), 1) << "it went out to the server";
  EXPECT_EQ(reports->Count(u"B82FBAEC-69A3-402B-96F2-38F75016389F"), 0) << "an @me report";

  // The @me page reports its refresh under its own ids.
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  world.Settle();
  ui::Idle();
  // Lets the loading row of the @me page's own first refresh run out. While it shows, a click on
  // the title does nothing, and the count below would stop at 1.
  world.Advance(3000ms);
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKTitleSta").get()));
  world.Settle();
  EXPECT_EQ(reports->Count(u"B82FBAEC-69A3-402B-96F2-38F75016389F"), 2)
      << "the first click's refresh and the title's, each shown with its loading row";
  EXPECT_EQ(reports->Count(u"A45328D0-A07E-4EF7-B476-CA34D4838794"), 1) << "still the one of home";
  panel->Close();
  ui::Idle();
}

}  // namespace

namespace {

// Positions of a list, one after each 10 ms, until it stops moving.
std::vector<LONG> GlideSteps(support::TestWorld& world, ILWScrollView* view) {
  // Advances the clock by 10 ms before each reading, so the start position is not recorded. The
  // first repeated position ends the loop and is left out: a glide through 40, 20 and 0 gives
  // exactly those three. The limit of 40 rounds, or 400 ms, stops a list that keeps moving.
  std::vector<LONG> seen;
  POINT at{};
  for (int i = 0; i < 40; ++i) {
    world.Advance(10ms);
    view->GetScrollPos(&at);
    if (!seen.empty() && seen.back() == at.y) break;
    seen.push_back(at.y);
  }
  return seen;
}

// Tells every listener of the panel switch, in the host's order, of a change.
void TellPanelSwitchListeners(support::TestWorld& world, WORD id, BOOL value) {
  // Picks the listeners registered for the panel switch but passes on whatever `id` it was given.
  // That lets a test hand them a change of another item, which they have to ignore.
  for (const auto& entry : world.host().core()->extensions().Snapshot(IMVAdvConfigExt::kIid)) {
    GUID filter{};
    DWORD flags = 0;
    entry->GetRegistration(&filter, &flags);
    ComPtr<IMVAdvConfigExt> listener;
    if (filter == Util::Extension::kTypedExtensionFilter && flags == AdvConfig::EntryId::ShowSkribPanel &&
        SUCCEEDED(entry->GetExtensionObject(IMVAdvConfigExt::kIid, listener.PutVoid()))) {
      // The value is passed as a pointer to this function's own parameter, so it is valid only
      // during the call.
      listener->OnValueChanged(id, &value);
    }
  }
}

}  // namespace

TEST(HomePageTest, ThePanelSwitchTurnedOnTakesBothTimelinesBackToTheTop) {
  struct Case {
    ESKPAGE_TYPE page;
    const char16_t* button;
    bool glides;  // @me is told last, and its start ends the home page's glide at once
  };
  const Case cases[] = {{ESKPAGE_HOME, nullptr, false}, {ESKPAGE_ATME, u"SKAtMeBtn", true}};
  ui::EnsureApp();
  for (const Case& c : cases) {
    support::TestWorld world;
    FilledTimeline t;
    ASSERT_NO_FATAL_FAILURE(OpenFilledTimeline(world, c.page, c.button, &t));
    auto& panel = t.panel;
    auto& page = t.page;
    auto& view = t.view;
    auto scroll_down = [&] {
      for (int i = 0; i < 6; ++i) ui::Scroll(view.get(), -120);
      ui::Idle();
      POINT at{};
      view->GetScrollPos(&at);
      return at.y;
    };
    auto pos = [&] {
      POINT at{};
      view->GetScrollPos(&at);
      return at.y;
    };
    const LONG down = scroll_down();
    // With more than 20 px to go, the expected glide has at least one position before 0, so it can
    // be told from a jump.
    ASSERT_GT(down, 20) << "the page " << c.page;

    // Switched off, or another item: the list stays.
    TellPanelSwitchListeners(world, AdvConfig::EntryId::ShowSkribPanel, FALSE);
    TellPanelSwitchListeners(world, AdvConfig::EntryId::RemindAtMeMsg, TRUE);
    world.Advance(500ms);
    ui::Idle();
    EXPECT_EQ(pos(), down) << "the page " << c.page;

    // Switched on: the list goes back to its top as the shared animator moves it.
    TellPanelSwitchListeners(world, AdvConfig::EntryId::ShowSkribPanel, TRUE);
    std::vector<LONG> expected;
    if (c.glides) {
      EXPECT_EQ(pos(), down) << "nothing moves before the first tick";
      // The glide starts from at most 300 px above the end, whatever the distance, and goes 20 px
      // per tick. From 150 the positions are 130, 110 and so on to 10, then 0. From 900 the first
      // one is already 280.
      for (LONG p = std::min<LONG>(down, 300) - 20; p > 0; p -= 20) expected.push_back(p);
    }
    expected.push_back(0);
    // Without a glide the position is read once and the clock is not moved, so the list must be at
    // 0 as soon as the listeners have been told.
    EXPECT_EQ(c.glides ? GlideSteps(world, view.get()) : std::vector<LONG>{pos()}, expected) << "the page " << c.page;
    world.Advance(500ms);

    // The same through the host's own option: off hides the tab and leaves the list, on brings it to the top.
    const LONG again = scroll_down();
    ASSERT_GT(again, 20);
    auto values = world.Service<IHostValueService>();
    ASSERT_TRUE(values);
    DWORD value = 0;
    // Goes through the host's value service instead of calling the listeners directly, so it also
    // covers the way from the option to the pages. Here 500 ms pass before each check, and only
    // the resting position counts, not the steps.
    ASSERT_EQ(values->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &value), S_OK);
    world.Advance(500ms);
    ui::Idle();
    EXPECT_EQ(pos(), again) << "the page " << c.page;
    value = 1;
    ASSERT_EQ(values->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &value), S_OK);
    world.Advance(500ms);
    ui::Idle();
    EXPECT_EQ(pos(), 0) << "the page " << c.page;
    // `page` is a reference to the member of `t`, so this drops the struct's own hold on the page
    // before the window closes.
    page.Reset();
    panel->Close();
    ui::Idle();
  }
}
