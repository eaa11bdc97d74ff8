// The user card in a real window over the real host and server: marks, follow
// and unfollow through the relation buttons, the card's menu and its events, the profile card of its head.

#include "ui/base/api/user_item_ctrl.h"

#include <gtest/gtest.h>

#include <QString>
#include <chrono>
#include <vector>

#include "core/api/core.h"
#include "core/api/service.h"
#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/lists/api/list_btn_popup.h"
#include "zimo/core/host_core.h"
#include "zimo/services/tips_window.h"

namespace {

// The follow and block queries below spell these two uins as the literals 10001 and 20001, so
// changing either constant without the SQL makes the counts come out as 0.
constexpr DWORD kSelf = zimo::kDefaultUin;
constexpr DWORD kKate = 20001;

// The account id is derived from the nick, so User(kKate, u"Kate") carries "Kate_id". With the
// defaults no mark flag is set. Only the fields a card is given here are filled; a test that needs
// more, such as the two flag words, adds them to the returned record.
ComPtr<IMVData> User(DWORD uin, std::u16string nick, BOOL vip = FALSE, BOOL star = FALSE, BOOL member = FALSE) {
  auto user = Util::Data::CreateMVData();
  user->SetAs(u"dwUin", uin);
  user->SetAs(u"strAccountID", nick + u"_id");
  user->SetAs(u"strNick", nick);
  user->SetAs(u"bVip", vip);
  user->SetAs(u"bStar", star);
  user->SetAs(u"bMember", member);
  return user;
}

// Takes the place of the real list popup and opens nothing: it notes where it was told to appear
// and under which report id, so a test can compare both once the menu is done.
class CListPopup final : public lw::CLWWindowImpl<ISkribListButtonPopupWnd> {
 public:
  HRESULT ShowAt(LONG x, LONG y) override {
    shown_at.push_back(POINT{x, y});
    return S_OK;
  }
  HRESULT SetReportIds(BSTR check, BSTR) override {
    // A null id is stored as an empty string, since building a std::u16string from a null pointer
    // is undefined. The second id is dropped.
    report = check ? check : u"";
    return S_OK;
  }
  std::vector<POINT> shown_at;
  std::u16string report;
};

// The service a card finds under the popup manager's id. Each request gets the same popup and
// leaves its uin in asked, so a test sees both who was asked for and how often.
class CListPopups final : public Service<IListBtnPopupWndMgr> {
 public:
  HRESULT AddPopupRef(DWORD) override { return S_OK; }
  HRESULT ReleasePopupRef(DWORD) override { return S_OK; }
  HRESULT GetPopupWnd(DWORD uin, ISkribListButtonPopupWnd** out) override {
    asked.push_back(uin);
    *out = ComPtr<ISkribListButtonPopupWnd>(popup.get()).Detach();
    return S_OK;
  }
  ComPtr<CListPopup> popup = com::Make<CListPopup>();
  std::vector<DWORD> asked;
};

class UserItemTest : public ::testing::Test {
 protected:
  // The order matters: the accounts have to be in the database before the host starts, and the
  // card needs an existing window to be created in. The event relay comes last, before a test
  // sends its first click.
  void SetUp() override {
    ui::EnsureApp();
    for (DWORD uin : {kSelf, kKate}) {
      // Parameter 2 is used twice, so 20001 gets both the account id and the nick "20001". Cards
      // still show "Kate", because they are filled from the record a test passes. A row that
      // already exists is left as it is.
      server::Statement s =
          world_.server().db().Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?2)");
      s.Bind(1, uin).Bind(2, QString::number(uin));
      ASSERT_TRUE(s.Run());
    }
    world_.StartHost();
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 460, 200}, kWindowNormal), S_OK);
    ASSERT_EQ(Util::LW::CreateObject(CLSID_UserItemCtrl, ISkribUserItemCtrl::kIid, item_.PutVoid()), S_OK);
    ASSERT_EQ(item_->OnCreate(window_.get(), nullptr), S_OK);
    item_->SetShowLocation(FALSE);
    window_->ShowWindow(kShowNormal);
    // The relay holds a bare this, so it may only be called while the fixture lives. Both events
    // feed the one list, which keeps clicks and menu requests in the order they came.
    events_ = lw::MakeControlEventRelay([this](DWORD id, ILWElement*, IMVData* record) {
      heard_.push_back({id, record});
      return S_OK;
    });
    auto source = QueryAs<ILWControlEvents>(item_.get());
    source->AdviseEvent(kUserItemClickEvent, events_.get());
    source->AdviseEvent(kUserItemMenuEvent, events_.get());
  }
  void TearDown() override {
    // googletest calls TearDown even after a failed assertion in SetUp, so the card or the window
    // may still be null here. The card goes before the window it was created in, and the idle run
    // lets queued work finish while the fixture still exists.
    if (item_) item_->Destroy();
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  // A query that yields no row gives -1, which cannot be mistaken for the counts of 0 or 1 the
  // tests expect.
  int64_t Count(const char* sql) {
    server::Statement s = world_.server().db().Prepare(sql);
    return s.Step() ? s.ColumnInt(0) : -1;
  }
  bool Shown(std::u16string_view name) { return ui::IsShown(ui::Find(item_.get(), name).get()); }

  struct Heard {
    DWORD id;
    // Holds a reference, because the tests read the record long after the event call has returned.
    ComPtr<IMVData> record;
  };
  // Declared first and so destroyed last, after the window, the card and the relay that use the
  // host. It is built without starting, which gives SetUp the time to add accounts.
  support::TestWorld world_{{.start = false}};
  ComPtr<ILWWindow> window_;
  ComPtr<ISkribUserItemCtrl> item_;
  ComPtr<ILWControlEventListener> events_;
  std::vector<Heard> heard_;
};

