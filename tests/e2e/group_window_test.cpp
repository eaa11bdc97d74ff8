// The microblog in the host's group window, through the real host, plug-in and server:
// shortly after the window lists its members the plug-in asks for their group messages,
// a member with one gets the microblog icon, and a click on it opens the message's page
// and takes the icon away; a member's menu offers his microblog or one's own.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <tuple>

#include "core/api/events.h"
#include "platform/com/object.h"
#include "platform/lw/api/menu.h"
#include "platform/services/host_ext_mgr.h"
#include "platform/services/host_groups.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/core/host.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/group_window.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

// SetUp's SQL spells the user's number out as 10001 in place of this constant, so the two have to
// change together.
constexpr DWORD kAlice = 10001;
constexpr DWORD kBen = 10002;
constexpr DWORD kCleo = 10003;
// The id by which a group is opened in code. The number people see is the group's code, 370007 for
// this one, which stands apart in groups.txt.
constexpr DWORD kGroup = 7;
constexpr DWORD kOtherGroup = 8;
constexpr uint32_t kMsgTime = 1800000000;

// std::to_string yields plain ASCII digits, so widening char by char gives valid UTF-16.
std::u16string Digits(uint64_t n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

class GroupWindowTest : public ::testing::Test {
 protected:
  // The buddy and the message go into the database before StartHost, so the host finds both from
  // its first request on. groups.txt has to wait until after it, as its folder is asked of the
  // host, and comes before the panel opens.
  void SetUp() override {
    ui::EnsureApp();
    // OR IGNORE keeps Run() succeeding when the pair is in the table already.
    server::Statement buddy =
        world.server().db().Prepare("INSERT OR IGNORE INTO buddies (uin, buddy_uin) VALUES (10001, ?1)");
    buddy.Bind(1, kBen);
    ASSERT_TRUE(buddy.Run());
    msg_id = server::AddMessage(world.server().db(), {.sender_uin = kBen,
                                                      .time = kMsgTime,
                                                      .text = QStringLiteral("Rehearsal moved to Friday"),
                                                      .scenes = server::kAllScenes});
    ASSERT_NE(msg_id, 0u);
    world.StartHost();
    // One line a group: id, members, code and, if it has one, a name. The stream is a temporary
    // closed at the semicolon, so the file is complete before the panel opens.
    std::ofstream(world.host().user_dir() + "/groups.txt")
        << kGroup << "|" << kBen << ",10003," << kAlice << "|370007\n"
        << kOtherGroup << "|" << kCleo << "|370008|Night shift\n";
    panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
  }
  // GoogleTest calls this even after a failed assertion in SetUp, when the panel may not exist
  // yet.
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }

  // Opens the group through the main panel's "More" menu.
  zimo::GroupWindow* OpenFromMenu(std::u16string_view entry) {
    // The choice is queued before the click, so that it runs while the menu is up. It keeps only a
    // view of the entry's text, which must therefore outlive the call; the tests pass literals.
    ui::Later([entry] { ui::ChooseMenuItem(entry); });
    if (!ui::Click(ui::Find(panel->window(), u"MoreBtn").get())) return nullptr;
    ui::Idle();
    // The window is taken by kGroup whatever the entry says, so the entry passed in has to be that
    // group's.
    return panel->group_windows()->Open(kGroup, panel->window());
  }

  // Declared before the panel and so destroyed after it: the window never outlives its host. The
  // host is held back here for SetUp to start.
  support::TestWorld world{{.start = false}};
  std::unique_ptr<zimo::MainWindow> panel;
  uint64_t msg_id = 0;
};

