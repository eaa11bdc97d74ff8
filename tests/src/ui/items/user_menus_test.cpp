// The guest page's user menu and the own profile card's menu, opened by clicking a
// button as their pages do, over the real host and server.

#include <gtest/gtest.h>

#include <functional>

#include "core/api/page_evt.h"
#include "core/api/singleton.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/menu.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "social/api/fans_list_mgr.h"
#include "src/ui/items/list_site.h"
#include "ui/items/api/msg_item_menu_mgr.h"
#include "ui/shell/api/page_types.h"

namespace {

using items_test::ReadMenuThenChoose;
using items_test::ReportEar;
using V = std::vector<std::u16string>;

// A fan of the signed-in user whom the user does not follow and who is no host buddy.
constexpr DWORD kFan = 10004;
// The server row for zimo_microblog gets this uin, so the guest page that opens must carry it as
// its key.
constexpr DWORD kOfficial = 10009;
constexpr DWORD kInviteBit = 132;

// Notes which page is asked for and for whom instead of showing one. It listens from its
// construction on, so a test makes it before the click whose pages it wants to see.
class PageEar final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL, IMVData*) override {
    opened.emplace_back(static_cast<DWORD>(page), key);
    return S_OK;
  }
  std::vector<std::pair<DWORD, UINT64>> opened;

 private:
  // Declared after opened, so listening starts once the vector exists and stops before it is
  // destroyed.
  Subscription listening_ = Listen<ISkribPageEvt>(this);
};

// Gives each test a window with one button and a fan already known to the host. A test puts the
// menu it wants into open_ and clicks; the click handler then calls it.
class UserMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{0, 0, 320, 200}, kWindowNormal), S_OK);
    button_ = Util::LW::Create<ILWButton>();
    ASSERT_TRUE(button_);
    button_->SetName(u"MenuBtn");
    button_->SetText(u"More");
    button_->SetSize(80, 24);
    button_->SetMargin(RECT{40, 30, 0, 0});
    window_->AddChild(button_.get());
    events_.Connect(button_.get(), ControlEvent::kClick, &UserMenusTest::OnClick);
    window_->ShowWindow(kShowNormal);
    ui::Idle();
    // The menus that need the user's account find it where a row's sender has it.
    SaveAccount(kFan, u"wang_fang");
    server::Statement follows =
        world_.server().db().Prepare("INSERT OR IGNORE INTO follows (uin, idol_uin) VALUES (?1, ?2)");
    follows.Bind(1, kFan).Bind(2, Util::Contact::GetSelfUin());
    ASSERT_TRUE(follows.Run());
    // The fans come as the fans list loads them.
    ASSERT_EQ(world_.Service<IFansListMgr>()->UpdateFansList(), S_OK);
    // S_OK from UpdateFansList does not mean the answer is in, so the loop runs until the host
    // itself counts kFan as a fan. Without the wait a guest menu could be built before the
    // relation is known.
    ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyFans(kFan, nullptr) != 0; }));
  }
  static void SaveAccount(DWORD uin, std::u16string id) {
    ComPtr<IMVData> account = Util::Data::CreateMVData();
    account->Set(AccountKey::kAccountId, id);
    account->Set(AccountKey::kNick, id);
    account->Set(AccountKey::kFlag1, DWORD{0});
    account->Set(AccountKey::kFlag2, DWORD{0});
    Util::Core::GetSingleton<IHostAccountStore>()->SaveRecord(uin, kAccountRecord, account.get());
  }
  void TearDown() override {
    window_->CloseWindow(FALSE);
    ui::Idle();
  }
  // Calls whatever open_ holds at that moment, which lets the button stay connected once while
  // tests change the menu. open_ must be set before a click, since calling an empty std::function
  // throws.
  void OnClick(IMVData*) { open_(); }
  // Clicks the button, reads the menu that opens and chooses `choose` (empty: Esc).
  V Open(std::function<void()> open, std::u16string choose, QString screenshot) {
    open_ = std::move(open);
    V items;
    // Set up before the click, because items is handed back right after Click returns: the menu
    // has to be read and answered while the click is still being handled.
    ReadMenuThenChoose(&items, std::move(choose), std::move(screenshot));
    EXPECT_TRUE(ui::Click(button_.get()));
    return items;
  }
  // The temporary reference ends with this line; the returned pointer stays valid because button_
  // holds the object.
  ILWFrame* Button() { return QueryAs<ILWFrame>(button_.get()).get(); }

  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<ILWButton> button_;
  std::function<void()> open_;
  CControlEventSink<UserMenusTest> events_{this};
};

