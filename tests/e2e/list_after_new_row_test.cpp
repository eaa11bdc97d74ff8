// The home timeline right after a new row comes in, driven with real input over the
// demo world: the wheel, the keys and the scroll bar move it at once; a row from
// someone else leaves the rows on screen in their place with none cut at the top,
// one wheel turn away, and the user's own, published at the head, shows there.

#include <gtest/gtest.h>

#include <functional>

#include "platform/lw/api/scroll.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/byte_writer.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_page_callback.h"
#include "zimo/services/unread_counts.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;
constexpr DWORD kSelf = 10001;
constexpr std::uint16_t kHomeCount = 5;  // the count of new home messages the server pushes

class ListAfterNewRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world_.server().db()));
    panel_ = support::OpenHomeWithBox(world_, &home_);
    ASSERT_TRUE(panel_);
    auto page = QueryAs<ISkribMsgPageCtrl>(home_.get());
    ASSERT_EQ(page->GetMsgItemCtrlMgr(rows_.Put()), S_OK);
    ASSERT_EQ(page->GetScrollView(view_.Put()), S_OK);
    world_.Advance(3000ms);
    ui::Idle();
  }
  void TearDown() override {
    if (panel_) panel_->Close();
    ui::Idle();
  }

  LONG Pos() {
    POINT at{};
    view_->GetScrollPos(&at);
    return at.y;
  }
  RECT ViewRect() {
    RECT r{};
    QueryAs<ILWFrame>(view_.get())->GetRect(&r);
    return r;
  }
  // The first row whose bottom is below the view's top, and its top on the screen.
  std::pair<ComPtr<ISkribMsgItemCtrl>, LONG> TopRow() {
    std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
    rows_->GetSortedItems(&sorted);
    const RECT view = ViewRect();
    for (auto& row : sorted) {
      RECT r{};
      QueryAs<ILWFrame>(row.get())->GetRect(&r);
      if (r.bottom > view.top) return {row, r.top};
    }
    return {};
  }
  bool Shows(std::u16string_view text) { return ui::FindByText(home_.get(), text) != nullptr; }
  ComPtr<ISkribMsgItemCtrl> RowWith(std::u16string_view text) {
    std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
    rows_->GetSortedItems(&sorted);
    for (auto& row : sorted)
      if (ui::FindByText(row.get(), text)) return row;
    return {};
  }

  support::TestWorld world_;
  std::unique_ptr<zimo::MainWindow> panel_;
  ComPtr<IUnknown> home_;
  ComPtr<ISkribMsgItemCtrlMgr> rows_;
  ComPtr<ILWScrollView> view_;
};

// A message of another user, newer than any, that the server counts for the user's home timeline.
void ArriveFromBen(support::TestWorld& world, const QString& text) {
  server::Statement newest = world.server().db().Prepare("SELECT MAX(id), MAX(time) FROM messages");
  ASSERT_TRUE(newest.Step());
  server::Statement add = world.server().db().Prepare(
      "INSERT INTO messages (id, sender_uin, time, content_type, text) VALUES (?1, 10002, ?2, 1, ?3)");
  add.Bind(1, newest.ColumnInt(0) + 1).Bind(2, newest.ColumnInt(1) + 60).Bind(3, text);
  ASSERT_TRUE(add.Run());
  server::ByteWriter counts;
  counts.WriteU16(1);
  counts.WriteU16(kHomeCount);
  counts.WriteU32(1);
  ASSERT_GT(world.server().commands().Push(kSelf, zimo::kPushUnreadCounts, counts.bytes()), 0);
}

TEST_F(ListAfterNewRowTest, AfterANewRowTheRowsStayUncutAndTheWheelKeysAndBarMoveTheListAtOnce) {
  struct Case {
    const char* what;
    int turns;  // wheel turns down before the row comes
    bool own;   // published from the box, else it arrives from someone else
  } cases[] = {{"arriving while scrolled", 3, false}, {"own publish at the top", 0, true}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < c.turns; ++i) ASSERT_TRUE(ui::Scroll(view_.get(), -120));
    ui::Idle();
    auto [top, top_y] = TopRow();
    ASSERT_TRUE(top);
    const RECT view = ViewRect();
    const LONG offset = top_y - view.top;

    const QString text = QStringLiteral("new row %1").arg(++n);
    if (c.own) {
      auto edit = ui::Find(home_.get(), u"InputMsgEdit");
      ASSERT_TRUE(ui::Click(edit.get()));
      ASSERT_TRUE(ui::Type(edit.get(), text));
      ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return, Qt::ControlModifier));
    } else {
      ASSERT_NO_FATAL_FAILURE(ArriveFromBen(world_, text));
    }
    ASSERT_TRUE(world_.RunUntil([&] {
      world_.Advance(200ms);
      ui::Idle();
      return RowWith(text.toStdU16String()) != nullptr;
    })) << "the new row came";
    world_.Settle();
    ui::Idle();
    ui::Screenshot(panel_->window(), QStringLiteral("home_after_new_row_%1").arg(n));

    RECT after{}, fresh{};
    QueryAs<ILWFrame>(top.get())->GetRect(&after);
    QueryAs<ILWFrame>(RowWith(text.toStdU16String()).get())->GetRect(&fresh);
    EXPECT_FALSE(fresh.top < view.top && fresh.bottom > view.top) << "the new row is not cut at the top";
    if (c.turns > 0) {
      EXPECT_EQ(after.top - view.top, offset) << "the rows on screen kept their place";
    } else {
      // Published from the box at the head: the list stays at its head, the new row under the box and in view.
      EXPECT_EQ(Pos(), 0);
      EXPECT_GE(fresh.top, view.top);
      EXPECT_LE(fresh.bottom, after.top) << "above the row that headed the list";
      EXPECT_LE(fresh.bottom, view.bottom);
    }

    const LONG pos = Pos();
    if (c.turns > 0) {
      ASSERT_TRUE(ui::Scroll(view_.get(), 120));
      EXPECT_LT(Pos(), pos) << "one wheel turn up moves the list at once";
    } else {
      ASSERT_TRUE(ui::Scroll(view_.get(), -120));
      EXPECT_GT(Pos(), pos) << "one wheel turn down moves the list at once";
    }
    // The keys, once the list has the focus.
    ASSERT_EQ(QueryAs<ILWControl>(home_.get())->SetFocus(), S_OK);
    const LONG before_key = Pos();
    ASSERT_TRUE(ui::Key(home_.get(), Qt::Key_Down));
    EXPECT_EQ(Pos(), before_key + 30) << "a key moves it at once";
    // A click low on the scroll bar's track pages down.
    ComPtr<ILWScrollBar> bar;
    ASSERT_EQ(view_->GetScrollBar(kScrollVertical, bar.Put()), S_OK);
    SIZE track{};
    QueryAs<ILWFrame>(bar.get())->GetSize(&track);
    const LONG before_bar = Pos();
    ASSERT_TRUE(ui::Click(bar.get(), QPoint(track.cx / 2, track.cy - 30)));
    EXPECT_GT(Pos(), before_bar) << "the bar moves it at once";
    view_->SetScrollPos(0, 0);
    ui::Idle();
  }
}

}  // namespace