TEST_F(GroupWindowTest, MembersAreAskedForASecondAfterTheWindowAndAnIconClickClearsIt) {
  // Made before the window opens, so that the exact counts below take in everything reported from
  // then on.
  auto reports = com::Make<support::CReportLog>();
  zimo::GroupWindow* group = OpenFromMenu(u"Group 370007");
  ASSERT_TRUE(group);
  ASSERT_TRUE(group->IsOpen());
  EXPECT_EQ(ui::ShownText(ui::Find(group->window(), u"GroupTitle").get()), u"Group 370007");
  EXPECT_EQ(ui::ShownText(ui::Find(group->window(), u"GroupCount").get()), u"3 members");
  world.Settle();
  EXPECT_TRUE(group->IconOf(kBen).empty()) << "nothing is asked before the delay";

  // Test time moves only by Advance: at 999 ms there must be no icon, and the one millisecond more
  // completes the second.
  world.Advance(999ms);
  world.Settle();
  EXPECT_TRUE(group->IconOf(kBen).empty());
  world.Advance(1ms);
  // The delay's end only sends the question; the answer takes further turns of the loop.
  ASSERT_TRUE(world.RunUntil([&] { return !group->IconOf(kBen).empty(); }));
  EXPECT_NE(group->IconOf(kBen).find(u"SkribIcon12.png"), std::u16string::npos);
  EXPECT_EQ(group->TimeStampOf(kBen), kMsgTime);
  EXPECT_TRUE(group->IconOf(kAlice).empty()) << "a member without group messages stays without icon";
  EXPECT_EQ(reports->Count(u"0x80030c5"), 1);
  auto icon = ui::Find(group->window(), u"MemberIcon");
  ASSERT_TRUE(icon);
  EXPECT_TRUE(ui::IsShown(icon.get()));
  ui::Screenshot(group->window(), "group_window_member_icon");

  // With earlier addresses gone, the first entry below is the one this click opened.
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(icon.get()));
  ASSERT_TRUE(world.RunUntil([&] { return !world.opened_urls().empty(); }));
  const std::u16string& url = world.opened_urls()[0].url;
  EXPECT_NE(url.find(u"/web/u/ben_cole?msg=" + Digits(msg_id) + u"&from=im.Skrib.Group"), std::u16string::npos)
      << std::string(url.begin(), url.end());
  EXPECT_TRUE(group->IconOf(kBen).empty()) << "seen: the icon is gone";
  EXPECT_FALSE(ui::IsShown(icon.get()));
  EXPECT_EQ(reports->Count(u"0x80030c6"), 1);
  ASSERT_TRUE(ui::Key(group->window(), Qt::Key_Escape));
  EXPECT_FALSE(group->IsOpen()) << "Escape closes the window";
}

TEST_F(GroupWindowTest, MembersWhoAreNotBuddiesShowTheirNicksTheUserAmongThem) {
  zimo::GroupWindow* group = OpenFromMenu(u"Group 370007");
  ASSERT_TRUE(group);
  EXPECT_TRUE(ui::FindByText(group->window(), u"Ben Cole")) << "a buddy by the name the list shows";
  // The nicks of the two who are no buddies come by a request, so both are waited for. The buddy's
  // name above must be there at once.
  ASSERT_TRUE(world.RunUntil([&] {
    return ui::FindByText(group->window(), u"李明") && ui::FindByText(group->window(), u"Alice Hart");
  })) << "the others by their accounts' nicks";
  for (DWORD uin : {kAlice, kBen, DWORD{10003}})
    EXPECT_FALSE(ui::FindByText(group->window(), Digits(uin))) << uin << " shows as a number";
  ui::Screenshot(group->window(), "group_window_names");
}

