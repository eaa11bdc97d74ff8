// The idol and follower lists over the real host and server: opened from a profile
// header's counts, paged fifteen at a time with the bar and the page-number box, a
// failed page with its retry link, and paging while a page is on its way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/api/settings.h"
#include "core/openers/api/page_openers.h"
#include "core/users/api/user_api.h"
#include "net/api/request_keys.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/text.h"
#include "platform/services/fans_list.h"
#include "server/demo/demo_people.h"
#include "server/demo/demo_users.h"
#include "server/demo/demo_world.h"
#include "server/store/database.h"
#include "server/transport/command_server.h"
#include "server/transport/controls.h"
#include "server/transport/skrib_server.h"
#include "social/api/relation_mgr.h"
#include "support/microblog_panel.h"
#include "support/request_log.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/shell/api/page_ctrl.h"
#include "ui/shell/api/page_mgr.h"
#include "ui/shell/api/page_types.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kStation = server::kDemoStationUin;
constexpr DWORD kReader = 60001;  // follows 31 of the station's listeners
constexpr WORD kMicroblog = 0x165, kIdolPage = 0xf707, kFansPage = 0xf708;

using support::CRequestLog;

class RelationListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    world.host().SetOnCoreReady([hook = log](zimo::CHostCore& core) { support::AddRequestHook(core, hook); });
    ASSERT_TRUE(server::SeedDemoUsers(world.server().db()));
    ASSERT_TRUE(server::SeedDemoWorld(world.server().db()));
    ASSERT_TRUE(server::SeedDemoPeople(world.server().db()));
    ASSERT_TRUE(world.server().db().Exec(
        "INSERT INTO accounts (uin, account_id, nick) VALUES (60001, 'reader', 'Reader');"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 31) "
        "INSERT INTO follows (uin, idol_uin, since) SELECT 60001, 50000 + i, 1700000000 + i FROM n"));
    world.StartHost();
    ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    panel = support::OpenMicroblogPanel(world);
    ASSERT_TRUE(panel);
  }
  void TearDown() override {
    page.Reset();
    if (panel) panel->Close();
    ui::Idle();
  }
  void Settle() {
    world.Settle();
    ui::Idle();
  }
  // Opens the list and waits for its first page of cards.
  void Open(DWORD uin, BYTE kind) {
    Util::Skrib::OpenRelationListPage(uin, kind, FALSE);
    world.Advance(60ms);  // the page starts a moment after it is made
    const ESKPAGE_TYPE type = kind == 0 ? ESKPAGE_IDOL : ESKPAGE_FANS;
    ASSERT_TRUE(world.RunUntil([&] {
      ui::Idle();
      page.Reset();
      world.Service<ISkribPageMgr>()->GetPage(type, uin, page.Put());
      return page && Cards() > 0;
    })) << Cards()
        << " cards; " << QString::fromStdU16String(Text(u"TotalPageCountSta")).toStdString();
    ui::Screenshot(panel->window(), "relation_list_open");
  }
  int Cards() {
    int shown = 0;
    for (const char16_t* name : {u"ItemContainerFirst", u"ItemContainerSecond"}) {
      ComPtr<ILWFrame> container = ui::Find(page.get(), name).As<ILWFrame>();
      if (!container || !ui::IsShown(container.get())) continue;
      DWORD n = 0;
      container->GetChildCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWElement> child;
        container->GetChildAt(i, child.Put());
        if (ui::IsShown(child.get())) ++shown;
      }
    }
    return shown;
  }
  std::vector<std::pair<DWORD, WORD>> PageRequests(WORD sub) {
    std::vector<std::pair<DWORD, WORD>> out;
    for (const auto& r : log->seen)
      if (r->Value(CmdKey::kSubCmd) == sub)
        out.emplace_back(r->Value(RelationKey::kStartIndex), r->Value(RelationKey::kReqNum));
    return out;
  }
  std::u16string Text(std::u16string_view name) { return ui::ShownText(ui::Find(page.get(), name).get()); }
  void Click(std::u16string_view name) {
    ASSERT_TRUE(ui::Click(ui::Find(page.get(), name).get()));
    Settle();
  }
  void EnterPage(const QString& number) {
    ComPtr<ILWElement> box = ui::Find(page.get(), u"PageNumEdit");
    box.As<ILWEdit>()->SetText(u"");
    ASSERT_TRUE(ui::Click(box.get()));
    ASSERT_TRUE(ui::Type(box.get(), number));
    ASSERT_TRUE(ui::Key(box.get(), Qt::Key_Return));
    Settle();
  }
  // The new page slides in over some frames of the clock.
  bool WaitForCards(int n) {
    return world.RunUntil([&] {
      world.Advance(40ms);
      ui::Idle();
      return Cards() == n;
    });
  }

  support::TestWorld world{{.start = false}};
  ComPtr<CRequestLog> log = com::Make<CRequestLog>();
  std::unique_ptr<zimo::MainWindow> panel;
  ComPtr<IUnknown> page;
};

