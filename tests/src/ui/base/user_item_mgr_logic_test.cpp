// The user list logic over the real host and server: accounts fetched, cards
// built in a real container and pooled, clicks reported, the right-click menu.

#include "ui/base/api/user_item_mgr_logic.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QString>
#include <set>
#include <vector>

#include "core/api/report_evt.h"
#include "core/users/api/user_api.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "server/store/database.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/ordered_item_site.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/user_item_ctrl.h"
#include "ui/items/api/loading_item.h"
#include "ui/profile/api/relation_list.h"

namespace {

// The site through which the list logic reaches its surroundings: it asks here for the panel to
// put cards in and for the display options, and reports its load states back. What is not
// overridden comes from the base class.
class COwner final : public com::Object<CUserItemMgrSiteBase> {
 public:
  HRESULT GetItemContainer(ILWPanel** out) override { return parent.CopyTo(out); }
  HRESULT GetStyle(DWORD* out) override {
    *out = options;
    return S_OK;
  }
  HRESULT OnItemsLoaded(int state) override {
    states.push_back(state);
    return S_OK;
  }
  ComPtr<ILWPanel> parent;
  // With the account option set, the logic fetches accounts before it builds. A test that wants
  // other options changes this before calling Init.
  DWORD options = kUserItemShowAccount;
  std::vector<int> states;
};

// Registered as a report extension of the host, it copies each id into a string of its own, so the
// ids stay readable after the report call has ended.
class CReports final : public com::Object<ILWReportEvt> {
 public:
  HRESULT OnReport(LPCWSTR id) override {
    ids.push_back(id);
    return S_OK;
  }
  std::vector<std::u16string> ids;
};

// Keeps order and duplicates as given, so dropping a repeated uin is left to the logic under test.
ComPtr<IMVArray> Uins(std::initializer_list<DWORD> uins) {
  auto a = Util::Data::CreateMVArray();
  for (DWORD u : uins) a->Append(u);
  return a;
}

class UserCardListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // Only 30001 to 30004 get accounts. 30009 is left out on purpose of this range, for the test
    // that needs a user the server does not know at first.
    for (DWORD uin = 30001; uin <= 30004; ++uin) AddAccount(uin);
    world_.StartHost();
    world_.core()->RegisterExtension(ILWReportEvt::kIid, GUID_NULL, 0, reports_.get());
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 460, 400}, kWindowNormal), S_OK);
    owner_->parent = Util::LW::Create<ILWPanel>();
    owner_->parent->SetAnchor(u"FILL");
    window_->AddChild(owner_->parent.get());
    window_->ShowWindow(kShowNormal);
    logic_ = world_.Create<ISkribUserItemMgrLogic>(CLSID_UserItemMgrLogic);
    ASSERT_TRUE(logic_);
  }
  void TearDown() override {
    // The checks for null cover a SetUp that stopped early. The extension is removed by the same
    // pointer it was registered with, and the logic is released before the window that holds its
    // cards closes.
    if (world_.core()) world_.core()->UnregisterExtension(ILWReportEvt::kIid, reports_.get());
    logic_.Reset();
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  void AddAccount(DWORD uin) {
    server::Statement s =
        world_.server().db().Prepare("INSERT OR IGNORE INTO accounts (uin, account_id, nick) VALUES (?1, ?2, ?3)");
    // Uin 30002 becomes account "user30002" with the nick "Nick 2". The location test relies on
    // this form for its "@user30002" line.
    s.Bind(1, uin).Bind(2, QString("user%1").arg(uin)).Bind(3, QString("Nick %1").arg(uin - 30000));
    ASSERT_TRUE(s.Run());
  }
  // Counts every build since the fixture began, not since the last call. After a second SetUsers a
  // test must therefore ask for 2, as 1 would be met at once by the first build.
  bool Built(size_t times) {
    return world_.RunUntil([&] {
      size_t n = 0;
      for (int s : owner_->states) n += s == kUserItemsBuilt;
      return n >= times;
    });
  }
  // The cards of the container: the uins shown, and every card there.
  std::vector<DWORD> Shown(std::set<ISkribUserItemCtrl*>* cards = nullptr) {
    std::vector<DWORD> out;
    DWORD n = 0;
    owner_->parent->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> c;
      owner_->parent->GetChildAt(i, c.Put());
      auto card = c.As<ISkribUserItemCtrl>();
      // The loading animation is a child of the same panel, so children that are not cards are
      // passed over.
      if (!card) continue;
      // Added before the visibility check, so the set also holds hidden cards waiting for reuse.
      // The pointers carry no reference and serve for comparison only.
      if (cards) cards->insert(card.get());
      if (!ui::IsShown(card.get())) continue;
      ComPtr<IMVData> user;
      card->GetUserData(user.Put());
      // A visible card without a record is listed as 0 and not skipped, so it makes a comparison
      // fail instead of going unseen.
      out.push_back(user ? user->Value(Key<DWORD>{u"dwUin"}) : 0);
    }
    return out;
  }
  ComPtr<ILWElement> Loading() {
    DWORD n = 0;
    owner_->parent->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> c;
      owner_->parent->GetChildAt(i, c.Put());
      // Recognised by its interface, not by its position among the children. The result is null
      // when the panel has no animation.
      if (c.As<IMVLoadingCtrl>()) return c;
    }
    return nullptr;
  }

  support::TestWorld world_{{.start = false}};
  ComPtr<COwner> owner_ = com::Make<COwner>();
  ComPtr<CReports> reports_ = com::Make<CReports>();
  ComPtr<ILWWindow> window_;
  ComPtr<ISkribUserItemMgrLogic> logic_;
};

