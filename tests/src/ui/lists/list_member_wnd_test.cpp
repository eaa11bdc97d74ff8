// The member windows of named lists over the real host and server, driven with
// real clicks and keys: the followed users and the people search on the left, the
// members on the right, moving users across, and saving in batches.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/api/strings.h"
#include "core/roaming/api/roaming_items.h"
#include "platform/com/bstr.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/services/host_value_service.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "social/api/lists/list_keys.h"
#include "social/api/lists/list_mgr.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/lists/api/list_info_member_wnd.h"
#include "ui/lists/api/list_member_wnd_mgr.h"
#include "ui/lists/common/list_events.h"
#include "zimo/core/host_core.h"
#include "zimo/services/tips_window.h"

namespace {

using namespace std::chrono_literals;

// Tests write accounts, follows and members into the server's database, start the host and open a
// window, then compare what the window shows with the requests the server counted and the rows a
// save left behind. Seeding goes before Start(), and the window's two sides load separately, so a
// test waits for the side it is about to use. Rows are found by their shown text, which holds the
// account, so users who share a nick can still be told apart. Server controls refuse, delay or
// silence chosen requests to reach the slow and failing paths. An answer to a message box has to
// be queued before the action that opens the box.
constexpr DWORD kSelf = zimo::kDefaultUin;
constexpr uint16_t kMicroblog = 0x165, kAddUsers = 0x120, kDelUsers = 0x121, kMemberPage = 0x122;
// kUserRecords goes under kHostCommand and not kMicroblog, so Requests() does not count it.
constexpr uint16_t kHostCommand = 0x0F10, kUserRecords = 2;
// The id needs more than 32 bits: cut to a DWORD it would be 7 and name no list.
constexpr UINT64 kList = (UINT64{1} << 32) + 7;
// First uins of ranges kept apart: the largest member set, 200 from 20001, ends at 20200, well
// short of the followed users at 30001 and the people to search for at 40001.
constexpr DWORD kMember = 20001, kIdol = 30001, kHiker = 40001;

// Helpers that need nothing but ui calls are static; those that write to the server, read from it
// or wait go through world_.
class MemberWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    Account(kSelf, u"alice", u"Alice");
    Exec("INSERT INTO named_lists (id, creator_uin, name) VALUES (?1, ?2, 'Walks')", {int64_t(kList), kSelf});
  }
  // Gives the ui a last turn while world_ still exists, before the members are destroyed.
  void TearDown() override { ui::Idle(); }

  // Binds integers only, from ?1 upwards; rows with text go through Account(). A failed ASSERT
  // returns from here, not from the test.
  void Exec(const char* sql, std::vector<int64_t> values = {}) {
    server::Statement s = world_.server().db().Prepare(sql);
    for (std::size_t i = 0; i < values.size(); ++i) s.Bind(static_cast<int>(i + 1), values[i]);
    ASSERT_TRUE(s.Run()) << sql;
  }
  // OR REPLACE lets a test write a uin that already has a row, as the default account may.
  void Account(DWORD uin, const std::u16string& account, const std::u16string& nick) {
    server::Statement s =
        world_.server().db().Prepare("INSERT OR REPLACE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    s.Bind(1, uin).Bind(2, QString::fromStdU16String(account)).Bind(3, QString::fromStdU16String(nick));
    ASSERT_TRUE(s.Run());
  }
  // `count` members of the list, `first` upwards, accounts "mNN".
  void Members(DWORD first, int count, UINT64 list = kList) {
    for (int i = 0; i < count; ++i) {
      const DWORD uin = first + static_cast<DWORD>(i);
      Account(uin, u"m" + QString::number(uin).toStdU16String(), u"Member");
      // since rises with i, so the last member added is the newest and heads the window's list: 40
      // members from 20001 show m20040 first.
      Exec("INSERT INTO list_members (list_id, uin, since) VALUES (?1, ?2, ?3)", {int64_t(list), uin, 1000 + i});
    }
  }
  // The follows row from kSelf is what puts the user on the left; an account without it can be
  // found by searching alone.
  void Idol(DWORD uin, const std::u16string& account, const std::u16string& nick) {
    Account(uin, account, nick);
    Exec("INSERT INTO follows (uin, idol_uin) VALUES (?1, ?2)", {kSelf, uin});
  }
  // Reads the server's own table and not the window, so it turns true when a save has arrived and
  // not when a row has merely moved across.
  bool IsMember(DWORD uin, UINT64 list = kList) {
    server::Statement s =
        world_.server().db().Prepare("SELECT COUNT(*) FROM list_members WHERE list_id = ?1 AND uin = ?2");
    s.Bind(1, static_cast<int64_t>(list)).Bind(2, uin);
    return s.Step() && s.ColumnInt(0) == 1;
  }
  int Requests(uint16_t sub) { return world_.server().commands().RequestCount(kMicroblog, sub); }

  // Call it after the seeding and before opening a window; the tests add server controls after it,
  // so that starting the host does not use them up.
  void Start() {
    world_.StartHost();
    windows_ = world_.Service<IListMemberWndMgr>();
    ASSERT_TRUE(windows_);
  }
  // Returns the window this call added, or null when none was: the list's window was already open,
  // or the limit was reached. It waits for the right side alone; call WaitLeft() before using the
  // left.
  ComPtr<ILWWindow> Open(UINT64 list = kList) {
    // Taken before the call, so that a window merely brought to the front is not mistaken for a
    // new one.
    const auto before = ui::WindowsWith(u"RightTitleSta");
    OpenListMemberWnd(list);
    ComPtr<ILWWindow> window;
    for (auto& w : ui::WindowsWith(u"RightTitleSta")) {
      if (std::find(before.begin(), before.end(), w) == before.end()) window = w;
    }
    if (window) {
      // EXPECT and not ASSERT: gtest's fatal assertions need a function that returns void, and
      // this one returns the window.
      EXPECT_TRUE(world_.RunUntil([&] { return RightLoaded(window.get()); }));
    }
    return window;
  }

  // The rows of a side, in order: "nick(@account)".
  static std::vector<std::u16string> Rows(IUnknown* window, const char16_t* side) {
    std::vector<std::u16string> out;
    for (auto& row : RowElements(window, side)) out.push_back(ui::ShownText(ui::Find(row.get(), u"NickSta").get()));
    return out;
  }
  static std::vector<ComPtr<ILWElement>> RowElements(IUnknown* window, const char16_t* side) {
    std::vector<ComPtr<ILWElement>> out;
    // Both sides have an ItemContainer, so the side is found first and the container inside it.
    auto items = ui::Find(ui::Find(window, side).get(), u"ItemContainer").As<ILWFrame>();
    if (!items) return out;
    // The shown page's panel holds the rows.
    DWORD panels = 0;
    items->GetChildCount(&panels);
    for (DWORD p = 0; p < panels; ++p) {
      ComPtr<ILWElement> panel;
      items->GetChildAt(p, panel.Put());
      // Hidden panels belong to other pages. Counting them too would spoil the checks that a
      // second page holds one row after a first of 15.
      if (!ui::IsShown(panel.get())) continue;
      auto frame = panel.As<ILWFrame>();
      DWORD n = 0;
      frame->GetChildCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWElement> row;
        frame->GetChildAt(i, row.Put());
        if (row) out.push_back(row);
      }
    }
    return out;
  }
  // The whole text must match, for example "Ann(@ann_walker)". Null means that no shown page of
  // that side has such a row, so a user on another page is not found.
  static ComPtr<ILWElement> Row(IUnknown* window, const char16_t* side, std::u16string_view text) {
    for (auto& row : RowElements(window, side)) {
      if (ui::ShownText(ui::Find(row.get(), u"NickSta").get()) == text) return row;
    }
    return nullptr;
  }
  static bool Marked(ILWElement* row) { return ui::IsShown(ui::Find(row, u"ModifySta").get()); }
  static bool Selected(ILWElement* row) { return ui::IsShown(ui::Find(row, u"SelectFrame").get()); }
  // The named element must exist in the window, for its pointer is used at once; a call that fails
  // to answer reads as disabled.
  static bool Enabled(IUnknown* window, const char16_t* name) {
    BOOL on = FALSE;
    ui::Find(window, name).As<ILWFrame>()->IsEnabled(&on);
    return on != FALSE;
  }
  // The loading mark alone would not do: rows can show while it is still up, and Cancel is
  // disabled during a save.
  static bool RightLoaded(IUnknown* window) { return Enabled(window, u"CancelBtn") && !Loading(window, u"RightFrame"); }
  static bool Loading(IUnknown* window, const char16_t* side) {
    return ui::IsShown(ui::Find(ui::Find(window, side).get(), u"LoadingCtrl").get());
  }
  // Works on a closed window because the test's own reference keeps the object alive.
  static bool Closed(ILWWindow* window) {
    BOOL closed = FALSE;
    window->IsClosed(&closed);
    return closed != FALSE;
  }
  // Names that both sides use, such as TotalPageCountSta, need the side's element passed as
  // window.
  static std::u16string Text(IUnknown* window, const char16_t* name) {
    return ui::ShownText(ui::Find(window, name).get());
  }
  // Queue it before the click: the click that opens a box comes back after the answer. It puts
  // itself in line again until a dialog has been answered, so use it where a box is certain.
  // `seen` is written later and must live until then.
  static void AnswerWhenAsked(std::u16string button, std::u16string* seen = nullptr) {
    ui::Later([button, seen] {
      auto box = ui::TopWindow(ISkribMessageBoxEx::kIid);
      // The text is copied before the button is pressed, since the box may be gone afterwards.
      if (box && seen) *seen = Text(box.get(), u"Text");
      if (!ui::AnswerDialog(button)) AnswerWhenAsked(button, seen);
    });
  }
  // Like other void helpers here it stops itself on failure, not its caller.
  void WaitLeft(IUnknown* window) {
    ASSERT_TRUE(world_.RunUntil([&] { return !Loading(window, u"LeftFrame"); }));
  }
  // The list's window once the followed users are in too.
  ComPtr<ILWWindow> OpenLoaded() {
    // A null window is passed on for the caller to assert; nothing is waited for then.
    auto window = Open();
    if (window) WaitLeft(window.get());
    return window;
  }
  // Double-clicks a followed user and waits for him on the right.
  void MoveRight(IUnknown* window, std::u16string_view row) {
    // The followed user's row stays on the left after the move, so a test can use it again.
    ASSERT_TRUE(ui::DoubleClick(Row(window, u"LeftFrame", row).get()));
    // The member's row need not be there when the double click returns, hence the wait.
    ASSERT_TRUE(world_.RunUntil([&] { return Row(window, u"RightFrame", row) != nullptr; }));
  }
  // Adds to what the box holds: "ab" and then "N" leave "abN".
  void Type(IUnknown* window, const QString& text) {
    ASSERT_TRUE(ui::Type(ui::Find(window, u"SearchEdit").get(), text));
    world_.Settle();
  }

  // Declared before windows_, so it is destroyed after it and outlives the reference to its
  // service.
  support::TestWorld world_{{.start = false}};
  ComPtr<IListMemberWndMgr> windows_;
};

