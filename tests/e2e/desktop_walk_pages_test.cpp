// Every page, card, popup and window of the client, each opened by the click a person makes for it: the
// server and the host with the plug-in library as processes of their own on a private X display, driven with
// the pointer and the keys. What is clicked is found by its name or its text in what the host says its
// windows show (SIGUSR1, docs/host.md), not at points of a layout. Each window reached is pictured in
// build/screenshots/pages/, and none of its texts may be a string key, a placeholder or an id.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/child_program.h"
#include "support/shown_windows.h"
#include "support/test_world.h"
#include "support/x_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using support::ShownElement;
using support::ShownWindows;

constexpr DWORD kAlice = 10001;
// A sanitized program's start (its libraries perhaps read from the disk again) or its end (the leak checker's walk)
// among a whole parallel run.
constexpr auto kStartBound = 90s;
constexpr auto kStepBound = 20s;
constexpr auto kAskBound = 5s;
constexpr auto kStopBound = 30s;
constexpr auto kSettle = 1200ms;
constexpr auto kCloseBound = 3s;
// The tip beside the tab on a profile's first start, known by its size.
constexpr QSize kTabTipSize{212, 42};
constexpr QPoint kTipClose{200, 12};
// A point of the panel over its page's list, for the wheel.
constexpr QPoint kListMiddle{160, 400};
// Where the pointer rests over the panel's header, hovering nothing.
constexpr QPoint kResting{160, 60};

// A text that shows what only the program should know: a string's key ("Skrib_Title"), a placeholder left in
// ("$name$", "%1") or an id.
bool LooksRaw(const QString& text) {
  static const QRegularExpression raw(QStringLiteral(
      R"(^[A-Z][A-Za-z0-9]*_[A-Za-z0-9_]+$|\$[A-Za-z_]+\$|%[0-9]|\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-)"));
  return raw.match(text).hasMatch();
}

class DesktopWalkPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x_.Start()) << x_.error().toStdString();
    env_ = x_.Environment();
    env_.insert(QStringLiteral("SKRIB_SERVICE_PASS"), QString::number(QRandomGenerator::system()->generate()));
    const fs::path db = folder_.path() / "server.db";
    ASSERT_TRUE(server_.Start(support::BuildBin() / "skrib-server",
                              {QStringLiteral("--db"), QString::fromStdString(db.string())}, env_,
                              folder_.path() / "server.log"));
    const QStringList ports = server_.WaitForLine(QStringLiteral("listening on "), kStartBound).split(u' ');
    ASSERT_EQ(ports.size(), 4) << "the server names its two ports";
    profile_ = folder_.path() / "profile";
    // One chat group of the user's, for the group window.
    const fs::path user = profile_ / "users" / std::to_string(kAlice);
    fs::create_directories(user);
    QFile groups(QString::fromStdString((user / "groups.txt").string()));
    ASSERT_TRUE(groups.open(QIODevice::WriteOnly));
    groups.write("5001|10002,10005,~10007|88001\n");
    groups.close();
    const QString address = QStringLiteral("127.0.0.1:");
    ASSERT_TRUE(
        host_.Start(support::BuildBin() / "zimo",
                    {QStringLiteral("--profile"), QString::fromStdString(profile_.string()), QStringLiteral("--user"),
                     QString::number(kAlice), QStringLiteral("--server"), address + ports[2],
                     QStringLiteral("--file-server"), address + ports[3], QStringLiteral("--server-secret"),
                     QString::fromStdString((folder_.path() / "server.secret").string())},
                    env_, folder_.path() / "host.out"));
    panel_ = x_.WaitForWindow(host_.pid(), QStringLiteral("Zimo"), kStartBound);
    ASSERT_FALSE(panel_.isEmpty()) << "the host shows its panel";
    ASSERT_TRUE(
        support::WaitUntil([&] { return Ask().Find(QStringLiteral("Alice Hart"), panel_).has_value(); }, kStartBound))
        << "the panel names the user";
  }

  void TearDown() override {
    EXPECT_TRUE(host_.Stop(kStopBound)) << "the host ends when asked";
    server_.Stop(kStopBound);
    // The folder goes with the test: what the programs said is printed while it is there.
    if (HasFailure()) {
      std::printf("--- host.out ends:\n%s\n--- zimo.log ends:\n%s\n--- server.log ends:\n%s\n", host_.Tail().c_str(),
                  support::FileTail(profile_ / "zimo.log").c_str(), server_.Tail().c_str());
    }
  }

  ShownWindows Ask() const { return ShownWindows::Ask(host_.pid(), profile_, kAskBound); }

  // The element named or showing `what` (in `window`, when given), once it shows.
  std::optional<ShownElement> WaitFor(const QString& what, const QString& window = {},
                                      std::chrono::milliseconds bound = kStepBound) const {
    std::optional<ShownElement> found;
    support::WaitUntil([&] { return (found = Ask().Find(what, window)).has_value(); }, bound);
    return found;
  }
  std::optional<ShownElement> WaitForIf(const std::function<bool(const ShownElement&)>& match,
                                        const QString& window = {}) const {
    std::optional<ShownElement> found;
    support::WaitUntil([&] { return (found = Ask().FindIf(match, window)).has_value(); }, kStepBound);
    return found;
  }

  bool ClickAt(const std::optional<ShownElement>& e, int button = 1) const {
    return e && x_.Click(e->window, e->rect.center(), button);
  }
  bool ClickOn(const QString& what, const QString& window = {}, int button = 1) const {
    return ClickAt(WaitFor(what, window), button);
  }
  bool HoverOn(const QString& what, const QString& window = {}) const {
    const std::optional<ShownElement> e = WaitFor(what, window);
    return e && x_.Hover(e->window, e->rect.center());
  }

  // The window that `act` opens; empty when none came.
  QString Opens(const std::function<bool()>& act) const {
    const QStringList before = x_.Windows(host_.pid());
    if (!act()) return {};
    return x_.WaitForNewWindow(host_.pid(), before, kStepBound);
  }
  // The new window that shows `what` once `act` has run (a window may bring a tip or a tool bar of its own).
  QString OpensWith(const std::function<bool()>& act, const QString& what) const {
    const QStringList before = x_.Windows(host_.pid());
    if (!act()) return {};
    std::optional<ShownElement> e;
    support::WaitUntil(
        [&] {
          e = Ask().FindIf(
              [&](const ShownElement& x) { return (x.name == what || x.text == what) && !before.contains(x.window); });
          return e.has_value();
        },
        kStepBound);
    return e ? e->window : QString();
  }
  QString OpensByClick(const QString& what, const QString& window = {}) const {
    return Opens([&] { return ClickOn(what, window); });
  }

  // Lets the programs draw what the last input brought.
  static void Settle() {
    support::WaitUntil([] { return false; }, kSettle);
  }

  // The screen as it is now, and `window` cut out of it as build/screenshots/pages/NAME.png; every text in view
  // in the window is checked for raw keys and ids.
  void Picture(const QString& name, const QString& window, const QString& over = {}) {
    Settle();
    const QImage screen = x_.Screenshot(QStringLiteral("pages_") + name);
    ASSERT_FALSE(screen.isNull());
    // A popup is pictured with the window it opens over; where neither of them is, the picture is clear, not
    // the empty screen's black.
    const QRect shown = x_.Geometry(window);
    ASSERT_FALSE(shown.isEmpty()) << name.toStdString() << ": the window shows";
    const QRect under = over.isEmpty() ? QRect() : x_.Geometry(over);
    const QRect place = shown | under;
    QImage picture(place.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
      QPainter painter(&picture);
      for (const QRect& part : {under, shown}) {
        if (!part.isEmpty()) painter.drawImage(part.topLeft() - place.topLeft(), screen.copy(part));
      }
    }
    QDir pages(QString::fromStdString((support::BuildBin().parent_path().parent_path() / "screenshots").string()));
    pages.mkpath(QStringLiteral("pages"));
    EXPECT_TRUE(picture.save(pages.filePath(QStringLiteral("pages/%1.png").arg(name))));
    for (const ShownElement& e : Ask().In(window)) {
      EXPECT_FALSE(LooksRaw(e.text)) << name.toStdString() << ": " << e.name.toStdString() << " shows \""
                                     << e.text.toStdString() << "\"";
    }
  }

  // The panel's window: a web page shown in it may make the host give the panel a new native window.
  QString Panel() {
    panel_ = x_.WaitForWindow(host_.pid(), QStringLiteral("Zimo"), kStepBound);
    return panel_;
  }

  // Brings the microblog tab to the front with its home timeline; the first start's tip beside it goes.
  void OpenMicroblog() {
    // An extension's tab is named by its page's id.
    ASSERT_TRUE(ClickAt(WaitForIf([](const ShownElement& e) { return e.name.startsWith(u"Tab{"); }, panel_)))
        << "the microblog tab";
    ASSERT_TRUE(WaitFor(QStringLiteral("SKHomeBtn"), panel_)) << "the banner shows";
    for (const QString& window : x_.Windows(host_.pid())) {
      if (x_.Geometry(window).size() == kTabTipSize) x_.Click(window, kTipClose);
    }
    Settle();
  }

  // The title the banner shows now.
  QString BannerTitle() {
    const std::optional<ShownElement> title = Ask().Find(QStringLiteral("SKTitleSta"), Panel());
    return title ? title->text : QString();
  }
  // Clicks `what` and waits until the banner names the page `title`.
  bool OpensPage(const QString& what, const QString& title) {
    return ClickOn(what, Panel()) && support::WaitUntil([&] { return BannerTitle() == title; }, kStepBound);
  }
  bool OpensPageAt(const std::optional<ShownElement>& e, const QString& title) {
    return ClickAt(e) && support::WaitUntil([&] { return BannerTitle() == title; }, kStepBound);
  }

  // Opens what `open` gives and pictures it as `name`; when it does not open, the walk says so and goes on.
  void Visit(const QString& name, const std::function<QString()>& open) {
    const QString window = open();
    if (window.isEmpty()) {
      ADD_FAILURE() << name.toStdString() << " did not open";
      return;
    }
    Picture(name, window);
  }
  // Whether the screen under `e` shows more than a plain fill: a page has drawn there.
  bool Drawn(const ShownElement& e) const {
    const QImage screen = x_.Screenshot(QStringLiteral("pages_drawn"));
    const QRect place = e.rect.translated(x_.Geometry(e.window).topLeft()) & screen.rect();
    if (screen.isNull() || place.isEmpty()) return false;
    constexpr int kStep = 4, kPlainFill = 8;
    QSet<QRgb> colours;
    for (int y = place.top(); y <= place.bottom(); y += kStep) {
      for (int x = place.left(); x <= place.right(); x += kStep) {
        colours.insert(screen.pixel(x, y));
        if (colours.size() > kPlainFill) return true;
      }
    }
    return false;
  }
  // A page of the tab, opened by clicking `what` until the banner names it `title`.
  void VisitPage(const QString& name, const QString& what, const QString& title) {
    Visit(name, [&] { return OpensPage(what, title) ? panel_ : QString(); });
  }
  // Closes a window with its own button ("Close", or the one named `button`), else with Escape.
  void CloseWindow(const QString& window, const QString& button = QStringLiteral("Close")) {
    if (window.isEmpty()) return;
    const ShownWindows shown = Ask();
    const std::optional<ShownElement> close = shown.Find(button, window);
    if (close) {
      x_.Click(window, close->rect.center());
    } else {
      x_.Key(QStringLiteral("Escape"));
    }
    // A window that does not close stays behind those opened after it, which come to the top.
    support::WaitUntil([&] { return !x_.Windows(host_.pid()).contains(window); }, kCloseBound);
  }

  support::TempFolder folder_;
  support::XDisplay x_;
  QProcessEnvironment env_;
  support::ChildProgram server_, host_;
  fs::path profile_;
  QString panel_;
};

