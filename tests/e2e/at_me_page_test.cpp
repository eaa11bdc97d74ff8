// The @me page opened from the banner over the demo world: its first update and
// its report, the red dot of new mentions that goes once the mentions are read,
// the loading rows that end with the reply or their time, and a mention's picture
// shown as on the home timeline.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/api/events.h"
#include "core/api/page_evt.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/users/api/user_api.h"
#include "media/api/thumbnail_ctrl.h"
#include "platform/services/contact.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/byte_writer.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/pages/api/at_me_page_ctrl.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/services/unread_counts.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// Runs the page inside a whole world of host, plug-in and server, and compares what the window
// shows with the requests the server counted and the rows its tables hold. SetUp seeds the
// server's database; OpenTab then fills `panel` and `page`, which most helpers read, so it has to
// come before them. The page stays hidden until a test clicks the @me button or fires the event
// that shows it. After each action a test waits with RunUntil, Settle or Advance and lets the
// window catch up with ui::Idle.
constexpr WORD kMicroblog = 0x165;
constexpr WORD kMentionList = 0xf106;
constexpr char16_t kFirstUpdateReport[] = u"9C45C08F-A103-42b6-BAD6-906C3D76F51C";

// Collects report ids in the order they arrive and keeps duplicates, so that Count can tell a
// report sent once from one sent twice.
class CReports final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    ids.emplace_back(id);
    return S_OK;
  }
  int Count(std::u16string_view id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
  std::vector<std::u16string> ids;

 private:
  // Declared after `ids`, so the listening starts when the list already exists and the
  // subscription is destroyed before the list is.
  Subscription sub_ = Listen<ILWReportEvt>(this);
};

class AtMePageTest : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test's body, but TearDown still runs; that is why TearDown
  // checks `panel` before closing it.
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  }
  void TearDown() override {
    // The page is let go before the panel that shows it closes, and the last Idle runs while
    // `world` is still alive.
    page.Reset();
    if (panel) panel->Close();
    ui::Idle();
  }

  // Leaves the page hidden: the tab is open, but the @me button isn't clicked. An ASSERT that
  // fails in here ends only this helper and not the calling test.
  void OpenTab() {
    panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(support::ClickMicroblogTab(*panel));
    ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_ATME, 0, page.Put()), S_OK);
    world.Settle();
    ui::Idle();
  }
  // The server counts `n` new mentions for the user and tells the user's host, as a publish would.
  void NewMentions(int n) {
    const auto self = static_cast<std::int64_t>(Util::Contact::GetSelfUin());
    server::ByteWriter body;
    // The number of pairs that follow, which must match the kinds in the loop. Each pair is a
    // 16-bit kind and a 32-bit count, so the body is 2 + 2 * (2 + 4) = 14 bytes.
    body.WriteU16(2);
    for (const std::int64_t kind : {6, 14}) {
      // Sets the count and does not add to it: after NewMentions(2), NewMentions(3) leaves 3 and
      // not 5.
      server::Statement count = world.server().db().Prepare(
          "INSERT INTO unread_counts (uin, kind, count) VALUES (?1, ?2, ?3) "
          "ON CONFLICT (uin, kind) DO UPDATE SET count = ?3");
      count.Bind(1, self).Bind(2, kind).Bind(3, n);
      ASSERT_TRUE(count.Run());
      body.WriteU16(static_cast<std::uint16_t>(kind));
      body.WriteU32(static_cast<std::uint32_t>(n));
    }
    // The table is written before the push, so a host that asks the server after the push reads
    // the same counts.
    ASSERT_GT(world.server().commands().Push(static_cast<std::uint32_t>(self), zimo::kPushUnreadCounts, body.bytes()),
              0);
    world.Settle();
    ui::Idle();
  }
  // Gives 0 also while the page has no row manager, so a wait for rows can start early. `page`
  // itself must be set.
  DWORD Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD n = 0;
    if (SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(page.get())->GetMsgItemCtrlMgr(rows.Put())) && rows)
      rows->GetItemCount(&n);
    return n;
  }
  // False means either no loading manager or an empty one.
  bool Loading() {
    ComPtr<ILoadingItemCtrlMgr> loading;
    return SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(page.get())->GetLoadingItemCtrlMgr(loading.Put())) && loading &&
           !loading->IsEmpty();
  }
  bool DotShown() { return ui::IsShown(ui::Find(panel->window(), u"SKAtMeBtnRecvMsgFrame").get()); }
  // A running total, so a test compares it with an earlier value or with 0.
  int Fetched() { return world.server().commands().RequestCount(kMicroblog, kMentionList); }
  // What the server still counts unread of `kind` for the user.
  std::int64_t Waiting(std::int64_t kind) {
    // SUM over no rows is NULL, which COALESCE turns into 0. The -1 below is left for a query that
    // gives no row, so a failed read can't pass for "nothing unread".
    server::Statement count =
        world.server().db().Prepare("SELECT COALESCE(SUM(count), 0) FROM unread_counts WHERE uin = ?1 AND kind = ?2");
    count.Bind(1, static_cast<std::int64_t>(Util::Contact::GetSelfUin())).Bind(2, kind);
    return count.Step() ? count.ColumnInt(0) : -1;
  }
  // The address the first picture of `page` shows, or empty while it shows none.
  static std::u16string ShownPicture(IUnknown* page) {
    // Works on the page passed in, which hides the fixture's member of the same name; that lets
    // one check read both the home timeline and the @me page.
    ComPtr<ILWElement> picture = ui::Find(page, u"MediaPicture");
    ComPtr<ISKThumbnailCtrl> thumbnail = QueryAs<ISKThumbnailCtrl>(picture.get());
    if (!thumbnail || !ui::IsShown(picture.get())) return {};
    CMVBSTR url;
    thumbnail->GetImageUrl(&url);
    return std::u16string(url.View());
  }

  // Declared first and so destroyed last, after the page, the panel and the report listener.
  support::TestWorld world;
  // Listens from the fixture's construction on, so a report sent during SetUp or OpenTab counts
  // too.
  ComPtr<CReports> reports = com::Make<CReports>();
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<IUnknown> page;
};

