// A user's own page over the real host and server: opened from a sender's nick in
// the home timeline and from the banner, its header filled from the user's fields,
// its search and correction prompt, and text that another user wrote shown as text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/singleton.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "core/users/api/user_singletons.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/geometry.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/text.h"
#include "platform/services/contact.h"
#include "platform/services/level_cache.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/user_record_service.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "timeline/api/msg_mgr.h"
#include "timeline/api/msg_record_keys.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/guest/api/guest_page.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/windows/main_window.h"

namespace {

constexpr DWORD kStation = server::kDemoStationUin;  // Omar Haddad, with 2,000 followers
// The first of the two numbers that RequestCount takes; the second tells which request is counted.
constexpr WORD kMicroblog = 0x165;

// Keeps each report in the order it came, repeats included, so that a test can tell a thing
// reported once from one reported twice.
class CReports final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    ids.emplace_back(id);
    return S_OK;
  }
  int Count(std::u16string_view id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
  std::vector<std::u16string> ids;

 private:
  // Listening lasts as long as this member. It stands after the list of ids, so the list exists
  // before the first report can come and is destroyed only after the listening has ended.
  Subscription sub_ = Listen<ILWReportEvt>(this);
};

class GuestPageTest : public ::testing::Test {
 protected:
  // The host is running already while the demo data goes in, unlike in the group window's tests.
  // The panel waits until the user counts as registered.
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    ASSERT_TRUE(server::SeedDemoPeople(world.server().db()));
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }
  // The world's pending work goes first, then the window events it gave rise to.
  void Settle() {
    world.Settle();
    ui::Idle();
  }
  SkribPageKey Current() {
    SkribPageKey key;
    world.Service<ISkribPageMgr>()->GetCurPageKey(&key);
    return key;
  }
  // GetPage's result is not looked at: without a page the pointer stays null, which is what the
  // waiting loops test for.
  ComPtr<IUnknown> Page(DWORD uin) {
    ComPtr<IUnknown> page;
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_GUEST, uin, page.Put());
    return page;
  }
  // A page without a list of rows gives 0 just as an empty list does. A test that expects no rows
  // therefore waits for the prompt first and counts afterwards.
  DWORD Rows(IUnknown* page) {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD n = 0;
    if (auto base = QueryAs<ISkribMsgPageCtrl>(page); base && SUCCEEDED(base->GetMsgItemCtrlMgr(rows.Put())) && rows)
      rows->GetItemCount(&n);
    return n;
  }
  // Opens the page of `uin` as a click on its sender's nick in a row would, and waits for its header.
  ComPtr<IUnknown> OpenAndWait(DWORD uin) {
    SKPage::API::OpenGuestPage(uin);
    ComPtr<IUnknown> page;
    // What ends the wait is the first row, so this does not suit a user without messages. It is an
    // EXPECT because GoogleTest's ASSERT cannot stand in a function that returns a value; callers
    // check the page themselves.
    EXPECT_TRUE(world.RunUntil([&] {
      ui::Idle();
      page = Page(uin);
      return page && Rows(page.get()) > 0;
    }));
    return page;
  }
  std::u16string Text(IUnknown* page, std::u16string_view name) { return ui::ShownText(ui::Find(page, name).get()); }
  std::u16string Tip(IUnknown* page, std::u16string_view name) {
    std::u16string tip;
    // An element that is not there gives an empty tip, the same as one without a tip.
    if (auto frame = ui::Find(page, name).As<ILWFrame>()) frame->GetToolTip(&tip);
    return tip;
  }
  // Asks the page itself. The banner's text is read from SKTitleSta in the panel's window, and the
  // two can change at different moments. The page must not be null.
  std::u16string Title(IUnknown* page) {
    CMVBSTR title;
    QueryAs<ISkribPageCtrl>(page)->GetPageTitle(&title);
    return std::u16string(title.View());
  }

  support::TestWorld world;
  // Built right after the world and before SetUp runs, so the counts include what is reported
  // while the panel opens.
  ComPtr<CReports> reports = com::Make<CReports>();
  std::unique_ptr<zimo::MainWindow> panel;
};

TEST_F(GuestPageTest, ASendersNickInTheHomeTimelineOpensTheSendersPageWithHeaderSearchBarAndRowsWithoutHeads) {
  ComPtr<IUnknown> home;
  ASSERT_EQ(world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
  // Which message comes first is up to the demo data, so the test takes whatever row is on top and
  // reads its nick before the click.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Rows(home.get()) > 0;
  }));
  ComPtr<ILWElement> nick = ui::Find(home.get(), u"Nick");
  ASSERT_TRUE(nick);
  const std::u16string sender_nick = ui::ShownText(nick.get());
  ASSERT_TRUE(ui::Click(nick.get(), QPoint(3, 3)));
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Current().type == ESKPAGE_GUEST;
  }));
  // A guest page's key is the user's number, so the current page tells whose nick was clicked.
  const DWORD sender = static_cast<DWORD>(Current().key);
  ComPtr<IUnknown> page = Page(sender);
  ASSERT_TRUE(page);
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Rows(page.get()) > 0;
  }));
  EXPECT_EQ(Text(page.get(), u"NickName"), sender_nick);
  EXPECT_TRUE(ui::IsShown(ui::Find(page.get(), u"SearchEdit").get())) << "the search bar, open under the header";
  EXPECT_TRUE(ui::IsShown(ui::Find(page.get(), u"WritePrivateMsg").get())) << "another user's actions";
  // The rows are the sender's own: no head, and the header is the only head on the page.
  ComPtr<ILWElement> head = ui::Find(page.get(), u"Head");
  // A row may lack the element or merely hide it; both are fine.
  EXPECT_FALSE(head && ui::IsShown(head.get()));
  EXPECT_EQ(Title(page.get()), sender_nick);
  EXPECT_GE(reports->Count(u"0x800220d"), 1) << "the guest header reports that it shows";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_of_sender").isEmpty());
}

