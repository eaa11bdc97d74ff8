// The block list opened from an operations banner: sixteen blocked users come as
// pages of fifteen and one, "999" and Enter goes to the last page, and the tip
// about unblocking shows once ever; a count that does not come ends the loading
// with the error tip; the page follows its size, and its loader the reminders.

#include <gtest/gtest.h>

#include <QImage>

#include "core/api/page_evt.h"
#include "core/api/settings.h"
#include "platform/lw/api/bubble_tip.h"
#include "platform/lw/api/edit.h"
#include "server/transport/controls.h"
#include "social/api/reminders/remind_mgr.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/pages/api/block_list_page.h"
#include "ui/pages/lists/block_list_loader.h"

namespace {

using namespace pages_test;

// Helpers shared by the block list tests. Each call looks the page up again instead of keeping a
// pointer, so the helpers also work after a restart or a change of page. Every test that seeds
// blocks does so before OpenTab, so the data is there when the client starts to ask for it.
class BlockListPageTest : public PagesTest {
 protected:
  // Alice blocks `count` accounts, newest last.
  void SeedBlocks(int count = 16) {
    // The first user is 20001 with the nick "Blocked 0"; with the default count the last is 20016
    // with "Blocked 15". RowsShown finds rows by these nicks, so the two must change together.
    for (int i = 0; i < count; ++i) {
      const int uin = 20001 + i;
      // An account that already holds the uin is left as it is, nick included.
      server::Statement account =
          db().Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
      account.Bind(1, uin).Bind(2, QString("blocked%1").arg(i)).Bind(3, QString("Blocked %1").arg(i));
      account.Run();
      // This insert has no OR IGNORE, so blocking the same user twice fails the assertion below.
      // 10001 is Alice's uin.
      server::Statement block = db().Prepare("INSERT INTO blocks (uin, blocked_uin, since) VALUES (10001, ?1, ?2)");
      // Each block is one second later than the one before, so no two share a time and their order
      // is definite.
      block.Bind(1, uin).Bind(2, 1700000000 + i);
      // A fatal assertion in a helper returns from the helper only; the calling test goes on with
      // the rows seeded so far.
      ASSERT_TRUE(block.Run());
    }
  }
  void OpenBlockList() {
    // The page refuses to be created without a record, so an empty one is passed here, where the
    // favourites page is opened with null.
    ComPtr<IMVData> init = Util::Data::CreateMVData();
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_MYBLOCK, UINT64{0}, BOOL{TRUE}, init.get());
    Settle();
    world.Advance(std::chrono::milliseconds(60));  // the rows come just after the page
    Settle();
  }
  // A page hidden behind another one is still found here, so a result that is not null does not
  // mean the page shows.
  ComPtr<IUnknown> BlockPage() { return Page(ESKPAGE_MYBLOCK); }
  // The rows shown, in order.
  int RowsShown() {
    int n = 0;
    // Either container may hold the page on view, so both are added up. A result of 1 therefore
    // also says that the other container shows none of the seeded rows.
    for (const char16_t* container : {u"ItemContainerFirst", u"ItemContainerSecond"}) {
      auto frame = ui::Find(BlockPage().get(), container);
      RECT at{};
      // A container without width shows nothing of its rows.
      if (!ui::IsShown(frame.get()) || FAILED(QueryAs<ILWFrame>(frame.get())->GetRect(&at)) || at.right <= at.left)
        continue;
      // The bound matches the default seed, "Blocked 0" to "Blocked 15". Rows with other nicks,
      // such as the long ones below, are not counted, and seeding more than sixteen needs a higher
      // bound.
      for (int i = 0; i < 16; ++i) {
        if (ui::IsShown(ui::FindByText(frame.get(), QString("Blocked %1").arg(i).toStdU16String()).get())) ++n;
      }
    }
    return n;
  }
  // Pixels of the accent colour inside `element` as the window shows it now.
  int AccentPixels(IUnknown* element, const char* shot) {
    RECT at{};
    QueryAs<ILWFrame>(element)->GetRect(&at);
    // The element's rectangle and the window's origin are in the same coordinates, while the image
    // starts at the window's corner. With the window at x 500, an element at x 700 is read from
    // image column 200.
    const QPoint origin = ui::NativeGeometry(panel->window()).topLeft();
    // Each call takes a new picture, so the result follows the pointer's state at that moment.
    const QImage image(ui::Screenshot(panel->window(), shot));
    int n = 0;
    for (LONG y = at.top; y < at.bottom; ++y) {
      for (LONG x = at.left; x < at.right; ++x) {
        const QRgb p = image.pixel(x - origin.x(), y - origin.y());
        // Blue must be strong while red and green stay low, which leaves out white and every grey:
        // (200, 200, 200) fails on red, (30, 120, 220) counts.
        if (qBlue(p) > 180 && qRed(p) < 130 && qGreen(p) < 160) ++n;
      }
    }
    return n;
  }
  // The number is compared as the text in the edit box, so a box left with what was typed differs
  // from one set to the page reached.
  std::u16string PageNumber() { return ui::ShownText(ui::Find(BlockPage().get(), u"PageNumEdit").get()); }
};