TEST_F(MemberWndTest, MembersShowOnTheRightFollowedUsersOnTheLeftOneWindowAListAndTenAtMost) {
  Members(kMember, 40);
  Idol(kIdol, u"ann_walker", u"Ann");
  Start();
  auto window = Open();
  ASSERT_TRUE(window);
  const auto right = Rows(window.get(), u"RightFrame");
  // 40 members fit in three loads, and the right side shows them all together, with no pages of 15
  // as on the left.
  ASSERT_EQ(right.size(), 40u) << "three batches of 15, 15 and 10";
  EXPECT_EQ(right.front(), u"Member(@m" + QString::number(kMember + 39).toStdU16String() + u")");
  EXPECT_EQ(Text(window.get(), u"RightTitleSta"), u"Members (40)");
  // The list was never shown before: its name is asked for and the title follows.
  EXPECT_TRUE(world_.RunUntil([&] { return Text(window.get(), u"TitleText") == u"Members of Walks"; }));
  WaitLeft(window.get());
  EXPECT_EQ(Rows(window.get(), u"LeftFrame"), (std::vector<std::u16string>{u"Ann(@ann_walker)"}));
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_member_wnd").isEmpty());

  // The pointer resting 200 ms on a followed user opens his head tips, reported as a left-hand row's.
  auto reports = com::Make<support::CReportLog>();
  ASSERT_TRUE(ui::Hover(Row(window.get(), u"LeftFrame", u"Ann(@ann_walker)").get()));
  // 199 ms and then 1 ms test both sides of the 200 ms limit: tips that open early fail the first
  // check, tips that never open fail the wait.
  world_.Advance(199ms);
  EXPECT_FALSE(zimo::ShownTipsWindow(*world_.host().core()));
  world_.Advance(1ms);
  ASSERT_TRUE(world_.RunUntil([&] { return zimo::ShownTipsWindow(*world_.host().core()) != nullptr; }));
  EXPECT_EQ(reports->Count(u"0x8001b0c"), 1);
  // The card is wider than either column: it spills out of the window, never over Add and Remove.
  const auto covers_a_button = [&] {
    RECT card{};
    zimo::ShownTipsWindow(*world_.host().core())->GetWindowRect(&card);
    for (const char16_t* name : {u"AddBtn", u"DelBtn"}) {
      RECT button{};
      ui::Find(window.get(), name).As<ILWFrame>()->GetRect(&button);
      // Two rectangles overlap when they do so on both axes. The comparisons are strict, so a card
      // whose right edge is 300 does not cover a button that starts at 300.
      if (card.left < button.right && button.left < card.right && card.top < button.bottom && button.top < card.bottom)
        return true;
    }
    return false;
  };
  EXPECT_FALSE(covers_a_button());
  // The left row's card has to go first; otherwise the next wait would be met by it and the right
  // row's card would go untested.
  ASSERT_TRUE(ui::Leave(window.get()));
  world_.Settle();
  ASSERT_TRUE(ui::Hover(Row(window.get(), u"RightFrame", right.front()).get()));
  world_.Advance(200ms);
  ASSERT_TRUE(world_.RunUntil([&] { return zimo::ShownTipsWindow(*world_.host().core()) != nullptr; }));
  EXPECT_FALSE(covers_a_button());
  ASSERT_TRUE(ui::Leave(window.get()));
  world_.Settle();

  EXPECT_FALSE(Open()) << "the same list brings its window to the front";
  std::vector<ComPtr<ILWWindow>> more;
  // Nine more make ten with the window already open. Each list gets its database row before its
  // window is asked for.
  for (UINT64 i = 1; i <= 9; ++i) {
    Exec("INSERT INTO named_lists (id, creator_uin, name) VALUES (?1, ?2, 'More')", {int64_t(kList + i), kSelf});
    more.push_back(Open(kList + i));
    ASSERT_TRUE(more.back());
    RECT r{};
    more.back()->GetWindowRect(&r);
    // The work area is taken for the window's own corner, so the check holds on whichever screen
    // the cascade has put it.
    const RECT work = Util::LW::GetWorkArea(POINT{r.left, r.top});
    EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
        << "the cascade keeps window " << i << " on the screen";
  }
  // The row is really there, so the refusal comes from the limit and not from a list that does not
  // exist.
  Exec("INSERT INTO named_lists (id, creator_uin, name) VALUES (?1, ?2, 'Eleventh')", {int64_t(kList + 10), kSelf});
  EXPECT_FALSE(Open(kList + 10)) << "ten windows at most";
  auto options = world_.Service<IHostValueService>();
  DWORD value = FALSE;
  ASSERT_EQ(options->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &value), S_OK);
  // The first window stands for all ten; that the list refused a moment ago now opens shows that
  // the count has dropped too.
  EXPECT_TRUE(Closed(window.get()));
  EXPECT_TRUE(Open(kList + 10)) << "after the panel switch closed all";
}

