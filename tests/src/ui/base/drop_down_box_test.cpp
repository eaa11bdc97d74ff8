// The drop-down box in a real window: the expand button slides the content open
// and shut in four 50 ms steps and tells its owner at once.

#include "ui/base/api/drop_down_box.h"

#include <gtest/gtest.h>

#include <vector>

#include <QImage>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/drop.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "support/slips/logged_slips.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/layout_loading.h"

namespace {

using std::chrono::milliseconds;

// Drives a drop-down box inside a real window whose clock the test moves by hand. Make builds the
// box in a column panel, keeps its content, puts a text line below it and subscribes a relay that
// notes expand and shut notices in told_. The tests click the expand button, advance the world in
// 50 ms steps and read the slide from the content's top margin, the box's size and bottom margin,
// and the place of the line below. The last cases read pixels and click through the open content
// to see which element really lies on top.
class DropDownBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{0, 0, 360, 260}, kWindowNormal), S_OK);
    column_ = Util::LW::Create<ILWPanel>();
    column_->SetAnchor(u"TOPLEFT,RIGHT");
    window_->AddChild(column_.get());
    window_->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    // The relay's callback captures this fixture, so it is reset before the window closes and the
    // fixture goes away.
    if (relay_) lw::ResetRelay(relay_.get());
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  // A box whose content is a row of `height` pixels (filled unless `filled` is false), then a line below the box.
  void Make(LONG height, BOOL expand, bool filled = true) {
    ComPtr<ILWElement> content;
    ASSERT_TRUE(CreateDropDownBox(column_.get(), GetXtmlPathPrefix() + u"\\Skrib\\Controls.xml|EndPromptItem",
                                  content.Put(), box_.Put(), expand));
    content_ = content.As<ILWFrame>();
    // Only the height is fixed here, since the slide's steps are worked out from it; the width is
    // left without a limit.
    content_->SetSize(lw::kNoLimit, height);
    if (filled) content_->SetBackgroundColor(0xFFEBF0FD);
    auto below = Util::LW::Create<ILWStatic>();
    below->SetText(u"The first message below the box");
    column_->AddChild(below.get());
    below_ = QueryAs<ILWFrame>(below.get());
    // Events other than 0, or without a record, are noted as false, so an unexpected one still
    // shows up as an extra entry in told_.
    relay_ = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData* rec) {
      BOOL expand = FALSE;
      if (id == 0 && rec) rec->GetAs(kDropDownExpandKey, &expand);
      told_.push_back(expand != FALSE);
      return S_OK;
    });
    // Subscribed after the box is built, so nothing it raises while being created is noted, even
    // with `expand` set.
    QueryAs<ILWControlEvents>(box_.get())->AdviseEvent(0, relay_.get());
  }
  // The slide's progress: minus the content's height when it is tucked away, 0 when fully open. A
  // 100 pixel content reads -50 halfway.
  LONG Offset() {
    RECT m{};
    content_->GetMargin(&m);
    return m.top;
  }
  // `hidden` starts as TRUE, so a query that fails without writing counts as not shown.
  bool Shown() {
    BOOL hidden = TRUE;
    content_->GetHidden(&hidden);
    return !hidden;
  }
  bool Click() { return ui::Click(ui::Find(box_.get(), u"ExpandBtn").get()); }

  // Declared first, so it is built before the interface pointers below and destroyed after them.
  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<ILWPanel> column_;
  ComPtr<IDropDownBox> box_;
  ComPtr<ILWFrame> content_;
  ComPtr<ILWFrame> below_;
  ComPtr<ILWControlEventListener> relay_;
  std::vector<bool> told_;
};

TEST_F(DropDownBoxTest, AHundredPixelContentOpensAndShutsInFourSteps) {
  Make(100, FALSE);
  EXPECT_FALSE(Shown());
  ASSERT_TRUE(Click());
  EXPECT_EQ(told_, std::vector<bool>{true}) << "told at once";
  EXPECT_TRUE(Shown());
  // The content is shown at once but still lies wholly above its place, because no time has passed
  // on the world's clock.
  EXPECT_EQ(Offset(), -100);
  std::vector<LONG> steps;
  for (int i = 0; i < 4; ++i) {
    // One tick moves a quarter of the height: 100 / 4 = 25, so the margin goes from -100 to -75,
    // and the fourth tick reaches 0.
    world_.Advance(milliseconds(50));
    steps.push_back(Offset());
  }
  EXPECT_EQ(steps, (std::vector<LONG>{-75, -50, -25, 0}));
  SIZE size{};
  box_->GetSize(&size);
  EXPECT_EQ(size.cy, 32 + 100) << "the fixed part and the whole content";
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_drop_down_open").isEmpty());

  ASSERT_TRUE(Click());
  EXPECT_EQ(told_, (std::vector<bool>{true, false}));
  steps.clear();
  for (int i = 0; i < 4; ++i) {
    world_.Advance(milliseconds(50));
    steps.push_back(Offset());
  }
  EXPECT_EQ(steps, (std::vector<LONG>{-25, -50, -75, -100}));
  // Hiding belongs to the end of the slide: on the way shut the content has to stay visible until
  // it has moved its full height.
  EXPECT_FALSE(Shown());
  box_->GetSize(&size);
  EXPECT_EQ(size.cy, 32);
}