// Sixteen users at fifteen a page make two pages, so 999 has to end at page 2. Only the number of
// rows is checked, not which user stands on which page.
TEST_F(BlockListPageTest, SixteenBlockedComeAsPagesOfFifteenAndOneAndAPageNumberBeyondGoesToTheLast) {
  SeedBlocks();
  OpenTab();
  OpenBlockList();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_MYBLOCK, 0}));
  // The rows depend on the server's answer, so the test polls for them. The count after the
  // assertion is read only on failure and tells how far the list came.
  ASSERT_TRUE(Until([&] { return RowsShown() == 15; })) << RowsShown();
  EXPECT_EQ(PageNumber(), u"1");
  EXPECT_EQ(ui::ShownText(ui::Find(BlockPage().get(), u"TotalPageCountSta").get()), u"/2") << "as every pager reads";
  EXPECT_TRUE(ui::IsShown(ui::Find(BlockPage().get(), u"S_UserTip").get())) << "the tip about unblocking";
  Shot("block_list_first");

  // Whether the digits replace the "1" or join it, the number lies far beyond page 2.
  ASSERT_TRUE(ui::Type(ui::Find(BlockPage().get(), u"PageNumEdit").get(), "999"));
  ASSERT_TRUE(ui::Key(ui::Find(BlockPage().get(), u"PageNumEdit").get(), Qt::Key_Return));
  ASSERT_TRUE(Until([&] { return RowsShown() == 1; })) << RowsShown();
  world.Advance(std::chrono::milliseconds(500));  // the slide
  Settle();
  // The box now holds the page that was reached, not the 999 that was asked for.
  EXPECT_EQ(PageNumber(), u"2");
  // The one row's page does not scroll on past it into the room the fifteen took.
  RECT frame{}, view{};
  ui::Find(BlockPage().get(), u"ItemContanierFrame").As<ILWFrame>()->GetRect(&frame);
  ui::Find(BlockPage().get(), u"ScrollView").As<ILWFrame>()->GetRect(&view);
  // Heights are compared, not positions: content no taller than its view leaves nothing to scroll.
  EXPECT_LE(frame.bottom - frame.top, view.bottom - view.top);
  Shot("block_list_last");
}

