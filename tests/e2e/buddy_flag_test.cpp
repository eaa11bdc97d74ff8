// The flag behind a buddy's name in the host's buddy list, through the real host,
// plug-in and server: the host's own refresh finds the buddy's newest message, the
// flag plays its pictures once and rests, and a click on it opens the message's page
// and takes the flag away.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/lw/api/menu.h"
#include "platform/services/control_bits.h"
#include "server/handlers/commands.h"
#include "server/store/database.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "src/data/api/data_center.h"
#include "src/timeline/api/msg_pump.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "zimo/windows/buddy_flags.h"
#include "zimo/windows/main_window.h"

namespace {

using namespace std::chrono_literals;

constexpr DWORD kBen = 10002;
constexpr uint16_t kLoginDataSub = 0x0001;
constexpr uint16_t kNewestIdsSub = 0x13eb;

class BuddyFlagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    // Ben is one of Alice's host buddies on the server.
    server::Statement buddy =
        world.server().db().Prepare("INSERT OR IGNORE INTO buddies (uin, buddy_uin) VALUES (10001, ?1)");
    buddy.Bind(1, kBen);
    ASSERT_TRUE(buddy.Run());
    const uint64_t id =
        server::AddMessage(world.server().db(),
                           {.sender_uin = kBen, .time = 1800000000, .text = QStringLiteral("On air at nine tonight")});
    ASSERT_NE(id, 0u);
    msg_id = id;
    world.StartHost();
    panel = zimo::OpenMainPanel(world.host());
    ASSERT_TRUE(panel);
  }
  void TearDown() override {
    if (panel) panel->Close();
    ui::Idle();
  }
  zimo::BuddyFlags& Flags() { return *panel->buddy_flags(); }

  support::TestWorld world{{.start = false, .refresh_buddy_newest = true}};
  std::unique_ptr<zimo::MainWindow> panel;
  uint64_t msg_id = 0;
};

TEST_F(BuddyFlagTest, TheRefreshedBuddyFlagsOnceAndAClickOpensHisMessage) {
  ASSERT_TRUE(world.RunUntil([&] { return Flags().PicturesOf(kBen).size() == 11; }));
  EXPECT_EQ(Flags().TimeStampOf(kBen), 1800000000u);
  auto flag = ui::Find(panel->window(), u"BuddyFlag");
  ASSERT_TRUE(flag);
  EXPECT_TRUE(ui::IsShown(flag.get()));
  EXPECT_EQ(ui::ShownText(ui::Find(panel->window(), u"BuddyNews").get()), u"Broadcast: On air at nine tonight");
  for (int i = 0; i < 12; ++i) world.Advance(100ms);
  EXPECT_NE(Flags().ShownPicture(kBen).find(u"flash01.png"), std::u16string::npos) << "rests on the first picture";
  ui::Screenshot(panel->window(), "buddy_list_flag");

  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(flag.get()));
  ui::Idle();
  ASSERT_EQ(world.opened_urls().size(), 1u);
  const std::u16string& url = world.opened_urls()[0].url;
  std::u16string digits;
  for (char c : std::to_string(msg_id)) digits.push_back(static_cast<char16_t>(c));
  EXPECT_NE(url.find(u"/web/u/ben_cole?msg=" + digits), std::u16string::npos) << std::string(url.begin(), url.end());
  EXPECT_TRUE(Flags().PicturesOf(kBen).empty()) << "seen: the flag is gone";
  EXPECT_FALSE(ui::IsShown(flag.get()));
  EXPECT_EQ(ui::ShownText(ui::Find(panel->window(), u"BuddySignature").get()), u"On air at nine.");
  EXPECT_TRUE(ui::IsShown(ui::Find(panel->window(), u"BuddySignature").get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(panel->window(), u"BuddyNews").get()));
}

