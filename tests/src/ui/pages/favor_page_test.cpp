// The favourites page: a user without favourites is told so; a refused list
// offers a retry link that loads it; rows are dated by when they became favourites.

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "server/transport/controls.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using namespace pages_test;

constexpr uint16_t kMicroblog = 0x165, kFavourites = 0xf7bb;

class FavorPageTest : public PagesTest {
 protected:
  // What the favourites entries of the user's menus do.
  void OpenFavourites() {
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_FAVORMSG, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
    Settle();
  }
  DWORD Rows() {
    ComPtr<IUnknown> page = Page(ESKPAGE_FAVORMSG);
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD n = 0;
    if (page && SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(page.get())->GetMsgItemCtrlMgr(rows.Put())) && rows)
      rows->GetItemCount(&n);
    return n;
  }
  bool Shown(std::u16string_view name) { return ui::IsShown(ui::Find(Page(ESKPAGE_FAVORMSG).get(), name).get()); }
};

TEST_F(FavorPageTest, WithoutFavouritesThePageSaysSo) {
  OpenTab();
  OpenFavourites();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_FAVORMSG, 0}));
  ASSERT_TRUE(Until([&] { return Shown(u"NoFavorMsgSta"); }));
  EXPECT_FALSE(Shown(u"FetchFailStaEx"));
  EXPECT_EQ(Rows(), 0u);
  Shot("favourites_none");
}

TEST_F(FavorPageTest, ARefusedListOffersARetryThatLoadsTheFavourites) {
  const uint64_t kept = Add(kBen, 1600000000, "A message kept long after it was written");
  server::Statement keep = db().Prepare("INSERT INTO favourites (uin, message_id, time) VALUES (?1, ?2, ?3)");
  keep.Bind(1, static_cast<int64_t>(kAlice)).Bind(2, static_cast<int64_t>(kept)).Bind(3, int64_t{1700000000});
  ASSERT_TRUE(keep.Run());
  OpenTab();
  world.server().controls().Add({kMicroblog, kFavourites, server::ControlAction::kRefuse, 1, 0});
  OpenFavourites();
  ASSERT_TRUE(Until([&] { return Shown(u"FetchFailStaEx"); })) << "the failed list says so";
  EXPECT_FALSE(Shown(u"NoFavorMsgSta"));
  auto failed = ui::Find(Page(ESKPAGE_FAVORMSG).get(), u"FetchFailStaEx");
  EXPECT_NE(ui::ShownText(failed.get()).find(u"Try again"), std::u16string::npos);
  Shot("favourites_failed");

  world.server().controls().Clear();
  ASSERT_TRUE(ui::ClickNode(failed.get(), u"Retry"));
  ASSERT_TRUE(Until([&] { return Rows() == 1; })) << Rows();
  EXPECT_FALSE(Shown(u"FetchFailStaEx")) << "the state row goes with the retry";
  EXPECT_TRUE(ui::FindByText(panel->window(), u"A message kept long after it was written"));
  Shot("favourites_list");
}

}  // namespace
