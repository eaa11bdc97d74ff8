// The landing frame of a user without an account, through the real host and server:
// the host's "More" menu opens it; friends first and famous accounts make twelve
// heads that grow in and fade in; too few people show nothing until the next
// showing; the ticker runs a pixel per 20 ms, stops under the pointer, and a topic
// or a head opens its web page; the layout follows the height.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <string>

#include "core/api/events.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/os/sys_info.h"
#include "platform/services/contact.h"
#include "platform/services/server_config_service.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "src/web/landing_fixture.h"
#include "support/callback_log.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/shell/api/frames.h"
#include "web/api/ad_frame.h"
#include "web/api/ad_page_logic.h"
#include "zimo/windows/main_window.h"
#include "zimo/windows/plugin_windows.h"

namespace {

using namespace std::chrono_literals;
using web_test::kNewcomer;

// Drives the landing frame through its window, reading results back from tooltips, margins, window
// positions, opened URLs, sent reports and the server's request counts. A test first shapes the
// database, signs in and, where it needs its own famous accounts, replaces the server config; only
// then does it open the frame, which asks for its data from then on. Data arrives through
// world.RunUntil, while animations and the ticker move with world.Advance, so positions can be
// checked to the pixel. One test asks the page logic directly for account numbers, and the last
// checks the config reader alone.
constexpr DWORD kFriends[] = {10002, 10005, 10006};
constexpr char16_t kHeadReport[] = u"A9E5BE60-A023-4B8D-B189-B3AFD0193D96";
constexpr char16_t kTopicReport[] = u"F703FC9B-EB6E-4007-8092-BAEBE4245B5D";

class LandingFrameTest : public web_test::LandingTest {
 protected:
  LandingFrameTest() : LandingTest(7) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LandingTest::SetUp());
    // The rows go straight into the database before any test signs in, so the first friends answer
    // already holds them. Tests rely on this order: 10002 is head 1, 10005 head 2, 10006 head 3.
    for (DWORD uin : kFriends)
      ASSERT_TRUE(world.server().db().Exec(QStringLiteral("INSERT INTO buddies (uin, buddy_uin) VALUES (%1, %2)")
                                               .arg(kNewcomer)
                                               .arg(uin)
                                               .toUtf8()
                                               .constData()));
  }
  void Open(LONG height) { OpenFrame(CLSID_SkribAdFrame, height); }
  // A failed read leaves 0, which a wait for 255 treats as not yet faded in.
  BYTE Alpha(std::u16string_view name) {
    BYTE alpha = 0;
    Child(name)->GetAlpha(&alpha);
    return alpha;
  }
  // The top margin, not a position on screen: the layout moves its panels by their margins, which
  // is why a value can be negative.
  LONG Top(std::u16string_view name) {
    RECT margin{};
    Child(name)->GetMargin(&margin);
    return margin.top;
  }
  // Head numbers run from 1 and are padded to two digits: 1 gives "ImageCtrl01", 12 gives
  // "ImageCtrl12". The tooltip holds the user's name and is empty for a head that shows nobody.
  std::u16string Tip(int head) {
    std::u16string tip;
    const std::u16string name = u"ImageCtrl" + QStringLiteral("%1").arg(head, 2, 10, QChar(u'0')).toStdU16String();
    Child(name)->GetToolTip(&tip);
    return tip;
  }
  // Counts heads by their tooltips, so it works while the head area is still hidden or growing.
  int HeadsShown() {
    int n = 0;
    for (int i = 1; i <= 12; ++i) n += Tip(i).empty() ? 0 : 1;
    return n;
  }
  // The animations run on the world's clock.
  bool Animate(const std::function<bool()>& done) {
    // At most 200 steps of 50 ms, which is 10 s of world time. The condition is tested before each
    // step and once more after the last, so an animation that ends on the final step still counts.
    for (int i = 0; i < 200 && !done(); ++i) {
      world.Advance(50ms);
      ui::Idle();
    }
    return done();
  }
  void Resize(LONG height) {
    // The bottom is given as 40 plus the height because the window's top is at 40.
    window->SetWindowPos(40, 40, 600, 40 + height);
    ui::Idle();
  }
};