// The header first shows what the host knew (0 here), then the server's count: the grown count shows whole.
TEST_F(GuestPageTest, ACountThatGrowsOnceTheServerAnswersShowsWhole) {
  // The sender with the most messages is taken so that the true count is wider than the single
  // digit shown at first. The user is left out, as the own page has another header.
  server::Statement busiest = world.server().db().Prepare(
      "SELECT sender_uin, COUNT(*) AS n FROM messages WHERE type NOT IN (3, 20) AND sender_uin <> ?1 "
      "GROUP BY sender_uin ORDER BY n DESC LIMIT 1");
  busiest.Bind(1, static_cast<std::int64_t>(Util::Contact::GetSelfUin()));
  ASSERT_TRUE(busiest.Step());
  const auto uin = static_cast<DWORD>(busiest.ColumnInt(0));
  ASSERT_GE(busiest.ColumnInt(1), 10) << "two digits at least";
  const std::u16string count = QString::number(busiest.ColumnInt(1)).toStdU16String();
  ComPtr<ISkribUserCountStore> counts;
  ASSERT_TRUE(GetPublishCountObj(counts.Put()) && counts);
  // Set before the page opens, so the label is first laid out for a lone 0 and has to grow when
  // the answer comes.
  counts->SetCount(uin, 0, 1);

  ComPtr<IUnknown> page = OpenAndWait(uin);
  ASSERT_TRUE(page);
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Text(page.get(), u"BroadCastNumSta") == count;
  }));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_grown_count").isEmpty());
  for (const char16_t* name : {u"BroadCastNumSta", u"CareHeNumSta", u"HeCareNumSta"}) {
    ComPtr<ILWElement> shown = ui::Find(page.get(), name);
    SIZE wanted{}, has{};
    // The size has to be read before automatic width is switched on, which could change the very
    // width under test.
    QueryAs<ILWFrame>(shown.get())->GetSize(&has);
    QueryAs<ILWFrame>(shown.get())->SetAutoWidth(TRUE);  // what the text itself takes
    ASSERT_EQ(QueryAs<ILWCalcSize>(shown.get())->CalcSize(lw::kNoLimit, lw::kNoLimit, &wanted), S_OK);
    // Wider than needed is fine; one pixel less than the text takes would cut it.
    EXPECT_GE(has.cx, wanted.cx) << QString::fromStdU16String(name).toStdString() << " is cut";
  }
}

TEST_F(GuestPageTest, TheBannersMeButtonOpensTheOwnPageWithTheOwnHeaderAndTitle) {
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAllMenuBtn").get()));
  const DWORD self = Util::Contact::GetSelfUin();
  ComPtr<IUnknown> page;
  // The button's click only starts the opening; the page is looked up again on each pass until its
  // first row is there.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    page = Page(self);
    return page && Rows(page.get()) > 0;
  }));
  EXPECT_EQ(Title(page.get()), u"Me");
  EXPECT_TRUE(ui::IsShown(ui::Find(page.get(), u"MyInfoCntGridPanel").get())) << "the own counts";
  // The element must be absent altogether here, not just hidden.
  EXPECT_FALSE(ui::Find(page.get(), u"WritePrivateMsg")) << "no actions on the own page";
  // The server counts three apps for the user: the answer is kept and shown.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Text(page.get(), u"AppCount") == u"3";
  }));
  // The number also has to reach the settings, not only the label.
  EXPECT_EQ(SKCommon::API::GetSettingDWord(u"dwAppCount", 0), 3u);
  // Exactly one request: the header may be filled several times while it loads, but must not ask
  // again each time.
  EXPECT_EQ(world.server().commands().RequestCount(kMicroblog, 0x2bd), 1);
  // The own account stands first in the followers' tip as the others' pronouns do.
  EXPECT_EQ(Tip(page.get(), u"CareHeNumSta"),
            u"Your account is followed by " + Text(page.get(), u"CareHeNumSta") + u" people");
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_own").isEmpty());
}