// With the keys alone: Tab reaches the followed users, whose list has no row chosen yet; Down chooses the first and
// Enter moves him to the members.
TEST_F(MemberWndTest, TheKeysAloneChooseAFollowedUserAndMoveHimToTheMembers) {
  // One followed user is enough: the first row Down can choose is then known to be Ann's.
  Idol(kIdol, u"ann_walker", u"Ann");
  Start();
  auto window = OpenLoaded();
  ASSERT_TRUE(window);
  ComPtr<ILWElement> left = ui::Find(window.get(), u"LeftFrame");
  const auto focus_in_left_list = [&] {
    ComPtr<ILWElement> focused;
    window->GetFocusElement(focused.Put());
    // The pager's and retry's elements lie inside the left side too, so being under LeftFrame is
    // not enough; an element that shows text is ruled out first.
    if (!focused || ui::ShownText(focused.get()) != u"") return false;  // a button or the edit
    for (ComPtr<ILWFrame> at = QueryAs<ILWFrame>(focused.get()); at;) {
      // Two interfaces of one object may have different addresses. COM promises equal pointers
      // only for IUnknown, so both are converted before the comparison.
      if (QueryAs<IUnknown>(at.get()) == QueryAs<IUnknown>(left.get())) return true;
      ComPtr<ILWFrame> up;
      // The topmost frame has no parent to give, which ends the walk with false.
      if (FAILED(at->GetParent(up.Put()))) break;
      at = up;
    }
    return false;
  };
  // Twelve tabs at most, so a list that cannot be reached fails the next assertion and does not
  // loop for ever.
  for (int tabs = 0; !focus_in_left_list() && tabs < 12; ++tabs) ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Tab));
  ASSERT_TRUE(focus_in_left_list()) << "Tab reaches the followed users";
  ComPtr<ILWElement> ann = Row(window.get(), u"LeftFrame", u"Ann(@ann_walker)");
  ASSERT_TRUE(ann);
  // Checked before the key, so that the selection seen afterwards is Down's work.
  ASSERT_FALSE(Selected(ann.get()));
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Down));
  EXPECT_TRUE(Selected(ann.get())) << "Down chooses the first";
  EXPECT_TRUE(Enabled(window.get(), u"AddBtn"));
  ASSERT_TRUE(ui::Key(window.get(), Qt::Key_Return, {}, "\r"));
  EXPECT_TRUE(world_.RunUntil([&] { return Row(window.get(), u"RightFrame", u"Ann(@ann_walker)") != nullptr; }))
      << "Enter moves him to the members";
}

TEST_F(MemberWndTest, TypingFiltersTheFollowedUsersAccountsFirstAndTheSearchTabSearchesOnEnter) {
  // Four kinds of match for "ab": inside the account (xx_ab), in the nick alone (Abby), at the
  // start of the account (abner) and none (other).
  Idol(30001, u"xx_ab", u"Zed");
  Idol(30002, u"nick_only", u"Abby");
  Idol(30003, u"abner", u"Ab");
  Idol(30004, u"other", u"Other");
  // These sixteen have accounts but are not followed, so they cannot come from the left side's own
  // list, only from the search.
  for (int i = 0; i < 16; ++i) Account(kHiker + i, u"hiker" + QString::number(i).toStdU16String(), u"Hiker");
  Start();
  auto window = Open();
  ASSERT_TRUE(window);
  WaitLeft(window.get());
  Type(window.get(), "ab");
  WaitLeft(window.get());
  // The two whose accounts match come before Abby, whose nick alone does. The exact vector also
  // shows that Other is left out.
  EXPECT_EQ(Rows(window.get(), u"LeftFrame"),
            (std::vector<std::u16string>{u"Ab(@abner)", u"Zed(@xx_ab)", u"Abby(@nick_only)"}));
  // Only abner goes on with an n: xx_ab ends after "ab" and Abby goes on with a b. The capital N
  // shows that case does not matter.
  Type(window.get(), "N");
  WaitLeft(window.get());
  EXPECT_EQ(Rows(window.get(), u"LeftFrame"), (std::vector<std::u16string>{u"Ab(@abner)"})) << "\"abN\" finds abner";

  // Two tab pushes within 300 ms switch once, to the tab pushed last.
  auto reports = com::Make<support::CReportLog>();
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Tab_SearchList").get()));
  world_.Advance(100ms);
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Tab_FollowList").get()));
  // The second push comes 100 ms after the first, so by now 400 ms have passed since the first and
  // 300 since the second. One report for two pushes shows that the first never switched.
  world_.Advance(300ms);
  EXPECT_EQ(reports->ids, std::vector<std::u16string>{u"0x8001afc"});
  // The filter "abN" survived the two pushes: without it all four followed users would show.
  EXPECT_EQ(Rows(window.get(), u"LeftFrame"), (std::vector<std::u16string>{u"Ab(@abner)"}));
  reports->ids.clear();

  // The search tab searches only at Enter; 16 hits make two pages of 15.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"Tab_SearchList").get()));
  world_.Advance(300ms);
  EXPECT_EQ(reports->ids, std::vector<std::u16string>{u"0x8001b05"});
  // SetText gives the box exactly "hiker", whatever it held before, where Type() would add to it.
  ASSERT_TRUE(ui::Find(window.get(), u"SearchEdit").As<ILWEdit>()->SetText(u"hiker") == S_OK);
  world_.Settle();
  EXPECT_NE(Rows(window.get(), u"LeftFrame").size(), 15u) << "not before Enter";
  // Qt::Key_Return goes to the box itself; until then the text alone has started no search.
  ASSERT_TRUE(ui::Key(ui::Find(window.get(), u"SearchEdit").get(), Qt::Key_Return));
  ASSERT_TRUE(world_.RunUntil([&] { return Rows(window.get(), u"LeftFrame").size() == 15; }));
  // Looked up under LeftFrame, for both sides have a pager. 16 hits at 15 a page need two pages.
  EXPECT_EQ(Text(ui::Find(window.get(), u"LeftFrame").get(), u"TotalPageCountSta"), u"/2");
  // The pager follows the rows: scrolled to the end, it shows with the second page's button.
  ASSERT_TRUE(ui::Scroll(RowElements(window.get(), u"LeftFrame").front().get(), -2400));
  world_.Settle();
  auto left = ui::Find(window.get(), u"LeftFrame");
  EXPECT_TRUE(ui::IsShown(ui::Find(left.get(), u"SwitchPagePanel").get()));
  auto next = ui::Find(left.get(), u"EasyNextBtn");
  ASSERT_TRUE(ui::IsShown(next.get())) << "a search pages with Previous and Next";
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_member_wnd_search").isEmpty());
  ASSERT_TRUE(ui::Click(next.get()));
  EXPECT_EQ(reports->Count(u"0x8001b09"), 1);
  // Sixteen hits less the fifteen of page one leave one row, which also shows that the first
  // page's panel is no longer counted.
  ASSERT_TRUE(world_.RunUntil([&] { return Rows(window.get(), u"LeftFrame").size() == 1; })) << "the sixteenth";
}

