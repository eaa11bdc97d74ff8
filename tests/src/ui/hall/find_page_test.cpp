// The find-user page through the host and the server: host friends a page of
// fifteen, the schools walked one after the other, and what the lists say when
// nobody is found or the user is offline.

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "core/users/api/user_api.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/contact.h"
#include "server/demo/demo_finding.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/hall/api/people_pages.h"
#include "ui/hall/people/user_list_base.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/profile/api/invite_win.h"

namespace {

using namespace pages_test;

// Drives the find-user page against a seeded server and judges it by what is visible: rows by
// their nick, failure lines by their text, and traffic by the server's request counts. SetUp seeds
// the search data; a test then changes buddies or schools in the database before it opens the tab
// and the page, so that the page loads the changed data. Lists that arrive later are polled with
// Until. The last test leaves the page out and checks the item data built from a single record.
constexpr uint16_t kMicroblog = 0x165, kRelatives = 0xf7b1, kUserSearch = 0xf712;
constexpr uint16_t kHostUsers = 0x0F10, kAccounts = 0x0002;

class FindPageTest : public PagesTest {
 protected:
  void SetUp() override {
    // The base fixture sets up first, then the seed goes into its database. A failed seed is a
    // fatal failure in SetUp, so the test body does not run.
    PagesTest::SetUp();
    ASSERT_TRUE(server::SeedDemoFinding(db()));
  }
  // Alice's host buddies: `count` accounts of their own.
  void SeedFriends(int count) {
    // The buddies already there go first, so the list holds the `count` friends made here and no
    // others; a count of 0 leaves none.
    Sql("DELETE FROM buddies WHERE uin = 10001");
    for (int i = 1; i <= count; ++i) {
      // Uins start at 30001: Friend 1 is 30001 and Friend 29 is 30029. OR IGNORE leaves an account
      // that already has the uin as it is.
      server::Statement account =
          db().Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
      account.Bind(1, 30000 + i).Bind(2, QString("friend_%1").arg(i)).Bind(3, QString("Friend %1").arg(i));
      ASSERT_TRUE(account.Run());
      server::Statement buddy = db().Prepare("INSERT INTO buddies (uin, buddy_uin) VALUES (10001, ?1)");
      buddy.Bind(1, 30000 + i);
      ASSERT_TRUE(buddy.Run());
    }
  }
  void OpenFindPage(BYTE tab = 0) {
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    // Tab 0 puts no key into the init data, so the choice of tab is left to the page.
    if (tab) init->Set(kPeopleTabKey, tab);
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_SEARCH, UINT64{0}, BOOL{TRUE}, init.get());
    Settle();
  }
  ComPtr<IUnknown> FindPage() { return Page(ESKPAGE_SEARCH); }
  // The users the page shows now, by nick prefix.
  int Shown(const QString& prefix, int upto) {
    int n = 0;
    // Counts the nicks visible now, not those loaded so far: with 29 friends it gives 15 on the
    // first page and 14 on the second.
    for (int i = 1; i <= upto; ++i)
      if (ui::IsShown(ui::FindByText(FindPage().get(), QString("%1 %2").arg(prefix).arg(i).toStdU16String()).get()))
        ++n;
    return n;
  }
  bool Pushed(const char16_t* tab) { return ui::Click(ui::Find(FindPage().get(), tab).get()); }
  ComPtr<ILWElement> Navigator(const char16_t* name) { return ui::Find(FindPage().get(), name); }
  // The button is searched below the named pager, since the friends' and the school list each have
  // a pager of their own.
  bool Next(const char16_t* navigator) { return ui::Click(ui::Find(Navigator(navigator).get(), u"NextPageBtn").get()); }
  // The failure line the page shows, of whichever tab's list shows one.
  ComPtr<ILWElement> FailLine() {
    // Each list in the container can hold a FailInfoStatic, so a search from the page could end at
    // a hidden one. This goes through the container's children and takes the first line that is
    // shown; while there is none it returns null, which FailText turns into an empty string, so
    // that a poll simply goes on.
    auto container = QueryAs<ILWFrame>(ui::Find(FindPage().get(), u"TabContainer").get());
    DWORD count = 0;
    if (container) container->GetChildCount(&count);
    for (DWORD i = 0; i < count; ++i) {
      ComPtr<ILWElement> list;
      container->GetChildAt(i, list.Put());
      auto text = ui::Find(list.get(), u"FailInfoStatic");
      if (ui::IsShown(text.get())) return text;
    }
    return nullptr;
  }
  std::u16string FailText() {
    auto line = FailLine();
    return line ? ui::ShownText(line.get()) : std::u16string();
  }
  // Whether the row that shows `nick` shows the famous mark.
  bool ShowsVipMark(const std::u16string& nick) {
    // Climbs from the nick's text, at most six levels, and stops at the first ancestor that holds
    // a VipImage. Stopping there keeps the answer to this nick's row; climbing further could reach
    // the mark of another row. A climb that finds no mark element is a test failure, not a plain
    // false.
    ComPtr<ILWFrame> up = QueryAs<ILWFrame>(ui::FindByText(FindPage().get(), nick).get());
    for (int depth = 0; up && depth < 6; ++depth) {
      if (auto mark = ui::Find(up.get(), u"VipImage")) return ui::IsShown(mark.get());
      ComPtr<ILWFrame> next;
      up->GetParent(next.Put());
      up = next;
    }
    ADD_FAILURE() << "no row of " << QString::fromStdU16String(nick).toStdString();
    return false;
  }
  // A running total, so the tests take it before a step and compare afterwards.
  int Requests(uint16_t command, uint16_t sub) { return world.server().commands().RequestCount(command, sub); }
};