TEST_F(RelationListTest, AHeadersFollowerCountOpensTheFollowersAndTwoThousandMakeSixtyPages) {
  SKPage::API::OpenGuestPage(kStation);
  ComPtr<IUnknown> guest;
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    guest.Reset();
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_GUEST, kStation, guest.Put());
    return guest && !ui::ShownText(ui::Find(guest.get(), u"CareHeNumSta").get()).empty();
  }));
  ASSERT_TRUE(ui::Click(ui::Find(guest.get(), u"CareHeNumSta").get()));
  world.Advance(60ms);
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    page.Reset();
    world.Service<ISkribPageMgr>()->GetPage(ESKPAGE_FANS, kStation, page.Put());
    return page && Cards() == 15;
  })) << Cards()
      << " cards; " << QString::fromStdU16String(Text(u"TotalPageCountSta")).toStdString();
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/60") << "a followers list shows at most 900";
  EXPECT_EQ(Text(u"PageNumEdit"), u"1");
  EXPECT_FALSE(ui::Screenshot(panel->window(), "relation_list_fans").isEmpty());
  Click(u"LastPageBtn");
  ASSERT_TRUE(WaitForCards(15));
  EXPECT_EQ(PageRequests(kFansPage).back(), (std::pair<DWORD, WORD>{885, 15}));
  EXPECT_EQ(Text(u"PageNumEdit"), u"60");
}

TEST_F(RelationListTest, ThirtyOneIdolsMakeThreePagesTheLastAsksForOneAndABigNumberGoesToTheLast) {
  Open(kReader, 0);
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/3");
  EXPECT_EQ(Cards(), 15);
  EnterPage(QStringLiteral("999"));
  ASSERT_TRUE(WaitForCards(1));
  EXPECT_EQ(PageRequests(kIdolPage).back(), (std::pair<DWORD, WORD>{30, 1}));
  EXPECT_EQ(Text(u"PageNumEdit"), u"3");
  // Back to the first page: it was shown once, so it comes without a request.
  const size_t asked = PageRequests(kIdolPage).size();
  EnterPage(QStringLiteral("0"));
  ASSERT_TRUE(WaitForCards(15));
  EXPECT_EQ(Text(u"PageNumEdit"), u"1");
  EXPECT_EQ(PageRequests(kIdolPage).size(), asked);
  EXPECT_FALSE(ui::Screenshot(panel->window(), "relation_list_idols").isEmpty());
}

// The users a page shows are refreshed through the host: afterwards the host knows how each of them stands to the
// user, also those who do not follow her (the sign-in named only her fans).
TEST_F(RelationListTest, ThePageHasTheHostRefreshTheUsersItShows) {
  Open(kReader, 0);
  ComPtr<IFansList> fans = world.Create<IFansList>(IFansList::kIid);
  ASSERT_TRUE(fans);
  auto known = [&] {
    int count = 0;
    for (DWORD uin = 50001; uin <= 50031; ++uin) {
      BOOL fan = TRUE;
      int heard = FALSE;
      fans->IsFan(uin, &fan, &heard);
      if (heard && !fan) ++count;
    }
    return count;
  };
  EXPECT_TRUE(world.RunUntil([&] { return known() >= Cards(); })) << known() << " of " << Cards() << " known";
}

