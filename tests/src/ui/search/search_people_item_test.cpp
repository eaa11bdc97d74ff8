// The people result item in a real window over the real host and server: its one
// mark, the fields a record leaves out, its menu for the own user and for others,
// and a long nick or account cut to the room left.

#include "ui/search/api/search_people_item.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/api/core.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/core/host_core.h"

namespace {

constexpr DWORD kSelf = zimo::kDefaultUin;
constexpr DWORD kKate = 20001;

// Sets no mark fields at all, which the item treats differently from marks set to FALSE. The
// account differs from the nick by its "_id" ending, so the two lines cannot be confused.
ComPtr<IMVData> User(DWORD uin, std::u16string nick) {
  auto user = Util::Data::CreateMVData();
  user->SetAs(u"dwUin", uin);
  user->SetAs(u"strAccountID", nick + u"_id");
  user->SetAs(u"strNick", nick);
  return user;
}

class SearchPeopleItemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    for (DWORD uin : {kSelf, kKate}) {
      // The accounts go in before the host starts. OR IGNORE leaves an account that already exists
      // as it is, and ?2 fills both the account id and the nick from one bound value.
      server::Statement s =
          world_.server().db().Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?2)");
      s.Bind(1, uin).Bind(2, QString::number(uin));
      ASSERT_TRUE(s.Run());
    }
    world_.StartHost();
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 460, 140}, kWindowNormal), S_OK);
    item_ = Util::Core::CreateObject<ISearchPeopleItemCtrl>();
    ASSERT_TRUE(item_);
    ASSERT_EQ(item_->OnCreate(window_.get(), nullptr), S_OK);
    item_->SetAnchor(u"TOPLEFT,RIGHT");
    window_->ShowWindow(kShowNormal);
  }
  // GoogleTest runs this even when an ASSERT in SetUp failed, so either pointer may still be null.
  // The item is destroyed before the window that holds it.
  void TearDown() override {
    if (item_) item_->Destroy();
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  bool Shown(std::u16string_view name) { return ui::IsShown(ui::Find(item_.get(), name).get()); }
  std::vector<std::u16string> MenuOf(DWORD uin) {
    item_->SetItemData(User(uin, u"Someone").get());
    ui::Idle();
    std::vector<std::u16string> names;
    // The reader is queued before the click because names is returned as soon as Click comes back:
    // it has to run while the click is being handled, with the menu open. It closes the menu when
    // done. If no menu came up, names stays empty and the comparison in the test fails.
    ui::Later([&] {
      auto menu = ui::TopWindow(ILWMenu::kIid).As<ILWMenu>();
      if (!menu) return;
      DWORD n = 0;
      menu->GetItemCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWMenuItem> entry;
        menu->GetItemAt(i, entry.Put());
        std::u16string name;
        entry->GetName(&name);
        names.push_back(name);
      }
      menu->Close();
    });
    EXPECT_TRUE(ui::Click(ui::Find(item_.get(), u"MenuBtn").get()));
    return names;
  }

  // Declared first so that it is destroyed last, after the item and the window have been released.
  support::TestWorld world_{{.start = false}};
  ComPtr<ILWWindow> window_;
  ComPtr<ISearchPeopleItemCtrl> item_;
};

// The famous mark wins over member, and member over star: with all three set VipImage shows, with
// star and member set ImgStaticMember shows.
TEST_F(SearchPeopleItemTest, OneMarkAtMostAndAMissingMarkKeepsTheLastOne) {
  struct Case {
    BOOL vip, star, member;
    bool vip_shown, star_shown, member_shown;
  } cases[] = {
      {TRUE, TRUE, TRUE, true, false, false},
      {FALSE, TRUE, TRUE, false, false, true},
      {FALSE, TRUE, FALSE, false, true, false},
      {FALSE, FALSE, FALSE, false, false, false},
  };
  for (const Case& c : cases) {
    auto user = User(kKate, u"Kate");
    // All three marks are written in each row, FALSE included, because a field left out would keep
    // the mark of the previous row on screen.
    user->SetAs(u"bVip", c.vip);
    user->SetAs(u"bStar", c.star);
    user->SetAs(u"bMember", c.member);
    ASSERT_EQ(item_->SetItemData(user.get()), S_OK);
    ui::Idle();
    EXPECT_EQ(Shown(u"VipImage"), c.vip_shown);
    EXPECT_EQ(Shown(u"ImgStaticStar"), c.star_shown);
    EXPECT_EQ(Shown(u"ImgStaticMember"), c.member_shown);
  }
  auto star = User(kKate, u"Kate");
  star->SetAs(u"bStar", TRUE);
  item_->SetItemData(star.get());
  // The previous record showed the star. This one carries no mark fields, so the star has to stay,
  // unlike in the last table row, where explicit FALSE values cleared everything.
  item_->SetItemData(User(kKate, u"Kate").get());  // no marks in the record
  ui::Idle();
  EXPECT_TRUE(Shown(u"ImgStaticStar"));
  DWORD uin = 0;
  EXPECT_EQ(item_->GetUin(&uin), S_OK);
  EXPECT_EQ(uin, kKate);
  EXPECT_EQ(item_->SetItemData(nullptr), E_INVALIDARG);
  EXPECT_EQ(item_->GetUin(nullptr), E_INVALIDARG);
}