TEST_F(DropDownBoxTest, ATinyContentOpensAtTheFirstTickAndAnOpenBoxStartsOpen) {
  // A quarter of 3 pixels is less than one whole pixel, so this height cannot be split into four
  // steps; the first tick has to finish the slide.
  Make(3, FALSE);
  ASSERT_TRUE(Click());
  world_.Advance(milliseconds(50));
  EXPECT_EQ(Offset(), 0);
  // Time for four more ticks: the finished slide must not run past 0.
  world_.Advance(milliseconds(200));
  EXPECT_EQ(Offset(), 0);

  ComPtr<IDropDownBox> open;
  ASSERT_TRUE(CreateDropDownBox(column_.get(), GetXtmlPathPrefix() + u"\\Skrib\\Controls.xml|EndPromptItem", nullptr,
                                open.Put(), TRUE));
  auto button = QueryAs<ILWButton>(ui::Find(open.get(), u"ExpandBtn").get());
  BOOL pushed = FALSE;
  button->GetPushed(&pushed);
  EXPECT_TRUE(pushed);
  // Open from the start, its content is part of what holds it: it keeps its place and gives none of it back.
  RECT margin{};
  open->GetMargin(&margin);
  EXPECT_EQ(margin.bottom, 0);

  ComPtr<IDropDownBox> broken;
  // Set up before the failing call, so the message logged during it is caught.
  support::ExpectedSlips slips;
  EXPECT_FALSE(CreateDropDownBox(column_.get(), GetXtmlPathPrefix() + u"\\Skrib\\NoSuch.xml|Node", nullptr,
                                 broken.Put(), FALSE));
  EXPECT_TRUE(broken) << "the box was handed out before its content failed";
  EXPECT_TRUE(slips.Saw(u"NoSuch.xml\" is not in the skin")) << slips.count();
}

// A box its owner opens while the page that holds it is hidden takes its content's place once the page shows.
TEST_F(DropDownBoxTest, ABoxOpenedInAHiddenPageTakesItsContentsHeightWhenThePageShows) {
  // The page is hidden before the box is made, so the box opens without a visible page; showing
  // the page has to bring the layout up to date.
  column_->SetHidden(TRUE);
  Make(40, TRUE);
  column_->SetHidden(FALSE);
  ui::Idle();
  SIZE size{};
  box_->GetSize(&size);
  EXPECT_EQ(size.cy, 32 + 40);
  RECT box{}, below{};
  box_->GetWindowPos(&box);
  below_->GetWindowPos(&below);
  // A box created open pushes the line below down, unlike one opened by a click, which slides over
  // it.
  EXPECT_EQ(below.top, box.bottom) << "the line below starts under the content";
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_drop_down_opened_hidden").isEmpty());
}