TEST_F(UserItemTest, OneMarkAtMostWithTheVipMarkFirst) {
  struct Case {
    // The second row settles the order below the VIP mark: with star and member both set, only the
    // member mark shows. The star appears only when it is alone, as in the third row.
    BOOL vip, star, member;
    bool vip_shown, star_shown, member_shown;
  } cases[] = {
      {TRUE, TRUE, TRUE, true, false, false},
      {FALSE, TRUE, TRUE, false, false, true},
      {FALSE, TRUE, FALSE, false, true, false},
      {FALSE, FALSE, FALSE, false, false, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(item_->SetUserData(User(kKate, u"Kate", c.vip, c.star, c.member).get()), S_OK);
    ui::Idle();
    EXPECT_EQ(Shown(u"VipImage"), c.vip_shown) << c.vip << c.star << c.member;
    EXPECT_EQ(Shown(u"ImgStaticStar"), c.star_shown) << c.vip << c.star << c.member;
    EXPECT_EQ(Shown(u"ImgStaticMember"), c.member_shown) << c.vip << c.star << c.member;
  }
  EXPECT_EQ(ui::ShownText(ui::Find(item_.get(), u"NickNameStaEx").get()), u"Kate");
  // The refused null leaves the card as it was: the last check of this test still finds the nick
  // from the loop.
  EXPECT_EQ(item_->SetUserData(nullptr), E_INVALIDARG);
  // Without the account part the card keeps what it had.
  item_->SetShowAccount(FALSE);
  item_->SetUserData(User(kKate, u"Other").get());
  EXPECT_EQ(ui::ShownText(ui::Find(item_.get(), u"NickNameStaEx").get()), u"Kate");
}

// A shown star or member mark takes the famous mark's room beside a long nick, though that mark is hidden.
TEST_F(UserItemTest, ALongNickBesideAStarOrMemberMarkIsCutByTheMarksRoom) {
  auto width = [&](const char16_t* name) {
    SIZE size{};
    ui::Find(item_.get(), name).As<ILWFrame>()->GetSize(&size);
    return size.cx;
  };
  // 200 wide letters cannot fit in a window 420 across, so the label's width is decided by the
  // room left for it and not by its text.
  const std::u16string nick(200, u'W');
  item_->SetUserData(User(kKate, nick).get());
  ui::Idle();
  // Measured with no mark shown, this is the base from which the two cases below subtract.
  const LONG bare = width(u"NickNameStaEx");
  RECT vip_margin{};
  ui::Find(item_.get(), u"VipImage").As<ILWFrame>()->GetMargin(&vip_margin);
  struct Case {
    BOOL star, member;
    const char16_t* mark;
  } cases[] = {{TRUE, FALSE, u"ImgStaticStar"}, {FALSE, TRUE, u"ImgStaticMember"}};
  for (const Case& c : cases) {
    item_->SetUserData(User(kKate, nick, FALSE, c.star, c.member).get());
    ui::Idle();
    ASSERT_TRUE(Shown(c.mark));
    ASSERT_FALSE(Shown(u"VipImage"));
    // The room lost is the shown mark's own width plus the left margin of the hidden VIP image. If
    // the bare width were 300, the mark 16 wide and that margin 4, the nick would have to be 280
    // wide.
    EXPECT_EQ(width(u"NickNameStaEx"), bare - width(c.mark) - vip_margin.left)
        << QString::fromStdU16String(c.mark).toStdString();
  }
  ui::Screenshot(window_.get(), "user_item_long_nick_member");
}

TEST_F(UserItemTest, FollowReachesTheServerAndTheButtonsFlipWhenTheChangeArrives) {
  item_->SetItemPageType(0);
  item_->SetUserData(User(kKate, u"Kate", TRUE).get());
  ui::Idle();
  EXPECT_TRUE(Shown(u"AddIdol"));
  EXPECT_FALSE(Shown(u"CancelIdol"));
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_user_item_stranger").isEmpty());

  ASSERT_TRUE(ui::Click(ui::Find(item_.get(), u"AddIdol").get()));
  // A second click while the request runs sends nothing more.
  ui::Click(ui::Find(item_.get(), u"AddIdol").get());
  // The answer comes back later, so the world has to run until both the stored relation and the
  // button have changed. Waiting for the relation alone could end before the card has redrawn its
  // buttons.
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyIdol(kKate) && !Shown(u"AddIdol"); }));
  // Two clicks were made, and exactly one row must exist. Reading the table shows that the request
  // reached the server and did not just change the host's own state.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM follows WHERE uin = 10001 AND idol_uin = 20001"), 1);
  EXPECT_TRUE(Shown(u"CancelIdol"));
  EXPECT_TRUE(Shown(u"DeleteIdol"));
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_user_item_followed").isEmpty());

  ASSERT_TRUE(ui::Click(ui::Find(item_.get(), u"CancelIdol").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return !SKUser::API::IsMyIdol(kKate) && Shown(u"AddIdol"); }));
  // No filter is needed here: the follow above is the only one this test made, so the whole table
  // has to be empty again.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM follows"), 0);
  EXPECT_FALSE(Shown(u"CancelIdol"));
}