// Two openings with a restart between them. The first must show the tip and the second must not,
// so what is remembered has to outlive the client.
TEST_F(BlockListPageTest, TheTipShowsOnceEver) {
  SeedBlocks();
  OpenTab();
  OpenBlockList();
  ASSERT_TRUE(Until([&] { return RowsShown() == 15; }));
  ASSERT_TRUE(ui::IsShown(ui::Find(BlockPage().get(), u"S_UserTip").get()));
  // The setting is read while the tip is still open, so it is the showing that counts and not the
  // click on the close button further down.
  EXPECT_TRUE(SKCommon::API::GetSettingBool(u"cBlockPageEduTipFlage", FALSE)) << "shown once is shown";
  // The tip stands over the page, inside what shows of it, and its close button closes it.
  RECT tip{}, page{};
  ui::Find(BlockPage().get(), u"UserTip").As<ILWFrame>()->GetRect(&tip);
  QueryAs<ILWFrame>(BlockPage().get())->GetRect(&page);
  EXPECT_TRUE(tip.top >= page.top && tip.bottom <= page.bottom && tip.right <= page.right);
  // It covers nothing of any row: not the head and name of the user it speaks of, nor the Unblock button it tells of.
  int buttons = 0;
  auto rows = ui::Find(BlockPage().get(), u"ItemContainerFirst").As<ILWFrame>();
  // The loop below works on this pointer, so a missing container has to end the test here.
  ASSERT_TRUE(rows);
  DWORD count = 0;
  rows->GetChildCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<ILWElement> row;
    rows->GetChildAt(i, row.Put());
    for (const char16_t* part : {u"HeadImage", u"NickNameStaEx", u"IdSta", u"DeleteBlock"}) {
      auto element = ui::Find(row.get(), part);
      // Parts that are absent or hidden cannot be covered and are passed over. The button count
      // after the loop keeps the test from passing with nothing compared.
      if (!element || !ui::IsShown(element.get())) continue;
      // The view makes this a comparison of the text; two bare literals would be compared by
      // address.
      if (std::u16string_view(part) == u"DeleteBlock") ++buttons;
      RECT at{};
      element.As<ILWFrame>()->GetRect(&at);
      // Two rectangles are apart when one lies wholly to one side of the other. Right and bottom
      // are exclusive, so a part that ends at 300 and a tip that starts at 300 do not overlap.
      EXPECT_TRUE(at.right <= tip.left || at.left >= tip.right || at.bottom <= tip.top || at.top >= tip.bottom)
          << QString::fromStdU16String(part).toStdString() << " of row " << i << " at " << at.left << "," << at.top
          << " under the tip";
    }
  }
  EXPECT_GE(buttons, 8);
  Shot("block_list_tip");
  ASSERT_TRUE(ui::Click(ui::Find(BlockPage().get(), u"UserTipCloseButton").get()));
  Settle();
  EXPECT_FALSE(ui::IsShown(ui::Find(BlockPage().get(), u"S_UserTip").get())) << "its close button closes it";
  ASSERT_TRUE(ui::Click(Find(u"SKReturnBtn").get()));
  Settle();

  // The blocks are not seeded again: the fifteen rows after the restart come from the same
  // database, so only the tip may differ from the first opening.
  world.Restart();
  OpenTab();
  OpenBlockList();
  ASSERT_TRUE(Until([&] { return RowsShown() == 15; }));
  EXPECT_FALSE(ui::IsShown(ui::Find(BlockPage().get(), u"S_UserTip").get())) << "once ever, also after a restart";
}

// The first shown element named `name` beneath `root`.
ComPtr<ILWElement> ShownNamed(IUnknown* root, std::u16string_view name) {
  // The search goes depth first and tests the children, not `root` itself. A root that is null or
  // no frame has no children to look at and gives null.
  auto frame = QueryAs<ILWFrame>(root);
  if (!frame) return nullptr;
  DWORD count = 0;
  frame->GetChildCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<ILWElement> child;
    if (FAILED(frame->GetChildAt(i, child.Put())) || !child) continue;
    std::u16string own;
    child->GetName(&own);
    // A hidden element of the right name does not end the search; its children and the elements
    // after it are still tried.
    if (own == name && ui::IsShown(child.get())) return child;
    if (auto found = ShownNamed(child.get(), name)) return found;
  }
  return nullptr;
}