TEST_F(FindPageTest, TwentyNineFriendsComeAsFifteenAndFourteenAndTheSecondPageAsksOnlyForAccounts) {
  SeedFriends(29);
  // Friend 1 gets the flag here and Friend 2 does not, so the two rows check both outcomes.
  Sql("INSERT OR REPLACE INTO profiles (uin, flag1) VALUES (30001, 1)");  // famous
  OpenTab();
  OpenFindPage();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_SEARCH, 0}));
  ASSERT_TRUE(Until([&] { return Shown("Friend", 29) == 15; })) << Shown("Friend", 29);
  EXPECT_TRUE(ShowsVipMark(u"Friend 1")) << "the account's marks come with its record";
  EXPECT_FALSE(ShowsVipMark(u"Friend 2"));
  EXPECT_TRUE(ui::IsShown(Navigator(u"PageNavigationZimoFriend").get())) << "two pages: the pager shows";
  EXPECT_EQ(reports->Count(u"0x8001863"), 1) << "the friends' tab pushed";
  EXPECT_EQ(reports->Count(u"0x800186b"), 1) << "a first page with a second after it";
  Shot("find_page_friends");

  // Taken once the first page is complete, so whatever is added below comes from the click on the
  // next page.
  const int relatives = Requests(kMicroblog, kRelatives), accounts = Requests(kHostUsers, kAccounts);
  ASSERT_TRUE(Next(u"PageNavigationZimoFriend"));
  ASSERT_TRUE(Until([&] { return Shown("Friend", 29) == 14; })) << Shown("Friend", 29);
  EXPECT_TRUE(ui::IsShown(ui::FindByText(FindPage().get(), u"Friend 29").get()));
  EXPECT_EQ(Requests(kMicroblog, kRelatives), relatives) << "the uins of page 2 were known";
  EXPECT_EQ(Requests(kHostUsers, kAccounts), accounts + 1) << "only their accounts were asked for";
  EXPECT_EQ(reports->Count(u"0x800186d"), 1);
}

TEST_F(FindPageTest, OpenedAgainWithATabTheShownPageSwitchesToThatTab) {
  SeedFriends(3);
  OpenTab();
  OpenFindPage();
  ASSERT_TRUE(Until([&] { return Shown("Friend", 3) == 3; }));
  // Holding the page keeps its address from being used again, so equal pointers below mean the
  // same object.
  ComPtr<IUnknown> page = FindPage();
  OpenFindPage(kTabSameIp);
  ASSERT_TRUE(Until([&] { return FailText().find(u"Nobody near you") != std::u16string::npos; }))
      << QString::fromStdU16String(FailText()).toStdString();
  EXPECT_EQ(FindPage(), page) << "the page shown is kept";
  EXPECT_EQ(Shown("Friend", 3), 0);
}

TEST_F(FindPageTest, FifteenFriendsOrFewerHideThePager) {
  // Fifteen is the largest list that still fits one page; 29 friends in the test above need the
  // pager.
  SeedFriends(15);
  OpenTab();
  OpenFindPage();
  ASSERT_TRUE(Until([&] { return Shown("Friend", 15) == 15; }));
  EXPECT_FALSE(ui::IsShown(ui::Find(FindPage().get(), u"NavigationFrame").get()));
  EXPECT_EQ(reports->Count(u"0x800186b"), 0);
}