// The page manager's update of a list that waits behind another page, with another user's record: the list starts
// over with that user's first page. Asked for again while it shows, the list stays where it is.
TEST_F(RelationListTest, AnUpdateOfAWaitingListWithAnotherUserStartsOverAtThatUsersFirstPage) {
  Open(kReader, 0);
  EnterPage(QStringLiteral("999"));
  ASSERT_TRUE(WaitForCards(1));
  const size_t shown = PageRequests(kIdolPage).size();
  Util::Skrib::OpenRelationListPage(kReader, 0, FALSE);
  world.Advance(600ms);
  Settle();
  EXPECT_EQ(PageRequests(kIdolPage).size(), shown);
  EXPECT_EQ(Text(u"PageNumEdit"), u"3");
  SKPage::API::OpenGuestPage(kReader);
  Settle();
  const size_t asked = PageRequests(kIdolPage).size();
  ComPtr<IMVData> other = Util::Data::CreateMVData();
  other->Set(Key<DWORD>{u"dwUin"}, DWORD{10001});
  other->Set(Key<BYTE>{u"cRelationListType"}, BYTE{0});
  ASSERT_EQ(world.Service<ISkribPageMgr>()->UpdatePage(ESKPAGE_IDOL, kReader, other.get(), TRUE, FALSE), S_OK);
  ASSERT_TRUE(world.RunUntil([&] {
    world.Advance(60ms);
    return PageRequests(kIdolPage).size() > asked;
  })) << "the step asked again";
  EXPECT_EQ(PageRequests(kIdolPage).back(), (std::pair<DWORD, WORD>{0, 15}));
  EXPECT_EQ(Text(u"PageNumEdit"), u"1");
}

TEST_F(RelationListTest, AFailedPageOffersItsRetryAndALateAnswerIsNotShownAsTheNewPage) {
  Open(kReader, 0);
  world.server().controls().Add({kMicroblog, kIdolPage, server::ControlAction::kRefuse, 1});
  world.Advance(600ms);
  Click(u"NextPageBtn");
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return ui::IsShown(ui::Find(page.get(), u"LoadingFailStaExFirst").get()) ||
           ui::IsShown(ui::Find(page.get(), u"LoadingFailStaExSecond").get());
  }));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "relation_list_failed").isEmpty());
  ComPtr<ILWElement> retry = ui::IsShown(ui::Find(page.get(), u"LoadingFailStaExFirst").get())
                                 ? ui::Find(page.get(), u"LoadingFailStaExFirst")
                                 : ui::Find(page.get(), u"LoadingFailStaExSecond");
  ASSERT_TRUE(ui::ClickNode(retry.get(), u"Refresh"));
  ASSERT_TRUE(WaitForCards(15));
  EXPECT_EQ(Text(u"PageNumEdit"), u"2");

  // The last page is slow; the user goes back to the first meanwhile.
  world.server().controls().Add({kMicroblog, kIdolPage, server::ControlAction::kDelay, 3000});
  Click(u"LastPageBtn");
  ASSERT_NO_FATAL_FAILURE(EnterPage(QStringLiteral("1")));
  ComPtr<ILWWindow> bubble;
  ASSERT_TRUE(world.RunUntil([&] {
    ui::Idle();
    bubble = ui::WindowShowing(u"The page is still loading.");
    return bubble != nullptr;
  })) << "paging while a page is on its way says so in a bubble over the page number";
  EXPECT_FALSE(ui::Screenshot(bubble.get(), "relation_list_still_loading").isEmpty());
  Settle();
  ASSERT_TRUE(WaitForCards(15));
  EXPECT_EQ(Text(u"PageNumEdit"), u"1");
  world.Advance(4000ms);
  Settle();
  EXPECT_EQ(Cards(), 15) << "the late last page is not shown as the first";
  EXPECT_EQ(Text(u"PageNumEdit"), u"1");
  EXPECT_EQ(PageRequests(kIdolPage).back(), (std::pair<DWORD, WORD>{30, 1}));
}

