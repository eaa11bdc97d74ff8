// The card that recommends a user, over the real host and server: the reasons, a
// named user the host has not met yet, the host contact's own name, and follow.

#include <gtest/gtest.h>

#include <string>

#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "platform/services/contact.h"
#include "platform/services/host_buddy_info.h"
#include "server/demo/demo_users.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/skrib_server.h"
#include "support/kept_account.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/profile/api/user_recommend.h"
#include "zimo/windows/main_window.h"
#include "zimo/windows/plugin_windows.h"

namespace {

constexpr DWORD kBen = 10002, kQuinn = 4711;

class CCardEars final : public com::Object<ILWControlEventListener> {
 public:
  HRESULT OnNamedEvent(std::u16string_view, ILWElement*, IMVData*) override { return S_OK; }
  HRESULT OnEvent(DWORD id, ILWElement*, IMVData* record) override {
    if (id >= kRecommendNickClicked && id <= kRecommendUnfollowed)
      events.emplace_back(id, record ? record->Value(Key<DWORD>{u"dwUin"}, DWORD{0}) : 0);
    return S_OK;
  }
  std::vector<std::pair<DWORD, DWORD>> events;
};

class RecommendCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    ASSERT_TRUE(server::SeedDemoUsers(world_.server().db()));
    ASSERT_TRUE(world_.server().db().Exec(
        "INSERT INTO accounts (uin, account_id, nick) VALUES (4711, 'quinn', 'Quinn Avery')"));
    world_.StartHost();
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 200, 130}, kWindowNormal), S_OK);
    ASSERT_TRUE(world_.Create<ISkribUserRecommendCtrl>(CLSID_SkribUserRecommendCtrl));
    card_ = world_.Create<ISkribUserRecommendCtrl>(CLSID_SkribUserRecommendCtrl);
    ASSERT_EQ(card_->OnCreate(window_.get(), nullptr), S_OK);
    for (DWORD id : {kRecommendNickClicked, kRecommendHeadClicked, kRecommendFollowed, kRecommendUnfollowed})
      QueryAs<ILWControlEvents>(card_.get())->AdviseEvent(id, ears_.get());
    window_->ShowWindow(kShowNormal);
    ASSERT_TRUE(world_.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  }
  void TearDown() override {
    window_->CloseWindow(FALSE);
    ui::Idle();
  }
  static ComPtr<IMVData> Recommend(DWORD uin, WORD reason, DWORD type, WORD count, DWORD named) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->SetAs(u"dwUin", uin);
    record->SetAs(u"wReason", reason);
    if (type) {
      ComPtr<IMVData> why = Util::Data::CreateMVData();
      why->SetAs(u"dwReasonType", type);
      why->SetAs(u"wNum", count);
      ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
      if (named) uins->Append(named);
      why->Set(Key<ComPtr<IMVArray>>{u"arrReasonUin"}, uins);
      ComPtr<IMVArray> reasons = Util::Data::CreateMVArray();
      reasons->Append(why);
      record->Set(Key<ComPtr<IMVArray>>{u"arrReason"}, reasons);
    }
    return record;
  }
  std::u16string Reason() { return ui::ShownText(ui::Find(card_.get(), u"RecommendReasonSta").get()); }
  // The card shows the user once the host holds the account and the gender.
  void Known(DWORD uin) {
    ASSERT_TRUE(world_.RunUntil([&] {
      ComPtr<IMVData> info, account;
      return SKUser::API::QueryUserInfo(uin, info.Put()) && info && SKUser::API::QueryAccountInfo(uin, account.Put()) &&
             account;
    }));
  }

  support::TestWorld world_{{.start = false}};
  ComPtr<ILWWindow> window_;
  ComPtr<ISkribUserRecommendCtrl> card_;
  ComPtr<CCardEars> ears_ = com::Make<CCardEars>();
};

TEST_F(RecommendCardTest, AReasonNamingAnUnknownUserShowsTheDefaultUntilThatUsersNickComesAndFollowIsTold) {
  ASSERT_EQ(card_->SetRecommendData(Recommend(kBen, 0, 2, 12, 0).get()), S_OK);
  Known(kBen);
  ASSERT_EQ(card_->SetRecommendData(Recommend(kBen, 0, 6, 3, kQuinn).get()), S_OK);
  EXPECT_EQ(Reason(), u"Recommended for you") << "Quinn is not known yet";
  ASSERT_TRUE(world_.RunUntil([&] { return Reason() == u"Quinn Avery and 3 others follow this user"; }));
  EXPECT_EQ(ui::ShownText(ui::Find(card_.get(), u"NickName").get()), u"Ben Cole");
  EXPECT_FALSE(ui::Screenshot(window_.get(), "recommend_card").isEmpty());

  ASSERT_EQ(card_->FollowUser(), S_OK);
  ASSERT_TRUE(world_.RunUntil([&] { return !ears_->events.empty(); }));
  EXPECT_EQ(ears_->events.front(), (std::pair<DWORD, DWORD>{kRecommendFollowed, kBen}));
}