// A star's or member's mark takes the famous mark's room beside a long nick, though the famous mark is hidden.
TEST_F(BlockListPageTest, ALongNickOfAStarOrAMemberLeavesItsMarkRoomInTheRow) {
  // The profile's flag1 decides which mark the row shows, and each case names the mark expected
  // for its value. VipImage stays hidden in both.
  struct Case {
    DWORD uin;
    int flags;
    const char16_t* mark;
  } cases[] = {{20101, 0x1000, u"ImgStaticStar"}, {20102, 0x8000, u"ImgStaticMember"}};
  // Both users are stored before the page opens, so they stand in one list and each row is told by
  // its mark.
  for (const Case& c : cases) {
    server::Statement account = db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    account.Bind(1, c.uin).Bind(2, QStringLiteral("long%1").arg(c.uin));
    account.Bind(3, QStringLiteral("An account whose nick runs on and on far past any row"));
    ASSERT_TRUE(account.Run());
    // OR REPLACE drops a profile that is already there, so the flags written here are the only
    // ones set.
    server::Statement profile = db().Prepare("INSERT OR REPLACE INTO profiles (uin, flag1) VALUES (?1, ?2)");
    profile.Bind(1, c.uin).Bind(2, c.flags);
    ASSERT_TRUE(profile.Run());
    server::Statement block = db().Prepare("INSERT INTO blocks (uin, blocked_uin, since) VALUES (10001, ?1, ?2)");
    block.Bind(1, c.uin).Bind(2, 1700000000 + static_cast<int>(c.uin));
    ASSERT_TRUE(block.Run());
  }
  OpenTab();
  OpenBlockList();
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.mark).toStdString());
    ComPtr<ILWElement> row;
    // The lambda keeps its find in `row`, so the element that ended the wait is the one measured
    // below.
    ASSERT_TRUE(Until([&] { return (row = ShownNamed(BlockPage().get(), c.mark)) != nullptr; }));
    Settle();
    // The row of the mark: its nick, line and mark.
    ComPtr<ILWFrame> panel, item;
    // The row is two levels above its mark. Were the mark nested otherwise, the searches under
    // `item` would look in the wrong part of the tree. This `panel` hides the fixture's own until
    // the loop body ends.
    row.As<ILWFrame>()->GetParent(panel.Put());
    panel->GetParent(item.Put());
    RECT mark{}, line{}, name{};
    row.As<ILWFrame>()->GetRect(&mark);
    ui::Find(item.get(), u"IdSta").As<ILWFrame>()->GetRect(&line);
    ui::Find(item.get(), u"NickNameStaEx").As<ILWFrame>()->GetRect(&name);
    auto vip = ui::Find(item.get(), u"VipImage");
    EXPECT_FALSE(ui::IsShown(vip.get()));
    RECT vip_margin{};
    vip.As<ILWFrame>()->GetMargin(&vip_margin);
    // IdSta spans the text column. If it is 200 wide, the mark 16 and the margin 4, the nick gets
    // 180. The margin is read from the hidden VipImage, as the gap before the mark is the same.
    EXPECT_EQ(name.right - name.left, line.right - line.left - (mark.right - mark.left) - vip_margin.left)
        << "the nick is cut by the mark's room";
    EXPECT_LE(mark.right, line.right) << "the mark stays in the row's text column";
    EXPECT_LE(name.right, mark.left);
  }
  Shot("block_list_long_nick_marks");
}