TEST_F(LandingFrameTest, FriendsAndFamousMakeTwelveHeadsThatGrowAndFadeInAndOpenTheirPages) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  // The log must exist before the frame opens, or it would miss reports sent during the opening.
  auto reports = com::Make<support::CReportLog>();
  ASSERT_NO_FATAL_FAILURE(Open(440));
  // Waits for the data only; the growing and fading are driven separately by Animate below.
  ASSERT_TRUE(world.RunUntil([&] { return HeadsShown() == 12; }));
  // Friends first, in the server's order, then the famous accounts drawn.
  EXPECT_EQ(Tip(1), u"Ben Cole");
  EXPECT_EQ(Tip(2), u"张伟");
  EXPECT_EQ(Tip(3), u"陈静");
  // A single head is opaque from the start: the fade is on ImagePanel, which holds them, so that
  // is the alpha to wait for.
  EXPECT_EQ(Alpha(u"ImageCtrl12"), 255);
  ASSERT_TRUE(Animate([&] {
    if (Hidden(u"ImageFrame")) return false;
    SIZE size{};
    Child(u"ImageFrame")->GetSize(&size);
    return size.cy == 130 && Alpha(u"ImagePanel") == 255;
  })) << "the head area shows and grows to 130 px, then the heads fade in";
  EXPECT_FALSE(Hidden(u"ImagePanel"));
  EXPECT_EQ(reports->Count(u"85566391-70AF-4849-B108-03511834E98A"), 1);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_FALSE(ui::Screenshot(window.get(), "landing_frame").isEmpty());

  // A head opens that user's page on the web, once a report.
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(Child(u"ImageCtrl01").get()));
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/u/ben_cole?from=im.Skrib.Adpage"), std::u16string::npos);
  EXPECT_EQ(reports->Count(kHeadReport), 1);

  // The layout follows the height, with the head area now.
  struct Row {
    LONG height;
    LONG logo;
    bool desc;
    bool heads;
    LONG heads_top;
    LONG button_top;
    bool topics;
  };
  // Going down in height, the description and the topics go first (between 500 and 300), then the
  // heads (between 300 and 200), and at 100 the logo slides up past its edge. A heads_top of 0 is
  // a filler, as the margin is compared only where the heads show.
  for (const Row& row : {Row{500, 55, true, true, 27, 27, true}, Row{300, 22, false, true, 8, 15, false},
                         Row{200, 22, false, false, 0, 8, false}, Row{100, -8, false, false, 0, 8, false}}) {
    Resize(row.height);
    SCOPED_TRACE(row.height);
    EXPECT_EQ(Top(u"LogoPanel"), row.logo);
    EXPECT_EQ(Hidden(u"DescPanel"), !row.desc);
    EXPECT_EQ(Hidden(u"ImageFrame"), !row.heads);
    if (row.heads) {
      EXPECT_EQ(Top(u"ImageFrame"), row.heads_top);
    }
    EXPECT_EQ(Top(u"BtnPanel"), row.button_top);
    EXPECT_EQ(Hidden(u"TopicPanel"), !row.topics);
  }
  // Back to the one height in the table at which the description shows, to check its margin too.
  Resize(500);
  EXPECT_EQ(Top(u"DescPanel"), 23);

  // Shown again within the interval after a delivery: nothing is asked again.
  const int friends_asked = world.server().commands().RequestCount(0x165, 0xf7b1);
  const int topics_asked = world.server().commands().RequestCount(0x165, 0xf7ca);
  // Two showings in a row, so a second one cannot slip a request through either. The test has
  // moved the clock far less in Animate (10 s at most) than the ten-minute minimum interval that
  // AdPageConfigTest checks.
  frame->OnSkribTabSelected(TRUE);
  frame->OnSkribTabSelected(TRUE);
  world.Settle();
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0xf7b1), friends_asked);
  EXPECT_EQ(world.server().commands().RequestCount(0x165, 0xf7ca), topics_asked);
}