// Runs the same steps on both tabs, since followed users and search results page with buttons of
// different names. Enter on unchanged text must leave the page alone, or the user would be thrown
// back to page one.
TEST_F(MemberWndTest, EnterAgainOnTheSecondPageKeepsThatPageAndItsPager) {
  for (DWORD i = 0; i < 16; ++i) Idol(kIdol + i, u"walker" + QString::number(i).toStdU16String(), u"Walker");
  Start();
  auto window = OpenLoaded();
  ASSERT_TRUE(window);
  auto left = ui::Find(window.get(), u"LeftFrame");
  auto edit = ui::Find(window.get(), u"SearchEdit");
  // A null tab means staying on the followed users, with an empty box; the other case switches,
  // types and searches first.
  struct Case {
    const char16_t* tab;
    const char16_t *next, *prev;
  };
  // The sixteen followed users unfiltered, then the search for "walker".
  for (const Case& c :
       {Case{nullptr, u"NextBtn", u"PrevBtn"}, Case{u"Tab_SearchList", u"EasyNextBtn", u"EasyPrevBtn"}}) {
    if (c.tab) {
      ASSERT_TRUE(ui::Click(ui::Find(window.get(), c.tab).get()));
      // A pushed tab switches after 300 ms, so typing must wait until then to reach the search.
      world_.Advance(300ms);
      ASSERT_TRUE(ui::Type(edit.get(), "walker"));
      world_.Settle();
      // The button beside the box searches as Enter does.
      ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"SearchIconBtn").get()));
    }
    ASSERT_TRUE(world_.RunUntil([&] { return Rows(window.get(), u"LeftFrame").size() == 15; }));
    ASSERT_TRUE(ui::Scroll(RowElements(window.get(), u"LeftFrame").front().get(), -2400));
    world_.Settle();
    ASSERT_TRUE(ui::Click(ui::Find(left.get(), c.next).get()));
    ASSERT_TRUE(world_.RunUntil([&] { return Rows(window.get(), u"LeftFrame").size() == 1; }));
    // The click puts the focus back in the box after the pager's button had it.
    ASSERT_TRUE(ui::Click(edit.get()));
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
    world_.Settle();
    // A reload would bring back the first page and its 15 rows.
    EXPECT_EQ(Rows(window.get(), u"LeftFrame").size(), 1u) << "the same text again loads nothing";
    EXPECT_TRUE(ui::IsShown(ui::Find(left.get(), u"SwitchPagePanel").get()));
    // Previous must still lead to page one, which shows that the pager kept its place and is not
    // merely visible.
    ASSERT_TRUE(ui::Click(ui::Find(left.get(), c.prev).get()));
    EXPECT_TRUE(world_.RunUntil([&] { return Rows(window.get(), u"LeftFrame").size() == 15; })) << "back on page 1";
  }
}

TEST_F(MemberWndTest, FollowedUsersWhoseAccountsCannotBeHadShowTheFailureAndItsRetryAsksAgain) {
  Idol(kIdol, u"ann_walker", u"Ann");
  Start();
  // Added between Start() and Open(), and the list has no members, so the request it hits is the
  // one for the followed user's account. The retry below succeeds without a Clear(): one request
  // has used the control up.
  world_.server().commands().controls().Add({kHostCommand, kUserRecords, server::ControlAction::kRefuse, 1});
  auto window = Open();
  ASSERT_TRUE(window);
  auto left = ui::Find(window.get(), u"LeftFrame");
  ASSERT_TRUE(world_.RunUntil([&] { return ui::IsShown(ui::Find(left.get(), u"ErrorRetrySta").get()); }));
  EXPECT_FALSE(ui::IsShown(ui::Find(left.get(), u"EmptyTipsSta").get())) << "not \"you follow nobody\"";
  ASSERT_TRUE(ui::Click(ui::Find(left.get(), u"ErrorRetrySta").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Rows(window.get(), u"LeftFrame").size() == 1; }));
}