TEST_F(BuddyFlagTest, AStillFlagAskedForWhileTheFlagPlaysLetsItPlayOn) {
  ASSERT_TRUE(world.RunUntil([&] { return Flags().PicturesOf(kBen).size() == 11; }));
  for (int i = 0; i < 3; ++i) world.Advance(100ms);
  const std::u16string playing = Flags().ShownPicture(kBen);
  // Asked again (a second refresh naming Ben), the plug-in gives the still flag: the one the animation ends on.
  Flags().Refresh(kBen, u"default");
  EXPECT_EQ(Flags().PicturesOf(kBen).size(), 11u);
  EXPECT_EQ(Flags().ShownPicture(kBen), playing);
  world.Advance(100ms);
  EXPECT_NE(Flags().ShownPicture(kBen), playing) << "the animation goes on";
  for (int i = 0; i < 12; ++i) world.Advance(100ms);
  EXPECT_NE(Flags().ShownPicture(kBen).find(u"flash01.png"), std::u16string::npos);
  Flags().Refresh(kBen, u"default");
  EXPECT_EQ(Flags().PicturesOf(kBen).size(), 1u) << "once played, the still flag takes its place";
}

TEST_F(BuddyFlagTest, TheMinuteRefreshFlagsANewMessageOnceWithItsFacesAsPictures) {
  ASSERT_TRUE(world.RunUntil([&] { return Flags().PicturesOf(kBen).size() == 11; }));
  for (int i = 0; i < 12; ++i) world.Advance(100ms);
  constexpr uint32_t kLater = 1800000600;
  ASSERT_NE(server::AddMessage(world.server().db(),
                               {.sender_uin = kBen, .time = kLater, .text = QStringLiteral("Five stars /laugh")}),
            0u);
  world.Advance(60s);  // both of the host's refreshes find it
  ASSERT_TRUE(world.RunUntil([&] { return Flags().TimeStampOf(kBen) == kLater; }));
  ASSERT_EQ(Flags().PicturesOf(kBen).size(), 11u);
  for (int frame = 1; frame <= 5; ++frame) {
    world.Advance(100ms);
    ASSERT_EQ(Flags().PicturesOf(kBen).size(), 11u) << "frame " << frame;
  }
  EXPECT_NE(Flags().ShownPicture(kBen).find(u"flash06.png"), std::u16string::npos) << "the sixth picture, played whole";
  auto news = ui::Find(panel->window(), u"BuddyNews");
  ASSERT_TRUE(news);
  EXPECT_TRUE(ui::IsShown(news.get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(panel->window(), u"BuddySignature").get()));
  EXPECT_EQ(ui::ShownText(news.get()), u"Broadcast: Five stars \uFFFC") << "the face as its picture";
  ui::Screenshot(panel->window(), "buddy_list_news_face");
}

TEST_F(BuddyFlagTest, AfterARestartTheSavedMessageFlagsTheBuddyWithoutPlayingAgainAndStaysWhenAskedAgain) {
  ASSERT_TRUE(world.RunUntil([&] { return Flags().PicturesOf(kBen).size() == 11; }));
  panel->Close();
  panel.reset();
  world.StopHost();
  // The server never names the newest messages in this run: only the saved ones can flag Ben. The sign-in answers
  // late, so the list asks before the plug-in has read its buddies' file too.
  world.server().controls().Add({server::kBigDataCommand, kNewestIdsSub, server::ControlAction::kSilent, 0, 0});
  world.server().controls().Add({server::kHostUserCommand, kLoginDataSub, server::ControlAction::kDelay, 300, 1});
  world.StartHost();
  panel = zimo::OpenMainPanel(world.host());
  ASSERT_TRUE(panel);
  ASSERT_TRUE(world.RunUntil([&] { return !Flags().PicturesOf(kBen).empty(); })) << "flagged from the saved message";
  EXPECT_EQ(Flags().PicturesOf(kBen).size(), 1u) << "shown in the last run: it does not play again";
  EXPECT_EQ(Flags().TimeStampOf(kBen), 1800000000u);
  EXPECT_EQ(ui::ShownText(ui::Find(panel->window(), u"BuddyNews").get()), u"Broadcast: On air at nine tonight");
  // Every look at the message leaves it in the store: asked again, by the list and by the minute's refresh, the
  // flag stays.
  for (int i = 0; i < 3; ++i) {
    Flags().Refresh(kBen, u"default");
    Flags().Refresh(kBen, u"timestamp");
    ASSERT_EQ(Flags().PicturesOf(kBen).size(), 1u) << "asked again " << i;
  }
  world.Advance(60s);
  ui::Idle();
  EXPECT_EQ(Flags().PicturesOf(kBen).size(), 1u) << "after the minute's refresh";
  EXPECT_EQ(Flags().TimeStampOf(kBen), 1800000000u);
  ui::Screenshot(panel->window(), "buddy_list_flag_after_restart");
}

