// The broadcast hall through the host and the server: its tabs, the micro channels
// with their tab row, the place from the network address, the hot list and the
// friends' newest; driven with real clicks.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/api/page_evt.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "server/transport/controls.h"
#include "social/api/ip_location_mgr.h"
#include "src/ui/pages/pages_fixture.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/hall/api/broadcast_hall_page.h"
#include "ui/hall/api/hall_msg_pages.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_data.h"
#include "zimo/core/host_core.h"

namespace {

using namespace pages_test;

// Opens the hall through the page event, clicks its tabs and channels, and reads the outcome from
// the tab type, the row count of the current tab page and the visible text. Messages are seeded
// before the hall opens. KnowLocation comes before OpenHall except where waiting for the place is
// the matter itself, since the first hall otherwise shows its loading sign instead of a tab page.
// Slow or silent answers are set in the server's controls, and being offline through the contact
// status.
constexpr DWORD kConstellation = 19, kFood = 35;

class HallPagesTest : public PagesTest {
 protected:
  // A channel's messages, newest last, each with the channel in its text.
  void SeedChannel(DWORD channel, int count, uint32_t first_time = 1700000000) {
    for (int i = 0; i < count; ++i) {
      server::NewMessage m;
      m.sender_uin = kWang;  // whom Alice does not follow: her home list stays as it is
      // Messages are a minute apart and numbered from 1, so with a count of 20 the newest is
      // "message 20", 1140 seconds after the first. Channel 35 is seeded from a later start, which
      // makes its messages newer than those of channel 19.
      m.time = first_time + static_cast<uint32_t>(i) * 60;
      m.channel = channel;
      m.content_type = 0x04;
      m.text = QStringLiteral("channel %1 message %2").arg(channel).arg(i + 1);
      ASSERT_NE(server::AddMessage(db(), m), 0u);
    }
  }
  // The place of the user's address, known before the hall opens: the hall then does not wait for it.
  void KnowLocation() {
    auto mgr = world.Service<ISkribIPToCountryMgr>();
    ASSERT_TRUE(mgr);
    // The request only starts the lookup; the poll below ends once the manager can give all three
    // ids. A failed assert here leaves this helper but not the test that called it.
    mgr->RequestIPLocation(nullptr);
    DWORD ids[3] = {};
    ASSERT_TRUE(Until([&] { return SUCCEEDED(mgr->GetIPLocation(&ids[0], &ids[1], &ids[2])); }));
  }
  void OpenHall(IMVData* init = nullptr) {
    // The same event creates the hall and updates one that is already open. Null init data names
    // no tab and leaves the choice to the hall.
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_MSGHALL_FRAME, UINT64{0}, BOOL{TRUE}, init);
    Settle();
  }
  ComPtr<ISkribBroadcastHallPage> Hall() { return QueryAs<ISkribBroadcastHallPage>(Page(ESKPAGE_MSGHALL_FRAME).get()); }
  BYTE Tab() {
    BYTE tab = 0;
    if (auto hall = Hall()) hall->GetHallPageType(&tab);
    return tab;
  }
  ComPtr<ISkribMsgPageCtrl> TabPage() {
    // Looked up anew on each call, because a pick can replace the page. It is null when there is
    // no hall or when the picked tab has no page.
    ComPtr<ISkribPageCtrl> page;
    if (auto hall = Hall()) hall->GetCurrentTabPage(page.Put());
    return QueryAs<ISkribMsgPageCtrl>(page.get());
  }
  DWORD Rows() {
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    // Zero stands for an empty list as well as for a missing page or row manager. Tests that
    // expect no rows therefore look at the prompt too.
    DWORD n = 0;
    if (auto page = TabPage(); page && SUCCEEDED(page->GetMsgItemCtrlMgr(rows.Put())) && rows) rows->GetItemCount(&n);
    return n;
  }
  // Searches the whole panel window, not only the current tab page.
  bool ShowsText(const QString& text) { return ui::FindByText(panel->window(), text.toStdU16String()) != nullptr; }
  void ClickTab(std::u16string_view caption) {
    // The caption is searched within the hall page, so the same word elsewhere in the panel is not
    // clicked.
    auto tab = ui::FindByText(Page(ESKPAGE_MSGHALL_FRAME).get(), caption);
    ASSERT_TRUE(tab) << std::string(caption.begin(), caption.end());
    ASSERT_TRUE(ui::Click(tab.get()));
    Settle();
  }
};