TEST_F(SearchPeopleItemTest, TheOwnMenuHasThreeEntriesAndAnotherUsersMore) {
  // Names are compared in menu order. The other user's menu puts four more entries between
  // EmptyReply and ViewSrcHead, which makes seven.
  EXPECT_EQ(MenuOf(kSelf), (std::vector<std::u16string>{u"EmptyReply", u"ViewSrcHead", u"ViewUserInfo"}));
  EXPECT_EQ(MenuOf(kKate), (std::vector<std::u16string>{u"EmptyReply", u"PrivateMsg", u"ADDList", u"BlockUser",
                                                        u"GuestPage", u"ViewSrcHead", u"ViewUserInfo"}));
}

TEST_F(SearchPeopleItemTest, ALongNickIsCutToTheRoomAndAShortOneKeepsItsWidth) {
  item_->SetItemData(User(kKate, u"Kate").get());
  ui::Idle();
  SIZE item{}, nick{};
  item_->GetSize(&item);
  auto nick_frame = QueryAs<ILWFrame>(ui::Find(item_.get(), u"NickNameStaEx").get());
  ASSERT_TRUE(nick_frame);
  nick_frame->GetSize(&nick);
  // Kept aside because nick is overwritten by the second measurement. The upper bound alone would
  // also pass if the long nick had not widened the line at all.
  const LONG short_width = nick.cx;
  EXPECT_GT(short_width, 0);
  item_->SetItemData(User(kKate, std::u16string(200, u'W')).get());
  ui::Idle();
  nick_frame->GetSize(&nick);
  EXPECT_LT(nick.cx, item.cx) << "the nick leaves room for the head and the buttons";
  EXPECT_GT(nick.cx, short_width);
  ui::Screenshot(window_.get(), "search_people_item_long_nick");
}

// The account line takes the nick's room and, like the nick, ends in an ellipsis where it is cut.
TEST_F(SearchPeopleItemTest, ALongAccountIsCutToTheRoomWithAnEllipsis) {
  auto user = User(kKate, u"Kate");
  // Replaces the "Kate_id" that User filled in, so the account is long while the nick stays short.
  user->SetAs(u"strAccountID", std::u16string(200, u'W'));
  item_->SetItemData(user.get());
  ui::Idle();
  auto id_line = ui::Find(item_.get(), u"IdSta");
  auto frame = QueryAs<ILWFrame>(id_line.get());
  auto text = QueryAs<ILWStatic>(id_line.get());
  ASSERT_TRUE(frame && text);
  SIZE item{}, line{};
  item_->GetSize(&item);
  frame->GetSize(&line);
  EXPECT_GT(line.cx, 0);
  EXPECT_LT(line.cx, item.cx) << "the account line leaves room for the head and the buttons";
  DWORD flags = 0;
  ASSERT_EQ(text->GetTextFlags(&flags), S_OK);
  // Masked to the two flags under test, so other text flags may be set without failing the check.
  EXPECT_EQ(flags & (kTextSingleLine | kTextEndEllipsis), DWORD{kTextSingleLine | kTextEndEllipsis});
  ui::Screenshot(window_.get(), "search_people_item_long_account");
}

// A shown star or member mark takes the famous mark's room beside a long nick, though that mark is hidden.
TEST_F(SearchPeopleItemTest, ALongNickBesideAStarOrMemberMarkIsCutByTheMarksRoom) {
  auto frame = [&](const char16_t* name) { return QueryAs<ILWFrame>(ui::Find(item_.get(), name).get()); };
  auto width = [&](const char16_t* name) {
    SIZE s{};
    frame(name)->GetSize(&s);
    return s.cx;
  };
  const std::u16string nick(200, u'W');
  item_->SetItemData(User(kKate, nick).get());
  ui::Idle();
  // The baseline is taken with a nick that is already cut, so any later difference comes from the
  // mark and not from the text.
  const LONG bare = width(u"NickNameStaEx");
  EXPECT_EQ(bare, width(u"IdSta")) << "without a mark the nick takes the id line's width";
  RECT vip_margin{};
  // The margin is read from the famous mark even though it stays hidden here, because its room is
  // what the shown mark takes over.
  frame(u"VipImage")->GetMargin(&vip_margin);
  for (const char16_t* mark : {u"bStar", u"bMember"}) {
    auto user = User(kKate, nick);
    user->SetAs(mark, TRUE);
    item_->SetItemData(user.get());
    ui::Idle();
    // The string_view makes this compare the text. Two char16_t pointers would compare addresses,
    // which need not match for equal literals.
    const char16_t* shown = mark == std::u16string_view(u"bStar") ? u"ImgStaticStar" : u"ImgStaticMember";
    ASSERT_TRUE(Shown(shown));
    ASSERT_FALSE(Shown(u"VipImage"));
    // With a bare width of, say, 200, a mark 16 wide and a left margin of 4, the nick must be
    // exactly 180 wide.
    EXPECT_EQ(width(u"NickNameStaEx"), bare - width(shown) - vip_margin.left)
        << QString::fromStdU16String(mark).toStdString();
  }
  // The mark stands beside the cut nick, within the row's text column.
  RECT mark{}, row{}, column{};
  frame(u"ImgStaticMember")->GetWindowPos(&mark);
  frame(u"NickPanel")->GetWindowPos(&row);
  frame(u"InfoPanel")->GetWindowPos(&column);
  // The mark's position is relative to its row and the row's to the column, so row.left is added
  // before comparing with the column's width. The loop ended with bMember, so the member mark is
  // the one showing.
  EXPECT_LE(row.left + mark.right, column.right - column.left);
  ui::Screenshot(window_.get(), "search_people_item_long_nick_member");
}

}  // namespace