TEST_F(UserCardListTest, TheAnimationShowsUntilTheAccountsArriveAndNewUsersReuseTheCards) {
  ASSERT_EQ(logic_->Init(owner_.get()), S_OK);
  ASSERT_EQ(logic_->SetUsers(Uins({30001, 30002, 30003, 30002}).get()), S_OK);
  ASSERT_TRUE(Loading());
  // SetUsers returns before the accounts have come from the server, so at this point the panel
  // shows the animation and no card.
  EXPECT_TRUE(ui::IsShown(Loading().get())) << "waiting for the accounts";
  EXPECT_TRUE(Shown().empty());
  ASSERT_TRUE(Built(1));
  ui::Idle();
  EXPECT_EQ(Shown(), (std::vector<DWORD>{30001, 30002, 30003})) << "a uin listed twice gets one card";
  EXPECT_FALSE(ui::IsShown(Loading().get()));
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_user_list").isEmpty());

  // Both users are already in the list, and the call answers S_OK. The call with the new user
  // 30004 answers 1 instead, and a second build is waited for.
  EXPECT_EQ(logic_->ShowUsers(Uins({30001, 30003}).get()), S_OK);
  std::set<ISkribUserItemCtrl*> before;
  Shown(&before);
  EXPECT_EQ(logic_->ShowUsers(Uins({30001, 30002, 30004}).get()), 1);
  ASSERT_TRUE(Built(2));
  ui::Idle();
  std::set<ISkribUserItemCtrl*> after;
  EXPECT_EQ(Shown(&after), (std::vector<DWORD>{30001, 30002, 30004}));
  // Equal sets mean that no card was created or dropped: the newcomer 30004 got one that already
  // existed, because the set taken before includes the hidden card too.
  EXPECT_EQ(after, before) << "the pooled cards were reused";
}

TEST_F(UserCardListTest, ClearingTwiceLeavesEachCardToOneUser) {
  ASSERT_EQ(logic_->Init(owner_.get()), S_OK);
  logic_->SetUsers(Uins({30001, 30002}).get());
  ASSERT_TRUE(Built(1));
  logic_->ClearItems(nullptr);
  // If the second call put the same cards into the pool again, one card could be handed to two of
  // the three users below. It would then show only the later one, and a uin would be missing from
  // the result.
  logic_->ClearItems(nullptr);
  logic_->SetUsers(Uins({30003, 30004, 30001}).get());
  ASSERT_TRUE(Built(2));
  ui::Idle();
  std::vector<DWORD> shown = Shown();
  // Only which users appear matters in this test, so the order is evened out before comparing.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<DWORD>{30001, 30003, 30004}));
}