TEST_F(LandingFrameTest, TheTickerMovesAPixelEveryTwentyMillisecondsStopsUnderThePointerAndOpensATopic) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  auto reports = com::Make<support::CReportLog>();
  ASSERT_NO_FATAL_FAILURE(Open(440));
  // Topic1 holds the heading, so the first real topic is in Topic2, and its text shows that the
  // topics have arrived.
  ASSERT_TRUE(world.RunUntil([&] { return !ui::ShownText(Child(u"Topic2").get()).empty(); }));
  EXPECT_EQ(ui::ShownText(Child(u"Topic1").get()), u"Hot topics:");
  auto left = [&](std::u16string_view name) {
    RECT r{};
    Child(name)->GetWindowPos(&r);
    return r.left;
  };
  SIZE strip{};
  Child(u"TopicPanel")->GetSize(&strip);
  EXPECT_EQ(left(u"Topic1"), strip.cx) << "the ticker starts just beyond the strip's right edge";
  // Ten ticks of 20 ms make 200 ms, hence 10 px to the left.
  for (int i = 0; i < 10; ++i) world.Advance(20ms);
  EXPECT_EQ(left(u"Topic1"), strip.cx - 10);
  // Topic2 starts exactly where Topic1 ends, so the labels form one strip without gaps and move
  // together.
  EXPECT_EQ(
      left(u"Topic2"), left(u"Topic1") + [&] {
        SIZE s{};
        Child(u"Topic1")->GetSize(&s);
        return s.cx;
      }());
  // Run it into view, then rest the pointer on a topic: the whole ticker stops; leaving it goes on.
  ASSERT_TRUE(Animate([&] { return left(u"Topic2") < strip.cx / 2; }));
  ASSERT_TRUE(ui::Hover(Child(u"Topic2").get()));
  // Read after the hover, since the ticker was moving until then.
  const LONG stopped = left(u"Topic2");
  for (int i = 0; i < 10; ++i) world.Advance(20ms);
  EXPECT_EQ(left(u"Topic2"), stopped);
  world.ClearOpenedUrls();
  const std::u16string topic = ui::ShownText(Child(u"Topic2").get());
  ASSERT_TRUE(ui::Click(Child(u"Topic2").get()));
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/topic/"), std::u16string::npos);
  // In a URL a '#' starts the fragment, which a browser does not send to the server, so a topic's
  // own '#' marks must not get into the address.
  EXPECT_EQ(world.opened_urls()[0].url.find(u"#"), std::u16string::npos)
      << QString::fromStdU16String(topic).toStdString();
  EXPECT_EQ(reports->Count(kTopicReport), 1);
  ASSERT_TRUE(ui::Leave(Child(u"Topic2").get()));
  // One tick moves one pixel: the 200 ms spent under the pointer are not made up for afterwards.
  world.Advance(20ms);
  EXPECT_EQ(left(u"Topic2"), stopped - 1);
}

// A landing frame opened after another one has closed runs a ticker of its own.
TEST_F(LandingFrameTest, ALaterFrameRunsItsOwnTicker) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The first round has no window yet. The second closes the old one and drops the fixture's
    // reference to its frame before opening the next, so the two never run side by side.
    if (window) window->CloseWindow(FALSE);
    frame.Reset();
    ui::Idle();
    ASSERT_NO_FATAL_FAILURE(Open(440));
    ASSERT_TRUE(world.RunUntil([&] { return !ui::ShownText(Child(u"Topic2").get()).empty(); }));
    RECT before{}, after{};
    Child(u"Topic1")->GetWindowPos(&before);
    for (int i = 0; i < 10; ++i) world.Advance(20ms);
    Child(u"Topic1")->GetWindowPos(&after);
    // Measured as a difference, because the ticker may already have moved while the topics were
    // awaited. A ticker that stands still would give 0, and one stepped twice per tick 20.
    EXPECT_EQ(after.left, before.left - 10) << "the ticker moves";
  }
}