// Only one user is blocked, so the first element found under each name belongs to that user's row
// and plain lookups on the page are enough.
TEST_F(BlockListPageTest, ALongNickStopsBeforeTheButtonsWithItsMarkAndTheMenuButtonLightsUnderThePointer) {
  const QString nick = QStringLiteral("A famous account whose nick runs on and on far past any row");
  server::Statement account =
      db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (20100, 'longnick', ?1)");
  account.Bind(1, nick);
  ASSERT_TRUE(account.Run());
  Sql("INSERT OR REPLACE INTO profiles (uin, flag1) VALUES (20100, 1)");
  Sql("INSERT INTO blocks (uin, blocked_uin, since) VALUES (10001, 20100, 1700000000)");
  OpenTab();
  OpenBlockList();
  // The element is looked up once and then polled: the mark exists in the row before it is shown.
  ComPtr<ILWElement> vip = ui::Find(BlockPage().get(), u"VipImage");
  ASSERT_TRUE(Until([&] { return ui::IsShown(vip.get()); }));
  Settle();
  Shot("block_list_long_nick");
  RECT mark{}, line{}, buttons{}, name{};
  vip.As<ILWFrame>()->GetRect(&mark);
  ui::Find(BlockPage().get(), u"IdSta").As<ILWFrame>()->GetRect(&line);
  ui::Find(BlockPage().get(), u"OperateFrame").As<ILWFrame>()->GetRect(&buttons);
  ui::Find(BlockPage().get(), u"NickNameStaEx").As<ILWFrame>()->GetRect(&name);
  EXPECT_LE(mark.right, line.right) << "the mark stays in the row's text column";
  EXPECT_LT(mark.right, buttons.left);
  EXPECT_LE(name.right, mark.left);
  // The checks above would also pass for a nick squeezed to nothing; this lower bound rules that
  // out.
  EXPECT_GT(name.right - name.left, 40) << "the nick keeps what room there is";

  ComPtr<ILWElement> menu = ui::Find(BlockPage().get(), u"MenuBtn");
  // With no accent pixels at rest, those counted under the pointer can come only from the hover.
  EXPECT_EQ(AccentPixels(menu.get(), "block_list_menu_normal"), 0);
  ASSERT_TRUE(ui::Hover(menu.get()));
  Settle();
  EXPECT_GT(AccentPixels(menu.get(), "block_list_menu_hover"), 4) << "the menu mark lights up";
  ASSERT_TRUE(ui::Leave(menu.get()));
  Settle();
  EXPECT_EQ(AccentPixels(menu.get(), "block_list_menu_left"), 0);
}

// The host's count of the blocked users is refused until the server answers again.
TEST_F(BlockListPageTest, ACountThatDoesNotComeEndsTheLoadingWithTheErrorTipAndTheFirstPageLoadsOnceItComes) {
  constexpr uint16_t kHostCommand = 0x0F10, kListCount = 0x0012;
  SeedBlocks();
  OpenTab();
  // The count fetched at sign-in has to be in before the refusal is set up; otherwise the refusal
  // could hit that request instead of the page's own.
  ASSERT_TRUE(Until([] { return SKCommon::API::GetSettingDWord(u"dwBlockCount", 0) == 16; }))
      << "the count of the sign-in";
  world.server().controls().Add({kHostCommand, kListCount, server::ControlAction::kRefuse, 1, 0});
  OpenBlockList();
  const std::u16string error = u"The page could not be fetched. Please try again.";
  ASSERT_TRUE(Until([&] { return ui::WindowShowing(error) != nullptr; }));
  EXPECT_FALSE(ui::IsShown(ui::Find(BlockPage().get(), u"Loading").get()));
  EXPECT_EQ(RowsShown(), 0);
  Shot("block_list_count_refused");
  BubbleTipMgr2::HideBubbleTip();

  // The refusal is lifted before the click, since the first-page button makes the page ask again
  // and would meet the same refusal.
  world.server().controls().Clear();
  ASSERT_TRUE(ui::Click(ui::Find(BlockPage().get(), u"FirstPageBtn").get()));
  ASSERT_TRUE(Until([&] { return RowsShown() == 15; })) << RowsShown();
  EXPECT_FALSE(ui::IsShown(ui::Find(BlockPage().get(), u"Loading").get()));
  EXPECT_EQ(PageNumber(), u"1");
  // The clock moves on well past the slide, so rows that show at first and are then cleared away
  // would be noticed.
  world.Advance(std::chrono::seconds(1));
  Settle();
  EXPECT_EQ(RowsShown(), 15) << "once the page has come in";
  Shot("block_list_count_came");
}