TEST_F(FindPageTest, WithoutFriendsOnTheMicroblogTheLinkOpensTheInviteWindow) {
  SeedFriends(0);
  OpenTab();
  OpenFindPage();
  ASSERT_TRUE(Until([&] { return FailText().find(u"None of your Zimo friends") != std::u16string::npos; }))
      << QString::fromStdU16String(FailText()).toStdString();
  EXPECT_EQ(reports->Count(u"0x8001867"), 1);
  Shot("find_page_no_friends");
  // The link is a node within the failure text and not an element of its own, hence ClickNode with
  // the node's name.
  ASSERT_TRUE(ui::ClickNode(FailLine().get(), u"Skrib_FindUser_ZimoFriend_NoUser_Link"));
  Settle();
  ComPtr<ILWWindow> invite;
  // The condition assigns as it tests, so the window found by the last poll is still held
  // afterwards.
  ASSERT_TRUE(Until([&] { return (invite = ui::TopWindow(ISkribInviteWin::kIid)) != nullptr; }));
  EXPECT_EQ(reports->Count(u"0x8001868"), 1);
  // The invite window is a top window beside the panel, so the test closes it itself.
  invite->CloseWindow(FALSE);
  Settle();
}

TEST_F(FindPageTest, ASchoolOfFortyFiveGivesThreePagesThenTheNextSchoolFollows) {
  OpenTab();
  OpenFindPage(kTabSameSchool);
  // The page asked for the user's schools as it was made: the first push knew none yet.
  ASSERT_TRUE(Until([&] { return FailText().find(u"not named your school") != std::u16string::npos; }));
  // Going to the friends' tab and back pushes the school tab a second time. The schools are known
  // by now, so this push loads classmates where the first one ended in the failure text.
  ASSERT_TRUE(Pushed(u"ZimoFriendTabButton"));
  ASSERT_TRUE(Pushed(u"SameSchoolTabButton"));
  ASSERT_TRUE(Until([&] { return Shown("Classmate", 45) == 15; }));
  // Waits for the last row of each page: Classmate 30 on page 2 and Classmate 45 on page 3.
  for (int page = 2; page <= 3; ++page) {
    ASSERT_TRUE(Next(u"PageNavigationSameshcool"));
    ASSERT_TRUE(Until([&] {
      return ui::IsShown(
          ui::FindByText(FindPage().get(), QString("Classmate %1").arg(page * 15).toStdU16String()).get());
    })) << "page "
        << page;
  }
  // The first request covers classmates 1 to 30, which is list pages 1 and 2; page 3 needs 31 to
  // 45 and so the second request.
  EXPECT_EQ(Requests(kMicroblog, kUserSearch), 2) << "45 users are two server pages of 30";
  Shot("find_page_school");
  ASSERT_TRUE(Next(u"PageNavigationSameshcool"));
  // 46 is only the highest number searched for; the page itself shows fifteen. The next school
  // starts on a page of its own, so no classmate may be left beside it.
  ASSERT_TRUE(Until([&] { return Shown("Campus Friend", 46) == 15; })) << "the second school follows on page 4";
  EXPECT_EQ(Shown("Classmate", 45), 0);
}

TEST_F(FindPageTest, WithoutASchoolTheTabSaysSoWithItsLink) {
  // Removed before the page opens, because the page asks for the schools while it is being made.
  Sql("DELETE FROM school_entries WHERE uin = 10001");
  OpenTab();
  OpenFindPage();
  Settle();
  ASSERT_TRUE(Pushed(u"SameSchoolTabButton"));
  ASSERT_TRUE(Until([&] { return FailText().find(u"not named your school") != std::u16string::npos; }));
  EXPECT_EQ(reports->Count(u"0x800187c"), 1);
  Shot("find_page_no_school");
}