TEST_F(UserItemTest, ClicksRaiseTheirModulesAndARightClickItsListKind) {
  item_->SetItemPageType(1);
  item_->SetUserData(User(kKate, u"Kate", TRUE).get());
  ui::Idle();
  ASSERT_TRUE(ui::Click(ui::Find(item_.get(), u"VipImage").get()));
  ASSERT_TRUE(ui::Click(ui::Find(item_.get(), u"HeadCtrl").get()));
  ASSERT_TRUE(ui::RightClick(ui::Find(item_.get(), u"IdSta").get()));
  // Stops the test before the indexing below could run past the end, and also shows that none of
  // the three inputs raised a second event. Index 0 is the VIP image, 1 the head, 2 the right
  // click.
  ASSERT_EQ(heard_.size(), 3u);
  EXPECT_EQ(heard_[0].id, kUserItemClickEvent);
  EXPECT_EQ(heard_[0].record->Value(Key<INT>{u"nModule"}), 3);
  EXPECT_EQ(heard_[0].record->Value(Key<DWORD>{u"dwUin"}), 0u) << "the VIP click carries no uin";
  EXPECT_EQ(heard_[1].record->Value(Key<INT>{u"nModule"}), 1);
  EXPECT_EQ(heard_[1].record->Value(Key<DWORD>{u"dwUin"}), kKate);
  EXPECT_EQ(heard_[2].id, kUserItemMenuEvent);
  // The kind sent with the event is not the page type that was set: type 1 above is reported as 2.
  EXPECT_EQ(heard_[2].record->Value(Key<BYTE>{u"cItemPageType"}), 2) << "a fans list";
  EXPECT_EQ(heard_[2].record->Value(Key<INT>{u"nModule"}), 0);
}

