// The rows of the user's own page: deleting messages until the list no longer
// fills the view brings the next older page at once.

#include <gtest/gtest.h>

#include <vector>

#include "platform/lw/api/scroll.h"
#include "src/ui/items/list_site.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using namespace pages_test;

// Seeds forty messages of one user, opens that user's page from the menu button and deletes the
// front row again and again through the context menu and its confirmation. The helpers go from the
// page to its row manager and scroll view on each call, so they read the list as it stands. They
// answer empty, zero or false while a step on that way is missing, which lets the test poll a page
// that is still being made.
class GuestPageRowsTest : public PagesTest {
 protected:
  ComPtr<ISkribMsgItemCtrlMgr> Rows(IUnknown* page) {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    if (auto base = QueryAs<ISkribMsgPageCtrl>(page)) base->GetMsgItemCtrlMgr(rows.Put());
    return rows;
  }
  DWORD RowCount(IUnknown* page) {
    DWORD n = 0;
    if (auto rows = Rows(page)) rows->GetItemCount(&n);
    return n;
  }
  bool BarShown(IUnknown* page) {
    ComPtr<ILWScrollView> view;
    ComPtr<ILWScrollBar> bar;
    BOOL visible = FALSE;
    auto base = QueryAs<ISkribMsgPageCtrl>(page);
    if (base && SUCCEEDED(base->GetScrollView(view.Put())) && view &&
        SUCCEEDED(view->GetScrollBar(kScrollVertical, bar.Put())) && bar)
      bar->IsVisible(&visible);
    return visible != FALSE;
  }
  ComPtr<ISkribMsgItemCtrl> FirstRow(IUnknown* page) {
    std::vector<ComPtr<ISkribMsgItemCtrl>> items;
    auto rows = Rows(page);
    if (!rows || FAILED(rows->GetSortedItems(&items)) || items.empty()) return {};
    return items.front();
  }
};

TEST_F(GuestPageRowsTest, DeletingOwnMessagesUntilTheListIsShorterThanTheViewLoadsTheNextOlderPage) {
  for (uint32_t i = 0; i < 40; ++i) Add(kAlice, 1700000000 + i * 60, QString("Note number %1 of the day").arg(i));
  OpenTab();
  ASSERT_TRUE(ui::Click(Find(u"SKAllMenuBtn").get()));
  ComPtr<IUnknown> page;
  ASSERT_TRUE(Until([&] {
    page = Page(ESKPAGE_GUEST, kAlice);
    return page && RowCount(page.get()) > 0 && BarShown(page.get());
  }));
  // Each confirmed delete takes one row; the one after which the list no longer fills the view asks for more.
  const DWORD first = RowCount(page.get());
  DWORD deleted = 0;
  // Rows left plus rows deleted stay equal to first while nothing new arrives: of 15 rows, 4
  // deletes leave 11. A larger sum means older rows have come in and ends the loop.
  while (deleted < first && RowCount(page.get()) + deleted <= first) {
    auto row = FirstRow(page.get());
    ASSERT_TRUE(row);
    const DWORD before = RowCount(page.get());
    std::vector<std::u16string> items;
    // The menu choice and the Yes are arranged before the right click that opens the menu.
    items_test::ReadMenuThenChoose(&items, u"DeleteMsg");
    items_test::AnswerWhenShown(u"Yes");
    ASSERT_TRUE(ui::RightClick(ui::Find(row.get(), u"MsgText").get()));
    // Waits for a change, not for one row less, because a refill may land within the same wait.
    ASSERT_TRUE(Until([&] { return RowCount(page.get()) != before; }));
    ++deleted;
    if (!BarShown(page.get())) break;
  }
  EXPECT_TRUE(Until([&] { return RowCount(page.get()) + deleted > first; })) << "the next older page fills the view";
  EXPECT_TRUE(BarShown(page.get()));
  Shot("guest_page_refilled");
}

}  // namespace