TEST_F(UserMenusTest, TheOwnCardsMenuOpensTheOwnPagesAndOffersInvitationsOnlyWhenAllowed) {
  auto reports = com::Make<ReportEar>();
  auto show = [this] { MsgItemMenu::ShowMyInfoMenu(Button()); };
  world_.Service<IHostControlBits>()->SetBit(kInviteBit, FALSE);
  // Before the own account id is known the page cannot be named: it is fetched, nothing opens.
  CMVStringW own;
  // The test needs an unknown id to start with; if it were already held, the first WebBlog choice
  // would open a page and the fetch would go untested.
  ASSERT_FALSE(UtilSkrib::Account::QueryAccountId(Util::Contact::GetSelfUin(), own) && !own.empty());
  EXPECT_EQ(Open(show, u"WebBlog", "items_my_info_menu"), (V{u"Suggest", u"Official", u"WebBlog", u"MobileBlog"}));
  EXPECT_TRUE(world_.opened_urls().empty());
  EXPECT_TRUE(reports->heard.empty());
  ASSERT_TRUE(world_.RunUntil(
      [&] { return UtilSkrib::Account::QueryAccountId(Util::Contact::GetSelfUin(), own) && !own.empty(); }));
  Open(show, u"WebBlog", "items_my_info_menu");
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  const std::u16string& web = world_.opened_urls()[0].url;
  EXPECT_NE(web.find(u"/web/u/alice_hart/home?from=im.Skrib.home"), std::u16string::npos)
      << std::string(web.begin(), web.end());
  EXPECT_NE(web.find(u"sign="), std::u16string::npos);
  // One report for two WebBlog choices: the first, made without an id, reported nothing.
  EXPECT_EQ(reports->heard, V{u"0x80024cc"});

  world_.ClearOpenedUrls();
  reports->heard.clear();
  world_.Service<IHostControlBits>()->SetBit(kInviteBit, TRUE);
  EXPECT_EQ(Open(show, u"MobileBlog", "items_my_info_menu_invite"),
            (V{u"Suggest", u"Official", u"WebBlog", u"MobileBlog", u"InviteBuddy"}));
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  EXPECT_NE(world_.opened_urls()[0].url.find(u"/web/mobile?uin=10001"), std::u16string::npos);
  EXPECT_EQ(reports->heard, V{u"95F71979-B8BB-45C9-A06B-2C9AF90136B0"});
}

TEST_F(UserMenusTest, TheOfficialAccountIsFetchedFirstAndItsGuestPageOpensOnceKnown) {
  // The host is not told of this account, so the first choice of Official has to look it up by its
  // id.
  server::Statement a = world_.server().db().Prepare(
      "INSERT INTO accounts (uin, account_id, nick) VALUES (?1, 'zimo_microblog', 'Zimo microblog')");
  a.Bind(1, kOfficial);
  ASSERT_TRUE(a.Run());
  auto pages = com::Make<PageEar>();
  auto show = [this] { MsgItemMenu::ShowMyInfoMenu(Button()); };
  Open(show, u"Official", "items_my_info_menu");
  EXPECT_TRUE(pages->opened.empty()) << "no page before the account is known";
  DWORD uin = 0;
  // Success alone is not enough; the uin must be nonzero too before the menu is tried again.
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::QueryUinBySKAccount(u"zimo_microblog", &uin) && uin; }));
  EXPECT_EQ(uin, kOfficial);
  Open(show, u"Official", "items_my_info_menu");
  ASSERT_FALSE(pages->opened.empty());
  EXPECT_EQ(pages->opened.back(), std::make_pair(static_cast<DWORD>(ESKPAGE_GUEST), UINT64{kOfficial}));
}

