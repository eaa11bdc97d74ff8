// The sender's card on the home timeline over the demo world, driven with real
// input: it opens when the pointer rests on a head, never covers the menu a right
// click opens, goes at whatever the user does next, and does not come back by itself.

#include <gtest/gtest.h>

#include <functional>

#include "core/users/api/user_api.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/scroll.h"
#include "platform/services/contact.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/transport/skrib_server.h"
#include "support/microblog_panel.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_module.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"
#include "zimo/services/tips_window.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// Seeds a demo world, opens the microblog panel on it and drives the pointer over the head of one
// row, asking the host after a step whether a tips window is shown. SetUp waits for rows before it
// picks the second one and measures its head once; the helpers and tests reuse those two points,
// so the list has to be back at the top before the head is hovered again. The tests bring the card
// up or stop just short of it, do one thing, and look for the card soon after and again later.
// Time moves through world_.Advance.
class HeadTipCloseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world_.server().db()));
    panel_ = support::OpenMicroblogPanel(world_);
    ASSERT_TRUE(panel_);
    ComPtr<IUnknown> home;
    ASSERT_EQ(world_.Service<ISkribPageMgr>()->GetPage(ESKPAGE_HOME, 0, home.Put()), S_OK);
    auto page = QueryAs<ISkribMsgPageCtrl>(home.get());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->GetMsgItemCtrlMgr(rows_.Put()), S_OK);
    ASSERT_EQ(page->GetScrollView(view_.Put()), S_OK);
    // Waiting for more than three rows keeps the index used below, 1, in range.
    ASSERT_TRUE(world_.RunUntil([&] {
      ui::Idle();
      DWORD n = 0;
      rows_->GetItemCount(&n);
      return n > 3;
    }));
    world_.Advance(3000ms);
    ui::Idle();
    std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
    rows_->GetSortedItems(&sorted);
    row_ = sorted[1];
    ComPtr<IMsgItemModule> head;
    ASSERT_EQ(QueryAs<IMsgItemModuleOwner>(row_.get())->QueryModule(kModHead, head.Put()), S_OK);
    RECT h{};
    head->GetRect(&h);
    // The middle of the head in the row's own coordinates: edges at 10 and 60 give x = 35. It is
    // measured once, after the 3 s above.
    head_ = QPoint((h.left + h.right) / 2, (h.top + h.bottom) / 2);
    beside_ = QPoint(h.right + 120, h.top + 4);
  }
  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, and then the panel may never have been
    // opened.
    if (panel_) panel_->Close();
    ui::Idle();
  }

  // Asks the host afresh at each call, so a null result means that no card is shown at that
  // moment.
  ComPtr<ILWWindow> Tip() { return zimo::ShownTipsWindow(*world_.host().core()); }
  // Onto the head from beside it, and resting there until the card is due.
  void RestOnHead(std::chrono::milliseconds rest = 200ms) {
    // An earlier round may have left the pointer on the head. Going beside it first makes the next
    // hover a real entry, and the 400 ms let a card still open go away.
    ASSERT_TRUE(ui::Hover(row_.get(), beside_));
    world_.Advance(400ms);
    ASSERT_TRUE(ui::Hover(row_.get(), head_));
    world_.Advance(rest);
  }
  void OpenCard() {
    ASSERT_NO_FATAL_FAILURE(RestOnHead());
    ASSERT_TRUE(world_.RunUntil([&] { return Tip() != nullptr; })) << "the card opened";
  }
  // The right click on the head opens its menu; `inside` runs while it is open.
  void RightClickHead(const std::function<void(ILWWindow* menu)>& inside) {
    // An assertion that fails in the callback leaves just the callback, so this flag tells the
    // test whether the menu was really reached.
    bool ran = false;
    // Queued before the click, because the callback has to run while the menu is open and its
    // Escape is what closes the menu. It holds references to locals, so it must have run before
    // this method returns.
    ui::Later([&] {
      ComPtr<ILWWindow> menu = ui::TopWindow(ILWMenu::kIid);
      ASSERT_TRUE(menu) << "the head's menu is open";
      ran = true;
      inside(menu.get());
      ui::Key(menu.get(), Qt::Key_Escape);
    });
    ASSERT_TRUE(ui::Click(row_.get(), head_, Qt::RightButton));
    EXPECT_TRUE(ran);
    ui::Idle();
  }

  support::TestWorld world_;
  std::unique_ptr<zimo::MainWindow> panel_;
  ComPtr<ISkribMsgItemCtrlMgr> rows_;
  ComPtr<ILWScrollView> view_;
  ComPtr<ISkribMsgItemCtrl> row_;
  QPoint head_, beside_;
};