TEST_F(RecommendCardTest, AUserHandedOutWithTheAccountAloneGetsTheReasonOnceTheGenderComes) {
  // The recommendations fetch the users' accounts before they are handed out; the gender is not among them.
  constexpr DWORD kFern = 10003;
  ASSERT_TRUE(support::KeepAccount(kFern, u"fern", u"Fern"));
  ComPtr<IMVData> info;
  ASSERT_FALSE(SKUser::API::QueryUserInfo(kFern, info.Put()) && info) << "the fixture holds no gender";
  ASSERT_EQ(card_->SetRecommendData(Recommend(kFern, 0, 1, 4, 0).get()), S_OK);
  EXPECT_EQ(ui::ShownText(ui::Find(card_.get(), u"NickName").get()), u"Fern");
  ASSERT_TRUE(world_.RunUntil([&] { return Reason() != u"Recommended for you"; })) << "the reason never came";
  EXPECT_TRUE(Reason().ends_with(u"is followed by 4 of your friends"))
      << QString::fromStdU16String(Reason()).toStdString();
}

TEST_F(RecommendCardTest, TheReasonsSayHowManyAndAHostContactIsNamedAsTheUserNamedIt) {
  ASSERT_EQ(card_->SetRecommendData(Recommend(kBen, 0, 5, 12, 0).get()), S_OK);
  Known(kBen);
  ASSERT_EQ(card_->SetRecommendData(Recommend(kBen, 0, 5, 12, 0).get()), S_OK);
  EXPECT_EQ(Reason(), u"He has 12 followers you know");
  ASSERT_EQ(card_->SetRecommendData(Recommend(kBen, 0, 1, 4, 0).get()), S_OK);
  EXPECT_EQ(Reason(), u"He is followed by 4 of your friends");
  ASSERT_EQ(card_->SetRecommendData(Recommend(kBen, 0, 9, 4, 0).get()), S_OK);
  EXPECT_EQ(Reason(), u"Recommended for you") << "a reason the card does not know";

  // Ben is a buddy of the signed-in user in the demo; his own nick, or the name the user gave him.
  auto buddies = world_.Service<IHostBuddyInfoService>();
  ASSERT_TRUE(buddies);
  ASSERT_EQ(card_->SetRecommendData(Recommend(kBen, 1, 0, 0, 0).get()), S_OK);
  EXPECT_EQ(Reason(), u"Your Zimo buddy Ben Cole");
  ComPtr<IMVData> names = Util::Data::CreateMVData();
  names->Set(kBuddyRealname, std::u16string(u"Uncle Ben"));
  buddies->SetBuddyRecord(kBen, kBuddyRecordNames, names.get());
  ASSERT_EQ(card_->SetRecommendData(Recommend(kBen, 1, 0, 0, 0).get()), S_OK);
  EXPECT_EQ(Reason(), u"Your Zimo buddy Uncle Ben");

  EXPECT_EQ(card_->SetRecommendData(nullptr), E_INVALIDARG);
  EXPECT_EQ(card_->SetRecommendData(Recommend(0, 0, 0, 0, 0).get()), S_FALSE);
  SIZE size{};
  QueryAs<ILWCalcSize>(card_.get())->CalcSize(500, 500, &size);
  EXPECT_EQ(size.cx, kRecommendCardWidth);
  EXPECT_EQ(size.cy, kRecommendCardHeight);
}

TEST(RecommendCardsFromTheHost, TheHostsMoreMenuOffersCardsForTheFirstContactsNotFollowedAndTheirFollowButtonWorks) {
  ui::EnsureApp();
  support::TestWorld world{{.start = false}};
  ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
  ASSERT_TRUE(
      world.server().db().Exec("INSERT OR IGNORE INTO buddies (uin, buddy_uin) VALUES (10001, 10002), (10001, 10005)"));
  world.StartHost();
  ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
  zimo::MainWindow panel(world.core());
  ASSERT_TRUE(panel.Create());
  panel.Show();
  ui::Later([] { ui::ChooseMenuItem(zimo::PluginWindows::kPeople); });
  ASSERT_TRUE(ui::Click(ui::Find(panel.window(), u"MoreBtn").get()));
  ComPtr<ILWWindow> cards = ui::WindowWith(u"RecommendReasonSta");
  ASSERT_TRUE(cards) << "the cards open in a window of their own";
  // The demo's first contacts: Ben Cole, followed already, who gets no card, then 张伟, not yet.
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::FindByText(cards.get(), u"Your Zimo buddy 张伟") != nullptr;
  }));
  EXPECT_FALSE(ui::FindByText(cards.get(), u"Your Zimo buddy Ben Cole")) << "Ben is followed already";
  // The first card, 张伟's, offers to follow.
  auto card = [&](DWORD i) {
    ComPtr<ILWElement> row, one;
    QueryAs<ILWFrame>(cards.get())->GetChildAt(0, row.Put());
    if (row) QueryAs<ILWFrame>(row.get())->GetChildAt(i, one.Put());
    return one;
  };
  ComPtr<ILWElement> follow;
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    follow = ui::Find(card(0).get(), u"AddIdol");
    return follow && ui::IsShown(follow.get());
  }));
  // The next contacts have no microblog account on this server: no blank card stands for them.
  EXPECT_FALSE(card(1));
  EXPECT_FALSE(ui::Screenshot(cards.get(), "recommend_cards_from_host").isEmpty());
  ASSERT_TRUE(ui::Click(follow.get()));
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return SKUser::API::IsMyIdol(10005) != 0;
  }));
  panel.Close();
}