TEST_F(MemberWndTest, SelectedUsersMoveRightMarkedAndOkSavesRemovalsFirstInBatchesOfFour) {
  Members(kMember, 3);
  for (DWORD i = 0; i < 9; ++i) Idol(kIdol + i, u"idol" + QString::number(i).toStdU16String(), u"Idol");
  Start();
  auto window = Open();
  ASSERT_TRUE(window);
  WaitLeft(window.get());
  // The row elements are fetched once and used to the end of the selecting: moving users across
  // leaves the left rows in place.
  auto left = RowElements(window.get(), u"LeftFrame");
  ASSERT_EQ(left.size(), 9u);
  EXPECT_FALSE(Enabled(window.get(), u"AddBtn")) << "nothing selected";
  // Click, Shift-click, Ctrl-click and the arrows select.
  ASSERT_TRUE(ui::Click(left[0].get()));
  // Shift selects from the row clicked last, row 0, to this one, so rows 0 to 3 are selected and
  // row 4 is not.
  ASSERT_TRUE(ui::Click(left[3].get(), QPoint(-1, -1), Qt::LeftButton, Qt::ShiftModifier));
  EXPECT_TRUE(Selected(left[1].get()) && Selected(left[3].get()) && !Selected(left[4].get()));
  // Ctrl turns a single row over and leaves the others; row 1 was selected, so it goes out.
  ASSERT_TRUE(ui::Click(left[1].get(), QPoint(-1, -1), Qt::LeftButton, Qt::ControlModifier));
  EXPECT_FALSE(Selected(left[1].get()));
  ASSERT_TRUE(ui::Click(left[4].get()));
  // A plain click had left row 4 alone selected; Down moves the selection and does not widen it.
  ASSERT_TRUE(ui::Key(left[4].get(), Qt::Key_Down));
  EXPECT_TRUE(Selected(left[5].get()) && !Selected(left[4].get()));
  // Enter moves the selection right, marked; a double click moves another.
  ASSERT_TRUE(ui::Key(left[5].get(), Qt::Key_Return));
  ASSERT_TRUE(world_.RunUntil([&] { return Row(window.get(), u"RightFrame", u"Idol(@idol5)") != nullptr; }));
  EXPECT_TRUE(Marked(Row(window.get(), u"RightFrame", u"Idol(@idol5)").get()));
  // A double click needs no selection beforehand and moves the row under the pointer.
  ASSERT_TRUE(ui::DoubleClick(left[6].get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Row(window.get(), u"RightFrame", u"Idol(@idol6)") != nullptr; }));
  // Then all nine with the add button.
  ASSERT_TRUE(ui::Click(left[0].get()));
  // A real click needs its row in view, and row 8 lies below the edge. Row 0 stays the start of
  // the range while scrolling.
  ASSERT_TRUE(ui::Scroll(left[0].get(), -480)) << "the last row comes into view";
  ASSERT_TRUE(ui::Click(left[8].get(), QPoint(-1, -1), Qt::LeftButton, Qt::ShiftModifier));
  ASSERT_TRUE(Selected(left[8].get()) && Selected(left[4].get()));
  ASSERT_TRUE(Enabled(window.get(), u"AddBtn"));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"AddBtn").get()));
  // 3 old members and 9 followed users. idol5 and idol6 had crossed already and are selected
  // again, so 14 would mean they were added twice.
  ASSERT_TRUE(world_.RunUntil([&] { return Rows(window.get(), u"RightFrame").size() == 12; }));
  // Two old members go.
  auto old1 = Row(window.get(), u"RightFrame", u"Member(@m20001)");
  auto old2 = Row(window.get(), u"RightFrame", u"Member(@m20002)");
  ASSERT_TRUE(old1 && old2);
  ASSERT_TRUE(ui::Click(old1.get()));
  ASSERT_TRUE(ui::Click(old2.get(), QPoint(-1, -1), Qt::LeftButton, Qt::ControlModifier));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"DelBtn").get()));
  // No wait here: 12 less 2 show at once, for a removal changes the window before anything is
  // sent.
  EXPECT_EQ(Rows(window.get(), u"RightFrame").size(), 10u);
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_member_wnd_changed").isEmpty());

  // The list tells of its new members once, when the whole save is over.
  int info_changes = 0;
  lists_ui::ListEventsHolder list_events;
  // The handler hears of other lists as well, so it counts changes of kList alone. It must be in
  // place before OK is clicked.
  list_events->on_info_changed = [&](UINT64 id) { info_changes += id == kList ? 1 : 0; };
  list_events->Start();
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"OKBtn").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  // Two removals fit into one batch of four, so one request is enough; nine additions need three.
  EXPECT_EQ(Requests(kDelUsers), 1);
  EXPECT_EQ(Requests(kAddUsers), 3) << "4, 4 and 1";
  EXPECT_EQ(info_changes, 1) << "not once a batch";
  for (DWORD i = 0; i < 9; ++i) EXPECT_TRUE(IsMember(kIdol + i));
  // Neither of the two may be left, so the expression is false only when both have gone; the third
  // old member must stay.
  EXPECT_FALSE(IsMember(kMember) || IsMember(kMember + 1));
  EXPECT_TRUE(IsMember(kMember + 2));
}

TEST_F(MemberWndTest, ATimeOutKeepsTheMarksTooManyMembersWarnAndClosingWithChangesAsks) {
  // 200 is the most a list may hold when saved, so Ann makes it 201 and a single removal makes it
  // fit again.
  Members(kMember, 200);
  Idol(kIdol, u"ann_walker", u"Ann");
  Idol(kIdol + 1, u"bo_walker", u"Bo");
  Start();
  auto window = Open();
  ASSERT_TRUE(window);
  WaitLeft(window.get());
  ASSERT_TRUE(ui::DoubleClick(Row(window.get(), u"LeftFrame", u"Ann(@ann_walker)").get()));
  // 201 members: a warning and nothing sent.
  std::u16string warned;
  AnswerWhenAsked(u"OK", &warned);
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"OKBtn").get()));
  // Can be read straight after the click, which came back once the queued answer had closed the
  // box.
  EXPECT_EQ(warned, std::u16string(LoadPluginString(u"Skrib_ListMemberMgr_OverfolwTips")));
  EXPECT_EQ(Requests(kAddUsers), 0);
  // One member less; the addition times out: the error box, and Ann keeps her mark.
  // The newest member heads the list.
  auto first = Row(window.get(), u"RightFrame", u"Member(@m20200)");
  ASSERT_TRUE(first);
  ASSERT_TRUE(ui::Click(first.get()));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"DelBtn").get()));
  // kSilent leaves the additions without any answer, while removals have their own sub command and
  // still go through.
  world_.server().commands().controls().Add({kMicroblog, kAddUsers, server::ControlAction::kSilent});
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"OKBtn").get()));
  // The removal has reached the database while the addition hangs: the save is half done here,
  // which is the state the next checks need.
  ASSERT_TRUE(world_.RunUntil([&] { return !IsMember(kMember + 199); }));
  EXPECT_FALSE(Enabled(window.get(), u"OKBtn")) << "everything waits while the save runs";
  std::u16string error;
  // Queued before the clock moves, for the error box opens while Advance() runs.
  AnswerWhenAsked(u"OK", &error);
  world_.Advance(60s);
  world_.Settle();
  EXPECT_EQ(error, std::u16string(LoadPluginString(u"Skrib_ListMemberMgr_ErrorTips")));
  // The mark stands for a change the server has not confirmed; losing it would lose Ann from the
  // next try.
  EXPECT_TRUE(Marked(Row(window.get(), u"RightFrame", u"Ann(@ann_walker)").get()));
  EXPECT_TRUE(Enabled(window.get(), u"OKBtn")) << "OK tries the rest again";
  // Closing with the unsaved addition asks; No drops it.
  std::u16string asked;
  // Made only now, so the earlier clicks on OK and Remove are not in its list and the whole list
  // can be compared.
  auto reports = com::Make<support::CReportLog>();
  AnswerWhenAsked(u"No", &asked);
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"CancelBtn").get()));
  EXPECT_EQ(asked, std::u16string(LoadPluginString(u"Skrib_SettingCenter_CloseSavePrompt")));
  EXPECT_TRUE(Closed(window.get()));
  EXPECT_EQ(reports->ids, (std::vector<std::u16string>{u"0x8001b11", u"0x8001b13"})) << "Cancel, then No";
  // No closes without sending the addition that was still waiting.
  EXPECT_FALSE(IsMember(kIdol));
}