TEST_F(HeadTipCloseTest, ARightClickedHeadShowsItsMenuWithNoCardOverItWhetherTheCardWasOpenOrStillDue) {
  // 200 ms is long enough for the card to open; at 60 ms it is still due, which the check after
  // RestOnHead confirms.
  for (auto rest : {200ms, 60ms}) {
    if (rest == 200ms) {
      ASSERT_NO_FATAL_FAILURE(OpenCard());
    } else {
      ASSERT_NO_FATAL_FAILURE(RestOnHead(rest));
      EXPECT_FALSE(Tip());
    }
    RightClickHead([&](ILWWindow* menu) {
      EXPECT_FALSE(Tip()) << "the card went when the menu opened (rest " << rest.count() << " ms)";
      // The card that was due, or a late profile, does not open over the menu.
      world_.Advance(1000ms);
      // The condition never holds, so this lets the world run until RunUntil gives up, which gives
      // late replies time to arrive.
      world_.RunUntil([] { return false; });
      EXPECT_FALSE(Tip()) << "rest " << rest.count() << " ms";
      if (rest == 60ms) ui::Screenshot(menu, "head_menu_without_card");
    });
    world_.Advance(1000ms);
    EXPECT_FALSE(Tip()) << "it does not come back by itself";
  }
  // The menu takes its clicks: its first item runs.
  bool chosen = false;
  // The item is looked up by its text and chosen inside the callback, since the menu is there just
  // while the click is being handled.
  ui::Later([&] {
    chosen = ui::ChooseMenuItem(
        ui::ShownText(ui::FindByText(ui::TopWindow(ILWMenu::kIid).get(), u"Send a private message").get()));
  });
  ASSERT_TRUE(ui::Click(row_.get(), head_, Qt::RightButton));
  EXPECT_TRUE(chosen);
}

TEST_F(HeadTipCloseTest, TheCardGoesAtTheWheelAKeyAPressElsewhereAnotherWindowOrOfflineAndStaysGone) {
  ComPtr<ILWWindow> other;
  // The cases share one fixture and run in this order. Going offline stands last because nothing
  // sets the status back for a round after it.
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"the pointer leaves head and card", [&] { ASSERT_TRUE(ui::Hover(row_.get(), beside_)); }},
      {"the wheel scrolls the list", [&] { ASSERT_TRUE(ui::Scroll(view_.get(), -120)); }},
      {"a key scrolls the list", [&] { ASSERT_TRUE(ui::Key(panel_->window(), Qt::Key_Down)); }},
      {"a press elsewhere", [&] { ASSERT_TRUE(ui::Click(panel_->window(), QPoint(250, 15))); }},
      {"a window opens",
       [&] {
         other = Util::LW::Create<ILWWindow>();
         ASSERT_EQ(other->Create(nullptr, RECT{500, 100, 700, 300}, kWindowNormal), S_OK);
         other->ShowWindow(kShowNormal);
       }},
      {"the host goes offline", [&] { world_.host().SetOwnStatus(Util::Contact::kStatusOffline); }},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(OpenCard()) << c.what;
    // Compares pointers, not text: c refers to the array's own element, so this holds in the first
    // round and one picture is taken.
    if (c.what == cases[0].what) ui::Screenshot(panel_->window(), "head_tip_open");
    ASSERT_NO_FATAL_FAILURE(c.act());
    world_.Advance(400ms);
    ui::Idle();
    EXPECT_FALSE(Tip()) << c.what;
    // The first look, at 400 ms, shows that the card went; this longer wait, ten times the rest
    // that opens it, shows that it stays away.
    world_.Advance(2000ms);
    ui::Idle();
    EXPECT_FALSE(Tip()) << c.what << ": it does not come back by itself";
    // Set by the case that opens a window. Closing and resetting it keeps that window out of the
    // next round.
    if (other) {
      other->CloseWindow(FALSE);
      other.Reset();
    }
    // The wheel and the key move the list, so it goes back to the top for the next round's hover
    // on the same row.
    view_->SetScrollPos(0, 0);
    ui::Idle();
  }
}

}  // namespace