TEST_F(UserItemTest, TheMenuOfTheOwnCardHasThreeEntriesAndAnotherUsersMore) {
  auto entries = [&](DWORD uin) {
    item_->SetUserData(User(uin, u"Someone").get());
    ui::Idle();
    std::vector<std::u16string> names;
    // The reader has to be queued before the click, because the names are expected to be complete
    // as soon as Click returns. It runs while the menu is open, and names is still in scope then.
    ui::Later([&] {
      auto menu = ui::TopWindow(ILWMenu::kIid).As<ILWMenu>();
      // Without a menu the list stays empty, so the comparison below fails instead of a null
      // pointer being used.
      if (!menu) return;
      ui::Screenshot(menu.get(), uin == kSelf ? "skrib_user_item_own_menu" : "skrib_user_item_menu");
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
  };
  // The own card lacks the four entries that act on somebody else: PrivateMsg, ADDList, BlockUser
  // and GuestPage. That leaves three of the seven.
  EXPECT_EQ(entries(kSelf), (std::vector<std::u16string>{u"EmptyReply", u"ViewSrcHead", u"ViewUserInfo"}));
  EXPECT_EQ(entries(kKate), (std::vector<std::u16string>{u"EmptyReply", u"PrivateMsg", u"ADDList", u"BlockUser",
                                                         u"GuestPage", u"ViewSrcHead", u"ViewUserInfo"}));
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_.back().record->Value(Key<INT>{u"nModule"}), 6) << "raised after the menu closed";
}

TEST_F(UserItemTest, BlockingFromTheMenuReachesTheServerAndChecksTheEntry) {
  item_->SetUserData(User(kKate, u"Kate").get());
  ui::Idle();
  ui::Later([] { ui::ChooseMenuItem(u"BlockUser"); });
  ASSERT_TRUE(ui::Click(ui::Find(item_.get(), u"MenuBtn").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyBlock(kKate) != 0; }));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM blocks WHERE uin = 10001 AND blocked_uin = 20001"), 1);
  BOOL checked = FALSE;
  // The check mark is read before the entry is chosen, since choosing it a second time takes the
  // block back, as the last wait of this test confirms. If the entry is not found, checked stays
  // FALSE and the expectation fails.
  ui::Later([&] {
    auto menu = ui::TopWindow(ILWMenu::kIid).As<ILWMenu>();
    ComPtr<ILWMenuItem> entry;
    if (menu && SUCCEEDED(menu->FindItem(u"BlockUser", entry.Put())) && entry) entry->GetChecked(&checked);
    ui::ChooseMenuItem(u"BlockUser");
  });
  ASSERT_TRUE(ui::Click(ui::Find(item_.get(), u"MenuBtn").get()));
  EXPECT_TRUE(checked);
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyBlock(kKate) == 0; }));
}

TEST_F(UserItemTest, AddingToAListOpensTheListPopupWhereTheMenuOpened) {
  auto popups = com::Make<CListPopups>();
  // The factory captures the pointer by value, so the manager lives as long as the registration.
  // It has to be registered before ADDList is chosen below, as the card would otherwise not reach
  // this recorder.
  world_.host().core()->AddHostService(IListBtnPopupWndMgr::kIid, [popups] {
    return ComPtr<IUnknown>(static_cast<IListBtnPopupWndMgr*>(popups.get()));
  });
  item_->SetUserData(User(kKate, u"Kate").get());
  ui::Idle();
  RECT button{};
  // Taken before the click to have the expected corner at hand. For a button from x 400 to 420 and
  // y 50 to 70 the popup must be shown at 400, 70.
  ui::Find(item_.get(), u"MenuBtn").As<ILWFrame>()->GetRect(&button);
  ui::Later([] { ui::ChooseMenuItem(u"ADDList"); });
  ASSERT_TRUE(ui::Click(ui::Find(item_.get(), u"MenuBtn").get()));
  EXPECT_EQ(popups->asked, std::vector<DWORD>{kKate});
  ASSERT_EQ(popups->popup->shown_at.size(), 1u);
  EXPECT_EQ(popups->popup->shown_at[0].x, button.left) << "the menu's corner, not the pointer";
  EXPECT_EQ(popups->popup->shown_at[0].y, button.bottom);
  EXPECT_EQ(popups->popup->report, u"0x8001ad3");
}

