// Whether a list's newest row is in view, asked of the home timeline's rows in the
// running panel: only while the home page is the page shown and the microblog's tab
// is in front.

#include <gtest/gtest.h>

#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using namespace pages_test;

class NewestInViewTest : public PagesTest {};

TEST_F(NewestInViewTest, OnlyTheListOfThePageShownInTheTabInFrontHasItsNewestRowInView) {
  Add(kAlice, 1700000000, "My own newest words");
  OpenTab();
  ComPtr<IUnknown> home = Page(ESKPAGE_HOME);
  ComPtr<ISkribMsgItemCtrlMgr> rows;
  ASSERT_TRUE(home && SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(home.get())->GetMsgItemCtrlMgr(rows.Put())) && rows);
  ASSERT_TRUE(Until([&] {
    DWORD n = 0;
    rows->GetItemCount(&n);
    return n > 0;
  }));
  auto newest = [&] {
    BOOL in = FALSE;
    EXPECT_EQ(rows->IsNewestInView(&in), S_OK);
    return in != FALSE;
  };
  EXPECT_TRUE(newest());

  ASSERT_TRUE(ui::Click(Find(u"TabBuddies").get()));
  Settle();
  EXPECT_FALSE(newest()) << "the buddies' tab in front";
  ASSERT_TRUE(support::ClickMicroblogTab(*panel));
  Settle();
  EXPECT_TRUE(newest());

  // The own nick opens the own page in front of the home page.
  ASSERT_TRUE(ui::Click(ui::Find(home.get(), u"Nick").get(), QPoint(3, 3)));
  ASSERT_TRUE(Until([&] { return Current().type == ESKPAGE_GUEST; }));
  EXPECT_FALSE(newest()) << "another page in front";
}

}  // namespace