// A user's page opened before the host knew the user: the banner takes the nick once it comes, the return button
// names the user from the next page on, and the title keeps the nick on the way back.
TEST_F(GuestPageTest, ThePageOfAUserTheHostDidNotKnowTitlesTheBannerWithTheNickAlsoOnTheWayBack) {
  DWORD stranger = 0;
  // Walks down from the last demo user and stops at the first one whose account the host cannot
  // give. The station is passed over because it serves as the second page below.
  for (DWORD uin = server::kDemoLastUin; uin > server::kDemoFirstUin && !stranger; --uin) {
    ComPtr<IMVData> account;
    if (uin != Util::Contact::GetSelfUin() && uin != kStation && !SKUser::API::QueryAccountInfo(uin, account.Put()))
      stranger = uin;
  }
  ASSERT_NE(stranger, 0u) << "a demo user the host holds no account of";
  server::Statement nick = world.server().db().Prepare("SELECT nick FROM accounts WHERE uin = ?1");
  nick.Bind(1, stranger);
  ASSERT_TRUE(nick.Step());
  const std::u16string stranger_nick = nick.ColumnText(0).toStdU16String();
  // The banner above the pages, which belongs to the panel and shows the title of the page in
  // front.
  auto title = [&] { return ui::ShownText(ui::Find(panel->window(), u"SKTitleSta").get()); };

  ASSERT_TRUE(OpenAndWait(stranger));
  // OpenAndWait returns once there are rows, which can be before the nick has come, so the banner
  // gets a wait of its own.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return title() == stranger_nick;
  })) << QString::fromStdU16String(title()).toStdString();
  // The return button needs a page to go back to, so a second user is opened on top of the first.
  ASSERT_TRUE(OpenAndWait(kStation));
  ASSERT_NE(title(), stranger_nick);
  EXPECT_EQ(Tip(QueryAs<IUnknown>(panel->window()).get(), u"SKReturnBtn"),
            stranger_nick.size() > 10 ? stranger_nick.substr(0, 10) + u"..." : stranger_nick)
      << "the way back names that user";
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKReturnBtn").get()));
  Settle();
  // The page is checked before its title, so that the right title on a wrong page does not pass.
  EXPECT_EQ(Current(), (SkribPageKey{ESKPAGE_GUEST, stranger}));
  EXPECT_EQ(title(), stranger_nick);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_title_on_return").isEmpty());
}

// An account the server has and the host never met, with no message that would bring its account along: its page
// asks for it, and the banner and the header show its nick.
TEST_F(GuestPageTest, ThePageOfAnAccountTheHostNeverMetShowsItsNickInTheBannerAndTheHeader) {
  // The SQL below has the same number written out; the two must stay equal.
  constexpr DWORD kQuiet = 70301;
  ASSERT_TRUE(
      world.server().db().Exec("INSERT INTO accounts (uin, account_id, nick) VALUES (70301, 'pia_lund', 'Pia Lund')"));
  ComPtr<IMVData> account;
  // Makes sure of the starting point: if the host held the account already, the test would not
  // show that the page asks for it.
  ASSERT_FALSE(SKUser::API::QueryAccountInfo(kQuiet, account.Put()));
  // OpenAndWait would not do here: it waits for a row, and this user has no messages.
  SKPage::API::OpenGuestPage(kQuiet);
  ComPtr<IUnknown> page;
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    page = Page(kQuiet);
    return page != nullptr;
  }));
  auto title = [&] { return ui::ShownText(ui::Find(panel->window(), u"SKTitleSta").get()); };
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    // Both places must show the nick in the same pass; one alone does not end the wait.
    return title() == u"Pia Lund" && Text(page.get(), u"NickName") == u"Pia Lund";
  })) << "banner \""
      << QString::fromStdU16String(title()).toStdString() << "\", header \""
      << QString::fromStdU16String(Text(page.get(), u"NickName")).toStdString() << "\"";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_of_unmet_account").isEmpty());

  // A nick that comes once the user has gone on to another user's page leaves that page's title alone.
  ASSERT_TRUE(
      world.server().db().Exec("INSERT INTO accounts (uin, account_id, nick) VALUES (70302, 'ola_berg', 'Ola Berg')"));
  server::Statement station = world.server().db().Prepare("SELECT nick FROM accounts WHERE uin = ?1");
  station.Bind(1, kStation);
  ASSERT_TRUE(station.Step());
  // The two pages are opened with no turn of the loop between them, so the first one's nick can
  // only arrive when the station's page is already in front.
  SKPage::API::OpenGuestPage(70302);
  SKPage::API::OpenGuestPage(kStation);
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    // Waits for the account itself to reach the host. Without this the title check could pass
    // merely because the late nick was still on its way.
    return Page(70302) && SKUser::API::QueryAccountInfo(70302, account.Put());
  })) << "the first page's nick came";
  // Gives a wrong change of the title the time to show before it is checked.
  Settle();
  EXPECT_EQ(Current(), (SkribPageKey{ESKPAGE_GUEST, kStation}));
  EXPECT_EQ(title(), station.ColumnText(0).toStdU16String());
}

