// The people page through the host and the server: the famous classes with the
// server's line for each user, a class chosen while another loads, follow-all,
// the newest-broadcast check box, a row's menu, and how often a page of rows is laid out.

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "core/api/settings.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/button.h"
#include "platform/lw/core/node.h"
#include "platform/services/picture_viewer.h"
#include "server/demo/demo_finding.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/hall/api/people_pages.h"
#include "ui/profile/api/user_info_card.h"

namespace {

using namespace pages_test;

// The pair by which the class-switch test picks out the server request to hold back.
constexpr uint16_t kMicroblog = 0x165, kFamousList = 0x282;

// The helpers look the page and its elements up afresh at each call and keep no pointers between
// calls, so a test can poll them in Until while the page rebuilds its rows.
class PeoplePageTest : public PagesTest {
 protected:
  // The base fixture comes first, since the seeding writes to its database. The data is then in
  // place before a test opens the page. A fatal failure here makes GoogleTest skip the test body.
  void SetUp() override {
    PagesTest::SetUp();
    ASSERT_TRUE(server::SeedDemoFinding(db()));
  }
  void OpenPeoplePage(BYTE tab = 0) {
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    // With tab 0 the key is left out of the data altogether, so the page is opened without being
    // asked for a tab.
    if (tab) init->Set(kPeopleTabKey, tab);
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_INTEREST_PERSON, UINT64{0}, BOOL{TRUE}, init.get());
    Settle();
  }
  ComPtr<IUnknown> PeoplePage() { return Page(ESKPAGE_INTEREST_PERSON); }
  bool Showing(const QString& text) {
    return ui::IsShown(ui::FindByText(PeoplePage().get(), text.toStdU16String()).get());
  }
  // Counts which of the numbers 1 to `upto` show after the prefix, whichever they are.
  // Shown("Showbiz Star", 60) == 15 thus fails on a sixteenth row as well as on a missing one.
  int Shown(const QString& prefix, int upto) {
    int n = 0;
    for (int i = 1; i <= upto; ++i)
      if (Showing(QString("%1 %2").arg(prefix).arg(i))) ++n;
    return n;
  }
  // Chooses `entry` of the menu a right click on the row of `nick` opens.
  void ChooseInRowMenu(const char16_t* nick, const char16_t* entry) {
    auto row = ui::FindByText(PeoplePage().get(), nick);
    // A fatal failure leaves only this helper; the calling test runs on.
    ASSERT_TRUE(row) << "the row shows";
    // Queued before the right click, so that the choice is already waiting when the menu comes up.
    // The entry is captured by value because the lambda runs later.
    ui::Later([entry] { EXPECT_TRUE(ui::ChooseMenuItem(entry)) << "the menu offers it"; });
    ASSERT_TRUE(ui::RightClick(row.get()));
    Settle();
  }
  // The picture the host's viewer shows now.
  std::u16string Viewed() {
    auto viewer = world.Service<IHostPictureViewer>();
    ComPtr<IHostPictureViewerWindow> window;
    // No viewer or no window yet gives an empty string, which lets a test poll until a picture is
    // there.
    if (!viewer || FAILED(viewer->GetWindow(window.Put())) || !window) return {};
    CMVBSTR path;
    UINT64 msg = 0;
    DWORD index = 0;
    window->GetShown(&path, &msg, &index);
    // A string must not be built from a null pointer, so an unset path becomes an empty string.
    return path.get() ? std::u16string(path.get()) : std::u16string();
  }
  bool Blocked(DWORD uin) {
    // Reads the server's own table, so it turns true only when the block has reached the server,
    // whatever the client already holds.
    server::Statement block = db().Prepare("SELECT COUNT(*) FROM blocks WHERE uin = 10001 AND blocked_uin = ?1");
    block.Bind(1, uin);
    return block.Step() && block.ColumnInt(0) == 1;
  }
  // Whether the row that shows `nick` shows its verified mark.
  bool VipShown(const char16_t* nick) {
    ComPtr<ILWFrame> at = QueryAs<ILWFrame>(ui::FindByText(PeoplePage().get(), nick).get());
    // Climbs from the nick to the nearest ancestor that holds a VipImage, which is the row itself
    // as long as each row has that element, shown or hidden. In a row without one the climb would
    // go on to an ancestor shared with other rows and could find their mark.
    while (at && !ui::Find(at.get(), u"VipImage")) {
      ComPtr<ILWFrame> up;
      // At the top of the tree the climb ends in false, whether GetParent fails or gives no
      // parent.
      if (FAILED(at->GetParent(up.Put()))) return false;
      at = up;
    }
    return at && ui::IsShown(ui::Find(at.get(), u"VipImage").get());
  }
  // The list of the tab that shows.
  ComPtr<ISkribPeopleListCtrl> ShownList() {
    auto container = QueryAs<ILWFrame>(ui::Find(PeoplePage().get(), u"TabContainer").get());
    // Stays 0 when the container is not found, so the loop never touches a null container.
    DWORD count = 0;
    if (container) container->GetChildCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWElement> child;
      container->GetChildAt(i, child.Put());
      // Having the list interface is not enough: a hidden tab's list could have it too, so the
      // element must also be shown.
      if (auto list = QueryAs<ISkribPeopleListCtrl>(child.get()); list && ui::IsShown(child.get())) return list;
    }
    return nullptr;
  }
  // Where the nick and the account line of each of the rows "Row 1" to "Row `rows`" stand in the window.
  std::vector<QRect> RowGeometry(int rows) {
    // Two rectangles a row, the nick at the even index and the account at the odd one: row 3 fills
    // indexes 4 and 5.
    std::vector<QRect> out;
    for (int i = 1; i <= rows; ++i) {
      out.push_back(
          ui::NativeGeometry(ui::FindByText(PeoplePage().get(), QString("Row %1").arg(i).toStdU16String()).get()));
      out.push_back(
          ui::NativeGeometry(ui::FindByText(PeoplePage().get(), QString("@row_%1").arg(i).toStdU16String()).get()));
    }
    return out;
  }
  // A missing element also reads as not enabled, so a test that waits for a button to turn off
  // should first have seen it on.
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
  // Set before the page opens, because opening it sends the request of the first class, the one to
  // be delayed.
  world.server().controls().Add({kMicroblog, kFamousList, server::ControlAction::kDelay, 1500, 1});
  OpenPeoplePage(kTabFamous);
  // The class names come up while the users of the first class are still held back, so the wait is
  // for the name and not for rows.
  ASSERT_TRUE(Until([&] { return ui::FindByText(PeoplePage().get(), u"Sport") != nullptr; }));
  ASSERT_TRUE(ui::Click(ui::FindByText(PeoplePage().get(), u"Sport").get()));
  ASSERT_TRUE(Until([&] { return Shown("Sport Star", 60) == 15; }));
  // Goes past the 1500 ms delay. Without it the late answer would still be outstanding, and the
  // zero count below would prove nothing.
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
  // The button turning off marks the end of the following, so the tables are read only after it.
  ASSERT_TRUE(Until([&] { return !Enabled(u"ListenAll"); })) << "all shown users followed";
  EXPECT_EQ(reports->Count(u"0x8002426"), 1);
  // Both counts join the accounts table, so a friend without an account counts on neither side.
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
  // The default passed is FALSE, so a true result can only come from the stored setting.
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
  // The client's own record of the block is checked as well as the server's table.
  EXPECT_TRUE(SKUser::API::IsMyBlock(kBen));
  ChooseInRowMenu(u"Ben Cole", u"BlockUser");
  ASSERT_TRUE(Until([&] { return !Blocked(kBen); })) << "a blocked user's entry unblocks";

  ChooseInRowMenu(u"Ben Cole", u"ViewUserInfo");
  ComPtr<ILWWindow> card;
  ASSERT_TRUE(Until([&] { return (card = ui::TopWindow(ISkribUserInfoWnd::kIid)) != nullptr; })) << "the card opened";
  EXPECT_EQ(reports->Count(u"1F0C7A37-56D8-48b7-B1DD-0943953C9BC0"), 1);
  // Closed before the next step, so that the card does not stand over the row whose menu is opened
  // again.
  card->CloseWindow(FALSE);
  Settle();

  ChooseInRowMenu(u"Ben Cole", u"ViewSrcHead");
  ASSERT_TRUE(Until([&] { return !Viewed().empty(); })) << "the large head opened";
  EXPECT_EQ(reports->Count(u"01B3EDCB-D984-4E67-A028-0F959C7F5BA6"), 1) << "the entry's own report";
  EXPECT_NE(Viewed().find(u"SkribHead"), std::u16string::npos);
}