TEST_F(BlockListPageTest, AWiderPanelWidensTheRowsAndLeavingThePageClosesTheTip) {
  SeedBlocks();
  OpenTab();
  OpenBlockList();
  ASSERT_TRUE(Until([&] { return RowsShown() == 15; }));
  ASSERT_TRUE(ui::IsShown(ui::Find(BlockPage().get(), u"S_UserTip").get()));
  auto width = [](IUnknown* element) {
    RECT r{};
    QueryAs<ILWFrame>(element)->GetRect(&r);
    return r.right - r.left;
  };
  RECT window{};
  panel->window()->GetWindowRect(&window);
  // Beside the scroll view's bar, the frame of the rows and their container take the page's width.
  auto frame = ui::Find(BlockPage().get(), u"ItemContanierFrame");
  auto rows = ui::Find(BlockPage().get(), u"ItemContainerFirst");
  // The widths are taken before the window grows and compared by their growth, as the scroll bar
  // keeps the frame and the rows from being as wide as the page.
  const LONG narrow = width(BlockPage().get()), narrow_frame = width(frame.get()), narrow_rows = width(rows.get());
  // The left edge stays and the right one moves by 240, so the window is exactly 240 wider.
  panel->window()->MoveWindow(RECT{window.left, window.top, window.right + 240, window.bottom});
  Settle();
  ASSERT_EQ(width(BlockPage().get()), narrow + 240);
  EXPECT_EQ(width(frame.get()), narrow_frame + 240);
  EXPECT_EQ(width(rows.get()), narrow_rows + 240);
  Shot("block_list_wide");

  // Another page hides this one, and its tip goes with it for good.
  Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_FAVORMSG, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
  Settle();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_FAVORMSG, 0}));
  ASSERT_TRUE(BlockPage()) << "the block list is kept";
  OpenBlockList();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_MYBLOCK, 0}));
  // The rows are read without polling: the kept page still has them when it comes back. The tip's
  // close button was never clicked, so leaving the page is what closed it.
  EXPECT_EQ(RowsShown(), 15);
  EXPECT_FALSE(ui::IsShown(ui::Find(BlockPage().get(), u"S_UserTip").get()));
}

// A row reads its record's flags as the BOOLs the page writes: a famous account given so shows the famous mark.
TEST_F(BlockListPageTest, ARowShowsTheFamousMarkOfARecordThatSaysSoAsABool) {
  OpenTab();
  // The row is tested alone, under the panel's window and without a page: created, attached to a
  // parent with OnCreate, then filled by Init.
  ComPtr<IBlockListItemCtrl> row;
  ASSERT_TRUE(CreateObjectByIid(IBlockListItemCtrl::kIid, IBlockListItemCtrl::kIid, row.PutVoid()) && row);
  ASSERT_EQ(row->OnCreate(QueryAs<ILWElement>(panel->window()).get(), nullptr), S_OK);
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(Key<DWORD>{u"dwUin"}, DWORD{kBen});
  record->Set(BlockRowKey::kAccount, std::u16string(u"ben"));
  record->Set(BlockRowKey::kNick, std::u16string(u"Ben"));
  record->Set(BlockRowKey::kVip, TRUE);
  record->Set(BlockRowKey::kRemind, FALSE);
  record->Set(BlockRowKey::kQuitSave, TRUE);
  ASSERT_EQ(row->Init(record.get()), S_OK);
  EXPECT_TRUE(ui::IsShown(ui::Find(row.get(), u"VipImage").get()));
  // No page owns this row, so the test takes it down itself while its parent window still exists.
  row->Destroy();
}