TEST_F(LandingFrameTest, FewerThanEightPeopleShowNoHeadsAndTheNextShowingAsksAgain) {
  // Only two of the famous accounts exist yet: three friends and two make five.
  ASSERT_TRUE(world.server().db().Exec(
      "CREATE TABLE held_back AS SELECT * FROM accounts WHERE account_id IN ('ivan_petrov', 'zhou_xin', 'sara_lind', "
      "'xu_tao', 'leo_martin', 'ma_yu', 'amy_chen', 'gao_fei', 'paul_weber', 'lin_hui', 'kate_olsen', 'he_jun', "
      "'diego_ruiz', 'luo_qing', 'hana_sato', 'song_yi', 'mark_evans', 'tang_wei')"));
  // Whole rows were copied first, so the same 18 accounts can be put back unchanged later in the
  // test.
  ASSERT_TRUE(world.server().db().Exec("DELETE FROM accounts WHERE uin IN (SELECT uin FROM held_back)"));
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(Open(440));
  // With too few people nothing changes on screen, so the log line is the sign that the answer was
  // handled. Without this wait the checks for no heads would pass before any data came.
  ASSERT_TRUE(world.RunUntil([&] { return world.LogText().find("users to show") != std::string::npos; }));
  world.Settle();
  EXPECT_EQ(HeadsShown(), 0);
  EXPECT_TRUE(Hidden(u"ImageFrame"));
  // In whole numbers: 72 * 39 / 400 is 7, so the margin is 22.
  EXPECT_EQ(Top(u"BtnPanel"), 15 + (440 - 368) * 39 / 400) << "the layout without the head area";

  ASSERT_TRUE(world.server().db().Exec("INSERT INTO accounts SELECT * FROM held_back"));
  // No time is advanced on purpose: a showing that delivered no heads must not start the interval
  // that holds back the next request, unlike the delivery in the first test.
  frame->OnSkribTabSelected(TRUE);
  EXPECT_TRUE(world.RunUntil([&] { return HeadsShown() == 12; })) << "the next showing asks again at once";
}

TEST_F(LandingFrameTest, SixFriendsGiveTheFirstFourThenEightFamousAndNoFriendComesBackInAnotherLetterCase) {
  // With the three from SetUp this makes six friends, of whom 10008 and 10009 must be left out
  // although they are friends.
  for (DWORD uin : {10007, 10008, 10009})
    ASSERT_TRUE(world.server().db().Exec(QStringLiteral("INSERT INTO buddies (uin, buddy_uin) VALUES (%1, %2)")
                                             .arg(kNewcomer)
                                             .arg(uin)
                                             .toUtf8()
                                             .constData()));
  ASSERT_NO_FATAL_FAILURE(SignIn());
  // Ten candidates for eight places: two are friends' accounts in capitals and must be passed over.
  std::string xml = "<AdPageConfig><Famous><user account=\"BEN_COLE\"/><user account=\"Liu_Yang\"/>";
  std::vector<std::u16string> others;
  auto query = world.server().db().Prepare("SELECT account_id FROM accounts WHERE uin BETWEEN 10020 AND 10027");
  while (query.Step()) {
    others.push_back(query.ColumnText(0).toStdU16String());
    xml += "<user account=\"" + query.ColumnText(0).toStdString() + "\"/>";
  }
  xml += "</Famous></AdPageConfig>";
  // Exactly eight must remain for the eight places; otherwise the draw could leave some out and
  // the comparison at the end would not hold.
  ASSERT_EQ(others.size(), 8u);
  // The config is replaced before the logic is created, so its first draw already uses this list.
  ASSERT_EQ(world.Service<IHostServerConfigService>()->ReplaceContent(
                kServerConfigCommon, 4, reinterpret_cast<const BYTE*>(xml.data()), static_cast<DWORD>(xml.size())),
            S_OK);
  auto sink = com::Make<support::CCallbackLog>();
  // The logic is used without a frame because the test needs account numbers and names, and the
  // heads give only a tooltip.
  auto logic = world.Create<IAdPageLogic>(CLSID_AdPageLogic);
  ASSERT_TRUE(logic);
  ASSERT_EQ(logic->Init(sink.get()), S_OK);
  ComPtr<IMVArray> users;
  ASSERT_TRUE(world.RunUntil([&] {
    // The sink also receives other kinds of data, so the user list is picked out by its flag.
    for (const auto& call : sink->calls)
      if (call.data && call.data->Value(AdPageKey::kFlag) == AdPageKey::kUsers)
        users = call.data->Value(AdPageKey::kUserList);
    return users != nullptr;
  }));
  ASSERT_EQ(users->GetCount(), 12u);
  std::vector<DWORD> uins;
  std::vector<std::u16string> famous;
  for (DWORD i = 0; i < users->GetCount(); ++i) {
    ComPtr<IMVData> user;
    ASSERT_TRUE(users->GetAt(i, &user));
    uins.push_back(user->Value(AdPageKey::kUin));
    // Places 0 to 3 belong to friends, 4 to 11 to famous accounts.
    if (i >= 4) famous.push_back(user->Value(AdPageKey::kAccountId));
  }
  EXPECT_EQ(std::vector<DWORD>(uins.begin(), uins.begin() + 4), (std::vector<DWORD>{10002, 10005, 10006, 10007}))
      << "the first four friends, in the server's order";
  // The famous accounts are drawn in no fixed order, so both lists are sorted and only their
  // members are compared.
  std::sort(famous.begin(), famous.end());
  std::sort(others.begin(), others.end());
  EXPECT_EQ(famous, others) << "the eight that are no friend's";
}