TEST_F(MemberWndTest, AFailedMemberPageEndsTheLoadARetryStartsAfreshAndEditingWaitsForTheWholeList) {
  Members(kMember, 200);
  Idol(kIdol, u"ann_walker", u"Ann");
  Start();
  auto& controls = world_.server().commands().controls();
  // The first page of members comes late, the second is refused.
  controls.Add({kMicroblog, kMemberPage, server::ControlAction::kDelay, 300});
  // Controls for the same request are used in the order they were added, so the first page takes
  // the delay and the second the refusal.
  controls.Add({kMicroblog, kMemberPage, server::ControlAction::kRefuse, 1});
  // Not Open(), which waits for a loaded right side; this test has to see the load end in failure.
  OpenListMemberWnd(kList);
  auto window = ui::WindowWith(u"RightTitleSta");
  ASSERT_TRUE(window);
  auto right = ui::Find(window.get(), u"RightFrame");
  ASSERT_TRUE(world_.RunUntil([&] { return ui::IsShown(ui::Find(right.get(), u"ErrorRetrySta").get()); }));
  // The first page did arrive, yet none of it may show: a part of the list would look like the
  // whole.
  EXPECT_TRUE(Rows(window.get(), u"RightFrame").empty()) << "the first page's members are not shown";
  WaitLeft(window.get());
  ASSERT_TRUE(ui::Click(Row(window.get(), u"LeftFrame", u"Ann(@ann_walker)").get()));
  // Ann is selected, which would normally enable Add; the failed right side is what keeps it and
  // OK disabled.
  EXPECT_FALSE(Enabled(window.get(), u"AddBtn") || Enabled(window.get(), u"OKBtn"));
  EXPECT_TRUE(Enabled(window.get(), u"CancelBtn"));
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_member_wnd_failed").isEmpty());

  // The retry loads from the first page again. The second batch's accounts come late: the first
  // fifteen show under the loading mark, and nothing can be edited before the whole list is in.
  controls.Add({kHostCommand, kUserRecords, server::ControlAction::kDelay, 0});
  // The control with delay 0 lets the first batch pass and takes up its turn, so the long delay
  // falls on the second batch.
  controls.Add({kHostCommand, kUserRecords, server::ControlAction::kDelay, 1500});
  ASSERT_TRUE(ui::Click(ui::Find(right.get(), u"ErrorRetrySta").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Rows(window.get(), u"RightFrame").size() == 15; }));
  EXPECT_TRUE(Loading(window.get(), u"RightFrame"));
  EXPECT_FALSE(ui::Screenshot(window.get(), "skrib_list_member_wnd_pending").isEmpty());
  ASSERT_TRUE(ui::Click(RowElements(window.get(), u"RightFrame").front().get()));
  // A member and a followed user are both selected now, so the pending load is the only thing that
  // holds Remove and Add back.
  EXPECT_FALSE(Enabled(window.get(), u"DelBtn") || Enabled(window.get(), u"AddBtn"));
  ASSERT_TRUE(ui::DoubleClick(Row(window.get(), u"LeftFrame", u"Ann(@ann_walker)").get()));
  EXPECT_FALSE(Row(window.get(), u"RightFrame", u"Ann(@ann_walker)")) << "not while members are pending";
  ASSERT_TRUE(world_.RunUntil([&] { return RightLoaded(window.get()); }));
  const auto rows = Rows(window.get(), u"RightFrame");
  EXPECT_EQ(rows.size(), 200u);
  // A set drops duplicates, so equal sizes show that the retry did not add the first page a second
  // time.
  EXPECT_EQ(std::set<std::u16string>(rows.begin(), rows.end()).size(), 200u) << "each member once";

  // 200 members, one out and Ann in: still 200, so OK saves without the warning.
  ASSERT_TRUE(ui::Click(RowElements(window.get(), u"RightFrame").front().get()));
  // The row at the top goes: 200 - 1 + 1 is 200 again, exactly at the limit and not over it.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"DelBtn").get()));
  ASSERT_TRUE(ui::DoubleClick(Row(window.get(), u"LeftFrame", u"Ann(@ann_walker)").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Row(window.get(), u"RightFrame", u"Ann(@ann_walker)") != nullptr; }));
  bool warned = false;
  // A single look and not AnswerWhenAsked(), which would go on asking for a box that should never
  // come. AnswerDialog tells whether there was one, and answering it keeps the click from hanging.
  ui::Later([&warned] { warned = ui::AnswerDialog(u"OK"); });
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"OKBtn").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  EXPECT_FALSE(warned);
  EXPECT_TRUE(IsMember(kIdol));
}

// The starting row of a Shift range can vanish between two clicks. A later Shift-click must then
// begin anew and not reach from a row that is no longer there.
TEST_F(MemberWndTest, AShiftClickAfterTheClickedMemberWasRemovedSelectsOnlyTheRowClicked) {
  Members(kMember, 5);
  Start();
  auto window = Open();
  ASSERT_TRUE(window);
  // Collects in the order shown, newest member first: m20005 down to m20001.
  const auto selected = [&] {
    std::vector<std::u16string> out;
    for (auto& row : RowElements(window.get(), u"RightFrame")) {
      if (Selected(row.get())) out.push_back(ui::ShownText(ui::Find(row.get(), u"NickSta").get()));
    }
    return out;
  };
  // The clicked row, where a Shift-click's range would start, goes with the remove button.
  ASSERT_TRUE(ui::Click(Row(window.get(), u"RightFrame", u"Member(@m20004)").get()));
  // m20004 was the row clicked last, so the next Shift-click has no starting row to reach from.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"DelBtn").get()));
  ASSERT_TRUE(ui::Click(Row(window.get(), u"RightFrame", u"Member(@m20002)").get(), QPoint(-1, -1), Qt::LeftButton,
                        Qt::ShiftModifier));
  EXPECT_EQ(selected(), std::vector<std::u16string>{u"Member(@m20002)"}) << "not every row below it";
  // From there a Shift-click selects a range again.
  ASSERT_TRUE(ui::Click(Row(window.get(), u"RightFrame", u"Member(@m20005)").get(), QPoint(-1, -1), Qt::LeftButton,
                        Qt::ShiftModifier));
  // The range runs upwards from m20002 to m20005; m20004 is missing because it was removed above.
  EXPECT_EQ(selected(), (std::vector<std::u16string>{u"Member(@m20005)", u"Member(@m20003)", u"Member(@m20002)"}));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"DelBtn").get()));
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"OKBtn").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  // Two removals in turn, first m20004 and then the three selected rows, leave m20001 alone.
  for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(IsMember(kMember + i), i == 0) << kMember + i;
}