TEST_F(DesktopWalkPagesTest, TheHostReportsWhereItsNamedElementsAre) {
  const ShownWindows shown = Ask();
  ASSERT_FALSE(shown.empty()) << "the host answered";
  const auto name = shown.Find(QStringLiteral("SelfName"), panel_);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->text, QStringLiteral("Alice Hart"));
  const QRect panel(QPoint(0, 0), x_.Geometry(panel_).size());
  EXPECT_TRUE(panel.contains(name->rect)) << "in the window's coordinates";
  // A click by name lands: the status's menu opens under the pointer.
  const QString menu = OpensByClick(QStringLiteral("SelfStatus"), panel_);
  ASSERT_FALSE(menu.isEmpty());
  EXPECT_TRUE(WaitFor(QStringLiteral("Offline"), menu)) << "the menu's entries are reported with their texts";
  x_.Key(QStringLiteral("Escape"));
}

// The banner's buttons, the own page's counts and entries, and the search row each open their page in the tab.
TEST_F(DesktopWalkPagesTest, TheBannerTheOwnPageAndTheSearchOpenTheirPages) {
  OpenMicroblog();
  Picture(QStringLiteral("home"), panel_);
  VisitPage(QStringLiteral("at_me"), QStringLiteral("SKAtMeBtn"), QStringLiteral("Mentions"));
  VisitPage(QStringLiteral("square"), QStringLiteral("SKSquareBtn"), QStringLiteral("Square"));
  VisitPage(QStringLiteral("hot_events"), QStringLiteral("SKHotEventsBtn"), QStringLiteral("Trending"));
  // The own page, and from it each page its counts and entries name.
  const struct {
    const char* picture;
    const char16_t* click;
    const char16_t* title;
  } own_entries[] = {
      {"favourites", u"FavorMsgCountPre", u"Favourites"},
      {"my_topics", u"FavorTopicCountPre", u"My topics"},
      {"my_lists", u"MyListCountPre", u"Your account's lists"},
      {"listed_in", u"FollowMeListCountPre", u"Your account's lists"},
      {"blocked", u"BlockCountPre", u"Blocked accounts"},
      {"private_messages", u"MyPrivateMsg", u"Private messages"},
      {"my_followers", u"CareHeNumSta", u"My followers"},
      {"my_following", u"HeCareNumSta", u"People I follow"},
      {"same_city", u"dwCity", u"Nearby"},
  };
  for (const auto& entry : own_entries) {
    SCOPED_TRACE(entry.picture);
    ASSERT_TRUE(OpensPage(QStringLiteral("SKAllMenuBtn"), QStringLiteral("Me")));
    ASSERT_TRUE(WaitFor(QStringLiteral("MyPrivateMsg"), panel_)) << "the own page shows";
    if (QString::fromLatin1(entry.picture) == u"favourites") Picture(QStringLiteral("my_page"), panel_);
    VisitPage(QString::fromLatin1(entry.picture), QString::fromUtf16(entry.click), QString::fromUtf16(entry.title));
  }
  // The same-city page's area windows: the one under "Change area", and the picker under its "Choose from lists".
  const QString areas =
      OpensWith([&] { return ClickOn(QStringLiteral("RichInfoBtn"), panel_); }, QStringLiteral("RichInfoColumn"));
  ASSERT_FALSE(areas.isEmpty()) << "the area window opens";
  Picture(QStringLiteral("area_window"), areas, panel_);
  const QString picker =
      OpensWith([&] { return ClickOn(QStringLiteral("SelectFromListSta"), areas); }, QStringLiteral("ConfirmButton"));
  Visit(QStringLiteral("area_picker"), [&] { return picker; });
  CloseWindow(picker, QStringLiteral("CloseButton"));
  CloseWindow(areas, QStringLiteral("RichInfoUpBtn"));
  // The search row heading the home list: its drop-down while typing, the results on Enter.
  ASSERT_TRUE(OpensPage(QStringLiteral("SKHomeBtn"), QStringLiteral("Home")));
  ASSERT_TRUE(ClickOn(QStringLiteral("SearchEdit"), panel_));
  const QString drop_down = OpensWith([&] { return x_.Type(QStringLiteral("hik")); }, QStringLiteral("Search people"));
  ASSERT_FALSE(drop_down.isEmpty()) << "the search drop-down opens";
  Picture(QStringLiteral("search_drop_down"), drop_down, panel_);
  ASSERT_TRUE(x_.Type(QStringLiteral("er")));
  ASSERT_TRUE(x_.Key(QStringLiteral("Return")));
  Visit(QStringLiteral("search_results"), [&] {
    return support::WaitUntil([&] { return BannerTitle() == u"Search"; }, kStepBound) ? panel_ : QString();
  });
  Visit(QStringLiteral("search_people"),
        [&] { return ClickOn(QStringLiteral("People"), panel_) ? panel_ : QString(); });
}

