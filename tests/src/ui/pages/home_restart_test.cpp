// What Home showed comes back after a restart: the rows of a gap the user filled stay, and wherever the saved rows
// do not meet the rest a gap row stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/lw/api/frame.h"
#include "platform/lw/api/scroll.h"
#include "platform/services/main_panel_counters.h"
#include "server/store/message_tables.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"

namespace {

using namespace pages_test;

constexpr char16_t kGap[] = u"(gap)";
constexpr uint32_t kMinute = 60;

class HomeRestartTest : public PagesTest {
 protected:
  // What the home list holds from top to bottom, in the view or not: each message row's text, and kGap for a gap's
  // row.
  std::vector<std::u16string> Shown() {
    ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
    auto list = QueryAs<ILWFrame>(ui::Find(home.get(), u"ItemContainer").get());
    std::vector<std::pair<LONG, std::u16string>> rows;
    DWORD n = 0;
    if (list) list->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      ComPtr<ILWFrame> row;
      BOOL hidden = TRUE;
      if (FAILED(list->GetChildAt(i, child.Put())) || !(row = QueryAs<ILWFrame>(child.get())) ||
          FAILED(row->GetHidden(&hidden)) || hidden)
        continue;
      std::u16string name;
      child->GetName(&name);
      RECT at{};
      row->GetRect(&at);
      if (name == u"FaultItemCtrl") {
        rows.emplace_back(at.top, kGap);
      } else if (auto text = ui::Find(child.get(), u"MsgText")) {
        rows.emplace_back(at.top, ui::ShownText(text.get()));
      }
    }
    std::sort(rows.begin(), rows.end());
    std::vector<std::u16string> out;
    for (auto& [top, text] : rows) out.push_back(text);
    return out;
  }
  // The whole list as the user reads it: from its head down, a view at a time, until its end comes no further. A
  // view holds the rows near it only; each new row goes in after the last one before it that was read.
  std::vector<std::u16string> ReadDown() {
    std::vector<std::u16string> read;
    const auto merge = [&](const std::vector<std::u16string>& view) {
      std::ptrdiff_t at = -1;  // where the view's last message read so far stands
      bool gap = false;        // a gap's row came after it in the view
      const auto put_gap = [&] {
        if (at >= 0 && (at + 1 == static_cast<std::ptrdiff_t>(read.size()) || read[at + 1] != kGap))
          read.insert(read.begin() + at + 1, kGap);
        if (at >= 0) ++at;
        gap = false;
      };
      for (const std::u16string& row : view) {
        if (row == kGap) {
          gap = true;
          continue;
        }
        const auto found = std::find(read.begin(), read.end(), row);
        if (found != read.end()) {
          at = found - read.begin();
          gap = false;
          continue;
        }
        if (gap) put_gap();
        read.insert(read.begin() + (at + 1), row);
        ++at;
      }
      if (gap) put_gap();
    };
    ui::Scroll(Page(ESKPAGE_HOME).get(), 24000);
    Settle();
    merge(Shown());
    for (int turn = 0, still = 0; turn < 60 && still < 3; ++turn) {
      ui::Scroll(Page(ESKPAGE_HOME).get(), -1200);
      Settle();
      world.Advance(std::chrono::milliseconds(500));
      Settle();
      const std::size_t before = read.size();
      merge(Shown());
      still = read.size() == before ? still + 1 : 0;
    }
    ui::Scroll(Page(ESKPAGE_HOME).get(), 24000);
    Settle();
    return read;
  }
  // What breaks the rule of the list: every row follows the one above it on the server (`server`, newest first), or
  // stands below a gap row that hides what lies between; a gap row between two rows that meet hides nothing.
  static std::string Unbroken(const std::vector<std::u16string>& read, const std::vector<std::u16string>& server) {
    std::string faults;
    std::ptrdiff_t above = -1;
    bool gap = false;
    for (const std::u16string& row : read) {
      if (row == kGap) {
        if (gap) faults += "two gap rows together; ";
        gap = true;
        continue;
      }
      const std::ptrdiff_t at = std::find(server.begin(), server.end(), row) - server.begin();
      if (at <= above) faults += "out of order at " + Printed({row}) + "; ";
      if (above >= 0 && at == above + 1 && gap) faults += "a gap row over nothing above " + Printed({row}) + "; ";
      if (above >= 0 && at > above + 1 && !gap) faults += "missing above " + Printed({row}) + "; ";
      above = at;
      gap = false;
    }
    return faults;
  }
  static std::vector<std::u16string> Countdown(const char* text, int from, int to) {
    std::vector<std::u16string> out;
    for (int i = from; i >= to; --i) out.push_back(QStringLiteral("%1 %2").arg(text).arg(i).toStdU16String());
    return out;
  }
  static std::string Printed(const std::vector<std::u16string>& rows) {
    std::string out;
    for (const auto& row : rows) out += QString::fromStdU16String(row).toStdString() + " | ";
    return out;
  }
  // The user closes the panel, and the host goes down.
  void CloseAndStopHost() {
    Settle();
    panel->Close();
    panel.reset();
    ui::Idle();
    world.StopHost();
  }
  bool Has(std::u16string_view text) {
    const auto rows = Shown();
    return std::find(rows.begin(), rows.end(), text) != rows.end();
  }
  ComPtr<ILWElement> GapRow() {
    ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
    auto gap = ui::Find(home.get(), u"FaultItemCtrl");
    return gap && ui::IsShown(gap.get()) ? gap : nullptr;
  }
  bool ScrollToGap() {
    ComPtr<ILWScrollView> view;
    auto gap = GapRow();
    if (!gap || FAILED(QueryAs<ISkribMsgPageCtrl>(Page(ESKPAGE_HOME).get())->GetScrollView(view.Put())) || !view)
      return false;
    const bool done = SUCCEEDED(view->ScrollIntoView(gap.get()));
    Settle();
    return done;
  }
  void Restart() {
    panel->Close();
    panel.reset();
    ui::Idle();
    world.Restart();
    OpenTab();
  }
};