TEST_F(UserMenusTest, TheGuestMenuFollowsTheRelationAndReportsWhatItOffersAndWhatIsChosen) {
  auto reports = com::Make<ReportEar>();
  auto pages = com::Make<PageEar>();
  const DWORD self = Util::Contact::GetSelfUin();
  SaveAccount(self, u"alice_hart");
  EXPECT_EQ(Open([&] { MsgItemMenu::ShowGuestUserMenuBelow(Button(), self, TRUE); }, u"", "items_guest_menu_own"),
            V{u"EmptyReply"});

  // A fan I do not follow: the host buddy entry is offered, and counted as offered.
  auto guest = [&](BOOL lists) {
    // lists is copied into the inner lambda, which runs at the click, after guest has returned and
    // its parameter is gone.
    return [this, lists] { MsgItemMenu::ShowGuestUserMenuBelow(Button(), kFan, lists); };
  };
  EXPECT_EQ(Open(guest(TRUE), u"ViewList", "items_guest_menu"),
            (V{u"AddZimoBuddy", u"ViewUserInfo", u"BlockUser", u"ADDList", u"ViewList", u"ImpeachImage"}));
  // The first id belongs to the offered buddy entry and comes back at the next opening, where
  // another entry is chosen; the second goes with ViewList.
  EXPECT_EQ(reports->heard, (V{u"0x8001ca9", u"0x8002238"}));
  ASSERT_EQ(pages->opened.size(), 1u);
  EXPECT_EQ(pages->opened[0], std::make_pair(static_cast<DWORD>(ESKPAGE_LISTARRAY), UINT64{kFan}));

  // The entry's own report, then its command: the report page of the user.
  reports->heard.clear();
  world_.ClearOpenedUrls();
  EXPECT_EQ(Open(guest(FALSE), u"ImpeachImage", "items_guest_menu"),
            (V{u"AddZimoBuddy", u"ViewUserInfo", u"BlockUser", u"ViewList", u"ImpeachImage"}));
  // (The last is the web opener's own.)
  EXPECT_EQ(reports->heard,
            (V{u"0x8001ca9", u"7A6E60FF-A057-4501-AD01-487A486F384F", u"5D69B7AC-2CF3-4E31-A978-64935E56B874"}));
  EXPECT_EQ(world_.opened_urls().size(), 1u);

  // Blocking goes to the server; the menu then shows the entry checked and no buddy entry.
  Open(guest(FALSE), u"BlockUser", "items_guest_menu");
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyBlock(kFan) != 0; }));
  // Starts FALSE, so a menu that never opens or has no BlockUser entry fails the final check as
  // well.
  BOOL checked = FALSE;
  open_ = [&] { MsgItemMenu::ShowGuestUserMenuBelow(Button(), kFan, FALSE); };
  // Queued before the click so that it runs while the menu is up. Open is not used here, since it
  // gives the names of the entries and not their check marks.
  ui::Later([&] {
    auto menu = ui::TopWindow(ILWMenu::kIid).As<ILWMenu>();
    ComPtr<ILWMenuItem> entry;
    if (menu && SUCCEEDED(menu->FindItem(u"BlockUser", entry.Put())) && entry) entry->GetChecked(&checked);
    if (menu) ui::Key(menu.get(), Qt::Key_Escape);
  });
  ASSERT_TRUE(ui::Click(button_.get()));
  EXPECT_TRUE(checked);
}

TEST_F(UserMenusTest, AUserWithoutAKnownAccountGetsNoGuestMenu) {
  bool shown = false;
  ui::Later([&] {
    // Escape closes a menu that opens against expectation, so the test fails on shown instead of
    // leaving it up.
    if (auto menu = ui::TopWindow(ILWMenu::kIid)) {
      shown = true;
      ui::Key(menu.get(), Qt::Key_Escape);
    }
  });
  open_ = [this] { MsgItemMenu::ShowGuestUserMenuBelow(Button(), 77777, TRUE); };
  ASSERT_TRUE(ui::Click(button_.get()));
  // Gives the queued check its turn; without it shown could be false just because nobody had
  // looked.
  ui::Idle();
  EXPECT_FALSE(shown);
}

}  // namespace