// The own counts come from the server when the page opens: its answers come before the header's own profile, and
// what was kept from before does not stay.
TEST_F(GuestPageTest, TheOwnCountsShowWhatTheServerCountsNotWhatWasKept) {
  const DWORD self = Util::Contact::GetSelfUin();
  auto counted = [&](const char* table) {
    // A table's name cannot be bound as a parameter, so it is joined into the text; the callers
    // pass only literals.
    server::Statement n =
        world.server().db().Prepare(("SELECT COUNT(*) FROM " + std::string(table) + " WHERE uin = ?1").c_str());
    n.Bind(1, static_cast<std::int64_t>(self));
    // A failed query gives -1, which no shown count can equal, so the test fails instead of
    // comparing with 0.
    return QString::number(n.Step() ? n.ColumnInt(0) : -1).toStdU16String();
  };
  // 99 stands for counts kept from earlier. If the page went on showing them, the wait below would
  // run out.
  for (const char16_t* kept : {u"dwFavorMsgCnt", u"dwFavorTopicCnt", u"dwBlockCount"})
    SKCommon::API::SetSettingDWord(kept, 99);
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAllMenuBtn").get()));
  ComPtr<IUnknown> page;
  // An EXPECT here lets the test go on after a timeout, and the single checks further down then
  // tell which count was wrong.
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    page = Page(self);
    return page && Text(page.get(), u"FavorMsgCount") == counted("favourites") &&
           Text(page.get(), u"FavorTopicCount") == counted("topic_collections") &&
           Text(page.get(), u"BlockCount") == counted("blocks");
  }));
  ASSERT_TRUE(page);
  EXPECT_EQ(Text(page.get(), u"FavorMsgCount"), counted("favourites"));
  EXPECT_EQ(Text(page.get(), u"BlockCount"), counted("blocks"));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_own_counts").isEmpty());
}

// "Keep as favourite" in a row's menu counts on the own page at once, as a block does.
TEST_F(GuestPageTest, TheOwnFavouritesCountFollowsAMessageKeptFromARowsMenu) {
  const DWORD self = Util::Contact::GetSelfUin();
  // Reads the server's table rather than the host's memory, so the test sees that the favourite
  // was really stored.
  auto kept = [&] {
    server::Statement n = world.server().db().Prepare("SELECT COUNT(*) FROM favourites WHERE uin = ?1");
    n.Bind(1, static_cast<std::int64_t>(self));
    return n.Step() ? static_cast<int>(n.ColumnInt(0)) : -1;
  };
  const int before = kept();
  ASSERT_GE(before, 0);
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAllMenuBtn").get()));
  ComPtr<IUnknown> page;
  // The old number must be on the page before the menu is used; otherwise the new one could come
  // from the first load and prove nothing about following.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    page = Page(self);
    return page && Rows(page.get()) > 0 &&
           Text(page.get(), u"FavorMsgCount") == QString::number(before).toStdU16String();
  }));
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  ASSERT_EQ(QueryAs<ISkribMsgPageCtrl>(page.get())->GetMsgItemCtrlMgr(rows.Put()), S_OK);
  std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
  rows->GetSortedItems(&sorted);
  ASSERT_FALSE(sorted.empty());
  // Tried again until it works: the menu opens only through the click below, and the first half of
  // the condition keeps an entry from being chosen before it is there.
  ui::LaterUntil([] { return ui::TopWindow(ILWMenu::kIid) && ui::ChooseMenuItem(u"AddFavorMsg"); });
  ASSERT_TRUE(ui::Click(ui::Find(sorted[0].get(), u"OptionBtn").get()));
  const std::u16string after = QString::number(before + 1).toStdU16String();
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    // The table and the label have to agree: the message is stored and the header has noticed.
    return kept() == before + 1 && Text(page.get(), u"FavorMsgCount") == after;
  })) << QString::fromStdU16String(Text(page.get(), u"FavorMsgCount")).toStdString();
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_own_favourite_kept").isEmpty());
}

// The own header's broadcast count follows the user's deletes and publishes: the server is asked again once each is
// answered.
TEST_F(GuestPageTest, TheOwnBroadcastCountFollowsTheUsersDeletesAndPublishes) {
  const DWORD self = Util::Contact::GetSelfUin();
  // Types 3 and 20 are left out, as in the query for the newest messages below. With different
  // conditions, a deleted message might be one that was never counted.
  auto count = [&] {
    server::Statement own =
        world.server().db().Prepare("SELECT COUNT(*) FROM messages WHERE sender_uin = ?1 AND type NOT IN (3, 20)");
    own.Bind(1, static_cast<std::int64_t>(self));
    return own.Step() ? static_cast<int>(own.ColumnInt(0)) : -1;
  };
  const int before = count();
  // Two are deleted, so with three at least one is left and the count does not end at 0.
  ASSERT_GE(before, 3);
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAllMenuBtn").get()));
  ComPtr<IUnknown> page;
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    page = Page(self);
    return page && Text(page.get(), u"BroadCastNumSta") == QString::number(before).toStdU16String();
  }));
  server::Statement newest = world.server().db().Prepare(
      "SELECT id FROM messages WHERE sender_uin = ?1 AND type NOT IN (3, 20) ORDER BY time DESC LIMIT 2");
  newest.Bind(1, static_cast<std::int64_t>(self));
  ComPtr<ISkribMsgMgr> msgs;
  ASSERT_TRUE(QuerySkribMsgMgr(msgs.Put()) && msgs);
  while (newest.Step()) {
    // S_OK says only that the delete was taken on; its effect on the table and the label is waited
    // for below.
    ASSERT_EQ(msgs->DeleteMsg(Util::Data::CreateMVData().get(), static_cast<UINT64>(newest.ColumnInt(0)), nullptr),
              S_OK);
  }
  const std::u16string after = QString::number(before - 2).toStdU16String();
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return count() == before - 2 && Text(page.get(), u"BroadCastNumSta") == after;
  })) << QString::fromStdU16String(Text(page.get(), u"BroadCastNumSta")).toStdString();
  // The number the host keeps has to follow too, not just the text on the page.
  EXPECT_EQ(SKUser::API::QueryPublishMsgCount(self, nullptr), static_cast<DWORD>(before - 2));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_own_after_deletes").isEmpty());

  // And a publish adds one.
  ComPtr<IMVData> fresh = Util::Data::CreateMVData();
  fresh->Set(MsgRecKey::kType, BYTE{1});
  fresh->Set(MsgRecKey::kContentType, BYTE{0});
  fresh->Set(MsgRecKey::kContent, std::u16string(u"Back from the river"));
  ASSERT_EQ(msgs->PublishMsg(fresh.get(), nullptr), S_OK);
  // Two deleted and one published: from 3 the count goes to 1 and then to 2, that is before - 1.
  const std::u16string grown = QString::number(before - 1).toStdU16String();
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Text(page.get(), u"BroadCastNumSta") == grown;
  })) << QString::fromStdU16String(Text(page.get(), u"BroadCastNumSta")).toStdString();
}