// When the relation buttons have changed after a follow or an unfollow, the row fits its nick anew: a nick cut for
// an earlier room of the row takes the room it has now.
TEST_F(BlockListPageTest, AFollowOrAnUnfollowThatEndsFitsTheNickOfTheRowAnew) {
  server::Statement account =
      db().Prepare("INSERT INTO accounts (uin, account_id, nick) VALUES (20100, 'longnick', ?1)");
  account.Bind(1, QStringLiteral("An account whose nick runs on and on far past any row of the list"));
  ASSERT_TRUE(account.Run());
  OpenTab();
  ComPtr<IBlockListItemCtrl> row;
  ASSERT_TRUE(CreateObjectByIid(IBlockListItemCtrl::kIid, IBlockListItemCtrl::kIid, row.PutVoid()) && row);
  ASSERT_EQ(row->OnCreate(QueryAs<ILWElement>(panel->window()).get(), nullptr), S_OK);
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  record->Set(Key<DWORD>{u"dwUin"}, DWORD{20100});
  record->Set(BlockRowKey::kAccount, std::u16string(u"longnick"));
  record->Set(BlockRowKey::kNick, std::u16string(u"An account whose nick runs on and on far past any row of the list"));
  ASSERT_EQ(row->Init(record.get()), S_OK);
  Settle();
  auto nick = ui::Find(row.get(), u"NickNameStaEx").As<ILWFrame>();
  auto width = [](ILWFrame* frame) {
    RECT r{};
    frame->GetRect(&r);
    return r.right - r.left;
  };
  // The row has no mark, so the nick's full room is the whole text column. It must be clearly
  // wider than the 40 set below, or a nick that stayed cut could not be told from one fitted
  // again.
  const LONG room = width(ui::Find(row.get(), u"IdSta").As<ILWFrame>().get());
  ASSERT_GT(room, 60);
  ASSERT_EQ(width(nick.get()), room);

  // The order matters: the first step's follow brings up the button that the second step clicks.
  struct Step {
    const char16_t* click;
    const char16_t* then_shown;
  } steps[] = {{u"AddIdol", u"CancelIdol"}, {u"CancelIdol", u"AddIdol"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(QString::fromStdU16String(step.click).toStdString());
    nick->SetSize(40, 18);  // cut for a narrower row than this one
    Settle();
    // The forced width has to survive a Settle; only then does the full width at the end show that
    // the follow or unfollow did the fitting.
    ASSERT_EQ(width(nick.get()), 40);
    ASSERT_TRUE(ui::Click(ui::Find(row.get(), step.click).get()));
    ASSERT_TRUE(Until([&] { return ui::IsShown(ui::Find(row.get(), step.then_shown).get()); }));
    Settle();
    EXPECT_EQ(width(nick.get()), room) << "the nick fits the row again";
  }
  row->Destroy();
}

TEST_F(BlockListPageTest, ThePageIsMadeOnlyWithItsParentAndItsRecord) {
  OpenTab();
  ComPtr<ILWElement> parent = QueryAs<ILWElement>(panel->window());
  ASSERT_TRUE(parent);
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  // Each round leaves out one of the two arguments. The casts give both pairs the same type, which
  // the braced list needs.
  for (auto [where, with] : {std::pair{parent.get(), static_cast<IMVData*>(nullptr)},
                             std::pair{static_cast<ILWElement*>(nullptr), record.get()}}) {
    ComPtr<ILWElement> page;
    // Creating the object succeeds either way; it is OnCreate that refuses.
    ASSERT_TRUE(CreateObjectByIid(IBlockListPageCtrl::kIid, ILWElement::kIid, page.PutVoid()) && page);
    EXPECT_EQ(page->OnCreate(where, with), E_FAIL);
  }
}

// What the loader tells its page, in order.
class CHeardByThePage final : public IBlockListLoaderSink {
 public:
  // The empty overrides keep loading and paging calls out of the list. "ready" and "error" are
  // noted although the test expects neither, so a stray one breaks the comparison.
  void OnAccountInfoUpdate(IMVArray*) override {}
  void OnPageReady() override { heard.push_back("ready"); }
  void OnRelationChanged(DWORD uin) override { heard.push_back("relation " + std::to_string(uin)); }
  void OnLoadingStart() override {}
  void UpdatePager() override {}
  void OnPageError(DWORD code) override { heard.push_back("error " + std::to_string(code)); }
  void ResetContainer() override {}
  std::vector<std::string> heard;
};

TEST_F(BlockListPageTest, TheLoaderTellsItsPageOfEveryReminderAddedOrTaken) {
  OpenTab();
  CHeardByThePage page;
  CBlockListLoader loader;
  // The loader gets the address of a local. `page` is declared first and so is destroyed last,
  // which keeps the sink alive for as long as the loader.
  loader.SetSink(&page);
  ComPtr<ISkribRemindMgr> reminders = world.Service<ISkribRemindMgr>();
  ASSERT_TRUE(reminders);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{20001});
  uins->Append(DWORD{20002});
  ASSERT_EQ(reminders->AddRemindUins(uins.get()), S_OK);
  ComPtr<IMVArray> one = Util::Data::CreateMVArray();
  one->Append(DWORD{20002});
  ASSERT_EQ(reminders->DeleteRemindUins(one.get()), S_OK);
  // Adding two users gives two notes and taking one away gives a third, so 20002 stands there
  // twice. Nothing settles between the calls and this check: the notes must come within the calls.
  EXPECT_EQ(page.heard, (std::vector<std::string>{"relation 20001", "relation 20002", "relation 20002"}));
}