// Ben's newest message quotes one the store let go of: no flag while it is missing, and the flag once the quoted
// message comes back another way than the newest messages' own fetch (which names nobody then).
TEST_F(BuddyFlagTest, ARebroadcastWhoseOriginIsMissingIsFlaggedOnceTheOriginComesAnotherWay) {
  const uint64_t origin = server::AddMessage(
      world.server().db(), {.sender_uin = 10001, .time = 1800000050, .text = QStringLiteral("Morning run, 8 km")});
  ASSERT_NE(origin, 0u);
  ASSERT_NE(server::AddMessage(world.server().db(), {.sender_uin = kBen,
                                                     .time = 1800000100,
                                                     .type = server::kMessageRebroadcast,
                                                     .text = QStringLiteral("Same here"),
                                                     .root_id = origin}),
            0u);
  world.Advance(60s);
  ASSERT_TRUE(world.RunUntil([&] { return Flags().TimeStampOf(kBen) == 1800000100u; })) << "the rebroadcast flags Ben";
  ASSERT_EQ(world.Service<IMVDataCenterMgr>()->RemoveData(kStoreMsg, origin), S_OK);
  Flags().Refresh(kBen, u"default");
  EXPECT_TRUE(Flags().PicturesOf(kBen).empty()) << "not while what it quotes is missing";

  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ComPtr<IMVData> id = Util::Data::CreateMVData();
  id->Set(Key<UINT64>{u"ddwTweetID"}, UINT64{origin});
  ids->Append(id);
  ASSERT_EQ(world.Service<ISkribMsgPump>()->UpdateMsg(ids.get(), FALSE, 1, nullptr), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return !Flags().PicturesOf(kBen).empty(); }))
      << "the quoted message came back: Ben is asked again";
  EXPECT_NE(ui::ShownText(ui::Find(panel->window(), u"BuddyNews").get()).find(u"Same here"), std::u16string::npos);
}

TEST_F(BuddyFlagTest, ABuddysMenuOffersHisMicroblog) {
  auto row = ui::Find(panel->window(), u"BuddyName");
  ASSERT_TRUE(row);
  world.ClearOpenedUrls();
  std::u16string offered;
  ui::Later([&] {
    auto menu = QueryAs<ILWMenu>(ui::TopWindow(ILWMenu::kIid).get());
    DWORD n = 0;
    if (menu) menu->GetItemCount(&n);
    for (DWORD i = 0; i < n; ++i) {
      ComPtr<ILWMenuItem> item;
      std::u16string text;
      if (SUCCEEDED(menu->GetItemAt(i, item.Put())) && item && SUCCEEDED(item->GetText(&text))) offered += text + u"|";
    }
    ui::Screenshot(menu.get(), "buddy_menu");
    ui::ChooseMenuItem(u"Open their microblog");
  });
  ASSERT_TRUE(ui::RightClick(row.get()));
  ui::Idle();
  EXPECT_NE(offered.find(u"Open their microblog|"), std::u16string::npos)
      << std::string(offered.begin(), offered.end());
  EXPECT_EQ(offered.find(u"Open the microblog"), std::u16string::npos) << "the group windows' entry stays there";
  ASSERT_FALSE(world.opened_urls().empty());
  EXPECT_NE(world.opened_urls().back().url.find(u"ben_cole"), std::u16string::npos);
}

TEST_F(BuddyFlagTest, WithTheServersSwitchOffNoBuddyIsFlagged) {
  ASSERT_TRUE(world.RunUntil([&] { return Flags().PicturesOf(kBen).size() == 11; }));
  // The switch alone takes the shown flag away, and brings it back when it is on again.
  world.Service<IHostControlBits>()->SetBit(120, FALSE);
  EXPECT_TRUE(Flags().PicturesOf(kBen).empty());
  Flags().Refresh(kBen, u"default");
  EXPECT_TRUE(Flags().PicturesOf(kBen).empty());
  world.Service<IHostControlBits>()->SetBit(120, TRUE);
  EXPECT_FALSE(Flags().PicturesOf(kBen).empty());
}

}  // namespace
