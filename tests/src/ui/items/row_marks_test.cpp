// The sender's marks in the title of a row: a star account's rows carry the star also when the rows come back from
// the saved timeline at start, before the host knows the sender's account again.

#include <gtest/gtest.h>

#include <vector>

#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_data.h"

namespace {

using namespace pages_test;

class RowMarksTest : public PagesTest {
 protected:
  // The flags of the home page's rows that `sender` wrote.
  std::vector<DWORD> FlagsOf(DWORD sender) {
    std::vector<DWORD> out;
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    auto page = QueryAs<ISkribMsgPageCtrl>(Page(ESKPAGE_HOME).get());
    std::vector<ComPtr<ISkribMsgItemCtrl>> items;
    if (!page || FAILED(page->GetMsgItemCtrlMgr(rows.Put())) || !rows || FAILED(rows->GetSortedItems(&items)))
      return out;
    for (auto& item : items) {
      ComPtr<ISkribMsgItemData> data;
      DWORD uin = 0, flags = 0;
      if (FAILED(item->GetMsgItemData(data.Put())) || !data || FAILED(data->GetSenderUin(&uin)) || uin != sender)
        continue;
      data->GetFlags(&flags);
      out.push_back(flags);
    }
    return out;
  }
  bool AllStarred(DWORD sender, size_t rows) {
    std::vector<DWORD> flags = FlagsOf(sender);
    return flags.size() == rows &&
           std::all_of(flags.begin(), flags.end(), [](DWORD f) { return (f & EDataFlag_Star) != 0; });
  }
};

TEST_F(RowMarksTest, AStarAccountsRowsShowTheStarAfterARestart) {
  Add(kLi, 1700000000, "Night trains again");
  Add(kLi, 1700000100, "And the morning one");
  OpenTab();
  ASSERT_TRUE(Until([&] { return AllStarred(kLi, 2); }));
  panel->Close();
  panel.reset();
  ui::Idle();
  world.StopHost();
  world.StartHost();
  OpenTab();
  ASSERT_TRUE(Until([&] { return FlagsOf(kLi).size() == 2; }));
  EXPECT_TRUE(Until([&] { return AllStarred(kLi, 2); }));
  Shot("items_star_after_restart");
}

}  // namespace