// Three blocked: one page, no pager to ask again with. A page that failed before it showed anything asks again
// when it is shown again, and fills once the server answers.
TEST_F(BlockListPageTest, AFailedFirstPageWithoutAPagerLoadsWhenThePageIsShownAgain) {
  SeedBlocks(3);
  OpenTab();
  // As with sixteen blocked, the sign-in's count must be in before the refusal is added.
  ASSERT_TRUE(Until([] { return SKCommon::API::GetSettingDWord(u"dwBlockCount", 0) == 3; }));
  world.server().controls().Add({0x0F10, 0x0012, server::ControlAction::kRefuse, 1, 0});
  OpenBlockList();
  const std::u16string error = u"The page could not be fetched. Please try again.";
  ASSERT_TRUE(Until([&] { return ui::WindowShowing(error) != nullptr; }));
  // With no pager to point at, the tip stands in the page above the pager's place.
  RECT tip{}, page{};
  ui::WindowShowing(error)->GetWindowRect(&tip);
  QueryAs<ILWFrame>(BlockPage().get())->GetRect(&page);
  EXPECT_GE(tip.left, page.left) << "its arrow points into the page";
  // The tip's top must lie below the page's middle: for a page from 100 to 700, beyond 400.
  EXPECT_GT(tip.top, (page.top + page.bottom) / 2) << "over the pager's place at the bottom";
  EXPECT_LE(tip.bottom, page.bottom);
  BubbleTipMgr2::HideBubbleTip();
  ASSERT_FALSE(ui::IsShown(ui::Find(BlockPage().get(), u"PageMgrFrame").get()));
  EXPECT_EQ(RowsShown(), 0);

  // The server answers again before the page is left and reopened, so the request made on being
  // shown again can succeed. No button is clicked for it.
  world.server().controls().Clear();
  Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_FAVORMSG, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
  Settle();
  OpenBlockList();
  ASSERT_TRUE(Until([&] { return RowsShown() == 3; })) << RowsShown();
  Shot("block_list_shown_again");
  EXPECT_FALSE(ui::IsShown(ui::Find(BlockPage().get(), u"Loading").get()));
}

}  // namespace
