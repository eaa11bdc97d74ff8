// The home list entry over the real host and server: the user's most used lists
// as buttons, a height for eight of them, the more link, the freshness rule and
// the actions.

#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "platform/lw/api/drop.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/window.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/lists/api/list_entry_wnd.h"
#include "ui/lists/api/list_wnd_mgr.h"
#include "zimo/core/host_core.h"

namespace {

using namespace std::chrono_literals;

// Tests seed the server's database first, then start the host, create the entry and read its
// element tree, its rectangle and the server's request counts. world_ is built with start set to
// false so that Lists() can write its rows before Make() brings the host up. Show() needs the
// window Make() created and returns when the loading mark has gone, so the checks after it see a
// finished load. Failure is staged through the server's controls, and time passes by moving the
// world's clock.
constexpr DWORD kSelf = zimo::kDefaultUin, kOther = 10002;
constexpr uint16_t kMicroblog = 0x165, kCreatedLists = 0x127;
// The ids start past the 32-bit range: 4294967297 cut to 32 bits would become 1 and no longer name
// its list.
constexpr int64_t kFirst = (int64_t{1} << 32) + 1;

class ListEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    Exec("INSERT OR REPLACE INTO accounts (uin, account_id, nick) VALUES (?1, 'alice', 'Alice')", {kSelf});
    Exec("INSERT OR REPLACE INTO accounts (uin, account_id, nick) VALUES (?1, 'ben', 'Ben')", {kOther});
  }
  // This also runs after a fatal assertion has ended a test early, so both pointers are checked
  // before use.
  void TearDown() override {
    if (entry_) entry_->CloseWindow(FALSE);
    if (auto windows = world_.Service<ISkribListWndMgr>()) windows->CloseAllListWnds();
    ui::Idle();
  }
  // Binds values to ?1, ?2 and so on in order; parameters count from 1, hence i + 1. A failed
  // ASSERT leaves this helper but not the test that called it.
  void Exec(const char* sql, std::vector<int64_t> values) {
    server::Statement s = world_.server().db().Prepare(sql);
    for (std::size_t i = 0; i < values.size(); ++i) s.Bind(static_cast<int>(i + 1), values[i]);
    ASSERT_TRUE(s.Run()) << sql;
  }
  // Own lists come first: Lists(30, 40) makes List0 to List29 for kSelf and List30 to List69 for
  // kOther. A followed list needs a second row, in list_followers, to tie it to kSelf.
  void Lists(int own, int followed) {
    for (int i = 0; i < own + followed; ++i) {
      const bool mine = i < own;
      server::Statement s = world_.server().db().Prepare(
          "INSERT INTO named_lists (id, creator_uin, name, created, modified) VALUES (?1, ?2, ?3, ?4, ?4)");
      s.Bind(1, kFirst + i).Bind(2, mine ? kSelf : kOther).Bind(3, QString("List%1").arg(i)).Bind(4, 1000 + i);
      ASSERT_TRUE(s.Run());
      if (!mine) Exec("INSERT INTO list_followers (list_id, uin, since) VALUES (?1, ?2, 2000)", {kFirst + i, kSelf});
    }
  }
  void Make() {
    world_.StartHost();
    entry_ = world_.Create<IListEntryWnd>(CLSID_ListEntryWnd);
    ASSERT_TRUE(entry_);
    ASSERT_EQ(entry_->OnCreate(nullptr, nullptr), S_OK);
  }
  // The loading mark goes after a refused load as well, so callers must still check which panel is
  // shown.
  void Show() {
    ASSERT_EQ(entry_->ShowAt(200, 120), S_OK);
    ASSERT_TRUE(world_.RunUntil([&] { return !ui::IsShown(ui::Find(entry_.get(), u"LoadingCtrl").get()); }));
  }
  // Gives the container's children in order, or an empty vector when there is no container.
  std::vector<ComPtr<ILWElement>> Buttons() {
    std::vector<ComPtr<ILWElement>> out;
    auto items = ui::Find(entry_.get(), u"ItemContainer").As<ILWFrame>();
    DWORD n = 0;
    if (items) items->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> child;
      items->GetChildAt(i, child.Put());
      out.push_back(child);
    }
    return out;
  }
  bool Visible() {
    BOOL visible = FALSE;
    entry_->IsWindowVisible(&visible);
    return visible != FALSE;
  }
  int Requests(uint16_t sub) { return world_.server().commands().RequestCount(kMicroblog, sub); }

  // Members are destroyed in reverse order, so entry_ lets go of its window before world_ goes.
  support::TestWorld world_{{.start = false}};
  ComPtr<IListEntryWnd> entry_;
};