// Ben writes twenty notes, a minute apart, while Alice's Home rests; a title click brings the newest with a gap
// below them, and a click on the gap fills it. The home page and the tab share one logic: two would each save their
// own rows as the history, the later over the earlier.
TEST_F(HomeRestartTest, ARestartAfterAFilledGapKeepsEveryRowHomeShowed) {
  for (int i = 0; i < 5; ++i) Add(kBen, 1600000000 + i * kMinute, QStringLiteral("old %1").arg(i + 1));
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"old 5"); })) << Printed(Shown());
  // Each note is counted for Alice and her host hears of it, as a publish does: the first count brings the notes
  // written so far by itself, the later ones wait for the user.
  for (int i = 0; i < 20; ++i) {
    Add(kBen, 1700000000 + i * kMinute, QStringLiteral("LS%1").arg(i + 1));
    if (i < 3) continue;
    PushCount(kCountHomeNew, static_cast<DWORD>(i + 1));
    if (i == 3) {
      ASSERT_TRUE(Until([&] { return Has(u"LS4"); })) << Printed(Shown());
    }
    world.Advance(std::chrono::seconds(kMinute));
    Settle();
  }
  ASSERT_EQ(ReadDown(), (std::vector<std::u16string>{u"LS4", u"LS3", u"LS2", u"LS1", u"old 5", u"old 4", u"old 3",
                                                     u"old 2", u"old 1"}));
  ASSERT_TRUE(ui::Click(Find(u"SKTitleSta").get()));
  ASSERT_TRUE(Until([&] { return Has(u"LS20"); })) << Printed(Shown());
  Settle();
  const std::vector<std::u16string> refreshed = Shown();
  SCOPED_TRACE("after the refresh: " + Printed(refreshed));
  ASSERT_TRUE(GapRow()) << "the refresh leaves a gap below the newest";
  // The gap's row stands below the fifteen new rows, out of the view.
  ASSERT_TRUE(ScrollToGap());
  Shot("home_gap_shown");
  ASSERT_TRUE(ui::ClickNode(ui::Find(GapRow().get(), u"TextCtrl").get(), u"strDefaultLabel"));
  ASSERT_TRUE(Until([&] { return !GapRow() && Has(u"LS5"); })) << Printed(Shown());
  Settle();
  const std::vector<std::u16string> filled = ReadDown();
  Shot("home_gap_filled");
  // The user looks at other pages and comes home.
  ASSERT_TRUE(ui::Click(Find(u"SKAtMeBtn").get()));
  Settle();
  ASSERT_TRUE(ui::Click(Find(u"SKHotEventsBtn").get()));
  Settle();
  ASSERT_TRUE(ui::Click(Find(u"SKHomeBtn").get()));
  Settle();
  const std::vector<std::u16string> read = ReadDown();
  EXPECT_EQ(read, filled) << Printed(read);

  Restart();
  ASSERT_TRUE(Until([&] { return Has(u"LS20"); })) << Printed(Shown());
  Settle();
  Shot("home_gap_filled_restarted");
  const std::vector<std::u16string> again = ReadDown();
  EXPECT_EQ(again, filled) << "after the restart: " << Printed(again);
}

