// The people page through the host and the server: the famous classes with the
// server's line for each user, a class chosen while another loads, follow-all,
// the newest-broadcast check box, and a row's menu.

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "core/api/settings.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/button.h"
#include "platform/services/picture_viewer.h"
#include "server/demo/demo_finding.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/hall/api/people_pages.h"
#include "ui/profile/api/user_info_card.h"

namespace {

using namespace pages_test;

constexpr uint16_t kMicroblog = 0x165, kFamousList = 0x282;

class PeoplePageTest : public PagesTest {
 protected:
  void SetUp() override {
    PagesTest::SetUp();
    ASSERT_TRUE(server::SeedDemoFinding(db()));
  }
  void OpenPeoplePage(BYTE tab = 0) {
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    if (tab) init->Set(kPeopleTabKey, tab);
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_INTEREST_PERSON, UINT64{0}, BOOL{TRUE}, init.get());
    Settle();
  }
  ComPtr<IUnknown> PeoplePage() { return Page(ESKPAGE_INTEREST_PERSON); }
  bool Showing(const QString& text) {
    return ui::IsShown(ui::FindByText(PeoplePage().get(), text.toStdU16String()).get());
  }
  int Shown(const QString& prefix, int upto) {
    int n = 0;
    for (int i = 1; i <= upto; ++i)
      if (Showing(QString("%1 %2").arg(prefix).arg(i))) ++n;
    return n;
  }
  // Chooses `entry` of the menu a right click on the row of `nick` opens.
  void ChooseInRowMenu(const char16_t* nick, const char16_t* entry) {
    auto row = ui::FindByText(PeoplePage().get(), nick);
    ASSERT_TRUE(row) << "the row shows";
    ui::Later([entry] { EXPECT_TRUE(ui::ChooseMenuItem(entry)) << "the menu offers it"; });
    ASSERT_TRUE(ui::RightClick(row.get()));
    Settle();
  }
  // The picture the host's viewer shows now.
  std::u16string Viewed() {
    auto viewer = world.Service<IHostPictureViewer>();
    ComPtr<IHostPictureViewerWindow> window;
    if (!viewer || FAILED(viewer->GetWindow(window.Put())) || !window) return {};
    CMVBSTR path;
    UINT64 msg = 0;
    DWORD index = 0;
    window->GetShown(&path, &msg, &index);
    return path.get() ? std::u16string(path.get()) : std::u16string();
  }
  bool Blocked(DWORD uin) {
    server::Statement block = db().Prepare("SELECT COUNT(*) FROM blocks WHERE uin = 10001 AND blocked_uin = ?1");
    block.Bind(1, uin);
    return block.Step() && block.ColumnInt(0) == 1;
  }
  // Whether the row that shows `nick` shows its verified mark.
  bool VipShown(const char16_t* nick) {
    ComPtr<ILWFrame> at = QueryAs<ILWFrame>(ui::FindByText(PeoplePage().get(), nick).get());
    while (at && !ui::Find(at.get(), u"VipImage")) {
      ComPtr<ILWFrame> up;
      if (FAILED(at->GetParent(up.Put()))) return false;
      at = up;
    }
    return at && ui::IsShown(ui::Find(at.get(), u"VipImage").get());
  }
  bool Enabled(const char16_t* name) {
    auto frame = QueryAs<ILWFrame>(ui::Find(PeoplePage().get(), name).get());
    BOOL on = FALSE;
    return frame && SUCCEEDED(frame->IsEnabled(&on)) && on;
  }
};

TEST_F(PeoplePageTest, TheFamousTabLoadsItsFirstClassWithTheServersLines) {
  OpenTab();
  OpenPeoplePage(kTabFamous);
  ASSERT_TRUE(Until([&] { return Shown("Showbiz Star", 60) == 15; })) << Shown("Showbiz Star", 60);
  ASSERT_TRUE(Until([&] { return Showing("Showbiz voice number 1, verified."); })) << "the server's line";
  EXPECT_EQ(reports->Count(u"0x8002424"), 1);
  EXPECT_TRUE(ui::IsShown(ui::Find(PeoplePage().get(), u"PageNavigationSameshcool").get())) << "60 users: more pages";
  Shot("people_page_famous");
}