TEST_F(GroupWindowTest, ASecondGroupEventBeforeTheDelayAsksForTheNewerGroup) {
  // Gives group 8 something to show. Group 7 has SetUp's message, so it would get an icon too if
  // it were asked for.
  ASSERT_NE(server::AddMessage(world.server().db(), {.sender_uin = kCleo, .time = kMsgTime, .text = "Hello group"}),
            0u);
  zimo::GroupWindow* group = OpenFromMenu(u"Group 370007");
  ASSERT_TRUE(group);
  world.Advance(500ms);
  // The event is fired by hand in the host's place, as group 8's window is not open yet.
  world.host().core()->extensions().Fire<IHostGroupEvt>(
      [](IHostGroupEvt* sink) { sink->OnGroupEvent(HostGroupEvent::kGroupMembersLoaded, kOtherGroup, 0); });
  // 500 + 1000 = 1500 ms since group 7 opened: its own delay would have run out by now, so a
  // missing icon means that the later event took its place.
  world.Advance(1000ms);
  world.Settle();
  EXPECT_TRUE(group->IconOf(kBen).empty()) << "group 7 was not asked for";
  zimo::GroupWindow* other = panel->group_windows()->Open(kOtherGroup, panel->window());
  ASSERT_TRUE(other);
  // Checked without moving the clock after the window opened, so the icon comes from the fetch
  // that the event set off.
  EXPECT_FALSE(other->IconOf(kCleo).empty()) << "group 8's members were fetched";
  EXPECT_EQ(ui::ShownText(ui::Find(other->window(), u"GroupTitle").get()), u"Night shift (370008)")
      << "a named group shows its name before its code";
  EXPECT_FALSE(ui::Screenshot(other->window(), "zimo_group_window_named").isEmpty());
}

TEST_F(GroupWindowTest, AMembersMenuOpensHisMicroblogAndOnesOwnReadsSo) {
  zimo::GroupWindow* group = OpenFromMenu(u"Group 370007");
  ASSERT_TRUE(group);
  world.Advance(1000ms);
  ASSERT_TRUE(world.RunUntil([&] { return !group->IconOf(kBen).empty(); }));
  std::u16string offered;
  auto read_menu = [&offered](std::u16string_view choose) {
    // Runs once the menu is up, after read_menu has returned. The entry's text is therefore
    // captured by value, while the list of texts belongs to the test and is captured by reference.
    ui::Later([&offered, choose] {
      auto menu = QueryAs<ILWMenu>(ui::TopWindow(ILWMenu::kIid).get());
      DWORD n = 0;
      if (menu) menu->GetItemCount(&n);
      offered.clear();
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWMenuItem> item;
        std::u16string text;
        // The bar closes each text, so a search for an entry with its bar does not match a longer
        // entry that merely begins alike.
        if (SUCCEEDED(menu->GetItemAt(i, item.Put())) && item && SUCCEEDED(item->GetText(&text)))
          offered += text + u"|";
      }
      ui::ChooseMenuItem(choose);
    });
  };
  world.ClearOpenedUrls();
  read_menu(u"Open the microblog");
  ASSERT_TRUE(ui::RightClick(ui::FindByText(group->window(), u"Ben Cole").get()));
  ui::Idle();
  EXPECT_NE(offered.find(u"Open the microblog|"), std::u16string::npos) << std::string(offered.begin(), offered.end());
  EXPECT_EQ(offered.find(u"Open their microblog"), std::u16string::npos) << "the buddy list's entry stays there";
  ASSERT_FALSE(world.opened_urls().empty());
  // Unlike the icon's address, the menu's names no message, though one is waiting: it leads to the
  // member's page as a whole.
  EXPECT_NE(world.opened_urls().back().url.find(u"/web/u/ben_cole?from=im.Skrib.GroupMenu"), std::u16string::npos);
}