// The keys reach a popup that a menu opened: "Add to a list" in a user's menu opens the lists popup, which Escape
// closes with the pointer elsewhere; the menu had taken the keys and gave them back to the panel.
TEST_F(DesktopWalkPagesTest, EscapeClosesTheListsPopupThatAUsersMenuOpened) {
  OpenMicroblog();
  const std::optional<ShownElement> nick = WaitFor(QStringLiteral("Nick"), panel_);
  ASSERT_TRUE(nick.has_value()) << "a row names its sender";
  ASSERT_TRUE(OpensPageAt(nick, nick->text));
  const QString page = BannerTitle();
  ASSERT_TRUE(ClickOn(QStringLiteral("CareHeNumSta"), panel_) &&
              support::WaitUntil([&] { return BannerTitle() != page; }, kStepBound))
      << "the people the sender follows";
  // The second row's menu: the first row may be the user's own, whose menu has no lists.
  std::vector<ShownElement> menus;
  for (const ShownElement& e : Ask().In(panel_))
    if (e.name == QStringLiteral("MenuBtn")) menus.push_back(e);
  std::sort(menus.begin(), menus.end(), [](const auto& a, const auto& b) { return a.rect.top() < b.rect.top(); });
  ASSERT_GE(menus.size(), 2u);
  const QString menu = Opens([&] { return ClickAt(menus[1]); });
  ASSERT_FALSE(menu.isEmpty()) << "another user's menu";
  const QString popup = OpensByClick(QStringLiteral("Add to a list"), menu);
  ASSERT_FALSE(popup.isEmpty()) << "the lists popup";
  Picture(QStringLiteral("lists_popup_from_a_menu"), popup, panel_);
  ASSERT_TRUE(x_.Key(QStringLiteral("Escape")));
  EXPECT_TRUE(support::WaitUntil([&] { return !x_.Windows(host_.pid()).contains(popup); }, kStepBound))
      << "Escape closes the popup";
}