// While the host was away more notes came than the first reply after the restart holds: the restored rows stand
// below a gap row, which brings what lies between.
TEST_F(HomeRestartTest, RestoredRowsThatTheNewestDoNotReachStandBelowAGapRow) {
  for (int i = 0; i < 20; ++i) Add(kBen, 1600000000 + i * kMinute, QStringLiteral("seen %1").arg(i + 1));
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"seen 20"); })) << Printed(Shown());
  CloseAndStopHost();
  for (int i = 0; i < 80; ++i) Add(kBen, 1700000000 + i * kMinute, QStringLiteral("new %1").arg(i + 1));
  world.StartHost();
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"new 80") && GapRow(); })) << Printed(Shown());
  Settle();
  const std::vector<std::u16string> read = ReadDown();
  const auto at = [&](std::u16string_view row) { return std::find(read.begin(), read.end(), row) - read.begin(); };
  const auto gap = at(kGap);
  ASSERT_LT(gap, static_cast<std::ptrdiff_t>(read.size())) << Printed(read);
  EXPECT_LT(at(u"new 66"), gap) << Printed(read);
  EXPECT_GT(at(u"seen 20"), gap) << Printed(read);
  EXPECT_LT(at(u"seen 6"), static_cast<std::ptrdiff_t>(read.size())) << "the fifteen restored rows stay";
  ASSERT_TRUE(ScrollToGap());
  Shot("home_restored_below_gap");
}

// Home showed the newest fifteen of forty, and twenty more came while the host was down. The first
// reply after the start reaches the restored rows and goes on below them, so the newest, the restored rows and those
// below come in one update: the gap row must stand under the newest fifteen, where the rows stop meeting, and no
// lower.
TEST_F(HomeRestartTest, TwentyNewOverRestoredRowsWithOlderBehindThemLeaveAGapRowWhereTheRowsStopMeeting) {
  std::vector<std::u16string> server;  // the server's messages, newest first
  for (int i = 0; i < 40; ++i) Add(kBen, 1600000000 + i * kMinute, QStringLiteral("seen %1").arg(i + 1));
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"seen 40"); })) << Printed(Shown());
  CloseAndStopHost();
  for (int i = 0; i < 20; ++i) Add(kBen, 1700000000 + i * kMinute, QStringLiteral("new %1").arg(i + 1));
  server = Countdown("new", 20, 1);
  for (const auto& row : Countdown("seen", 40, 1)) server.push_back(row);
  world.StartHost();
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"new 20") && Has(u"seen 40"); })) << Printed(Shown());
  Settle();
  const std::vector<std::u16string> read = ReadDown();
  EXPECT_EQ(Unbroken(read, server), "") << Printed(read);
  ASSERT_TRUE(ScrollToGap()) << Printed(read);
  Shot("home_new_over_restored");
  ASSERT_TRUE(ui::ClickNode(ui::Find(GapRow().get(), u"TextCtrl").get(), u"strDefaultLabel"));
  EXPECT_TRUE(Until([&] { return !GapRow(); })) << "the gap closes";
  Settle();
  const std::vector<std::u16string> filled = ReadDown();
  EXPECT_EQ(Unbroken(filled, server), "") << Printed(filled);
  const std::vector<std::u16string> head(server.begin(), server.begin() + 35);
  ASSERT_GE(filled.size(), head.size()) << Printed(filled);
  EXPECT_EQ(std::vector<std::u16string>(filled.begin(), filled.begin() + 35), head) << Printed(filled);
}