TEST_F(UserCardListTest, AUserWithoutAnAccountIsAskedForAgainNextTime) {
  ASSERT_EQ(logic_->Init(owner_.get()), S_OK);
  logic_->SetUsers(Uins({30009}).get());
  // The build is reported even though the server has no account for the only user, and it leaves
  // the panel without a visible card.
  ASSERT_TRUE(Built(1));
  EXPECT_TRUE(Shown().empty());
  AddAccount(30009);
  logic_->SetUsers(Uins({30009}).get());
  // Waits for the card itself and not for Built(1), which the first list has already satisfied.
  ASSERT_TRUE(world_.RunUntil([&] { return Shown() == std::vector<DWORD>{30009}; }));
}

TEST_F(UserCardListTest, WithoutAccountsTheListBuildsAtOnceFromTheStoredRecords) {
  // The first list stores the accounts; a list without the account option uses them.
  ASSERT_EQ(logic_->Init(owner_.get()), S_OK);
  logic_->SetUsers(Uins({30001}).get());
  ASSERT_TRUE(Built(1));
  auto other = Util::LW::Create<ILWPanel>();
  auto second = com::Make<COwner>();
  second->parent = other;
  // Without the account option this list does not ask the server: 30002 has an account there, yet
  // gets no card, since the first list stored only 30001 in the host.
  second->options = 0;
  window_->AddChild(other.get());
  auto logic = world_.Create<ISkribUserItemMgrLogic>(CLSID_UserItemMgrLogic);
  ASSERT_TRUE(logic);
  // With the animation off, the child count at the end of this test counts cards alone.
  logic->SetShowLoading(FALSE);
  ASSERT_EQ(logic->Init(second.get()), S_OK);
  ASSERT_EQ(logic->SetUsers(Uins({30001, 30002}).get()), S_OK);
  // Read straight after the call with nothing run in between, so the state can only have been
  // reported from inside SetUsers.
  EXPECT_EQ(second->states, std::vector<int>{kUserItemsBuilt}) << "built inside the call";
  DWORD n = 0;
  other->GetChildCount(&n);
  EXPECT_EQ(n, 1u) << "only the user whose account is stored";
}

TEST_F(UserCardListTest, LocationsFetchedForTheListAreWrittenUnderTheAccount) {
  // Area codes are their letters; the host has never seen these profiles.
  server::Statement s = world_.server().db().Prepare(
      "INSERT INTO profiles (uin, country, province, city) VALUES (30001, 17477, 16985, 77), (30002, 17230, 12593, 0)");
  // Each two-letter code is a number with the first letter in the high byte: 17477 is 68 * 256 +
  // 69, the letters D and E. User 30003 gets no row, to cover a missing profile.
  ASSERT_TRUE(s.Run());
  owner_->options = kUserItemShowAccount | kUserItemShowLocation;
  ASSERT_EQ(logic_->Init(owner_.get()), S_OK);
  logic_->SetUsers(Uins({30001, 30002, 30003}).get());
  ASSERT_TRUE(Built(1));
  auto id_line = [&](DWORD uin) {
    std::u16string text;
    DWORD n = 0;
    owner_->parent->GetChildCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWElement> c;
      owner_->parent->GetChildAt(i, c.Put());
      auto card = c.As<ISkribUserItemCtrl>();
      ComPtr<IMVData> user;
      // Skips children that are not cards, cards without a record and cards of other users. If
      // none matches, the text stays empty and the comparisons fail.
      if (!card || FAILED(card->GetUserData(user.Put())) || !user || user->Value(Key<DWORD>{u"dwUin"}) != uin) continue;
      if (auto label = ui::Find(card.get(), u"IdSta").As<ILWStatic>()) label->GetText(&text);
    }
    return text;
  };
  // The build notice can come before the locations do, so the first line is waited for. The two
  // lines after it are read without a further wait.
  EXPECT_TRUE(world_.RunUntil([&] { return id_line(30001) == u"@user30001 | Germany Munich"; }))
      << QString::fromStdU16String(id_line(30001)).toStdString();
  EXPECT_EQ(id_line(30002), u"@user30002 | Beijing");
  EXPECT_EQ(id_line(30003), u"@user30003") << "a user without a profile keeps the bare mention";
}