// The drop-down of the list members form, opened by a click on its box or on its arrow, takes the keys as one
// opened from the keyboard does: Down marks the next list and Enter picks it.
TEST_F(DesktopWalkPagesTest, ADropDownOpenedByAClickTakesDownAndEnter) {
  OpenMicroblog();
  for (const char* part : {"ComboBtn", "ComboArrow"}) {
    SCOPED_TRACE(part);
    const QString menu = OpensByClick(QStringLiteral("MoreBtn"), panel_);
    const QString form = OpensByClick(QStringLiteral("List members"), menu);
    ASSERT_FALSE(form.isEmpty());
    ASSERT_TRUE(WaitFor(QStringLiteral("ComboBtn"), form));
    // The form's lists come from the server; the box shows the first once they are in.
    std::optional<ShownElement> box;
    ASSERT_TRUE(support::WaitUntil(
        [&] { return (box = Ask().Find(QStringLiteral("ComboBtn"), form)) && !box->text.isEmpty(); }, kStepBound));
    const QString first = box->text;
    const QString list = OpensByClick(QString::fromLatin1(part), form);
    ASSERT_FALSE(list.isEmpty()) << "the drop-down opens";
    Picture(QStringLiteral("list_members_drop_down"), list, form);
    ASSERT_TRUE(x_.Key(QStringLiteral("Down")));
    ASSERT_TRUE(x_.Key(QStringLiteral("Return")));
    EXPECT_TRUE(support::WaitUntil([&] { return !x_.Windows(host_.pid()).contains(list); }, kStepBound))
        << "Enter closes it";
    EXPECT_TRUE(support::WaitUntil(
        [&] {
          box = Ask().Find(QStringLiteral("ComboBtn"), form);
          return box && !box->text.isEmpty() && box->text != first;
        },
        kStepBound))
        << "and picks the next list after " << first.toStdString();
    CloseWindow(form);
  }
}

// Home's list moves as a list box does: Page Down and Page Up a view's height, End to its bottom and Home to its top.
TEST_F(DesktopWalkPagesTest, PageKeysMoveHomesListByAViewOrToItsEnds) {
  OpenMicroblog();
  ASSERT_TRUE(WaitFor(QStringLiteral("Nick"), panel_)) << "Home has its rows";
  // The sender and place of the topmost row in view.
  const auto top_row = [&] {
    std::optional<ShownElement> top;
    for (const ShownElement& e : Ask().In(panel_)) {
      if (e.name == QStringLiteral("Nick") && !e.rect.isEmpty() && (!top || e.rect.top() < top->rect.top())) top = e;
    }
    return top ? top->text + QStringLiteral(" at ") + QString::number(top->rect.top()) : QString();
  };
  // A press beside the rows' heads gives the list the keys, as the pointer on its rows would.
  ASSERT_TRUE(x_.Click(panel_, QPoint(4, kListMiddle.y())));
  Settle();
  const QString first = top_row();
  ASSERT_FALSE(first.isEmpty());
  const auto press = [&](const char* key) {
    EXPECT_TRUE(x_.Key(QString::fromLatin1(key)));
    Settle();
    return top_row();
  };
  const QString down = press("Next");
  EXPECT_NE(down, first) << "Page Down";
  Picture(QStringLiteral("home_page_down"), panel_);
  EXPECT_EQ(press("Prior"), first) << "Page Up";
  const QString bottom = press("End");
  EXPECT_NE(bottom, first) << "End";
  EXPECT_NE(bottom, down) << "End goes past one page";
  Picture(QStringLiteral("home_end"), panel_);
  EXPECT_EQ(press("Home"), first) << "Home";
}