TEST_F(RelationListTest, APageThatComesBackEmptyOffersItsRetryInsteadOfLoadingForever) {
  Open(kReader, 0);
  // The count said 31; the last one stopped following before the last page is asked for.
  ASSERT_TRUE(world.server().db().Exec("DELETE FROM follows WHERE uin = 60001 AND idol_uin = 50001"));
  Click(u"LastPageBtn");
  ASSERT_TRUE(world.RunUntil([&] {
    world.Advance(40ms);
    ui::Idle();
    return ui::IsShown(ui::Find(page.get(), u"LoadingFailStaExFirst").get()) ||
           ui::IsShown(ui::Find(page.get(), u"LoadingFailStaExSecond").get());
  }));
  EXPECT_EQ(PageRequests(kIdolPage).back(), (std::pair<DWORD, WORD>{30, 1}));
}

TEST_F(RelationListTest, TheStripsCheckBoxIsStoredAndShowsTheLatestBroadcasts) {
  Open(kReader, 0);
  ASSERT_TRUE(ui::Click(ui::Find(page.get(), u"ExpandBtn").get()));
  world.Advance(200ms);
  Settle();
  ASSERT_TRUE(ui::IsShown(ui::Find(page.get(), u"RecentBrdCheckBtn").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(page.get(), u"SearchPanel").get())) << "no search box on any list";
  Click(u"RecentBrdCheckBtn");
  EXPECT_TRUE(SKCommon::API::GetSettingBool(u"bShowNewestMsg", FALSE));
  EXPECT_FALSE(ui::Screenshot(panel->window(), "relation_list_strip").isEmpty());
  Click(u"RecentBrdCheckBtn");
  EXPECT_FALSE(SKCommon::API::GetSettingBool(u"bShowNewestMsg", TRUE));
}

// The list of a user the host had not met is made before the user's account comes: the page and the banner take the
// title that names the user once it does, and keep it when the list is opened again.
TEST_F(RelationListTest, AListOfAUserTheHostHadNotMetIsTitledWithTheNickOnceItComes) {
  ComPtr<IMVData> account;
  ASSERT_FALSE(SKUser::API::QueryAccountInfo(kReader, account.Put()));
  Open(kReader, 0);
  // The banner's whole title: a title cut to the narrow panel shows whole as its tip.
  auto banner = [&] {
    ComPtr<ILWElement> title = ui::Find(panel->window(), u"SKTitleSta");
    std::u16string tip;
    QueryAs<ILWFrame>(title.get())->GetToolTip(&tip);
    return tip.empty() ? ui::ShownText(title.get()) : tip;
  };
  auto own = [&] {
    CMVBSTR title;
    if (auto ctrl = page.As<ISkribPageCtrl>()) ctrl->GetPageTitle(&title);
    return title.Str();
  };
  EXPECT_TRUE(world.RunUntil([&] {
    ui::Idle();
    return banner() == u"People Reader follows" && own() == u"People Reader follows";
  })) << "banner \""
      << QString::fromStdU16String(banner()).toStdString() << "\", page \""
      << QString::fromStdU16String(own()).toStdString() << "\"";
  EXPECT_TRUE(ui::ShownText(ui::Find(panel->window(), u"SKTitleSta").get()).ends_with(u"\u2026 follows"))
      << "the nick gives way first";
  EXPECT_FALSE(ui::Screenshot(panel->window(), "relation_list_unmet_owner").isEmpty());

  SKPage::API::OpenGuestPage(kStation);
  Settle();
  Util::Skrib::OpenRelationListPage(kReader, 0, FALSE);
  Settle();
  EXPECT_EQ(banner(), u"People Reader follows");
}

}  // namespace