// The search bar is one of the page's parts: open, it lies above the first row on another user's page and on the own
// page alike; shut, the rows follow its fixed part; opened again by a click, it slides over the rows it covers.
TEST_F(GuestPageTest, TheSearchBarLiesAboveTheFirstRowAndOpensOverTheRowsOnlyWhenClicked) {
  for (const DWORD uin : {kStation, Util::Contact::GetSelfUin()}) {
    // Names the user in each failure message, since both pages go through the same checks.
    SCOPED_TRACE(uin);
    const QString shot =
        uin == kStation ? QStringLiteral("guest_page_search_bar_") : QStringLiteral("guest_page_own_search_bar_");
    ComPtr<IUnknown> page = OpenAndWait(uin);
    ASSERT_TRUE(page);
    Settle();
    // An element's place in the window: its place in its parent moved by each ancestor's.
    auto in_window = [](ComPtr<ILWFrame> frame) {
      RECT r{};
      if (frame) frame->GetWindowPos(&r);
      // Climbs to the window and adds each ancestor's offset: a row at 10 in a list at 100 on a
      // page at 40 lies at 150. The pointer is emptied after each step so that the next parent is
      // put into a fresh one.
      for (ComPtr<ILWFrame> up; frame && SUCCEEDED(frame->GetParent(up.Put())) && up; frame = up, up.Reset()) {
        RECT p{};
        up->GetWindowPos(&p);
        r = RECT{r.left + p.left, r.top + p.top, r.right + p.left, r.bottom + p.top};
      }
      return r;
    };
    auto place = [&](std::u16string_view name) { return in_window(ui::Find(page.get(), name).As<ILWFrame>()); };
    auto first_row = [&] {
      std::vector<ComPtr<ISkribMsgItemCtrl>> items;
      ComPtr<ISkribMsgItemCtrlMgr> rows;
      // With no row to measure, the answer is an empty rectangle.
      if (FAILED(QueryAs<ISkribMsgPageCtrl>(page.get())->GetMsgItemCtrlMgr(rows.Put())) || !rows ||
          FAILED(rows->GetSortedItems(&items)) || items.empty())
        return RECT{};
      return in_window(QueryAs<ILWFrame>(items.front().get()));
    };
    ComPtr<ILWElement> expand = ui::Find(page.get(), u"ExpandBtn");
    ASSERT_TRUE(expand);
    const RECT search = place(u"SearchEditBkgFrame");
    // Also catches a missing element, whose place would be an empty rectangle with top and bottom
    // equal.
    ASSERT_GT(search.bottom, search.top) << "the search row shows";
    EXPECT_GE(first_row().top, search.bottom) << "the open bar covers no row";
    EXPECT_FALSE(ui::Screenshot(panel->window(), shot + "open").isEmpty());

    ASSERT_TRUE(ui::Click(expand.get()));
    // The box slides, so the clock is moved on before anything is measured; test time does not
    // pass by itself.
    world.Advance(std::chrono::milliseconds(250));
    ui::Idle();
    EXPECT_FALSE(ui::IsShown(ui::Find(page.get(), u"SearchEdit").get()));
    // Kept for the last part, where the rows must still lie at this height with the box open
    // again.
    const RECT shut_row = first_row();
    EXPECT_GE(shut_row.top, place(u"ExpandBtn").bottom) << "the shut bar covers no row";
    // Between these two bounds: below the button that is always there, yet higher than where the
    // search row used to end.
    EXPECT_LT(shut_row.top, search.bottom) << "the rows took the search row's place";

    ASSERT_TRUE(ui::Click(expand.get()));
    world.Advance(std::chrono::milliseconds(250));
    ui::Idle();
    EXPECT_TRUE(ui::IsShown(ui::Find(page.get(), u"SearchEdit").get()));
    const RECT over = place(u"SearchEditBkgFrame");
    // Here the bar differs from its first state: open from the start it pushes the rows down,
    // opened by a click it leaves them alone.
    EXPECT_EQ(first_row().top, shut_row.top) << "a clicked box opens over the rows, which stay put";
    EXPECT_GT(over.bottom, shut_row.top) << "and its content covers the first row";
    EXPECT_FALSE(ui::Screenshot(panel->window(), shot + "over_rows").isEmpty());
  }
}