TEST_F(HallPagesTest, WithoutInitTheHallShowsChannel19AndTheFoodTabLoadsChannel35) {
  SeedChannel(kConstellation, 20);
  SeedChannel(kFood, 20, 1700100000);
  OpenTab();
  KnowLocation();
  OpenHall();
  ASSERT_TRUE(Until([&] { return Tab() == SkribBroadCastHall::kTabMicroChannel && Rows() == 15; })) << Rows();
  EXPECT_TRUE(ShowsText(QStringLiteral("channel 19 message 20"))) << "the newest first";
  EXPECT_FALSE(ShowsText(QStringLiteral("channel 35 message 20")));
  EXPECT_EQ(reports->Count(u"0x800240e"), 0) << "the first pick is not reported";
  Shot("hall_micro_channel");

  ASSERT_TRUE(ui::Click(ui::Find(Page(ESKPAGE_MSGHALL_FRAME).get(), u"ChannelTab8").get()));
  EXPECT_EQ(reports->Count(u"0x800241e"), 1);
  // The row count alone would be met at once, since the list of channel 19 had 15 rows too; the
  // text tells that the new channel has come.
  ASSERT_TRUE(Until([&] { return Rows() == 15 && ShowsText(QStringLiteral("channel 35 message 20")); })) << Rows();
  EXPECT_FALSE(ShowsText(QStringLiteral("channel 19 message 20"))) << "the list was emptied";

  // The bottom of the list asks for more: the five left of the short page come too.
  for (int turn = 0; turn < 40 && Rows() < 20; ++turn) {
    ui::Scroll(TabPage().get(), -1200);
    // The result is ignored on purpose: a turn that brings nothing leads to another scroll, up to
    // 40 of them, and the check after the loop decides.
    Until([&] { return Rows() == 20; });
  }
  EXPECT_EQ(Rows(), 20u);
  EXPECT_TRUE(ShowsText(QStringLiteral("channel 35 message 1")) || Rows() == 20);
  Shot("hall_micro_channel_food");
}

TEST_F(HallPagesTest, AChannelPickedWhileTheLastOneLoadsLoadsTheNewOneAlone) {
  SeedChannel(kConstellation, 20);
  SeedChannel(kFood, 20, 1700100000);
  OpenTab();
  KnowLocation();
  // The first channel's ids take their time; the user picks Food meanwhile.
  world.server().controls().Add({0x165, 0x249, server::ControlAction::kDelay, 800, 1});
  OpenHall();
  // The answer for channel 19 is held back for 800 milliseconds, so this pick is made while that
  // load is still under way.
  ASSERT_TRUE(ui::Click(ui::Find(Page(ESKPAGE_MSGHALL_FRAME).get(), u"ChannelTab8").get()));
  ASSERT_TRUE(Until([&] { return Rows() == 15; })) << Rows();
  // 1500 milliseconds go past the delay of 800, so the late answer has had its time before the
  // list is checked. Without this step the checks could pass merely because it had not come yet.
  world.Advance(std::chrono::milliseconds(1500));
  Settle();
  EXPECT_EQ(Rows(), 15u);
  EXPECT_TRUE(ShowsText(QStringLiteral("channel 35 message 20")));
  EXPECT_FALSE(ShowsText(QStringLiteral("channel 19 message 20"))) << "the old channel's bodies do not come in";
  // The dropped load must not put up a failure or empty prompt over the new channel's rows either.
  auto prompt = ui::Find(TabPage().get(), u"PromptStatic");
  EXPECT_FALSE(prompt && ui::IsShown(prompt.get()));
}