TEST_F(UserCardListTest, ClicksAreReportedAndARightClickOpensTheUserMenu) {
  ASSERT_EQ(logic_->Init(owner_.get()), S_OK);
  logic_->SetUsers(Uins({30002}).get());
  ASSERT_TRUE(Built(1));
  ui::Idle();
  ComPtr<ILWElement> card;
  // Takes the child at index 1, and the next line stops the test if that is not a card. A change
  // in the order of the panel's children has to be followed here.
  owner_->parent->GetChildAt(1, card.Put());
  ASSERT_TRUE(card.As<ISkribUserItemCtrl>());
  ASSERT_TRUE(ui::Click(ui::Find(card.get(), u"NickNameStaEx").get()));
  ASSERT_FALSE(reports_->ids.empty());
  EXPECT_EQ(reports_->ids.back(), u"5A473C64-611F-480E-918D-F9DD25A13E4E");

  std::vector<std::u16string> entries;
  // Queued before the right click so that it runs while the menu is open: it collects the names
  // first and then picks AddIdol, which leads to the report and the follow checked below.
  ui::Later([&] {
    if (auto menu = ui::TopWindow(ILWMenu::kIid).As<ILWMenu>()) {
      DWORD n = 0;
      menu->GetItemCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWMenuItem> entry;
        menu->GetItemAt(i, entry.Put());
        std::u16string name;
        entry->GetName(&name);
        entries.push_back(name);
      }
    }
    ui::ChooseMenuItem(u"AddIdol");
  });
  ASSERT_TRUE(ui::RightClick(ui::Find(card.get(), u"IdSta").get()));
  // This menu differs from the one on the card's own button: it adds AddIdol and ImpeachImage and
  // has no ADDList.
  EXPECT_EQ(entries, (std::vector<std::u16string>{u"AddIdol", u"EmptyReply", u"PrivateMsg", u"BlockUser",
                                                  u"ImpeachImage", u"GuestPage", u"ViewSrcHead", u"ViewUserInfo"}));
  // A card outside the host's lists reports the chosen entry with the ids of the other variant.
  EXPECT_NE(std::find(reports_->ids.begin(), reports_->ids.end(), u"55E76CD6-7C23-4B5A-8D4D-979AE759FE0F"),
            reports_->ids.end());
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyIdol(30002) != 0; }));
}

// A page of users gives its card managers the same site as a message page gives its row managers, under the same
// id: another component's manager that asks the page for it and calls it by order reaches the options, the load
// notice, two answered operations and three unanswered ones.
TEST_F(UserCardListTest, AUserListPageAnswersItsCardManagersSiteUnderTheSharedIdAndOrder) {
  auto site = world_.Create<ISkribItemMgrSite>(CLSID_RelationListPageCtrl);
  ASSERT_TRUE(site);
  // The caller reaches the site's methods by their position and not by name. Moving or inserting a
  // method in the interface would send these calls to the wrong one, which the differing results
  // below are there to reveal.
  OrderedSiteCaller ordered(site.get());
  DWORD options = 0;
  EXPECT_EQ(ordered->Options(&options), S_OK);
  EXPECT_EQ(options, static_cast<DWORD>(kUserItemShowAccount | kUserItemShowLocation));
  EXPECT_EQ(ordered->Options(nullptr), E_INVALIDARG);
  EXPECT_EQ(ordered->ItemsLoaded(0), S_OK);
  EXPECT_EQ(ordered->AttachRow(nullptr), S_OK);
  EXPECT_EQ(ordered->Fifth(), S_OK);
  EXPECT_EQ(ordered->Sixth(), E_NOTIMPL);
  EXPECT_EQ(ordered->Seventh(), E_NOTIMPL);
  DWORD type = 0;
  EXPECT_EQ(ordered->PageType(&type), E_NOTIMPL);
}

}  // namespace