TEST_F(FindPageTest, TheFailureTextIsWrittenInTheSharedNormalFont) {
  Sql("DELETE FROM school_entries WHERE uin = 10001");
  OpenTab();
  OpenFindPage();
  Settle();
  // The skin's shared "Normal" made larger than the body font: the failure text follows it.
  ComPtr<ILWFont> normal;
  ASSERT_EQ(CShareResourceMgr::GetInstance().GetFont(ShareRes::kFontNormal, normal.Put()), S_OK);
  ASSERT_EQ(normal->SetPixelSize(30), S_OK);
  LONG normal_line = 0;
  // Measured after the resize, so this is the line height at 30 pixels.
  normal->GetLineHeight(&normal_line);
  ASSERT_TRUE(Pushed(u"SameSchoolTabButton"));
  ASSERT_TRUE(Until([&] { return FailText().find(u"not named your school") != std::u16string::npos; }));
  auto line = QueryAs<ILWRichStatic>(FailLine().get());
  ASSERT_TRUE(line);
  LONG height = 0;
  // A width of 4000 leaves the text room to stay on one line, so the height comes from the font
  // and not from wrapping.
  ASSERT_EQ(line->GetHeightForWidth(4000, &height), S_OK);
  EXPECT_GE(height, normal_line) << "one line at the shared font's height";
  Shot("find_page_failure_normal_font");
}

TEST_F(FindPageTest, OfflineTheTabsSendNothingAndSaySo) {
  SeedFriends(3);
  OpenTab();
  OpenFindPage();
  ASSERT_TRUE(Until([&] { return Shown("Friend", 3) == 3; }));
  // The status changes only after the friends are listed, so the page is open and the push of the
  // next tab is what meets the offline state.
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  const int relatives = Requests(kMicroblog, kRelatives);
  ASSERT_TRUE(Pushed(u"SameIPTabButton"));
  Settle();
  // Checked straight after Settle, without polling: no request went out whose answer could still
  // be on its way.
  EXPECT_NE(FailText().find(u"offline"), std::u16string::npos);
  EXPECT_EQ(Requests(kMicroblog, kRelatives), relatives);
  Shot("find_page_offline");
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOnline);
  // The same-IP tab is already the current one, so the test leaves it first to make the next click
  // a new push.
  ASSERT_TRUE(Pushed(u"ZimoFriendTabButton"));
  ASSERT_TRUE(Pushed(u"SameIPTabButton"));
  ASSERT_TRUE(Until([&] { return FailText().find(u"Nobody near you") != std::u16string::npos; }))
      << "pushed again online, the tab loads and finds nobody on the network";
}

}  // namespace

// A row's marks are those of the record the page hands over; a record without them shows none, whatever the host
// holds of the account.
TEST_F(FindPageTest, ARowsMarksAreThoseOfItsRecord) {
  OpenTab();
  ComPtr<IMVData> famous = Util::Data::CreateMVData();
  famous->Set(Key<std::u16string>{u"strAccountID"}, std::u16string(u"held_famous"));
  famous->Set(Key<std::u16string>{u"strNick"}, std::u16string(u"Held Famous"));
  famous->Set(Key<DWORD>{u"dwFlag1"}, DWORD{0x1 | 0x1000 | 0x8000});
  famous->Set(Key<DWORD>{u"dwFlag2"}, DWORD{0});
  // The host now holds flags for account 30050. The record built below has the same uin but no
  // marks, so a row that looked into the host's data would give itself away.
  ASSERT_TRUE(SKUser::API::SaveAccountInfo(30050, famous.get(), 0));
  ComPtr<IMVData> source = Util::Data::CreateMVData();
  source->Set(people::UserKey::kUin, DWORD{30050});
  source->Set(people::UserKey::kAccount, std::u16string(u"held_famous"));
  source->Set(people::UserKey::kNick, std::u16string(u"Held Famous"));
  ComPtr<IMVData> bare = people::BuildItemData(source.get());
  ASSERT_TRUE(bare);
  // The fallback 2 is neither TRUE nor FALSE, so a missing key fails the check; FALSE has to have
  // been written by BuildItemData.
  EXPECT_EQ(bare->Value(people::UserKey::kVip, BOOL{2}), FALSE);
  EXPECT_EQ(bare->Value(people::UserKey::kStar, BOOL{2}), FALSE);
  EXPECT_EQ(bare->Value(people::UserKey::kMember, BOOL{2}), FALSE);
  source->Set(people::UserKey::kVip, BOOL{TRUE});
  // The key is spelled out as a BYTE although the mark is read back as a BOOL below; the 1 must
  // still come out as TRUE.
  source->Set(Key<BYTE>{u"bMember"}, BYTE{1});  // any number kind
  ComPtr<IMVData> marked = people::BuildItemData(source.get());
  EXPECT_EQ(marked->Value(people::UserKey::kVip), TRUE);
  // The star was not set in the source, so it stays FALSE while the other two marks turn TRUE.
  EXPECT_EQ(marked->Value(people::UserKey::kStar, BOOL{2}), FALSE);
  EXPECT_EQ(marked->Value(people::UserKey::kMember), TRUE);
}