// From the rows of the home timeline: a sender's name opens the sender's page, whose counts open the people
// the sender follows and is followed by; a topic opens its page, a message's count its conversation. The
// square's entries open the halls; the host's menu the hot topics.
TEST_F(DesktopWalkPagesTest, NamesTopicsCountsAndTheSquaresEntriesOpenTheirPages) {
  OpenMicroblog();
  const std::optional<ShownElement> nick = WaitFor(QStringLiteral("Nick"), panel_);
  ASSERT_TRUE(nick.has_value()) << "a row names its sender";
  Visit(QStringLiteral("user_page"), [&] { return OpensPageAt(nick, nick->text) ? panel_ : QString(); });
  Visit(QStringLiteral("user_followers"), [&] {
    const QString before = BannerTitle();
    return ClickOn(QStringLiteral("CareHeNumSta"), panel_) &&
                   support::WaitUntil([&] { return BannerTitle() != before; }, kStepBound)
               ? panel_
               : QString();
  });
  // A topic in a message's text, and the count of a message's rebroadcasts and comments.
  ASSERT_TRUE(OpensPage(QStringLiteral("SKHomeBtn"), QStringLiteral("Home")));
  std::optional<ShownElement> topic;
  support::WaitUntil(
      [&] {
        topic = Ask().FindIf(
            [](const ShownElement& e) { return e.text.size() > 2 && e.text.startsWith(u'#') && e.text.endsWith(u'#'); },
            panel_);
        if (!topic) x_.Scroll(panel_, kListMiddle, 3);
        return topic.has_value();
      },
      kStepBound);
  ASSERT_TRUE(topic.has_value()) << "a message names a topic";
  Visit(QStringLiteral("topic"), [&] { return OpensPageAt(topic, topic->text) ? panel_ : QString(); });
  ASSERT_TRUE(OpensPage(QStringLiteral("SKHomeBtn"), QStringLiteral("Home")));
  const std::optional<ShownElement> count =
      WaitForIf([](const ShownElement& e) { return e.text.startsWith(u"Rebroadcasts and comments"); }, panel_);
  ASSERT_TRUE(count.has_value()) << "a row counts its rebroadcasts and comments";
  Visit(QStringLiteral("conversation"),
        [&] { return OpensPageAt(count, QStringLiteral("Conversation")) ? panel_ : QString(); });
  // The square's entries, and the tabs of the broadcast hall.
  const struct {
    const char* picture;
    const char16_t* entry;
  } square_entries[] = {
      {"broadcast_hall", u"Zimo friends' broadcasts"},
      {"nearby", u"Broadcasts nearby"},
      {"interesting_people", u"Interesting people"},
      {"square_topic", u"TopicText"},
  };
  for (const auto& entry : square_entries) {
    SCOPED_TRACE(entry.picture);
    ASSERT_TRUE(OpensPage(QStringLiteral("SKSquareBtn"), QStringLiteral("Square")));
    Visit(QString::fromLatin1(entry.picture), [&] {
      const std::optional<ShownElement> e = WaitFor(QString::fromUtf16(entry.entry), panel_);
      const QString square = QStringLiteral("SquarePagePanel");
      return ClickAt(e) && support::WaitUntil([&] { return !Ask().Find(square, panel_); }, kStepBound) ? panel_
                                                                                                       : QString();
    });
  }
  ASSERT_TRUE(OpensPage(QStringLiteral("SKSquareBtn"), QStringLiteral("Square")));
  ASSERT_TRUE(ClickOn(QString::fromUtf16(u"Zimo friends' broadcasts"), panel_));
  for (const char* tab : {"Channels", "Same city", "Hot"}) {
    Visit(QStringLiteral("hall_") + QString::fromLatin1(tab).toLower().replace(u' ', u'_'),
          [&] { return ClickOn(QString::fromLatin1(tab), panel_) ? panel_ : QString(); });
  }
  // The hot topics, which only the host's menu opens.
  const QString menu = OpensByClick(QStringLiteral("MoreBtn"), panel_);
  ASSERT_FALSE(menu.isEmpty());
  Visit(QStringLiteral("hot_topics"), [&] {
    return OpensPageAt(WaitFor(QStringLiteral("Hot topics"), menu), QStringLiteral("Hot topics")) ? panel_ : QString();
  });
}

// The host's "More" menu offers the plug-in's windows that only a host opens; each opens from its entry.
TEST_F(DesktopWalkPagesTest, TheHostsMoreMenuOpensThePlugInsWindows) {
  const struct {
    const char* picture;
    const char16_t* entry;
    const char16_t* shows = nullptr;  // what the window shows once its content has come
  } entries[] = {
      {"landing", u"Landing page"},
      {"landing_messages", u"Landing page with messages"},
      {"people_to_follow", u"People to follow"},
      {"person_hall", u"Person hall"},
      {"just_looking", u"Just looking"},
      {"area_service", u"Area service"},
      {"list_members_form", u"List members"},
      {"invite_contact", u"Invite a contact"},
      {"found_user", u"Found user"},
      {"fellow_users", u"People who share your tags", u"Ben Cole"},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.picture);
    const QString menu = OpensByClick(QStringLiteral("MoreBtn"), panel_);
    ASSERT_FALSE(menu.isEmpty()) << "the menu opens";
    if (QString::fromLatin1(e.picture) == u"landing") Picture(QStringLiteral("more_menu"), menu);
    const QString window = OpensByClick(QString::fromUtf16(e.entry), menu);
    if (e.shows && !window.isEmpty()) {
      EXPECT_TRUE(WaitFor(QString::fromUtf16(e.shows), window)) << "its content";
    }
    Visit(QString::fromLatin1(e.picture), [&] { return window; });
    CloseWindow(window);
  }
  // The hot events' first form: a window of its own whose web page shows the hot messages.
  const QString menu = OpensByClick(QStringLiteral("MoreBtn"), panel_);
  ASSERT_FALSE(menu.isEmpty()) << "the menu opens";
  const QString webkit = QStringLiteral("SkribHotEventsMainWebKitCtrl");
  const QString window = OpensWith([&] { return ClickOn(QStringLiteral("Hot events (first form)"), menu); }, webkit);
  ASSERT_FALSE(window.isEmpty()) << "the first form opens with its web page";
  const std::optional<ShownElement> page = WaitFor(webkit, window);
  ASSERT_TRUE(page.has_value());
  EXPECT_GT(page->rect.width(), 200) << "the page fills the window";
  EXPECT_TRUE(support::WaitUntil([&] { return Drawn(*page); }, kStepBound)) << "the web page draws";
  Visit(QStringLiteral("hot_events_first"), [&] { return window; });
  CloseWindow(window);
}