TEST_F(GroupWindowTest, TheIconPointRefusesAContextWithoutMemberOrGroup) {
  ComPtr<IMVData> context = Util::Data::CreateMVData();
  ComPtr<IMVData> out;
  std::vector<HRESULT> answers;
  struct Case {
    DWORD uin, group;
    HRESULT expected;
  };
  // Group 99 is not in groups.txt: a well-formed question about an unknown group fails with
  // another code than a question that lacks a part.
  for (const Case& c : {Case{kBen, 0, E_INVALIDARG}, Case{0, kGroup, E_INVALIDARG}, Case{kBen, 99, E_FAIL}}) {
    // One context serves all the cases, so both keys are set each time and nothing is left from
    // the case before.
    context->Set(Key<DWORD>{u"dwUin"}, c.uin);
    context->Set(Key<DWORD>{u"dwGroupId"}, c.group);
    // No case expects S_FALSE, so the check also fails if no provider is there to answer.
    HRESULT hr = S_FALSE;
    world.host().core()->managers().Each<IHostExtensionItem>(
        HostExtPoint::kGroupMemberIcon,
        [&](IHostExtensionItem* p) { hr = p->GetData(0, CMVBSTR(u"default"), context.get(), out.Put()); });
    EXPECT_EQ(hr, c.expected) << c.uin << " in " << c.group;
  }
}

}  // namespace

namespace {

// A long group name is cut in the "More" menu, whose entry still ends with the group's code and stays narrow; the
// group's window shows the whole name.
TEST_F(GroupWindowTest, ALongNameIsCutInTheMenuWhoseEntryKeepsTheCode) {
  const std::string name(120, 'W');
  // Opening the stream empties the file, so group 7 is now the only group. The panel is open
  // already: the test counts on the file being read again for the menu.
  std::ofstream(world.host().user_dir() + "/groups.txt") << kGroup << "|" << kBen << "|370007|" << name << "\n";
  std::u16string entry;
  SIZE menu_size{};
  ui::Later([&] {
    auto menu = ui::TopWindow(ILWMenu::kIid);
    ComPtr<ILWMenuItem> item;
    // Found by its id, made of "group:" and kGroup, since the text is what the test is about to
    // find out.
    if (auto found = QueryAs<ILWMenu>(menu.get()); found && SUCCEEDED(found->FindItem(u"group:7", item.Put())))
      entry = ui::ShownText(item.get());
    if (menu) menu->GetSize(&menu_size);
    ui::Screenshot(menu.get(), "zimo_more_menu_long_group_name");
    // Comes last, after the text, the size and the picture have been taken from the open menu.
    ui::ChooseMenuItem(u"group:7");
  });
  ASSERT_TRUE(ui::Click(ui::Find(panel->window(), u"MoreBtn").get()));
  ui::Idle();
  // Of the 120 letters 31 stay, and the ellipsis makes 32 characters; the code follows uncut.
  EXPECT_EQ(entry, std::u16string(31, u'W') + u"\u2026 (370007)");
  EXPECT_LT(menu_size.cx, 600) << "the menu is as wide as its entries";
  zimo::GroupWindow* group = panel->group_windows()->Open(kGroup, panel->window());
  ASSERT_TRUE(group);
  EXPECT_EQ(ui::ShownText(ui::Find(group->window(), u"GroupTitle").get()),
            std::u16string(name.begin(), name.end()) + u" (370007)");
}

// A name in a right-to-left script keeps the code after it: marks of the left-to-right direction stand on each side
// of the name; other names go without.
TEST_F(GroupWindowTest, ARightToLeftNameKeepsTheCodeAfterIt) {
  // The second name begins with left-to-right characters and only ends in Hebrew, so looking at a
  // name's first letter would not be enough to decide on the marks.
  std::ofstream(world.host().user_dir() + "/groups.txt") << kGroup << "|" << kBen << "|370007|עברית\n"
                                                         << kOtherGroup << "|" << kBen << "|370008|名前 עברית\n";
  for (auto [id, name, code] : {std::tuple{kGroup, u"עברית", u"370007"}, {kOtherGroup, u"名前 עברית", u"370008"}}) {
    zimo::GroupWindow* group = panel->group_windows()->Open(id, panel->window());
    ASSERT_TRUE(group);
    EXPECT_EQ(ui::ShownText(ui::Find(group->window(), u"GroupTitle").get()),
              u"\u200e" + std::u16string(name) + u"\u200e (" + code + u")");
    ui::Screenshot(group->window(), QString("zimo_group_window_rtl_%1").arg(id));
  }
}

}  // namespace