TEST_F(ListEntryTest, TwentyListsShowWithAHeightForEightAndTheMoreLinkAndNoSecondRequestWhileFresh) {
  Lists(30, 40);
  Make();
  Show();
  const auto buttons = Buttons();
  ASSERT_EQ(buttons.size(), 20u);
  EXPECT_TRUE(ui::IsShown(ui::Find(entry_.get(), u"MorePanel").get())) << "70 lists, 20 shown";
  RECT window{}, button{};
  entry_->GetWindowRect(&window);
  QueryAs<ILWFrame>(buttons[0].get())->GetRect(&button);
  // The height is measured from a real button. With a row of 30 pixels the window must be over 240
  // and under 390 high, while twenty rows alone would take 600.
  const LONG row = button.bottom - button.top;
  EXPECT_LT(window.bottom - window.top, 9 * row + 120) << "room for eight buttons, not twenty";
  EXPECT_GT(window.bottom - window.top, 8 * row);
  EXPECT_FALSE(ui::Screenshot(entry_.get(), "skrib_list_entry_wnd").isEmpty());

  // Read before the entry is hidden and shown again, so that a second request would make the two
  // counts differ.
  const int asked = Requests(kCreatedLists);
  auto reports = com::Make<support::CReportLog>();
  ASSERT_TRUE(ui::Click(ui::Find(entry_.get(), u"CreateBtn").get()));
  EXPECT_FALSE(Visible()) << "every action hides the entry";
  EXPECT_TRUE(ui::WindowWith(u"Field_ListName")) << "a create window opened";
  EXPECT_EQ(reports->ids, std::vector<std::u16string>{u"0x8001ac9"});
  world_.Advance(5min);
  Show();
  EXPECT_EQ(Requests(kCreatedLists), asked) << "fresh within ten minutes";
  EXPECT_EQ(Buttons().size(), 20u);
}

TEST_F(ListEntryTest, AFailedLoadShowsTheRetryLinkAndNoListsTheEmptyTips) {
  Make();
  // No sub command is named, so the refusal does not depend on which microblog request the entry
  // sends first.
  world_.server().commands().controls().Add({kMicroblog, std::nullopt, server::ControlAction::kRefuse, 1, 0});
  Show();
  EXPECT_TRUE(ui::IsShown(ui::Find(entry_.get(), u"ErrorTipsPanel").get()));
  EXPECT_FALSE(ui::Screenshot(entry_.get(), "skrib_list_entry_wnd_error").isEmpty());
  world_.server().commands().controls().Clear();
  ASSERT_TRUE(ui::Click(ui::Find(entry_.get(), u"ErrorTipsSta2").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return !ui::IsShown(ui::Find(entry_.get(), u"LoadingCtrl").get()); }));
  EXPECT_TRUE(ui::IsShown(ui::Find(entry_.get(), u"EmptyTipsPanel").get())) << "no lists at all";
  EXPECT_TRUE(Buttons().empty());
}

TEST_F(ListEntryTest, NearTheScreensRightOrBottomEdgeTheEntryOpensOnTheAnchorsOtherSide) {
  // Screen and work area differ by 30 pixels at the bottom, which tells them apart: 577 + 223 is
  // 800, the screen's edge, and still does not flip, though the work area ends at 770.
  const Util::LW::ScopedScreens screens({{RECT{0, 0, 1280, 800}, RECT{0, 0, 1280, 770}}});
  Lists(3, 0);
  Make();
  Show();
  RECT r{};
  entry_->GetWindowRect(&r);
  const LONG cx = r.right - r.left, cy = r.bottom - r.top;
  // Unflipped, the corner lies 4 left of and 3 above the anchor. Flipped sideways, the right edge
  // lands 39 right of the anchor, at 1174 for 1135; flipped upwards, the bottom edge lands 17
  // above it.
  struct Case {
    POINT anchor, corner;
  };
  // It flips once 146 pixels right of or 223 below the anchor are off the screen, whatever its own size.
  for (const Case& c : {Case{{200, 120}, {196, 117}}, Case{{1134, 577}, {1130, 574}},
                        Case{{1135, 120}, {1135 - cx + 39, 117}}, Case{{200, 578}, {196, 578 - cy - 17}}}) {
    ASSERT_EQ(entry_->ShowAt(c.anchor.x, c.anchor.y), S_OK);
    entry_->GetWindowRect(&r);
    EXPECT_EQ(r.left, c.corner.x) << c.anchor.x << "," << c.anchor.y;
    EXPECT_EQ(r.top, c.corner.y) << c.anchor.x << "," << c.anchor.y;
  }
}

// A drag spoken to the entry reaches its window: inside it the window would take files, past its edge it would not.
TEST_F(ListEntryTest, ADragSpokenToTheEntryReachesItsWindow) {
  Lists(3, 0);
  Make();
  Show();
  auto target = QueryAs<IDropTarget>(entry_.get());
  ASSERT_TRUE(target);
  RECT window{};
  entry_->GetWindowRect(&window);
  const LWDropData files{kDropFileList, {u"/tmp/a.png"}, {}};
  // Starts as NONE, so COPY must come from DragEnter; the same variable then holds COPY, so NONE
  // must come from DragOver.
  DWORD effect = DROPEFFECT_NONE;
  EXPECT_EQ(target->DragEnter(&files, 0, POINT{window.left + 10, window.top + 10}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(target->DragOver(0, POINT{window.right + 40, window.top + 4}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(target->DragLeave(), S_OK);
}

}  // namespace