// A page of fifteen rows is laid out once for all of them, not again for every part of
// every row, and the rows stand where a layout from scratch puts them.
TEST_F(PeoplePageTest, APageOfRowsIsLaidOutOnceAndStandsWhereALayoutFromScratchPutsIt) {
  constexpr int kRows = 15;
  OpenTab();
  OpenPeoplePage();
  ASSERT_TRUE(Until([&] { return Showing("Ben Cole"); }));
  ComPtr<ISkribPeopleListCtrl> list = ShownList();
  ASSERT_TRUE(list);
  // The two fills use uins 30001 to 30015 and 31001 to 31015, so no user is in both and the second
  // fill gives each row a new user and nick.
  auto users = [](const char* nick, DWORD first_uin) {
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (int i = 1; i <= kRows; ++i) {
      ComPtr<IMVData> user = Util::Data::CreateMVData();
      user->Set(Key<DWORD>{u"dwUin"}, DWORD(first_uin + i));
      user->Set(Key<std::u16string>{u"strAccountID"}, QString("row_%1").arg(i).toStdU16String());
      user->Set(Key<std::u16string>{u"strNick"}, QString("%1 %2").arg(nick).arg(i).toStdU16String());
      out->Append(user);
    }
    return out;
  };
  // Every row shown once, so that each has made the parts of its head.
  ASSERT_EQ(list->SetData(users("First", 30000).get(), kTabZimoFriends), S_OK);
  Settle();
  // Read after Settle, so that layout left over from the first fill is not counted against the
  // second.
  long passes = lw::LayoutPassCount();
  ASSERT_EQ(list->SetData(users("Row", 31000).get(), kTabZimoFriends), S_OK);
  // The bound is far below fifteen, so even one pass for each row would fail.
  EXPECT_LE(lw::LayoutPassCount() - passes, 4);
  EXPECT_EQ(Shown("Row", kRows), kRows);
  passes = lw::LayoutPassCount();
  ASSERT_EQ(list->ShowLatestMsgs(FALSE), S_OK);
  EXPECT_LE(lw::LayoutPassCount() - passes, 2) << "rows whose messages are hidden already stay as they are";
  Settle();
  // Taken before the window is resized, so these are the places that the single fill gave the
  // rows.
  const std::vector<QRect> filled = RowGeometry(kRows);
  // Wider and back: every row is measured and placed anew at the width it had.
  RECT at{};
  ASSERT_EQ(panel->window()->GetWindowRect(&at), S_OK);
  RECT wider = at;
  wider.right += 60;
  panel->window()->MoveWindow(wider);
  Settle();
  // Back to the very same rectangle, as the two sets of places can only be compared at equal width
  // and position.
  panel->window()->MoveWindow(at);
  Settle();
  const std::vector<QRect> fresh = RowGeometry(kRows);
  // An even index is a nick and an odd one an account: i = 5 reports the account of row 5 / 2 + 1
  // = 3.
  for (int i = 0; i < 2 * kRows; ++i)
    EXPECT_EQ(filled[i], fresh[i]) << (i % 2 ? "account of row " : "nick of row ") << i / 2 + 1;
}

}  // namespace