TEST_F(MemberWndTest, ClosedFromTheTitleBarYesSavesBeforeItClosesAndItsListsDeletionClosesItUnasked) {
  constexpr UINT64 kOther = kList + 1;
  Exec("INSERT INTO named_lists (id, creator_uin, name) VALUES (?1, ?2, 'Other')", {int64_t(kOther), kSelf});
  Idol(kIdol, u"ann_walker", u"Ann");
  Idol(kIdol + 1, u"bo_walker", u"Bo");
  Start();
  auto window = OpenLoaded();
  ASSERT_TRUE(window);
  MoveRight(window.get(), u"Ann(@ann_walker)");
  // The delay keeps the save running long enough to look at the window in the middle of it.
  world_.server().commands().controls().Add({kMicroblog, kAddUsers, server::ControlAction::kDelay, 300});
  auto reports = com::Make<support::CReportLog>();
  AnswerWhenAsked(u"Yes");
  // Returns when Yes has been given, but the window closes later, once the save has ended.
  ASSERT_TRUE(ui::CloseByUser(window.get()));
  EXPECT_EQ(reports->ids, std::vector<std::u16string>{u"0x8001b12"});
  EXPECT_FALSE(Closed(window.get())) << "open while the save runs";
  EXPECT_FALSE(Enabled(window.get(), u"CancelBtn"));
  // No second answer is queued: a close during the save must not open another box.
  ASSERT_TRUE(ui::CloseByUser(window.get()));
  EXPECT_FALSE(Closed(window.get())) << "a second close waits for the save too";
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  EXPECT_TRUE(IsMember(kIdol));

  // Another list's deletion leaves the window open; its own list's closes it, unsaved changes and all, unasked.
  window = OpenLoaded();
  ASSERT_TRUE(window);
  // The unsaved Bo matters: with nothing changed the window would have no reason to ask, and the
  // last check would prove nothing.
  MoveRight(window.get(), u"Bo(@bo_walker)");
  bool other_gone = false;
  lists_ui::ListEventsHolder list_events;
  // Waiting for this event makes sure the other deletion was handled before the window is found
  // still open.
  list_events->on_delete = [&](UINT64 id) { other_gone |= id == kOther; };
  list_events->Start();
  ASSERT_EQ(GetListMgr()->DeleteList(kOther, nullptr), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return other_gone; }));
  EXPECT_FALSE(Closed(window.get()));
  bool asked = false;
  // Watches from turn to turn until a box has been answered or the window has closed. Answering No
  // keeps an unexpected box from blocking the test and leaves a trace in `asked`, which must
  // outlive the watch.
  ui::LaterUntil([&] {
    if (ui::AnswerDialog(u"No")) asked = true;
    return asked || Closed(window.get());
  });
  ASSERT_EQ(GetListMgr()->DeleteList(kList, nullptr), S_OK);
  EXPECT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  ui::Idle();  // the watch's last turn, which sees the window closed
  EXPECT_FALSE(asked);
}

// During a save the list holds its news back until the end. A window closed halfway must not leave
// the list in that state.
TEST_F(MemberWndTest, ThePanelSwitchedOffDuringASaveLeavesTheListTellingOfItsChanges) {
  Idol(kIdol, u"ann_walker", u"Ann");
  Account(kMember, u"kate", u"Kate");
  Start();
  auto window = OpenLoaded();
  ASSERT_TRUE(window);
  MoveRight(window.get(), u"Ann(@ann_walker)");
  world_.server().commands().controls().Add({kMicroblog, kAddUsers, server::ControlAction::kDelay, 300});
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"OKBtn").get()));
  DWORD off = FALSE;
  ASSERT_EQ(world_.Service<IHostValueService>()->SetValue(AdvConfig::EntryId::ShowSkribPanel, 0, &off), S_OK);
  // Ann's addition is still on its way, yet the window closes at once and without a question.
  ASSERT_TRUE(Closed(window.get()));
  // The request already sent arrives although its window is gone.
  ASSERT_TRUE(world_.RunUntil([&] { return IsMember(kIdol); }));
  int info_changes = 0;
  lists_ui::ListEventsHolder list_events;
  list_events->on_info_changed = [&](UINT64 id) { info_changes += id == kList ? 1 : 0; };
  // Listening starts only after Ann has been saved, so that the count is meant for the next
  // change.
  list_events->Start();
  // Someone else added through the list afterwards: its count changes and it says so.
  ComPtr<ISkribList> list;
  ASSERT_EQ(GetListMgr()->GetList(kList, FALSE, list.Put()), S_OK);
  ComPtr<IMVArray> kate = Util::Data::CreateMVArray();
  kate->Append(kMember);
  ASSERT_GE(list->AddUsers(kate.get(), nullptr), 0);
  // Both are needed: the database shows that Kate was added, the counter that the list also told
  // of it.
  EXPECT_TRUE(world_.RunUntil([&] { return IsMember(kMember) && info_changes > 0; }))
      << "the list's news is not held for good";
}

TEST_F(MemberWndTest, AUserAddedRemovedAndAddedAgainIsAMemberAfterwards) {
  Idol(kIdol, u"ann_walker", u"Ann");
  Start();
  auto window = Open();
  ASSERT_TRUE(window);
  WaitLeft(window.get());
  // Kept for the second double click: the row on the left outlives both the move and the taking
  // back.
  auto ann = Row(window.get(), u"LeftFrame", u"Ann(@ann_walker)");
  ASSERT_TRUE(ui::DoubleClick(ann.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Row(window.get(), u"RightFrame", u"Ann(@ann_walker)") != nullptr; }));
  ASSERT_TRUE(ui::DoubleClick(Row(window.get(), u"RightFrame", u"Ann(@ann_walker)").get()));
  // Ann was not saved yet, so taking her back removes her row at once and needs no request.
  EXPECT_TRUE(Rows(window.get(), u"RightFrame").empty());
  ASSERT_TRUE(ui::DoubleClick(ann.get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Row(window.get(), u"RightFrame", u"Ann(@ann_walker)") != nullptr; }));
  // Three moves come to one addition. Were the taking back still noted as a removal, it could undo
  // her membership.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"OKBtn").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return Closed(window.get()); }));
  EXPECT_TRUE(IsMember(kIdol));
  // Reopened, she is there without a mark.
  window = Open();
  ASSERT_TRUE(window);
  auto row = Row(window.get(), u"RightFrame", u"Ann(@ann_walker)");
  ASSERT_TRUE(row);
  // The mark belongs to unsaved changes; once loaded from the server she is a member like the
  // others.
  EXPECT_FALSE(Marked(row.get()));
}