TEST_F(PeoplePageTest, AClassChosenWhileAnotherLoadsShowsOnlyTheNewClass) {
  OpenTab();
  world.server().controls().Add({kMicroblog, kFamousList, server::ControlAction::kDelay, 1500, 1});
  OpenPeoplePage(kTabFamous);
  ASSERT_TRUE(Until([&] { return ui::FindByText(PeoplePage().get(), u"Sport") != nullptr; }));
  ASSERT_TRUE(ui::Click(ui::FindByText(PeoplePage().get(), u"Sport").get()));
  ASSERT_TRUE(Until([&] { return Shown("Sport Star", 60) == 15; }));
  world.Advance(std::chrono::milliseconds(2000));  // the first class's late answer
  Settle();
  EXPECT_EQ(Shown("Showbiz Star", 60), 0);
  EXPECT_EQ(Shown("Sport Star", 60), 15);
  EXPECT_EQ(reports->Count(u"0x8002434"), 1);
}

TEST_F(PeoplePageTest, FollowAllFollowsTheUsersShownAndThenDisables) {
  OpenTab();
  OpenPeoplePage();
  ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(PeoplePage().get(), u"ListenAll").get()); }));
  ASSERT_TRUE(Until([&] { return Enabled(u"ListenAll"); })) << "some friends are not followed yet";
  Shot("people_page_friends");
  ASSERT_TRUE(ui::Click(ui::Find(PeoplePage().get(), u"ListenAll").get()));
  ASSERT_TRUE(Until([&] { return !Enabled(u"ListenAll"); })) << "all shown users followed";
  EXPECT_EQ(reports->Count(u"0x8002426"), 1);
  server::Statement follows = db().Prepare(
      "SELECT COUNT(*) FROM follows f JOIN buddies b ON b.buddy_uin = f.idol_uin "
      "JOIN accounts a ON a.uin = b.buddy_uin WHERE f.uin = 10001 AND b.uin = 10001");
  ASSERT_TRUE(follows.Step());
  server::Statement buddies =
      db().Prepare("SELECT COUNT(*) FROM buddies b JOIN accounts a ON a.uin = b.buddy_uin WHERE b.uin = 10001");
  ASSERT_TRUE(buddies.Step());
  EXPECT_EQ(follows.ColumnInt(0), buddies.ColumnInt(0)) << "every friend with an account is followed";
}

TEST_F(PeoplePageTest, TheCheckBoxShowsTheNewestBroadcastsAndIsKept) {
  Add(kBen, 1766000000, "Ben's newest broadcast on air");
  OpenTab();
  OpenPeoplePage();
  ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(PeoplePage().get(), u"RecentBrdCheckBtn").get()); }));
  ASSERT_TRUE(ui::Click(ui::Find(PeoplePage().get(), u"RecentBrdCheckBtn").get()));
  ASSERT_TRUE(Until([&] { return Showing("Ben's newest broadcast on air"); }));
  EXPECT_TRUE(SKCommon::API::GetSettingBool(u"bZimoFriendCheck", FALSE));
  Shot("people_page_newest");
}

TEST_F(PeoplePageTest, ARowsMenuBlocksAndUnblocksAndOpensTheCardAndTheLargeHead) {
  OpenTab();
  OpenPeoplePage();
  ASSERT_TRUE(Until([&] { return Showing("Ben Cole"); }));
  EXPECT_TRUE(VipShown(u"Ben Cole")) << "the account store's flag of a verified user";
  EXPECT_FALSE(VipShown(u"张伟")) << "nor of one who is not";
  ChooseInRowMenu(u"Ben Cole", u"BlockUser");
  ASSERT_TRUE(Until([&] { return Blocked(kBen); })) << "the server holds the block";
  EXPECT_TRUE(SKUser::API::IsMyBlock(kBen));
  ChooseInRowMenu(u"Ben Cole", u"BlockUser");
  ASSERT_TRUE(Until([&] { return !Blocked(kBen); })) << "a blocked user's entry unblocks";

  ChooseInRowMenu(u"Ben Cole", u"ViewUserInfo");
  ComPtr<ILWWindow> card;
  ASSERT_TRUE(Until([&] { return (card = ui::TopWindow(ISkribUserInfoWnd::kIid)) != nullptr; })) << "the card opened";
  EXPECT_EQ(reports->Count(u"1F0C7A37-56D8-48b7-B1DD-0943953C9BC0"), 1);
  card->CloseWindow(FALSE);
  Settle();

  ChooseInRowMenu(u"Ben Cole", u"ViewSrcHead");
  ASSERT_TRUE(Until([&] { return !Viewed().empty(); })) << "the large head opened";
  EXPECT_EQ(reports->Count(u"01B3EDCB-D984-4E67-A028-0F959C7F5BA6"), 1) << "the entry's own report";
  EXPECT_NE(Viewed().find(u"SkribHead"), std::u16string::npos);
}

}  // namespace