// A tab page that cannot be created: the hall shows nothing for it and keeps the cached pages.
struct ITestHotPage : ILWControl {
  using Parent = ILWControl;
  // Carries the id of the real hot page, so the class registered under that id below is what the
  // hall gets when it asks for its hot tab.
  static constexpr GUID kIid = ISkribHotMsgPageCtrl::kIid;

 protected:
  // Protected, so the object cannot be deleted through this interface; its life ends by reference
  // counting.
  ~ITestHotPage() = default;
};
class BrokenPage final : public lw::CLWControlImpl<ITestHotPage> {
 public:
  // The object itself can be made, but its creation as a control fails, and the hall has to cope
  // with that second step.
  HRESULT OnCreate(ILWElement*, IMVData*) override { return E_FAIL; }
};

TEST_F(HallPagesTest, ATabPageThatFailsIsNotShownAndTheCachedPageComesBackOnItsPick) {
  // Registered before the hall opens, so the very first pick of the hot tab meets the failing
  // class.
  world.host().core()->AddHostClass(ISkribHotMsgPageCtrl::kIid, [](REFIID iid, void** out) {
    return com::Make<BrokenPage>()->QueryInterface(iid, out);
  });
  OpenTab();
  KnowLocation();
  OpenHall();
  ASSERT_TRUE(Until([&] { return TabPage() != nullptr; }));
  // The reference is kept to compare with the page that comes back later.
  ComPtr<ISkribMsgPageCtrl> micro = TabPage();
  ClickTab(u"Hot");
  // The hall counts the hot tab as picked although it has no page; the two are separate states.
  EXPECT_EQ(Tab(), SkribBroadCastHall::kTabHotBroadcast);
  EXPECT_FALSE(TabPage()) << "no page is current";
  EXPECT_FALSE(ui::IsShown(micro.get()));
  // Another tab still gets its page after the failure, and the way back to the channels then
  // starts from a working tab.
  ClickTab(u"Friends");
  ASSERT_TRUE(TabPage());
  ClickTab(u"Channels");
  EXPECT_EQ(TabPage().get(), micro.get()) << "the cached page was kept";
  EXPECT_TRUE(ui::IsShown(micro.get()));
}

TEST_F(HallPagesTest, TheFirstHallWaitsForTheUsersPlaceThenShowsSameCityAndASecondHallDoesNotAsk) {
  // The server takes its time over the place of the address.
  world.server().controls().Add({0x165, 0x17f, server::ControlAction::kDelay, 1500, 1});
  OpenTab();
  // KnowLocation is left out here, so the place is unknown and its answer is 1500 milliseconds
  // away.
  OpenHall();
  auto loading = ui::Find(Page(ESKPAGE_MSGHALL_FRAME).get(), u"LoadingCtrl");
  ASSERT_TRUE(Until([&] { return ui::IsShown(loading.get()); })) << "the hall waits for the place";
  EXPECT_EQ(Tab(), SkribBroadCastHall::kTabMicroChannel);
  ClickTab(u"Same city");
  EXPECT_EQ(reports->Count(u"0x8002410"), 1) << "the pick is told";
  EXPECT_EQ(Tab(), SkribBroadCastHall::kTabMicroChannel) << "but nothing shows while the place is not known";
  Shot("hall_waiting_for_place");
  // The place comes: the loading goes and the same-city page shows, whatever tab is pushed.
  ASSERT_TRUE(Until([&] { return Tab() == SkribBroadCastHall::kTabSameCity; }));
  EXPECT_FALSE(ui::IsShown(loading.get()));

  // Without this, OpenHall would only update the hall that is already there; the test needs a
  // second one to be built.
  world.Service<ISkribPageMgr>()->DestroyPage(ESKPAGE_MSGHALL_FRAME, 0);
  Settle();
  // From here the server gives no answer about the place. A second hall that waited for one would
  // keep its loading sign, and the next check would fail.
  world.server().controls().Add({0x165, 0x17f, server::ControlAction::kSilent, 0, 0});
  OpenHall();
  EXPECT_FALSE(ui::IsShown(ui::Find(Page(ESKPAGE_MSGHALL_FRAME).get(), u"LoadingCtrl").get()));
  // Same city came up in the first hall because it was picked during the wait; a new hall begins
  // with the channels again.
  EXPECT_EQ(Tab(), SkribBroadCastHall::kTabMicroChannel) << "a second hall does not wait";
}