// Opens People to follow from the host's More menu and waits for its cards, or for the window that says `why` it
// shows nobody; null when neither came.
ComPtr<ILWWindow> OpenPeopleToFollow(support::TestWorld& world, zimo::MainWindow& panel, bool anybody,
                                     const std::u16string& why) {
  if (!panel.Create()) return nullptr;
  panel.Show();
  ui::Later([] { ui::ChooseMenuItem(zimo::PluginWindows::kPeople); });
  if (!ui::Click(ui::Find(panel.window(), u"MoreBtn").get())) return nullptr;
  ComPtr<ILWWindow> cards;
  const bool came = world.RunUntil([&] {
    ui::Idle();
    cards = anybody ? ui::WindowWith(u"RecommendReasonSta") : ui::WindowShowing(why);
    return cards && (!anybody || !ui::ShownText(ui::Find(cards.get(), u"RecommendReasonSta").get()).empty());
  });
  return came ? cards : nullptr;
}

// Ben's one host contact is Alice, whom he follows: she gets no card, and the plug-in's recommendation stands in,
// or the window says that none of his buddies is left to follow.
TEST(RecommendCardsFromTheHost, ABuddyFollowedAlreadyGetsNoCard) {
  ui::EnsureApp();
  for (const bool anybody : {true, false}) {
    SCOPED_TRACE(anybody ? "recommended" : "nobody");
    support::TestWorld world{{.uin = kBen, .start = false}};
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    // Two famous accounts he does not follow; or nobody, when his one idol follows nobody but him.
    if (anybody) {
      ASSERT_TRUE(world.server().db().Exec(
          "INSERT OR REPLACE INTO profiles (uin, famous_class) VALUES (10004, 1), (10005, 1)"));
    } else {
      ASSERT_TRUE(world.server().db().Exec("DELETE FROM follows WHERE uin = 10001"));
    }
    world.StartHost();
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0 && SKUser::API::IsMyIdol(10001); }));
    zimo::MainWindow panel(world.core());
    const std::u16string why =
        u"None of your buddies on the microblog is left to follow, and nobody else can be recommended to you now.";
    const ComPtr<ILWWindow> cards = OpenPeopleToFollow(world, panel, anybody, why);
    ASSERT_TRUE(cards) << (anybody ? "cards of the people the plug-in recommends"
                                   : "the window says why it shows nobody");
    EXPECT_FALSE(ui::FindByText(cards.get(), u"Your Zimo buddy Alice Hart"));
    EXPECT_FALSE(ui::FindByText(cards.get(), u"Alice Hart"));
    EXPECT_FALSE(ui::FindByText(cards.get(), u"Finding people for you to follow..."));
    EXPECT_FALSE(
        ui::Screenshot(cards.get(), anybody ? "recommend_cards_buddy_followed" : "recommend_cards_all_followed")
            .isEmpty());
    panel.Close();
  }
}

// A host without buddies (every demo account but the first) shows the people the plug-in recommends; where it
// recommends nobody, the window says why.
TEST(RecommendCardsFromTheHost, WithoutBuddiesTheWindowShowsThePlugInsRecommendationOrSaysWhyNot) {
  ui::EnsureApp();
  for (const bool anybody : {true, false}) {
    SCOPED_TRACE(anybody ? "recommended" : "nobody");
    // Fern has no host buddies; with the demo accounts there, Alice and Ben are famous ones she does not follow.
    constexpr DWORD kFern = 10003;
    support::TestWorld world{{.uin = kFern, .start = false}};
    if (anybody) {
      ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
      ASSERT_TRUE(world.server().db().Exec("UPDATE profiles SET famous_class = 1 WHERE uin IN (10001, 10002)"));
    }
    world.StartHost();
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    zimo::MainWindow panel(world.core());
    const std::u16string why =
        u"None of your buddies is on the microblog, and nobody else can be recommended to you now.";
    const ComPtr<ILWWindow> cards = OpenPeopleToFollow(world, panel, anybody, why);
    ASSERT_TRUE(cards) << (anybody ? "cards of the people the plug-in recommends"
                                   : "the window says why it shows nobody");
    EXPECT_EQ(ui::FindByText(cards.get(), why) != nullptr, !anybody);
    if (anybody) {
      EXPECT_EQ(ui::ShownText(ui::Find(cards.get(), u"RecommendReasonSta").get()), u"Recommended for you")
          << "the plug-in's recommendation, not a buddy's card";
    }
    EXPECT_FALSE(ui::FindByText(cards.get(), u"Finding people for you to follow..."));
    EXPECT_FALSE(
        ui::Screenshot(cards.get(), anybody ? "recommend_cards_without_buddies" : "recommend_cards_nobody").isEmpty());
    panel.Close();
  }
}

}  // namespace