TEST_F(GuestPageTest, TheStationsHeaderShowsItsCountsPlacesCompanyHomePageAndIntroductionAndTakesANewNick) {
  server::Statement fans = world.server().db().Prepare("SELECT COUNT(*) FROM follows WHERE idol_uin = ?1");
  fans.Bind(1, kStation);
  ASSERT_TRUE(fans.Step());
  const auto followers = QString::number(fans.ColumnInt(0)).toStdU16String();
  // Guards the demo data: with fewer followers the page would not be tested with a number of four
  // digits.
  ASSERT_GE(fans.ColumnInt(0), 2000);
  ComPtr<IUnknown> page = OpenAndWait(kStation);
  ASSERT_TRUE(page);
  // The first rows can be there before the full profile, so the number of followers is waited for
  // separately.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Text(page.get(), u"CareHeNumSta") == followers;
  }));
  EXPECT_EQ(Text(page.get(), u"CompanyLink"), u"Lakeview Radio");
  EXPECT_EQ(Text(page.get(), u"HomePageLink"), u"http://lakeview-radio.example.org/night");
  // The pronoun (he, she or this account) stands first, as the subject of the tips.
  const std::u16string fans_tip = Tip(page.get(), u"CareHeNumSta"), home_tip = Tip(page.get(), u"HomePageLink");
  EXPECT_TRUE(fans_tip.ends_with(u" is followed by " + followers + u" people"))
      << QString::fromStdU16String(fans_tip).toStdString();
  EXPECT_TRUE(home_tip.ends_with(u" gives this as a home page")) << QString::fromStdU16String(home_tip).toStdString();
  // Which of the three it is depends on the profile, so any of them is accepted, but one must be
  // there.
  for (const std::u16string& tip : {fans_tip, home_tip})
    EXPECT_TRUE(tip.starts_with(u"He ") || tip.starts_with(u"She ") || tip.starts_with(u"This account "));
  server::Statement idols = world.server().db().Prepare("SELECT COUNT(*) FROM follows WHERE uin = ?1");
  idols.Bind(1, kStation);
  ASSERT_TRUE(idols.Step());
  EXPECT_EQ(Text(page.get(), u"HeCareNumSta"), QString::number(idols.ColumnInt(0)).toStdU16String());
  EXPECT_TRUE(ui::IsShown(ui::Find(page.get(), u"VipIntroPrefixPanel").get())) << "a verified account's text";

  // A million broadcasts and more show in ten thousands; the tip keeps the whole number.
  ComPtr<IMVData> counts = Util::Data::CreateMVData();
  counts->SetAs(u"dwTweetTotalNum", DWORD{1234567});
  // The mask names the one field that is valid in the data, so the station's other fields are left
  // as they were.
  ASSERT_TRUE(SKUser::API::SaveUserInfo(kStation, UserInfoMask::kPublishCount, counts.get(), 1));
  Settle();
  // 1234567 / 10000 = 123.4567, of which the whole part is shown; the digits left out are found
  // only in the tip.
  EXPECT_EQ(Text(page.get(), u"BroadCastNumSta"), u"123 × 10,000");
  EXPECT_NE(Tip(page.get(), u"BroadCastNumSta").find(u"1234567"), std::u16string::npos);

  // The account comes again with a new nick: the header and the page's title take it.
  server::Statement rename = world.server().db().Prepare("UPDATE accounts SET nick = 'Omar on Air' WHERE uin = ?1");
  rename.Bind(1, kStation);
  ASSERT_TRUE(rename.Run());
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(kStation);
  ASSERT_TRUE(SUCCEEDED(world.Service<IUserRecordService>()->FetchAccountInfo(uins.get(), nullptr, nullptr, nullptr)));
  // The open page must take the new nick on its own: it is neither opened again nor reloaded here.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Text(page.get(), u"NickName") == u"Omar on Air";
  }));
  EXPECT_EQ(ui::ShownText(ui::Find(panel->window(), u"SKTitleSta").get()), u"Omar on Air");
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_station").isEmpty());
}

TEST_F(GuestPageTest, ASearchWithoutResultShowsTheNoResultPromptAndACorrectionOffersItsWords) {
  ComPtr<IUnknown> page = OpenAndWait(kStation);
  ASSERT_TRUE(page);
  ComPtr<ILWElement> edit = ui::Find(page.get(), u"SearchEdit");
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("zzqqxx")));
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"SearchBtn").get()));
  // The prompt tells that the answer has come. Counting rows before that could find 0 just because
  // the search was still running.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::IsShown(ui::Find(page.get(), u"PromptStatic").get());
  }));
  EXPECT_EQ(Rows(page.get()), 0u);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_no_result").isEmpty());
  EXPECT_FALSE(ui::IsShown(ui::Find(page.get(), u"QcText").get())) << "nothing near enough to offer";

  // A word of the station's own messages with two letters swapped: the server offers the word.
  ASSERT_TRUE(world.server().db().Exec(
      QStringLiteral("INSERT INTO messages (id, type, sender_uin, receiver_uin, time, text) VALUES "
                     "(990001, 1, %1, 0, 1700000000, 'Saw the comet through the telescope')")
          .arg(kStation)
          .toUtf8()
          .constData()));
  // Emptied first, as typing adds to what the box holds: the old word would otherwise be part of
  // the search.
  edit.As<ILWEdit>()->SetText(u"");
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("telecsope")));
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"SearchBtn").get()));
  ComPtr<ILWElement> qc;
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    // Looked up on each pass, as the element found during the first search need not be the one
    // that shows now.
    qc = ui::Find(page.get(), u"QcText");
    return qc && ui::IsShown(qc.get());
  }));
  EXPECT_EQ(ui::ShownText(qc.get()), u"Did you mean telescope?");
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_correction").isEmpty());
  // The offered word is a link within the text, so the click is aimed at that node rather than at
  // the element as a whole.
  ASSERT_TRUE(ui::ClickNode(qc.get(), u"Correction"));
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    // Exactly one row: the message put in above is the one the corrected word finds. Searching
    // again with the misspelt word would find none.
    return Rows(page.get()) == 1;
  })) << "the correction searches with its word";
  EXPECT_EQ(reports->Count(u"0x8002185"), 1);
}