TEST_F(HallPagesTest, TabsCachedOrRebuiltAndTheSameCityTabShowsTheUsersPlace) {
  OpenTab();
  KnowLocation();
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  init->Set(HallInitKey::kPageType, BYTE{SkribBroadCastHall::kTabMicroChannel});
  OpenHall(init.get());
  ASSERT_TRUE(Until([&] { return TabPage() != nullptr; }));
  // Held for the comparison after the return to this tab.
  ComPtr<ISkribMsgPageCtrl> micro = TabPage();
  ClickTab(u"Hot");
  EXPECT_EQ(Tab(), SkribBroadCastHall::kTabHotBroadcast);
  EXPECT_EQ(reports->Count(u"0x8002411"), 1);
  EXPECT_TRUE(Until([&] { return world.LogText().find("HotMsgPage UpdateMsg") != std::string::npos; }))
      << "the hot list is taken under a memory trace";
  ClickTab(u"Channels");
  EXPECT_EQ(TabPage().get(), micro.get()) << "a cached tab keeps its page";
  ClickTab(u"Same city");
  // Holding the old page matters for the inequality below: if it were released, a new page could
  // be given the same address and look like the old one.
  ComPtr<ISkribMsgPageCtrl> city = TabPage();
  ASSERT_TRUE(city);
  ClickTab(u"Friends");
  ClickTab(u"Same city");
  EXPECT_NE(TabPage().get(), city.get()) << "a rebuilt tab gets a new page";
  // Both picks of the tab are reported, the one that builds the page and the one that builds it
  // again.
  EXPECT_EQ(reports->Count(u"0x8002410"), 2);
  Shot("hall_same_city");
}

TEST_F(HallPagesTest, HotTabHidesWithoutItsBitAndFriendsTabShowsTheLimitText) {
  OpenTab();
  KnowLocation();
  auto bits = world.Service<IHostControlBits>();
  ASSERT_TRUE(bits);
  // Both bits are cleared before the hall opens, so one run covers the hidden hot tab and the
  // friends' limit text.
  bits->SetBit(127, FALSE);
  bits->SetBit(147, FALSE);
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  // Asks for the very tab that is hidden; the hall falls back to the channels and does not stay
  // empty.
  init->Set(HallInitKey::kPageType, BYTE{SkribBroadCastHall::kTabHotBroadcast});
  OpenHall(init.get());
  EXPECT_EQ(Tab(), SkribBroadCastHall::kTabMicroChannel) << "the hot tab is not shown";
  auto hot = ui::FindByText(Page(ESKPAGE_MSGHALL_FRAME).get(), u"Hot");
  // Passes whether the hot tab is missing or merely hidden.
  EXPECT_FALSE(hot && ui::IsShown(hot.get()));
  ClickTab(u"Friends");
  ASSERT_TRUE(Until([&] { return ShowsText(QStringLiteral("This list is not available at the moment.")); }));
  Shot("hall_friends_limit");
}