TEST_F(LandingFrameTest, AHeadThatShowsNobodyOpensNothing) {
  // Seven famous accounts: three friends and seven make ten heads, the last two empty.
  ASSERT_NO_FATAL_FAILURE(SignIn());
  const std::string xml =
      "<AdPageConfig><Famous><user account=\"wu_hao\"/><user account=\"ivan_petrov\"/><user account=\"zhou_xin\"/>"
      "<user account=\"sara_lind\"/><user account=\"xu_tao\"/><user account=\"leo_martin\"/>"
      "<user account=\"ma_yu\"/></Famous></AdPageConfig>";
  ASSERT_EQ(world.Service<IHostServerConfigService>()->ReplaceContent(
                kServerConfigCommon, 4, reinterpret_cast<const BYTE*>(xml.data()), static_cast<DWORD>(xml.size())),
            S_OK);
  auto reports = com::Make<support::CReportLog>();
  ASSERT_NO_FATAL_FAILURE(Open(440));
  // Ten is above the minimum of eight, so the head area shows, with heads 11 and 12 left empty.
  ASSERT_TRUE(world.RunUntil([&] { return HeadsShown() == 10; })) << HeadsShown();
  ASSERT_TRUE(Animate([&] { return !Hidden(u"ImagePanel") && Alpha(u"ImagePanel") == 255; }));
  EXPECT_TRUE(Tip(12).empty());
  world.ClearOpenedUrls();
  // The empty head is see-through: the pointer presses on its place in the row.
  RECT head{}, row{};
  Child(u"ImageCtrl12")->GetRect(&head);
  Child(u"HeadRow2")->GetRect(&row);
  // The click point counts from the row's own corner, so the row's left and top are taken off the
  // head's centre: a head from 100 to 140 in a row that starts at 20 is pressed at x = 100.
  ASSERT_TRUE(ui::Click(Child(u"HeadRow2").get(),
                        QPoint((head.left + head.right) / 2 - row.left, (head.top + head.bottom) / 2 - row.top)));
  EXPECT_TRUE(world.opened_urls().empty());
  EXPECT_EQ(reports->Count(u"A9E5BE60-A023-4B8D-B189-B3AFD0193D96"), 0);
  // The same kind of click on a filled head does open a page, which shows that the silence above
  // is due to the empty head and not to clicks going astray.
  ASSERT_TRUE(ui::Click(Child(u"ImageCtrl01").get()));
  EXPECT_EQ(world.opened_urls().size(), 1u) << "a head that shows somebody opens his page";
}