// What opens over the rows: a head's card, a row's menu and the sender's, the windows that rebroadcast,
// comment and write, the name list while a mention is typed, the picture viewer and its editor, the player.
TEST_F(DesktopWalkPagesTest, TheCardsMenusAndWindowsOfAMessageOpenFromItsRow) {
  OpenMicroblog();
  // The card, not a tip that came up meanwhile, once it has the sender's counts.
  Visit(QStringLiteral("user_card"), [&] {
    return OpensWith([&] { return HoverOn(QStringLiteral("Head"), panel_); }, QStringLiteral("BroadCount"));
  });
  x_.Hover(panel_, kResting);
  Settle();
  // A menu is known by its last entry.
  const auto popup = [&](const QString& picture, const QString& what, int button, const QString& entry) {
    const QString window = OpensWith([&] { return ClickOn(what, panel_, button); }, entry);
    if (window.isEmpty()) {
      ADD_FAILURE() << picture.toStdString() << " did not open";
      return;
    }
    Picture(picture, window, panel_);
    x_.Key(QStringLiteral("Escape"));
    // A window that does not close stays behind those opened after it, which come to the top.
    support::WaitUntil([&] { return !x_.Windows(host_.pid()).contains(window); }, kCloseBound);
  };
  popup(QStringLiteral("row_menu"), QStringLiteral("OptionBtn"), 1, QStringLiteral("Copy the message's address"));
  popup(QStringLiteral("sender_menu"), QStringLiteral("Head"), 3, QStringLiteral("Profile"));
  const std::pair<const char*, const char*> writers[] = {
      {"RebroadcastBtn", "rebroadcast_window"}, {"CommentBtn", "comment_window"}, {"SKSendMsgBtn", "broadcast_window"}};
  for (const auto& [button, picture] : writers) {
    const QString window = OpensByClick(QString::fromLatin1(button), panel_);
    Visit(QString::fromLatin1(picture), [&] { return window; });
    CloseWindow(window);
  }
  // The name list under a mention being typed in the box heading the home list.
  {
    const QString names =
        ClickOn(QStringLiteral("MsgPrompt"), panel_)
            ? OpensWith([&] { return x_.Type(QStringLiteral("@b")); }, QStringLiteral("Ben Cole(@ben_cole)"))
            : QString();
    if (names.isEmpty()) ADD_FAILURE() << "the name list did not open";
    if (!names.isEmpty()) Picture(QStringLiteral("name_list"), names, panel_);
  }
  x_.Key(QStringLiteral("Escape"));
  // A message's picture in the viewer, and the viewer's Edit in the picture editor.
  const QString viewer = OpensByClick(QStringLiteral("imgThumbnail"), panel_);
  Visit(QStringLiteral("picture_viewer"), [&] { return viewer; });
  if (!viewer.isEmpty()) {
    const QString editor =
        OpensWith([&] { return ClickOn(QStringLiteral("Edit"), viewer); }, QStringLiteral("DrawPanel"));
    Visit(QStringLiteral("picture_editor"), [&] { return editor; });
    CloseWindow(
        Ask().Find(QStringLiteral("ToolbarBtnExit")) ? Ask().Find(QStringLiteral("ToolbarBtnExit"))->window : editor,
        QStringLiteral("ToolbarBtnExit"));
    CloseWindow(viewer);
  }
  // A message's music plays in the tab's player.
  ASSERT_TRUE(OpensPage(QStringLiteral("SKAtMeBtn"), QStringLiteral("Mentions")));
  Visit(QStringLiteral("music_player"), [&] {
    const std::optional<ShownElement> piece = WaitFor(QStringLiteral("Evening Hymn"), panel_);
    return ClickAt(piece) && WaitFor(QStringLiteral("MusicPanel"), panel_) ? panel_ : QString();
  });
}