TEST_F(AtMePageTest, OpeningItReadsTheMentionsTheDotGoesAndNoLoadingRowStays) {
  OpenTab();
  NewMentions(2);
  EXPECT_TRUE(DotShown()) << "new mentions light the @me button";

  // The list can be loaded while the page is hidden, so only a rise above this value proves that
  // the click asked again.
  const int before = Fetched();
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  // Checked right after the click, before any wait, because the reply may take the loading row
  // away.
  EXPECT_TRUE(Loading()) << "the first click refreshes the page with its loading row";
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Rows() > 0 && Fetched() > before;
  })) << "the mentions came";
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return !DotShown();
  })) << "read mentions no longer light the button";
  world.Advance(2500ms);
  world.Settle();
  ui::Idle();
  EXPECT_FALSE(Loading()) << "the loading rows went with the reply or their time";
  EXPECT_FALSE(ui::IsShown(ui::FindByText(page.get(), u"Loading…").get()));
  ui::Screenshot(panel->window(), "atme_opened");
}

// The list loads while the page waits hidden, which is no reading: what the server counted at a stop marks the
// button again at the next start, until the user opens the page.
TEST_F(AtMePageTest, MentionsLeftUnreadMarkTheButtonAgainAfterARestartUntilThePageShowsThem) {
  NewMentions(2);
  OpenTab();
  EXPECT_TRUE(world.RunUntil([&] { return Fetched() > 0; })) << "loaded while hidden";
  world.Settle();
  ui::Idle();
  // The fetch above brought the list, yet the server's count must stand: loading alone is not
  // reading.
  EXPECT_EQ(Waiting(6), 2);
  EXPECT_TRUE(DotShown());

  // Page and panel belong to the host that is about to restart, so both go first; OpenTab fills
  // them again from the new one.
  page.Reset();
  panel->Close();
  panel.reset();
  ui::Idle();
  world.Restart();
  OpenTab();
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return DotShown();
  })) << "the host asked the server what still waits";
  ui::Screenshot(panel->window(), "atme_mark_after_restart");
  EXPECT_EQ(Waiting(6), 2);

  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  // The dot and both counters share one condition, since the window and the server's table need
  // not change at the same moment.
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return !DotShown() && Waiting(6) == 0 && Waiting(14) == 0;
  })) << "seen, the mentions are read at the server too";
}

TEST_F(AtMePageTest, TheListIsAtTheTopUntilItsScrolledDown) {
  OpenTab();
  auto own = QueryAs<ISkribAtMePageCtrl>(page.get());
  ASSERT_TRUE(own) << "the page answers its own interface";
  EXPECT_EQ(own->IsListAtTop(nullptr), E_FAIL);
  // Starts as FALSE, so a TRUE below can only come from the call. It is set back for the same
  // reason before the second look.
  BOOL top = FALSE;
  ASSERT_EQ(own->IsListAtTop(&top), S_OK);
  EXPECT_TRUE(top) << "an empty list has no bar and counts as at the top";

  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Rows() >= 5;
  })) << "the mentions came";
  ComPtr<ILWScrollView> view;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(page.get())->GetScrollView(view.Put()), S_OK);
  ComPtr<ILWScrollBar> bar;
  ASSERT_EQ(view->GetScrollBar(kScrollVertical, bar.Put()), S_OK);
  BOOL shown = FALSE;
  bar->IsVisible(&shown);
  ASSERT_TRUE(shown) << "the mentions overflow the view";
  top = FALSE;
  own->IsListAtTop(&top);
  EXPECT_TRUE(top);

  ASSERT_TRUE(ui::Scroll(view.get(), -240));  // two notches down the list
  ui::Idle();
  LONG pos = 0;
  bar->GetScrollPos(&pos);
  // Proves that the list moved; without it a scroll that did nothing would blame IsListAtTop.
  ASSERT_GT(pos, 0);
  own->IsListAtTop(&top);
  EXPECT_FALSE(top);
  ui::Screenshot(panel->window(), "atme_scrolled");
  // Ten times the way down, so the list ends at its top however far the first scroll went.
  ASSERT_TRUE(ui::Scroll(view.get(), 2400));
  ui::Idle();
  own->IsListAtTop(&top);
  EXPECT_TRUE(top) << "back at the top";
}