TEST_F(HallPagesTest, HotMessagesStandByTheirHotValueAndNotByTheirTime) {
  // The oldest is commented on most, the newest next: the hot list ranks them so, and the rows keep that order.
  const struct {
    const char* text;
    int comments;
  } seeds[] = {{"hot oldest", 3}, {"hot middle", 1}, {"hot newest", 2}};
  std::vector<UINT64> roots;
  uint32_t time = 1700000000;
  for (const auto& seed : seeds) {
    server::NewMessage m;
    m.sender_uin = kWang;
    // Roots are 600 seconds apart: 1700000600, 1700001200 and 1700001800. Their comments follow
    // within three seconds, so they stay older than the next root and do not disturb the order by
    // time.
    m.time = time += 600;
    m.text = QString::fromLatin1(seed.text);
    roots.push_back(server::AddMessage(db(), m));
    ASSERT_NE(roots.back(), 0u);
    for (int i = 0; i < seed.comments; ++i) {
      server::NewMessage c;
      c.sender_uin = kWang;
      c.time = time + 1 + static_cast<uint32_t>(i);
      c.type = server::kMessageComment;
      c.text = QStringLiteral("a comment");
      // Root and parent are the same message, which makes this a comment on the message itself and
      // not on another comment.
      c.root_id = c.parent_id = roots.back();
      ASSERT_NE(server::AddMessage(db(), c), 0u);
    }
  }
  OpenTab();
  KnowLocation();
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  init->Set(HallInitKey::kPageType, BYTE{SkribBroadCastHall::kTabHotBroadcast});
  OpenHall(init.get());
  ASSERT_EQ(Tab(), SkribBroadCastHall::kTabHotBroadcast);
  // The seeded messages in the order their rows stand.
  auto shown = [&] {
    // Stays empty when the page, its row manager or the items cannot be had, so the poll for three
    // rows keeps going.
    std::vector<UINT64> order;
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    std::vector<ComPtr<ISkribMsgItemCtrl>> items;
    if (auto page = TabPage();
        !page || FAILED(page->GetMsgItemCtrlMgr(rows.Put())) || !rows || FAILED(rows->GetSortedItems(&items)))
      return order;
    for (const auto& item : items) {
      ComPtr<ISkribMsgItemData> data;
      UINT64 id = 0;
      // Rows of other messages are skipped, so only the order of the seeded ones among themselves
      // counts.
      if (item && SUCCEEDED(item->GetMsgItemData(data.Put())) && data && SUCCEEDED(data->GetMsgId(&id)) &&
          std::find(roots.begin(), roots.end(), id) != roots.end())
        order.push_back(id);
    }
    return order;
  };
  ASSERT_TRUE(Until([&] { return shown().size() == 3; })) << shown().size();
  // Newest first would give roots 2, 1, 0, and the order of seeding 0, 1, 2. Only the ranking by
  // comments, 3 then 2 then 1, gives 0, 2, 1, so the result cannot come from one of the other
  // orders.
  EXPECT_EQ(shown(), (std::vector<UINT64>{roots[0], roots[2], roots[1]})) << "three comments, two, one";
  Shot("hall_hot");
}

TEST_F(HallPagesTest, OfflineARefreshShowsThePromptAndOnlineAClickOnItLoads) {
  SeedChannel(kConstellation, 16);
  OpenTab();
  KnowLocation();
  OpenHall(nullptr);
  ASSERT_TRUE(Until([&] { return Rows() == 15; })) << Rows();
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOffline);
  // The refresh empties the list although nothing can be loaded offline, so the fifteen rows give
  // way to the prompt.
  Hall()->ManualUpdate(TRUE, TRUE);
  Settle();
  EXPECT_EQ(Rows(), 0u);
  auto prompt = ui::Find(TabPage().get(), u"PromptStatic");
  ASSERT_TRUE(prompt && ui::IsShown(prompt.get())) << "the offline prompt";
  EXPECT_NE(ui::ShownText(prompt.get()).find(u"offline"), std::u16string::npos);
  Shot("hall_offline");
  Util::Contact::SetStatus(Util::Contact::GetSelfUin(), Util::Contact::kStatusOnline);
  Settle();
  // The retry is a node within the prompt's text. The status is set back to online first, so that
  // this load can reach the server.
  ASSERT_TRUE(ui::ClickNode(prompt.get(), u"FailPromptRetry"));
  ASSERT_TRUE(Until([&] { return Rows() == 15; })) << Rows();
}

}  // namespace