TEST_F(GuestPageTest, ASearchThatFailsOfflineOffersARetryThatSearchesAgainOnceOnline) {
  ComPtr<IUnknown> page = OpenAndWait(kStation);
  ASSERT_TRUE(page);
  ASSERT_TRUE(world.server().db().Exec(
      QStringLiteral("INSERT INTO messages (id, type, sender_uin, receiver_uin, time, text) VALUES "
                     "(990002, 1, %1, 0, 1700000000, 'Saw the comet through the telescope')")
          .arg(kStation)
          .toUtf8()
          .constData()));
  // Only now, with the page loaded: opening it needs the server to answer.
  world.host().SetOwnStatus(Util::Contact::kStatusOffline);
  Settle();
  ComPtr<ILWElement> edit = ui::Find(page.get(), u"SearchEdit");
  ASSERT_TRUE(ui::Click(edit.get()));
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("telescope")));
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"SearchBtn").get()));
  ComPtr<ILWElement> prompt;
  // The same element shows the text for an empty result, so its being visible is not enough; the
  // word checked below tells the two apart.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    prompt = ui::Find(page.get(), u"PromptStatic");
    return prompt && ui::IsShown(prompt.get());
  }));
  EXPECT_EQ(Rows(page.get()), 0u);
  EXPECT_NE(ui::ShownText(prompt.get()).find(u"offline"), std::u16string::npos);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_offline").isEmpty());
  // Still offline, the link leaves the prompt as it is.
  ASSERT_TRUE(ui::ClickNode(prompt.get(), u"FailPromptRetry"));
  // Lets a search that was wrongly started come to its end before the prompt is checked.
  Settle();
  EXPECT_TRUE(ui::IsShown(prompt.get()));

  world.host().SetOwnStatus(Util::Contact::kStatusOnline);
  Settle();
  // The box is not touched again: the link has to remember the word from the search that failed.
  ASSERT_TRUE(ui::ClickNode(prompt.get(), u"FailPromptRetry"));
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Rows(page.get()) == 1;
  })) << "the search that failed runs again: "
      << Rows(page.get());
  // The old prompt must go once there are rows, or the page would show both at once.
  EXPECT_FALSE(ui::IsShown(prompt.get()));
}

TEST_F(GuestPageTest, TheOwnHeaderCountsListsAndShowsTheNewFollowersBadgeOverItsCap) {
  // Two lists the user made and three of others the user follows.
  ASSERT_TRUE(world.server().db().Exec(
      "INSERT INTO named_lists (id, creator_uin, name) VALUES (901, 10001, 'Radio'), (902, 10001, 'Bakers'), "
      "(903, 10002, 'A'), (904, 10002, 'B'), (905, 10003, 'C')"));
  ASSERT_TRUE(world.server().db().Exec(
      "INSERT INTO list_followers (list_id, uin) VALUES (903, 10001), (904, 10001), (905, 10001)"));
  // One above the cap, and set before the page opens, so that the badge is right from the first
  // time it shows.
  world.Service<IHostMainPanelService>()->SetCount(kCountNewFans, 1000);
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"SKAllMenuBtn").get()));
  const DWORD self = Util::Contact::GetSelfUin();
  ComPtr<IUnknown> page;
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    page = Page(self);
    // Two lists of the user's own and three followed make 5. Each kind alone would give 2 or 3, so
    // the sum shows that both were counted.
    return page && Text(page.get(), u"MyListCount") == u"5";
  }));
  EXPECT_EQ(Text(page.get(), u"NewFansBadge"), u"999+");
  EXPECT_EQ(Tip(page.get(), u"NewFansBadge"), u"More than 999 new followers");
  EXPECT_FALSE(ui::Find(page.get(), u"NewPrivateMsgBadge")) << "no private messages wait";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_own_badges").isEmpty());
}