TEST_F(UserItemTest, RestingOnTheHeadOpensTheUsersCardAndLeavingOrARightClickClosesIt) {
  using namespace std::chrono_literals;
  // The lists that fill cards have fetched their users' accounts into the host, as the server has them (the card's
  // own fetch brings the account again).
  ASSERT_TRUE(world_.server().db().Exec("UPDATE accounts SET account_id = 'Kate_id', nick = 'Kate' WHERE uin = 20001"));
  // This gives the same id and nick as the row just updated, so the profile card reads "@Kate_id"
  // whether its text comes from the saved record or from a new fetch.
  ComPtr<IMVData> account = User(kKate, u"Kate");
  account->SetAs(u"dwFlag1", DWORD{0});
  account->SetAs(u"dwFlag2", DWORD{0});
  ASSERT_TRUE(SKUser::API::SaveAccountInfo(kKate, account.get(), 0));
  item_->SetUserData(account.get());
  ui::Idle();
  auto head = ui::Find(item_.get(), u"HeadCtrl");
  ASSERT_TRUE(head);
  // Asks the host anew on each call, because the tip is opened and closed several times below and
  // a kept pointer would go stale.
  auto tip = [&] { return zimo::ShownTipsWindow(*world_.host().core()); };

  ASSERT_TRUE(ui::Hover(head.get()));
  // The delay is pinned to 200 ms from both sides: nothing at 199, and due with one more. Even
  // then the first card needs the profile from the server, hence the RunUntil.
  world_.Advance(199ms);
  EXPECT_FALSE(tip());
  world_.Advance(1ms);
  ASSERT_TRUE(world_.RunUntil([&] { return tip() != nullptr; })) << "the card waits for the profile";
  EXPECT_EQ(ui::ShownText(ui::Find(tip().get(), u"AccountID").get()), u"@Kate_id");
  RECT anchor{}, shown{};
  head.As<ILWFrame>()->GetRect(&anchor);
  tip()->GetWindowRect(&shown);
  EXPECT_EQ(shown.top, anchor.bottom) << "under the head";
  EXPECT_FALSE(ui::Screenshot(tip().get(), "skrib_user_item_head_tip").isEmpty());

  // Off the head and not onto the card: it closes once the host looks again.
  ASSERT_TRUE(ui::Hover(ui::Find(item_.get(), u"IdSta").get()));
  world_.Advance(400ms);
  EXPECT_FALSE(tip());

  // The profile is known now, so a tip that was still due would open at once.
  ASSERT_TRUE(ui::Hover(head.get()));
  // The pointer leaves after 150 of the 200 ms. The 400 ms that follow go well past the due time,
  // so a wait that had not been cancelled would have run out.
  world_.Advance(150ms);
  ASSERT_TRUE(ui::Hover(ui::Find(item_.get(), u"IdSta").get()));
  world_.Advance(400ms);
  EXPECT_FALSE(tip()) << "left before it was due";

  ASSERT_TRUE(ui::Hover(head.get()));
  world_.Advance(200ms);
  ASSERT_TRUE(tip());
  ASSERT_TRUE(ui::RightClick(head.get()));
  EXPECT_FALSE(tip());

  // Crossing into the view-source icon neither restarts nor cancels the wait.
  ASSERT_TRUE(head.As<ISkribHeadCtrl>());
  head.As<ISkribHeadCtrl>()->SetShowViewSrcFlag(TRUE);
  // The right click left the pointer on the head. Moving away first makes the next hover a new
  // entry with its own wait.
  ASSERT_TRUE(ui::Hover(ui::Find(item_.get(), u"IdSta").get()));
  world_.Advance(400ms);
  ASSERT_TRUE(ui::Hover(head.get(), QPoint(8, 8)));
  world_.Advance(150ms);
  ASSERT_TRUE(ui::Hover(head.get(), QPoint(30, 28)));  // inside the icon's box
  // 150 and 50 add up to exactly 200 ms. Had the move into the icon restarted the wait, only 50
  // would have passed, and the tip would not be there yet.
  world_.Advance(50ms);
  EXPECT_TRUE(tip());
}

}  // namespace