TEST_F(AtMePageTest, WithTheFilterOffThePageMakesItsFirstUpdateWhenItShowsAndReportsIt) {
  server::Statement off =
      world.server().db().Prepare("INSERT INTO user_flags (uin, flag_id, value) VALUES (?1, 1026, 1)");
  off.Bind(1, static_cast<std::int64_t>(Util::Contact::GetSelfUin()));
  ASSERT_TRUE(off.Run());
  OpenTab();
  EXPECT_EQ(Fetched(), 0) << "nothing is asked while the page waits hidden";
  // Opened as another part of the tab opens it (a notice's link, say): no manual refresh first.
  Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_ATME, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Rows() > 0;
  }));
  // Exactly one: showing the page must not fetch the list a second time beside its first update.
  EXPECT_EQ(Fetched(), 1);
  EXPECT_EQ(reports->Count(kFirstUpdateReport), 1) << "the page's own first update";
  EXPECT_FALSE(SKCommon::API::GetTempBool(u"bAtMePageAutoUpdate", TRUE)) << "its reply came";
}

TEST_F(AtMePageTest, WithTheFilterOnTheUsersFlagsStartTheListBeforeThePageShows) {
  // The flags' reply empties the list and loads it again as the filter says: that is the first update,
  // and the first click refreshes it by hand.
  OpenTab();
  EXPECT_TRUE(world.RunUntil([&] { return Fetched() > 0; })) << "loaded while hidden";
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Rows() > 0;
  }));
  // Gives a late report time to arrive before its absence is checked.
  world.Advance(3000ms);
  EXPECT_EQ(reports->Count(kFirstUpdateReport), 0);
}

TEST_F(AtMePageTest, AMentionWithAPictureShowsItsThumbnailAsOnTheHomeTimeline) {
  // The newest message of all: a followed user mentions the user and adds a picture, kept as the store keeps
  // addresses of its own file port.
  server::Database& db = world.server().db();
  const auto self = static_cast<std::int64_t>(Util::Contact::GetSelfUin());
  server::Statement idol = db.Prepare("SELECT idol_uin FROM follows WHERE uin = ?1 AND idol_uin <> ?1 LIMIT 1");
  idol.Bind(1, self);
  ASSERT_TRUE(idol.Step()) << "the demo user follows somebody";
  server::Statement newest = db.Prepare("SELECT MAX(time) FROM messages");
  ASSERT_TRUE(newest.Step());
  server::NewMessage m;
  m.sender_uin = static_cast<std::uint32_t>(idol.ColumnInt(0));
  // A minute after the newest message puts this one on top of both lists: with a newest time of
  // 1000 it gets 1060. ShownPicture looks at the first picture only, so the order matters.
  m.time = static_cast<std::uint32_t>(newest.ColumnInt(0) + 60);
  m.content_type = 4;  // carries pictures
  m.text = QStringLiteral("@alice_hart The sunset from the pier");
  const std::uint64_t id = server::AddMessage(db, m);
  ASSERT_NE(id, 0u);
  server::ByteWriter item;
  item.WriteString16(QStringLiteral("/mblogpic/pier"));
  // The length in bytes of what follows: six 32-bit values make 24, and the four zero bytes bring
  // it to 28. A field added or dropped below must change this number too.
  item.WriteU16(28);  // size, width, height, two resolutions, colours; type and flags
  for (std::uint32_t v : {31000u, 480u, 320u, 72u, 72u, 0u}) item.WriteU32(v);
  item.WriteZeros(4);
  server::Statement attach =
      db.Prepare("INSERT INTO message_media (message_id, kind, position, item) VALUES (?1, 20005, 0, ?2)");
  attach.Bind(1, static_cast<std::int64_t>(id)).Bind(2, item.bytes());
  ASSERT_TRUE(attach.Run());
  // The test writes the mention's row itself, beside the message whose text names the user.
  server::Statement mention = db.Prepare("INSERT INTO mentions (message_id, uin) VALUES (?1, ?2)");
  mention.Bind(1, static_cast<std::int64_t>(id)).Bind(2, self);
  ASSERT_TRUE(mention.Run());
  // The stored item holds only a path; the expected address adds the server's port, read at run
  // time because it isn't fixed here.
  const std::u16string served =
      u"http://127.0.0.1:" + QString::number(world.server().http_port()).toStdU16String() + u"/mblogpic/pier";

  // Opened only now, when the message, its picture and its mention are all stored, so the first
  // load can find them together.
  OpenTab();
  ComPtr<IUnknown> home;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return !ShownPicture(home.get()).empty();
  })) << "the home timeline shows the picture";
  EXPECT_EQ(ShownPicture(home.get()), served);

  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAtMeBtn").get()));
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return !ShownPicture(page.get()).empty();
  })) << "the @me page shows it too";
  EXPECT_EQ(ShownPicture(page.get()), served);
  world.Advance(1000ms);
  ui::Idle();
  ui::Screenshot(panel->window(), "atme_picture");
}

}  // namespace