TEST_F(LandingFrameTest, TheTickerTakesTheFirstFifteenOfTwentyTopics) {
  // Hot1 gets the value 100 and Hot20 gets 81, so the expected order is the order of insertion.
  // These values must stay above those of other stored topics, or those would take places in the
  // ticker.
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(world.server().db().Exec(QStringLiteral("INSERT INTO topics (text, hot) VALUES ('Hot%1', %2)")
                                             .arg(i + 1)
                                             .arg(100 - i)
                                             .toUtf8()
                                             .constData()));
  ASSERT_NO_FATAL_FAILURE(SignIn());
  ASSERT_NO_FATAL_FAILURE(Open(440));
  // Topic16 is the fifteenth topic, one label later because of the heading, so its text means that
  // the whole list is in.
  ASSERT_TRUE(world.RunUntil([&] { return !ui::ShownText(Child(u"Topic16").get()).empty(); }));
  for (int i = 2; i <= 16; ++i) {
    const std::u16string label = u"Topic" + QString::number(i).toStdU16String();
    EXPECT_EQ(ui::ShownText(Child(label).get()), u"Hot" + QString::number(i - 1).toStdU16String()) << i;
  }
  // Searches the whole frame by text, so a topic past the fifteenth is found under whatever label
  // it might appear.
  for (int i = 16; i <= 20; ++i)
    EXPECT_FALSE(ui::FindByText(frame.get(), u"Hot" + QString::number(i).toStdU16String())) << "topic " << i;
}

TEST_F(LandingFrameTest, TheHostsMoreMenuOpensTheLandingPage) {
  ASSERT_NO_FATAL_FAILURE(SignIn());
  zimo::MainWindow panel(world.core());
  ASSERT_TRUE(panel.Create());
  panel.Show();
  auto more = ui::Find(panel.window(), u"MoreBtn");
  ASSERT_TRUE(more);
  // The choice is queued before the click, so that it is ready when the click opens the menu.
  ui::Later([] { ui::ChooseMenuItem(zimo::PluginWindows::kLanding); });
  ASSERT_TRUE(ui::Click(more.get()));
  ComPtr<ILWWindow> landing = ui::WindowWith(u"RegBtn");
  ASSERT_TRUE(landing) << "the landing page opens in a window of its own";
  ASSERT_TRUE(world.RunUntil([&] {
    // The host made this window, so the fixture's Child does not reach it and the head is looked
    // up from the window itself.
    auto head = ui::Find(landing.get(), u"ImageCtrl12").As<ILWFrame>();
    std::u16string tip;
    return head && SUCCEEDED(head->GetToolTip(&tip)) && !tip.empty();
  }));
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(ui::Find(landing.get(), u"RegBtn").get()));
  ASSERT_EQ(world.opened_urls().size(), 1u);
  EXPECT_NE(world.opened_urls()[0].url.find(u"/web/register"), std::u16string::npos);
  EXPECT_EQ(world.opened_urls()[0].tag, u"SkribReg");
  panel.Close();
}

TEST(AdPageConfigTest, TheIntervalIsTheFilesSecondsButNeverUnderTenMinutesAndEmptyAccountsAreLeftOut) {
  support::TestWorld world;
  auto configs = world.Service<IHostServerConfigService>();
  ASSERT_TRUE(configs);
  struct Row {
    const char* time;
    DWORD ms;
  };
  // The file gives seconds and the result is in milliseconds: 300 becomes 300000, which is raised
  // to 600000, while 900 stays at 900000. A text that is no number also ends at the minimum. The
  // second UpdateFreq would give 7200000 if it were counted.
  for (const Row& row : {Row{"300", 600000}, Row{"900", 900000}, Row{"soon", 600000}, Row{"", 600000}}) {
    // Only the first interval counts; accounts keep their order.
    const std::string xml = std::string("<AdPageConfig><UpdateFreq time=\"") + row.time +
                            "\"/><UpdateFreq time=\"7200\"/><Famous><user account=\"amy\"/><user account=\"\"/>"
                            "<user account=\"Bo\"/></Famous></AdPageConfig>";
    ASSERT_EQ(configs->ReplaceContent(kServerConfigCommon, 4, reinterpret_cast<const BYTE*>(xml.data()),
                                      static_cast<DWORD>(xml.size())),
              S_OK);
    const AdPageConfig config = ReadAdPageConfig();
    EXPECT_EQ(config.GetUpdateFreq(), row.ms) << row.time;
    // Names keep the letter case of the file, as "Bo" shows; ignoring case is left to the
    // comparison with friends.
    EXPECT_EQ(config.famous, (std::vector<std::u16string>{u"amy", u"Bo"}));
  }
}

}  // namespace
