// The page switcher, driven with real clicks in a window of its own.

#include "ui/base/api/page_navigation_ctrl.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/lw/api/factory.h"
#include "platform/lw/api/window.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// Creates the switcher by its class id, moves it with clicks or from code, and compares the page
// text, the state of both buttons and the calls made to the owner. Clicks are reported to the
// handler, while GoPrevPage moves the page silently. The count starts at 0xFFFFFFFF, so a fresh
// control on page 1 lets the user go forward before a count is set.
constexpr CLSID kPageNavigationCtrl = "88BFC105-FFD5-42DF-89D0-55B259F6EF29"_guid;

// Handed over as a plain pointer to an object on the test's stack, so it has to stay alive for as
// long as the control may call it.
struct Changes final : ISkribPageChangeHandler {
  std::vector<std::tuple<BOOL, DWORD, DWORD>> seen;
  void OnPageChanged(BOOL previous, DWORD old_page, DWORD new_page) override {
    seen.emplace_back(previous, old_page, new_page);
  }
};

class PageNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_TRUE(window_);
    ASSERT_EQ(window_->Create(nullptr, RECT{10, 20, 250, 80}, kWindowNormal), S_OK);
    ASSERT_EQ(Util::LW::CreateObject(kPageNavigationCtrl, ISkribPageNavigationCtrl::kIid, nav_.PutVoid()), S_OK);
    ASSERT_EQ(nav_->OnCreate(window_.get(), nullptr), S_OK);
    ComPtr<ILWFrame> parent;
    nav_->GetParent(parent.Put());
    // Skipped when OnCreate has already attached the control to the window.
    if (!parent) window_->AddChild(nav_.get());
    window_->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }

  bool Enabled(const char16_t* name) {
    BOOL on = FALSE;
    auto e = ui::Find(nav_.get(), name);
    // EXPECT is used because ASSERT returns without a value and does not compile in a function
    // returning bool. A missing child fails the test and then reads as disabled.
    EXPECT_TRUE(e) << "no child";
    if (e) QueryAs<ILWFrame>(e.get())->IsEnabled(&on);
    return on != FALSE;
  }
  std::u16string Shown() { return ui::ShownText(ui::Find(nav_.get(), u"CurrentPageNumStatic").get()); }
  DWORD Page() {
    DWORD p = 0;
    nav_->GetCurrentPage(&p);
    return p;
  }
  bool ClickButton(const char16_t* name) { return ui::Click(ui::Find(nav_.get(), name).get()); }

  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<ISkribPageNavigationCtrl> nav_;
};

TEST_F(PageNavigationTest, ButtonsStepWithinTheCountAndTellTheOwner) {
  Changes changes;
  nav_->SetPageChangeHandler(&changes);
  // No count yet: next is open, previous closed on page 1.
  EXPECT_FALSE(Enabled(u"PrevPageBtn"));
  EXPECT_TRUE(Enabled(u"NextPageBtn"));
  EXPECT_EQ(Shown(), u"Page 1");

  nav_->SetPageCount(3);
  EXPECT_TRUE(ClickButton(u"NextPageBtn"));
  EXPECT_EQ(Shown(), u"Page 2");
  EXPECT_TRUE(Enabled(u"PrevPageBtn"));
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_page_navigation").isEmpty());
  EXPECT_TRUE(ClickButton(u"NextPageBtn"));
  EXPECT_FALSE(Enabled(u"NextPageBtn"));
  // The result is ignored on purpose, since the button is disabled here; the page staying at 3 is
  // what counts.
  ClickButton(u"NextPageBtn");  // the last page: nothing happens
  EXPECT_EQ(Page(), 3u);
  EXPECT_TRUE(ClickButton(u"PrevPageBtn"));
  using C = std::tuple<BOOL, DWORD, DWORD>;
  // Each entry holds the direction, the old page and the new page. The refused click on page 3
  // leaves no entry.
  EXPECT_EQ(changes.seen, (std::vector<C>{{FALSE, 1, 2}, {FALSE, 2, 3}, {TRUE, 3, 2}}));

  // Moving back from code does not tell the owner, and stops at the first page.
  EXPECT_EQ(nav_->GoPrevPage(), S_OK);
  EXPECT_EQ(nav_->GoPrevPage(), E_FAIL);
  EXPECT_EQ(Page(), 1u);
  EXPECT_EQ(Shown(), u"Page 1");
  EXPECT_EQ(changes.seen.size(), 3u);

  // Without a handler a click must still move the page, here from 1 to 2.
  nav_->SetPageChangeHandler(nullptr);
  EXPECT_TRUE(ClickButton(u"NextPageBtn"));
  EXPECT_EQ(Page(), 2u);
}

TEST_F(PageNavigationTest, ButtonStatesFollowThePageAndTheCountUnsigned) {
  struct Case {
    DWORD page, count;
    BOOL enable;
    bool prev, next;
  };
  // Previous needs a page above 1 and next a page below the count. Page 5 of 3 therefore can go
  // back but not forward, and page 0 the reverse; FALSE closes both buttons even on page 2 of 3.
  const Case cases[] = {
      {1, 1, TRUE, false, false}, {2, 3, TRUE, true, true},  {2, 3, FALSE, false, false},
      {3, 3, TRUE, true, false},  {0, 3, TRUE, false, true}, {5, 3, TRUE, true, false},
  };
  for (const auto& c : cases) {
    nav_->SetPageCount(c.count);
    nav_->SetCurrentPage(c.page);
    EXPECT_EQ(nav_->EnableButtons(c.enable), S_OK);
    EXPECT_EQ(Enabled(u"PrevPageBtn"), c.prev) << c.page << "/" << c.count << " " << c.enable;
    EXPECT_EQ(Enabled(u"NextPageBtn"), c.next) << c.page << "/" << c.count << " " << c.enable;
  }
  nav_->SetCurrentPage(0);
  // Page 0 is kept and shown as given, not raised to 1.
  EXPECT_EQ(Shown(), u"Page 0");
}

TEST_F(PageNavigationTest, BadArgumentsAreRefused) {
  EXPECT_EQ(nav_->GetPageCount(nullptr), E_INVALIDARG);
  EXPECT_EQ(nav_->GetCurrentPage(nullptr), E_INVALIDARG);
  // A second control is needed because the fixture's own has already been created with a window.
  ComPtr<ISkribPageNavigationCtrl> other;
  ASSERT_EQ(Util::LW::CreateObject(kPageNavigationCtrl, ISkribPageNavigationCtrl::kIid, other.PutVoid()), S_OK);
  EXPECT_EQ(other->OnCreate(nullptr, nullptr), E_INVALIDARG);
  DWORD count = 0;
  other->GetPageCount(&count);
  // The largest DWORD stands for an unset count. Compared as signed it would be -1, and next would
  // be closed on page 1.
  EXPECT_EQ(count, 0xFFFFFFFFu);
}

}  // namespace