TEST_F(GuestPageTest, AMutualFollowShowsTheChatButtonOnceReportedAndABlockedUserOnlyUnblock) {
  // The first account and Ben follow each other.
  ComPtr<IUnknown> page = OpenAndWait(10002);
  ASSERT_TRUE(page);
  EXPECT_TRUE(ui::IsShown(ui::Find(page.get(), u"OpenSkribTempChat").get()));
  EXPECT_EQ(reports->Count(u"0x8002218"), 1);
  Settle();
  // Settle has let the later answer fill the header again, so a second report would be in the
  // count by now.
  EXPECT_EQ(reports->Count(u"0x8002218"), 1) << "the answer of the user's fields shows it again unreported";

  ASSERT_TRUE(world.server().db().Exec("INSERT INTO blocks (uin, blocked_uin) VALUES (10001, 10007)"));
  // The block was written behind the running host's back. A fresh start makes it read the user's
  // relations anew, and the panel has to be opened again with it.
  world.Restart();
  panel = support::OpenMicroblogPanel(world);
  ASSERT_TRUE(panel);
  page = OpenAndWait(10007);
  ASSERT_TRUE(page);
  EXPECT_TRUE(ui::IsShown(ui::Find(page.get(), u"DeleteBlock").get()));
  for (const char16_t* other : {u"AddIdol", u"CancelIdol", u"DeleteIdol", u"OpenSkribTempChat", u"WhetherFllowMe"})
    EXPECT_FALSE(ui::IsShown(ui::Find(page.get(), other).get())) << QString::fromUtf16(other).toStdString();
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_blocked").isEmpty());
}

TEST_F(GuestPageTest, AUsersLevelCostsOneRequestAndShowsItsBadge) {
  // Worked out: 10003 = 9 × 1111 + 4, so the level is 1 + 4 = 5, the number checked in the cache
  // below.
  constexpr DWORD kLiMing = 10003;  // level 1 + 10003 % 9 = 5 among the demo people
  ComPtr<IUnknown> page = OpenAndWait(kLiMing);
  ASSERT_TRUE(page);
  ComPtr<ILWElement> badge = ui::Find(page.get(), u"SkribLevel");
  // The badge is in the page from the start; being fully opaque is the sign that the level has
  // come.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    BYTE alpha = 0;
    badge.As<ILWFrame>()->GetAlpha(&alpha);
    return alpha == 255;
  }));
  // A needless second request would go out by now, so the exact count after this can catch it.
  Settle();
  EXPECT_EQ(world.server().commands().RequestCount(kMicroblog, 0x109), 1);
  BYTE level = 0;
  BOOL found = FALSE;
  // The level starts at 0 and has its own flag, so a user missing from the cache is told apart
  // from one with a low level.
  Util::Core::GetSingleton<ISkribLevelCache>()->GetLevel(kLiMing, &level, &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(level, 5);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_level").isEmpty());
}

TEST_F(GuestPageTest, TextOtherUsersWroteShowsAsPlainTextAndAHomePageOpensOnlyAsAWebAddress) {
  constexpr DWORD kMarta = 10007;
  // Three things in one nick: markup, a control character and a length far beyond what a row can
  // hold.
  const std::u16string long_nick = u"<b>Marta</b>\u0007" + std::u16string(2000, u'M');
  server::Statement nick = world.server().db().Prepare("UPDATE accounts SET nick = ?1 WHERE uin = ?2");
  nick.Bind(1, QString::fromStdU16String(long_nick)).Bind(2, kMarta);
  ASSERT_TRUE(nick.Run());
  server::Statement details = world.server().db().Prepare(
      "INSERT OR REPLACE INTO profile_details (uin, email, home_page, constellation) VALUES (?1, '', ?2, 5)");
  // An address with a scheme that is not the web's: the page may show it as text but must not open
  // it.
  details.Bind(1, kMarta).Bind(2, QStringLiteral("file:///etc/passwd"));
  ASSERT_TRUE(details.Run());
  server::Statement intro = world.server().db().Prepare("UPDATE profiles SET introduction = ?1 WHERE uin = ?2");
  intro.Bind(1, QStringLiteral("<a href='javascript:alert(1)'>hi</a> ") + QString(2000, 'x')).Bind(2, kMarta);
  ASSERT_TRUE(intro.Run());
  // Brings the changed nick to the host before the page opens, so the header meets it from the
  // start.
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(kMarta);
  ASSERT_TRUE(SUCCEEDED(world.Service<IUserRecordService>()->FetchAccountInfo(uins.get(), nullptr, nullptr, nullptr)));
  Settle();

  ComPtr<IUnknown> page = OpenAndWait(kMarta);
  ASSERT_TRUE(page);
  // The details come last from the server's answer, so their text is taken as the sign that the
  // header is filled.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return Text(page.get(), u"HomePageLink") == u"file:///etc/passwd";
  }));
  EXPECT_TRUE(Text(page.get(), u"NickName").starts_with(u"<b>Marta</b>")) << "markup is shown, not applied";
  EXPECT_TRUE(Text(page.get(), u"AccountIntro").starts_with(u"<a href='javascript:alert(1)'>hi</a>"));
  // The nick is cut where its row ends.
  RECT nick_rect{}, row{};
  ui::Find(page.get(), u"NickName").As<ILWFrame>()->GetRect(&nick_rect);
  ui::Find(page.get(), u"NickPanel").As<ILWFrame>()->GetRect(&row);
  EXPECT_LE(nick_rect.right, row.right);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "guest_page_hostile_text").isEmpty());

  world.ClearOpenedUrls();
  // The difference is checked and not the total, as the number of reports from before does not
  // matter.
  const int before = reports->Count(u"0x8002215");
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"HomePageLink").get()));
  EXPECT_TRUE(world.opened_urls().empty()) << "a local file opens nothing";
  EXPECT_EQ(reports->Count(u"0x8002215"), before + 1) << "the click is still reported";
}

}  // namespace