TEST_F(MemberWndTest, TheWindowOverGivenMembersSendsNothingAndTellsItsCreatorWhatChanged) {
  Idol(kIdol, u"ann_walker", u"Ann");
  Idol(kIdol + 1, u"bo_walker", u"Bo");
  Account(kMember, u"kate", u"Kate");
  Start();
  ComPtr<IListInfoMemberWnd> window = world_.Create<IListInfoMemberWnd>(CLSID_ListInfoMemberWnd);
  ASSERT_TRUE(window);
  ComPtr<IMVArray> given = Util::Data::CreateMVArray();
  // Kate's account is seeded but she is in no list: the window learns of her from this array
  // alone.
  given->Append(kMember);
  window->SetListId(kListNotCreated);
  window->SetMemberArray(given.get());
  // The list id and the members are set before this call, which starts from them; without an id it
  // fails, as shown below.
  ASSERT_EQ(window->OnCreate(nullptr, nullptr), S_OK);
  window->ShowWindow(kShowNormal);
  EXPECT_EQ(Text(window.get(), u"TitleText"), std::u16string(LoadPluginString(u"Skrib_ListInfo_BtnManager")));
  ASSERT_TRUE(world_.RunUntil([&] { return Rows(window.get(), u"RightFrame").size() == 1; }));
  WaitLeft(window.get());
  // Bo is moved before Ann on purpose, so the ascending order checked later cannot be the order of
  // the clicks.
  ASSERT_TRUE(ui::DoubleClick(Row(window.get(), u"LeftFrame", u"Bo(@bo_walker)").get()));
  ASSERT_TRUE(ui::DoubleClick(Row(window.get(), u"LeftFrame", u"Ann(@ann_walker)").get()));
  ASSERT_TRUE(ui::DoubleClick(Row(window.get(), u"RightFrame", u"Kate(@kate)").get()));
  // Cancel with changes asks; Yes makes it an OK.
  AnswerWhenAsked(u"Yes");
  // The Yes changes the outcome: the reason read next is that of an OK, not of a cancel.
  ASSERT_TRUE(ui::Click(ui::Find(window.get(), u"CancelBtn").get()));
  DWORD reason = 0;
  window->GetCloseReason(&reason);
  EXPECT_EQ(reason, DWORD{kMemberWndClosedOk});
  ComPtr<IMVArray> added, removed;
  // Asked of the closed window, which the test still holds; this is how the creator gets the
  // result.
  ASSERT_EQ(window->GetChanges(added.Put(), removed.Put()), S_OK);
  std::vector<DWORD> plus, minus;
  // One loop reads both arrays: each pair joins a source to its vector, and a uin is taken only
  // when GetAt succeeds.
  for (auto [array, out] : {std::pair{added.get(), &plus}, std::pair{removed.get(), &minus}}) {
    for (DWORD i = 0; i < array->GetCount(); ++i) {
      DWORD uin = 0;
      if (array->GetAt(i, &uin)) out->push_back(uin);
    }
  }
  EXPECT_EQ(plus, (std::vector<DWORD>{kIdol, kIdol + 1})) << "ascending";
  EXPECT_EQ(minus, std::vector<DWORD>{kMember});
  // Gives a request that was sent by mistake time to reach the server before the count is read.
  world_.Settle();
  EXPECT_EQ(Requests(kAddUsers) + Requests(kDelUsers), 0);

  // Without a list id no window is made; without members it opens empty, and its creator may end it.
  ComPtr<IListInfoMemberWnd> bare = world_.Create<IListInfoMemberWnd>(CLSID_ListInfoMemberWnd);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->OnCreate(nullptr, nullptr), E_FAIL);
  // A new object, so that the failed OnCreate above has no part in what follows.
  bare = world_.Create<IListInfoMemberWnd>(CLSID_ListInfoMemberWnd);
  bare->SetListId(kListNotCreated);
  ASSERT_EQ(bare->OnCreate(nullptr, nullptr), S_OK);
  bare->ShowWindow(kShowNormal);
  world_.Settle();
  EXPECT_EQ(Text(bare.get(), u"RightTitleSta"), u"Members (0)");
  EXPECT_TRUE(Rows(bare.get(), u"RightFrame").empty());
  // An empty member list counts as loaded: the title shows 0 and Cancel can be used.
  EXPECT_TRUE(Enabled(bare.get(), u"CancelBtn"));
  ASSERT_EQ(bare->Close(), S_OK);
  EXPECT_TRUE(Closed(bare.get()));
  // Close() called by the creator has a reason of its own, so it can be told from OK.
  bare->GetCloseReason(&reason);
  EXPECT_EQ(reason, DWORD{kMemberWndClosedByCreator});
}

// The page frame of a side, and its margin.
RECT FrameMargin(IUnknown* window, const char16_t* side) {
  // -1 stands for "not found". The expected margins are 0 and 2, so a side without a frame cannot
  // pass by accident.
  RECT margin{-1, -1, -1, -1};
  ComPtr<ILWElement> frame;
  // The page frame is the side's first child; a missing side or child leaves the margin as it was
  // set.
  if (auto holder = ui::Find(window, side).As<ILWFrame>(); holder && SUCCEEDED(holder->GetChildAt(0, frame.Put())))
    QueryAs<ILWFrame>(frame.get())->GetMargin(&margin);
  return margin;
}

// The list's own window insets both its page frames; the window over given members insets only the followed users.
TEST_F(MemberWndTest, OnlyTheListsOwnWindowInsetsItsMembersFrame) {
  Members(kMember, 1);
  Start();
  auto own = Open();
  ASSERT_TRUE(own);
  ComPtr<IMVArray> given = Util::Data::CreateMVArray();
  given->Append(kMember);
  ComPtr<IListInfoMemberWnd> over = world_.Create<IListInfoMemberWnd>(CLSID_ListInfoMemberWnd);
  ASSERT_TRUE(over);
  over->SetListId(kListNotCreated);
  over->SetMemberArray(given.get());
  ASSERT_EQ(over->OnCreate(nullptr, nullptr), S_OK);
  over->ShowWindow(kShowNormal);
  // Waits for Kate's counterpart here, the single given member, so the margins are read from a
  // filled window.
  ASSERT_TRUE(world_.RunUntil([&] { return Rows(over.get(), u"RightFrame").size() == 1; }));
  struct Case {
    // A plain pointer without a reference of its own: `own` and `over` hold the windows for as
    // long as the loop runs.
    IUnknown* window;
    const char16_t* side;
    LONG margin;
  };
  for (const Case& c : {Case{own.get(), u"RightFrame", 2}, Case{own.get(), u"LeftFrame", 2},
                        Case{over.get(), u"RightFrame", 0}, Case{over.get(), u"LeftFrame", 2}}) {
    const RECT m = FrameMargin(c.window, c.side);
    // A failure prints 1 for the list's own window or 0 for the other, and then the side.
    EXPECT_EQ(m.left, c.margin) << (c.window == own.get()) << " " << QString::fromStdU16String(c.side).toStdString();
    EXPECT_EQ(m.top, c.margin);
    EXPECT_EQ(m.right, c.margin);
    EXPECT_EQ(m.bottom, c.margin);
  }
  EXPECT_FALSE(ui::Screenshot(over.get(), "skrib_list_info_member_wnd").isEmpty());
  over->Close();
}

}  // namespace