// The panel closes and opens again while the host runs: the home page is made anew over the timeline that lives on.
// The new page starts with the newest rows only, and all that the old one showed below them, above and below a gap,
// comes back in order as the user reads down.
TEST_F(HomeRestartTest, APanelOpenedAgainShowsInOrderEveryRowBelowTheNewest) {
  for (int i = 0; i < 60; ++i) Add(kBen, 1600000000 + i * kMinute, QStringLiteral("seen %1").arg(i + 1));
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"seen 60"); })) << Printed(Shown());
  Settle();
  ASSERT_EQ(ReadDown(), Countdown("seen", 60, 31));
  for (int i = 0; i < 25; ++i) Add(kBen, 1700000000 + i * kMinute, QStringLiteral("new %1").arg(i + 1));
  ASSERT_TRUE(ui::Click(Find(u"SKTitleSta").get()));
  ASSERT_TRUE(Until([&] { return Has(u"new 25") && GapRow(); })) << Printed(Shown());
  Settle();
  std::vector<std::u16string> server = Countdown("new", 25, 1);
  for (const auto& row : Countdown("seen", 60, 1)) server.push_back(row);
  panel->Close();
  panel.reset();
  ui::Idle();
  Settle();
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"new 25"); })) << Printed(Shown());
  Settle();
  const std::vector<std::u16string> read = ReadDown();
  EXPECT_EQ(Unbroken(read, server), "") << Printed(read);
  EXPECT_GE(read.size(), 30u) << Printed(read);
  Shot("home_panel_opened_again");
}

// As above, but the newest restored row is exactly one second older than the oldest new one: the gap row's place
// under the new rows ties with that row's time, and the gap row must still stand above it.
TEST_F(HomeRestartTest, AGapRowStandsAboveARestoredRowOneSecondOlderThanTheNewRows) {
  for (int i = 0; i < 40; ++i)
    Add(kBen, 1700000000 + 5 * kMinute - 1 - (39 - i) * kMinute, QStringLiteral("seen %1").arg(i + 1));
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"seen 40"); })) << Printed(Shown());
  CloseAndStopHost();
  for (int i = 0; i < 20; ++i) {
    Add(kBen, i < 5 ? 1700000000 + 5 * kMinute - 1 : 1700000000 + i * kMinute, QStringLiteral("new %1").arg(i + 1));
  }
  world.StartHost();
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"new 20") && Has(u"seen 40"); })) << Printed(Shown());
  Settle();
  const std::vector<std::u16string> read = ReadDown();
  const auto at = [&](std::u16string_view row) { return std::find(read.begin(), read.end(), row) - read.begin(); };
  EXPECT_LT(at(u"new 6"), at(kGap)) << Printed(read);
  EXPECT_LT(at(kGap), at(u"seen 40")) << Printed(read);
}

// A message gone from the server leaves Home at the next refresh: the home page lets go of the rows its own timeline
// dropped.
TEST_F(HomeRestartTest, ARowItsTimelineDropsLeavesHome) {
  uint64_t gone = 0;
  for (int i = 0; i < 5; ++i) {
    const uint64_t id = Add(kBen, 1700000000 + i * kMinute, QStringLiteral("note %1").arg(i + 1));
    if (i == 3) gone = id;
  }
  OpenTab();
  ASSERT_TRUE(Until([&] { return Has(u"note 5") && Has(u"note 1"); })) << Printed(Shown());
  Settle();
  ASSERT_TRUE(server::RemoveMessage(db(), gone));
  world.Advance(std::chrono::seconds(6));
  ASSERT_TRUE(ui::Click(Find(u"SKTitleSta").get()));
  EXPECT_TRUE(Until([&] { return !Has(u"note 4"); })) << Printed(Shown());
  EXPECT_TRUE(Has(u"note 5") && Has(u"note 3")) << Printed(Shown());
}

}  // namespace