// The host's own windows and those its panel opens for a buddy or a group, the own page's menu and the
// windows of lists.
TEST_F(DesktopWalkPagesTest, TheHostsWindowsAndTheListWindowsOpenWhereAUserAsksForThem) {
  // Resting on a buddy opens his mini card; its name his personal card. A double click opens the chat.
  const QString mini_card =
      OpensWith([&] { return HoverOn(QStringLiteral("Ben Cole"), panel_); }, QStringLiteral("CardName"));
  Visit(QStringLiteral("mini_card"), [&] { return mini_card; });
  if (!mini_card.isEmpty()) {
    const QString card = OpensByClick(QStringLiteral("CardName"), mini_card);
    Visit(QStringLiteral("personal_card"), [&] { return card; });
    CloseWindow(card);
  }
  const QString chat = Opens([&] {
    const std::optional<ShownElement> buddy = WaitFor(QStringLiteral("Ben Cole"), panel_);
    return buddy && x_.Click(buddy->window, buddy->rect.center()) && x_.Click(buddy->window, buddy->rect.center());
  });
  Visit(QStringLiteral("chat_window"), [&] { return chat; });
  // While the chat takes the keys, resting on another buddy in the list still opens his card.
  if (!chat.isEmpty()) {
    ASSERT_TRUE(ClickOn(QStringLiteral("InputBox"), chat));
    ASSERT_TRUE(x_.WaitForFocus(chat, kStepBound)) << "the chat window takes the keys";
    ASSERT_TRUE(HoverOn(QStringLiteral("Marta Silva"), panel_));
    EXPECT_TRUE(WaitForIf([](const ShownElement& e) { return e.name == u"CardName" && e.text == u"Marta Silva"; }))
        << "the card opens beside a window without the focus";
  }
  CloseWindow(chat);
  for (const char* button : {"SettingsBtn", "TagsBtn"}) {
    const QString window = OpensByClick(QString::fromLatin1(button), panel_);
    Visit(QString::fromLatin1(button).remove(QStringLiteral("Btn")).toLower() + QStringLiteral("_window"),
          [&] { return window; });
    CloseWindow(window);
  }
  // A group from the "More" menu; the user's lists beside it.
  QString menu = OpensByClick(QStringLiteral("MoreBtn"), panel_);
  ASSERT_FALSE(menu.isEmpty());
  const QString group = Opens(
      [&] { return ClickAt(WaitForIf([](const ShownElement& e) { return e.text.startsWith(u"Group "); }, menu)); });
  Visit(QStringLiteral("group_window"), [&] { return group; });
  CloseWindow(group);
  menu = OpensByClick(QStringLiteral("MoreBtn"), panel_);
  ASSERT_FALSE(menu.isEmpty());
  const QString entry = OpensByClick(QStringLiteral("My lists"), menu);
  if (entry.isEmpty()) ADD_FAILURE() << "the list entry did not open";
  if (!entry.isEmpty()) Picture(QStringLiteral("list_entry"), entry, panel_);
  x_.Key(QStringLiteral("Escape"));
  // A recommendation card's list button opens the lists popup.
  menu = OpensByClick(QStringLiteral("MoreBtn"), panel_);
  const QString people = OpensByClick(QStringLiteral("People to follow"), menu);
  ASSERT_FALSE(people.isEmpty());
  Visit(QStringLiteral("list_popup"), [&] {
    return Opens(
        [&] { return ClickAt(WaitForIf([](const ShownElement& e) { return e.name.contains(u"List"); }, people)); });
  });
  x_.Key(QStringLiteral("Escape"));
  CloseWindow(people);
  // The member windows, from the host's form.
  menu = OpensByClick(QStringLiteral("MoreBtn"), panel_);
  const QString form = OpensByClick(QStringLiteral("List members"), menu);
  ASSERT_FALSE(form.isEmpty());
  for (const char* button : {"Manage members", "Pick for a new list"}) {
    const QString window = OpensByClick(QString::fromLatin1(button), form);
    Visit(QString::fromLatin1(button).toLower().replace(u' ', u'_'), [&] { return window; });
    CloseWindow(window, QStringLiteral("Cancel"));
  }
  CloseWindow(form);
  // The own page's menu invites buddies; its lists page creates and edits lists.
  OpenMicroblog();
  ASSERT_TRUE(OpensPage(QStringLiteral("SKAllMenuBtn"), QStringLiteral("Me")));
  const QString own_menu = OpensByClick(QStringLiteral("MenuBtn"), panel_);
  ASSERT_FALSE(own_menu.isEmpty());
  Picture(QStringLiteral("own_menu"), own_menu, panel_);
  const QString invite = OpensByClick(QStringLiteral("Invite buddies"), own_menu);
  Visit(QStringLiteral("invite_window"), [&] { return invite; });
  // A click on the first folder opens it: its contacts show with the heads the host keeps for them.
  ASSERT_TRUE(x_.Click(invite, QPoint(60, 98)));
  Picture(QStringLiteral("invite_window_heads"), invite);
  CloseWindow(invite, QStringLiteral("CloseBtn"));
  ASSERT_TRUE(OpensPage(QStringLiteral("SKAllMenuBtn"), QStringLiteral("Me")));
  ASSERT_TRUE(OpensPage(QStringLiteral("MyListCountPre"), QStringLiteral("Your account's lists")));
  for (const char* button : {"Create a list", "Edit"}) {
    const QString window = OpensByClick(QString::fromLatin1(button), panel_);
    Visit(QStringLiteral("list_window_") + QString::fromLatin1(button).toLower().replace(u' ', u'_'),
          [&] { return window; });
    CloseWindow(window, QStringLiteral("CloseBtn"));
  }
  // The page of one list, from its name, pictured once its posts have come.
  Visit(QStringLiteral("list_page"), [&] {
    return OpensPage(QStringLiteral("Friends"), QStringLiteral("Friends")) &&
                   WaitForIf([](const ShownElement& e) { return e.text.startsWith(u"Rebroadcasts and comments"); },
                             panel_)
               ? panel_
               : QString();
  });
}

}  // namespace
