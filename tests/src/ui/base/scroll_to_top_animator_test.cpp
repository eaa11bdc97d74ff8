// The smooth scroll back to the top, in real scroll views of a window.

#include "ui/base/api/scroll_to_top_animator.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/window.h"
#include "platform/taskline/manual_clock.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// Drives the one shared animator with a hand-moved clock, so a tick happens when a test advances
// clock_ by 10 ms. Since the animator outlives a test, each test ends with the animation finished
// or stopped. The relays note in ends_ which view sent which event.
class ScrollToTopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{0, 0, 400, 300}, kWindowNormal), S_OK);
    window_->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }

  // A view in the left or right half of the window with `content` pixels of rows.
  ComPtr<ILWScrollView> AddView(LONG left, LONG content) {
    auto view = Util::LW::Create<ILWScrollView>();
    view->SetWindowPos(left, 0, left + 200, 300);
    auto rows = Util::LW::Create<ILWPanel>();
    // With 3000 pixels in a view 300 high, the starting offsets used below, up to 1000, can all be
    // reached; with 100 there is nothing to scroll.
    rows->SetSize(180, content);
    view->AddChild(rows.get());
    window_->AddChild(view.get());
    auto events = QueryAs<ILWControlEvents>(view.get());
    // The view is captured as a plain pointer, because a ComPtr would make the relay keep alive
    // the view it listens to. It is stored for comparison and not called through.
    auto relay = lw::MakeControlEventRelay([this, view = view.get()](DWORD id, ILWElement*, IMVData* params) {
      ends_.push_back({view, id, params != nullptr});
      return S_OK;
    });
    events->AdviseEvent(0, relay.get());
    relays_.push_back(relay);
    return view;
  }
  static LONG Pos(ILWScrollView* view) {
    POINT p{};
    view->GetScrollPos(&p);
    return p.y;
  }
  // The positions seen after each 10 ms tick, until the animation stops.
  std::vector<LONG> Run(ILWScrollView* view) {
    std::vector<LONG> seen;
    // The limit of 40 ticks ends the loop if the animation never stops; the longest run expected
    // here takes 15.
    for (int i = 0; i < 40 && ScrollToTopAnimator::GetInstance().IsRunning(); ++i) {
      clock_.Advance(10);
      seen.push_back(Pos(view));
    }
    return seen;
  }

  struct End {
    ILWScrollView* view;
    DWORD id;
    bool with_record;
  };
  Taskline::ManualClock clock_;
  ComPtr<ILWWindow> window_;
  std::vector<ComPtr<ILWControlEventListener>> relays_;
  std::vector<End> ends_;
};

TEST_F(ScrollToTopTest, StepsFromAtMostThreeHundredByTwentyAndEndsWithEventZero) {
  struct Case {
    LONG start;
    std::vector<LONG> ticks;
  };
  std::vector<LONG> from_1000;
  // From 1000 the view first drops to 300 and then steps by 20, so the first tick shows 280 and
  // the fifteenth 0. A start of 25 gives 5 and then 0, as the last step is cut short instead of
  // reaching -15.
  for (LONG p = 280; p >= 0; p -= 20) from_1000.push_back(p);
  const Case cases[] = {{1000, from_1000}, {25, {5, 0}}, {20, {0}}};
  auto view = AddView(0, 3000);
  for (const auto& c : cases) {
    ends_.clear();
    view->SetScrollPos(0, c.start);
    ASSERT_EQ(Pos(view.get()), c.start);
    ScrollToTopAnimator::GetInstance().Start(view.get());
    EXPECT_EQ(Pos(view.get()), c.start) << "nothing moves before the first tick";
    EXPECT_EQ(Run(view.get()), c.ticks) << c.start;
    ASSERT_EQ(ends_.size(), 1u) << c.start;
    EXPECT_EQ(ends_[0].view, view.get());
    EXPECT_FALSE(ends_[0].with_record);
  }
  EXPECT_EQ(from_1000.size(), 15u);
}

TEST_F(ScrollToTopTest, ContentThatFitsGoesToZeroAtTheFirstTick) {
  auto view = AddView(0, 100);  // no bar shows
  ScrollToTopAnimator::GetInstance().Start(view.get());
  // Even with nothing to move the animation takes one tick and sends its end event, so a caller
  // waiting for the end is not left hanging.
  EXPECT_EQ(Run(view.get()), std::vector<LONG>{0});
  EXPECT_EQ(ends_.size(), 1u);
  ScrollToTopAnimator::GetInstance().Start(nullptr);
  EXPECT_FALSE(ScrollToTopAnimator::GetInstance().IsRunning());
}

// One animator serves all views, so starting the second has to finish the first at once: a jumps
// from 280 to 0 and sends its end event inside Start, without a tick.
TEST_F(ScrollToTopTest, ASecondViewFinishesTheFirstAndTheFirstOnesEndDoesNotStopIt) {
  auto a = AddView(0, 3000);
  auto b = AddView(200, 3000);
  a->SetScrollPos(0, 900);
  b->SetScrollPos(0, 700);
  auto& animator = ScrollToTopAnimator::GetInstance();
  animator.Start(a.get());
  clock_.Advance(10);
  EXPECT_EQ(Pos(a.get()), 280);
  animator.Start(b.get());
  EXPECT_EQ(Pos(a.get()), 0);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0].view, a.get());

  a->Destroy();  // the earlier view goes: the animation of b goes on
  a.Reset();
  EXPECT_TRUE(animator.IsRunning());
  clock_.Advance(10);
  // The first tick of b after its start at 700: 300 less one step of 20.
  EXPECT_EQ(Pos(b.get()), 280);

  // The current view destroyed mid-way: the timer stops and nothing reaches it any more.
  ends_.clear();
  b->Destroy();
  EXPECT_FALSE(animator.IsRunning());
  // Time for ten more ticks, any of which would have left an entry in ends_.
  clock_.Advance(100);
  EXPECT_TRUE(ends_.empty());
}

}  // namespace