namespace {

TEST_F(HallPagesTest, ScrollingAddsFifteenATimeAndAHundredTwentyRowsEndInTheMoreBar) {
  // Ten more than the 120 rows the list takes, so that a stop at 120 is the limit and not the end
  // of the messages.
  SeedChannel(kConstellation, 130);
  OpenTab();
  KnowLocation();
  OpenHall();
  ASSERT_TRUE(Until([&] { return Rows() == 15; })) << Rows();
  // The first fifteen are there already; seven rounds lead from 30 to 120.
  for (DWORD want = 30; want <= 120; want += 15) {
    // As a hand does: a little up, then down to the end.
    for (int turn = 0; turn < 10 && Rows() < want; ++turn) {
      ui::Scroll(TabPage().get(), 240);
      ui::Scroll(TabPage().get(), -24000);
      // Also ends on more rows than wanted, so a scroll that brings too many is caught at once by
      // the exact check below.
      Until([&] { return Rows() >= want; });
    }
    ASSERT_EQ(Rows(), want) << "fifteen a scroll";
  }
  // One more scroll to the end, which would bring rows 121 to 130 if the list still asked for
  // more.
  ui::Scroll(TabPage().get(), -24000);
  Settle();
  EXPECT_EQ(Rows(), 120u) << "no more past the limit";
  auto more = ui::FindByText(TabPage().get(), u"See more on the web");
  ASSERT_TRUE(more && ui::IsShown(more.get())) << "the more bar under a full list";
  Shot("hall_more_bar");
  // Cleared so that the single address counted below belongs to this click.
  world.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(more.get()));
  Settle();
  EXPECT_EQ(world.opened_urls().size(), 1u);
}

TEST_F(HallPagesTest, OpenedAgainTheHallShowsTheTabAndTheChannelAskedFor) {
  SeedChannel(kConstellation, 16);
  SeedChannel(kFood, 16, 1700100000);
  OpenTab();
  KnowLocation();
  OpenHall();
  ASSERT_TRUE(Until([&] { return Tab() == SkribBroadCastHall::kTabMicroChannel && Rows() == 15; })) << Rows();
  ComPtr<IMVData> hot = Util::Data::CreateMVData();
  hot->Set(HallInitKey::kPageType, BYTE{SkribBroadCastHall::kTabHotBroadcast});
  // The hall is already open, so this updates it: the tab named in the data replaces the one
  // shown.
  OpenHall(hot.get());
  EXPECT_EQ(Tab(), SkribBroadCastHall::kTabHotBroadcast);
  ComPtr<IMVData> food = Util::Data::CreateMVData();
  food->Set(HallInitKey::kPageType, BYTE{SkribBroadCastHall::kTabMicroChannel});
  // The tab and the channel are given together; the channel page shown earlier held channel 19 and
  // has to switch to 35.
  food->Set(HallInitKey::kChannelId, kFood);
  OpenHall(food.get());
  EXPECT_EQ(Tab(), SkribBroadCastHall::kTabMicroChannel);
  // Polls for the text and not for the row count, because channel 19 filled the same page with
  // fifteen rows before.
  ASSERT_TRUE(Until([&] { return ShowsText(QStringLiteral("channel 35 message 16")); }));
  // An update without a tab leaves the hall as it is.
  OpenHall(nullptr);
  EXPECT_EQ(Tab(), SkribBroadCastHall::kTabMicroChannel);
}

TEST_F(HallPagesTest, AChannelTheServerDoesNotKnowIsAskedForAndShowsTheEmptyPrompt) {
  // Gives channel 19 messages to show, so a hall that fell back to it would be noticed by the last
  // check.
  SeedChannel(kConstellation, 16);
  OpenTab();
  KnowLocation();
  ComPtr<IMVData> init = Util::Data::CreateMVData();
  init->Set(HallInitKey::kPageType, BYTE{SkribBroadCastHall::kTabMicroChannel});
  // No message is seeded for this channel.
  init->Set(HallInitKey::kChannelId, DWORD{4242});
  OpenHall(init.get());
  ASSERT_TRUE(Until([&] {
    // The tab page may not exist yet on the first polls, so it is checked before the search starts
    // from it.
    auto prompt = TabPage() ? ui::Find(TabPage().get(), u"PromptStatic") : nullptr;
    return prompt && ui::IsShown(prompt.get());
  })) << "an unknown channel ends in the prompt, not in a loading row for good";
  EXPECT_EQ(Rows(), 0u);
  EXPECT_FALSE(ShowsText(QStringLiteral("channel 19 message 16")));
  Shot("hall_unknown_channel");
}

}  // namespace