// The box lives inside a window and is none: it takes no drops and has no window of its own to set.
TEST_F(DropDownBoxTest, TheBoxTakesNoDropsAndHasNoWindowOfItsOwn) {
  Make(40, TRUE);
  auto target = QueryAs<IDropTarget>(box_.get());
  ASSERT_TRUE(target);
  const LWDropData files{kDropFileList, {u"/tmp/a.png"}, {}};
  const POINT at{10, 10};
  // The effect is set to copy again before each call, so reading none proves that this very call
  // wrote it.
  DWORD effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragEnter(&files, 0, at, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->DragOver(0, at, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->Drop(&files, 0, at, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_EQ(target->DragLeave(), S_OK);
  EXPECT_FALSE(ui::Drop(box_.get(), {QStringLiteral("/tmp/a.png")}, {})) << "nor does its window take one on it";
  BYTE alpha = 0;
  EXPECT_EQ(QueryAs<ILWWindowSideB>(box_.get())->GetWindowAlpha(&alpha), E_FAIL);
  EXPECT_EQ(QueryAs<ILWWindowSideA>(box_.get())->SetCaptionHeight(20), E_FAIL);
}

// Listens on the window and keeps the element that sent the latest left press, which tells who
// really got a click.
class PressEar final : public com::Object<ILWFrameListener> {
 public:
  HRESULT OnNotify(ILWElement* sender, LWEvent* e, BOOL*, LRESULT*) override {
    if (e->id == FrameEvent::kLeftDown) pressed = ComPtr<ILWElement>(sender);
    return S_OK;
  }
  ComPtr<ILWElement> pressed;
};

// Climbs from the element through its parents. The element itself counts as within; a failed or
// empty parent ends the climb with false.
bool Within(ILWElement* e, ILWFrame* ancestor) {
  for (ComPtr<ILWFrame> f = QueryAs<ILWFrame>(e); f;) {
    if (f.get() == ancestor) return true;
    ComPtr<ILWFrame> parent;
    if (FAILED(f->GetParent(parent.Put()))) break;
    f = parent;
  }
  return false;
}

// What follows the box stays where it is: the content slides open over it, shows there and takes its clicks, and
// gives it back when it shuts.
TEST_F(DropDownBoxTest, TheContentOpensOverWhatFollowsTheBoxAndTakesItsClicks) {
  Make(100, FALSE);
  auto ear = com::Make<PressEar>();
  QueryAs<ILWListenerHost>(window_.get())->AddListener(ear.get());
  RECT place{};
  // Taken while the box is shut, as the place the line must keep during the whole slide.
  below_->GetWindowPos(&place);
  const QPoint over(20, 5);  // a point of the line below, in its own coordinates
  auto shown_over = [&] {
    const QImage shot(ui::Screenshot(window_.get(), "skrib_drop_down_over"));
    // The screenshot is in device pixels, so the window point is scaled by the ratio; the mask
    // drops the alpha byte.
    return shot.pixel((QPoint(place.left, place.top) + over) * shot.devicePixelRatio()) & 0xFFFFFF;
  };
  auto pressed_over = [&] {
    // Cleared first, so a click that reaches nobody cannot pass with the sender of an earlier one.
    ear->pressed.Reset();
    ui::Click(below_.get(), over);
    return ear->pressed;
  };
  ASSERT_TRUE(Click());
  for (int i = 0; i < 4; ++i) {
    world_.Advance(milliseconds(50));
    RECT margin{};
    box_->GetMargin(&margin);
    // The negative bottom margin cancels the visible part of the content. After the first tick the
    // offset is -75, so 25 pixels show and the margin is -25: the box grows by 25 and what follows
    // does not move.
    EXPECT_EQ(margin.bottom, -(100 + Offset())) << "step " << i;
    RECT now{};
    below_->GetWindowPos(&now);
    EXPECT_EQ(now, place) << "step " << i;
  }
  ui::Idle();
  EXPECT_EQ(shown_over(), 0xEBF0FDu);
  ComPtr<ILWElement> hit = pressed_over();
  ASSERT_TRUE(hit);
  EXPECT_TRUE(Within(hit.get(), content_.get()));

  ASSERT_TRUE(Click());
  // One jump of 200 ms covers all four steps of the shut slide.
  world_.Advance(milliseconds(200));
  ui::Idle();
  RECT margin{};
  box_->GetMargin(&margin);
  EXPECT_EQ(margin.bottom, 0);
  EXPECT_NE(shown_over(), 0xEBF0FDu);
  hit = pressed_over();
  ASSERT_TRUE(hit);
  EXPECT_FALSE(Within(hit.get(), content_.get()));
}

// A content with no fill of its own still hides what it opens over: the box fills the place under it.
TEST_F(DropDownBoxTest, AContentWithoutAFillHidesWhatItOpensOver) {
  Make(100, FALSE, false);
  below_->SetBackgroundColor(0xFFFF0000);
  // At 60 pixels high, the line contains the probe point 30 pixels down, which the 100 pixel
  // content covers as well.
  below_->SetSize(lw::kNoLimit, 60);
  ASSERT_TRUE(Click());
  world_.Advance(milliseconds(200));
  ui::Idle();
  RECT place{};
  below_->GetWindowPos(&place);
  const QImage shot(ui::Screenshot(window_.get(), "skrib_drop_down_unfilled"));
  // The same point serves for the shut picture too, as the line below does not move between the
  // two.
  const QPoint over = QPoint(place.left + 20, place.top + 30) * shot.devicePixelRatio();
  EXPECT_EQ(shot.pixel(over) & 0xFFFFFF, 0xFFFFFFu) << "the page's surface, not the red below";

  ASSERT_TRUE(Click());
  world_.Advance(milliseconds(200));
  ui::Idle();
  const QImage shut(ui::Screenshot(window_.get(), "skrib_drop_down_unfilled_shut"));
  EXPECT_EQ(shut.pixel(over) & 0xFFFFFF, 0xFF0000u) << "shut, what follows shows again";
}

}  // namespace
